// Dialogs: the three ways of asking the user for files or folders, each in an open panel of its
// own, handing back paths on the default file system. No state; see each call for its threads.
#pragma once

#include "utilities/Path.h"

#include <QString>

#include <functional>
#include <vector>

namespace quorvel {

class Dialogs {
public:
    Dialogs() = delete;

    using PathCallback = std::function<void(PathPtr path)>;
    using PathsCallback = std::function<void(std::vector<PathPtr> paths)>;

    /// One file, or also a folder when allowDirectories. Meant for the main thread (called
    /// elsewhere, it hops there first); the callback runs on the main thread as the panel closes.
    /// Each panel is titled by `title`, what it is for ("Copy To"), when one is given.
    static void chooseFile(bool allowDirectories, PathCallback callback, const QString& title = {});
    /// One folder. Any thread; returns at once. The callback runs on a background thread.
    static void chooseDirectory(PathCallback callback, const QString& title = {});
    /// Several items, folders and files as the flags allow. Any thread; returns at once. The
    /// callback runs once on a background thread, with the paths in the panel's order.
    ///
    /// In every call a cancelled panel, or one that closes with nothing chosen, calls nothing.
    static void chooseFiles(bool allowDirectories, bool allowFiles, PathsCallback callback, const QString& title = {});
};

} // namespace quorvel
