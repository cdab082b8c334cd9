// Prints a Date in GoogleTest messages as seconds and nanoseconds since 1970.
#pragma once

#include "platform/Date.h"

#include <ostream>

namespace quorvel {

inline void PrintTo(const Date& date, std::ostream* os)
{
    *os << date.seconds() << "s+" << date.nanosecondOfSecond() << "ns";
}

} // namespace quorvel
