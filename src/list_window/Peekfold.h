// Peekfold: what the places menu holds, worked out without a widget and without touching a mount
// point. The volumes come from the text of /proc/self/mountinfo and a label source; the standard
// places from the XDG folders. Building the menu makes no system call on any path: every folder
// that must be tested or listed is gathered when its item is chosen, in the background, so a dead
// network mount can never hang the window that opens the menu. Any thread.
#pragma once

#include "platform/Volumes.h"
#include "utilities/Path.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace quorvel::peekfold {

// One line of /proc/self/mountinfo and its reading, shared with the other readers of the table.
using quorvel::MountEntry;
using quorvel::parseMountInfoLine;

/// What the label source says of one mount: its label if it has one, or why it could not tell.
struct LabelLookup {
    std::optional<QString> label;
    std::optional<QString> error;
};
using LabelSource = std::function<LabelLookup(const MountEntry& mount)>;

/// The labels under `folder` (udev's /dev/disk/by-label), read once when made. Resolves device
/// links only; never looks at a mount point.
LabelSource diskLabels(const QByteArray& folder = "/dev/disk/by-label");

enum class VolumeKind { fixed, removable, network };

struct Volume {
    QString title;
    QByteArray mountPoint;
    VolumeKind kind = VolumeKind::fixed;
};

struct VolumeList {
    std::vector<Volume> volumes;
    /// One line for each volume left out because it could not be read.
    QStringList warnings;
};

/// The volumes a person would call so, in mount order: no pseudo file systems, no bind entries
/// (a second mount of a file system, or of a folder inside one), nothing mounted at "/home" or
/// "/net" or under /proc, /sys and /dev. Titled by label, else the mount point's last component.
VolumeList volumes(const QByteArray& mountInfo, const LabelSource& labels);

/// The XDG folders, from the environment as it is now (the defaults where a variable is unset or
/// not absolute). `home` is the user's home folder.
struct XdgFolders {
    QByteArray dataHome, configHome, cacheHome, stateHome;
    std::vector<QByteArray> dataDirs, configDirs;
    static XdgFolders fromEnvironment(const QByteArray& home);
};

using PathsProducer = std::function<std::vector<PathPtr>()>;
/// What an item stands for: a folder's entries, these items, or items found when chosen.
using Represented = std::variant<std::monostate, PathPtr, std::vector<PathPtr>, PathsProducer>;

enum class Image { none, folder, trash, home, fixedVolume, removableVolume, networkVolume };

struct Item {
    QString title;
    /// The title is a key of the string table (the places), not a name (volumes, folders).
    bool localizable = false;
    Represented represented;
    Image image = Image::none;
    /// The home item's subfolders, found when asked, in the background.
    std::function<std::vector<Item>()> submenu;
    bool separator = false;
};

/// The inputs of one rebuild: nothing here reaches the file system while the menu is built.
struct Inputs {
    QByteArray mountInfo;
    /// Why the mount table could not be read; no volume items then.
    std::optional<QString> mountInfoError;
    LabelSource labels;
    QByteArray home;
    QString userName;
    std::uint32_t uid = 0;
    /// Our own crash-report spool.
    QByteArray crashSpool;
    XdgFolders xdg;
    /// The process's own: /proc/self/mountinfo, the disk labels, $HOME and the XDG variables.
    static Inputs current();
};

struct Menu {
    std::vector<Item> items;
    QStringList warnings;
};

/// The whole menu, top to bottom: volumes sorted by lower-case title, a separator, the home
/// item, a separator, the standard places, a separator and the crash reports.
Menu build(const Inputs& inputs);

/// The paths an item stands for: a folder's entries (none when it cannot be listed), the list
/// itself, or what the producer finds. None when the item stands for nothing. Touches the file
/// system: call it off the GUI thread.
std::optional<std::vector<PathPtr>> pathsOf(const Represented& represented);

/// The folders in `home`, not those whose name begins with ".", sorted by lower-case name, as
/// submenu items. Entries' types come from the folder listing, so a mount point in the home
/// folder is never asked anything.
std::vector<Item> homeSubfolders(const QByteArray& home);

/// Sorts items by lower-case title, keeping the order of equal ones.
void sortByTitle(std::vector<Item>& items);

} // namespace quorvel::peekfold
