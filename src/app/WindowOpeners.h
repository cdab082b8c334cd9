// WindowOpeners: how the application frame opens windows without including them. main() fills in
// one function per window kind at start-up; tests fill in their own. Main thread.
// An opener that is not set yet logs what it would have opened.
#pragma once

#include "utilities/Path.h"

#include <functional>
#include <vector>

namespace quorvel {

struct WindowOpeners {
    using PathsOpener = std::function<void(const std::vector<PathPtr>& paths)>;
    using Opener = std::function<void()>;

    PathsOpener info;
    PathsOpener list;
    PathsOpener rename;
    Opener find;
    Opener preferences;

    static WindowOpeners& shared();
};

} // namespace quorvel
