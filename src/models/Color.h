// Color: a label colour as its "#RRGGBB" text and English name. Value type; any thread.
// Equality and hashing look at `hex` alone: two names for one colour are the same colour.
#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace quorvel {

struct Color {
    QString hex;  ///< "#" and six upper-case hexadecimal digits
    QString name; ///< the label colour's English name; not part of equality

    friend bool operator==(const Color& a, const Color& b) { return a.hex == b.hex; }
};

inline size_t qHash(const Color& color, size_t seed = 0) noexcept
{
    return qHash(color.hex, seed);
}

} // namespace quorvel

template <>
struct std::hash<quorvel::Color> {
    size_t operator()(const quorvel::Color& color) const noexcept { return quorvel::qHash(color); }
};
