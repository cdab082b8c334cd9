/*
 * Holds the process-wide set of window openers, created on first use.
 */
#include "app/WindowOpeners.h"

namespace quorvel {

WindowOpeners& WindowOpeners::shared()
{
    static WindowOpeners openers;
    return openers;
}

} // namespace quorvel
