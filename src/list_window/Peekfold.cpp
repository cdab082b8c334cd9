/*
 * Builds a menu of places to look into: the mounted volumes, the home folder, and set groups of
 * user and system folders, trash and crash reports among them. Inputs::current gathers the
 * surroundings first, and build turns them into items, with the mount table read line by line as
 * text. Part of the disk work is held back in producers and in the home submenu, which run when
 * they are called. pathsOf later resolves what an item stands for into paths. A volume that cannot
 * be read becomes a warning beside the menu and does not stop the rest.
 */
#include "list_window/Peekfold.h"

#include "platform/Accounts.h"
#include "platform/FileManager.h"
#include "platform/Volumes.h"
#include "usage/UsageReporter.h"
#include "utilities/FileSystem.h"
#include "utilities/FolderListing.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

namespace quorvel::peekfold {

namespace {

// Kernel and desktop file systems that hold no files of the person's own.
const QSet<QByteArray>& pseudoFileSystems()
{
    static const QSet<QByteArray> types{
        "autofs", "binfmt_misc", "bpf", "cgroup", "cgroup2", "configfs", "debugfs", "devpts", "devtmpfs",
        "efivarfs", "fusectl", "hugetlbfs", "mqueue", "nsfs", "proc", "pstore", "ramfs", "rpc_pipefs",
        "securityfs", "selinuxfs", "sysfs", "tmpfs", "tracefs", "fuse.gvfsd-fuse", "fuse.portal",
        "fuse.lxcfs", "fuse.snapfuse", "squashfs",
    };
    return types;
}

const QSet<QByteArray>& networkFileSystems()
{
    static const QSet<QByteArray> types{
        "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "9p", "ceph", "glusterfs", "davfs",
        "fuse.sshfs", "fuse.rclone", "fuse.davfs2", "fuse.s3fs", "fuse.glusterfs", "fuse.gcsfuse",
    };
    return types;
}

// The added slash keeps "/media2" from counting as below "/media"; the folder itself does count.
// `folder` must not end in a slash.
bool isBelow(const QByteArray& path, const QByteArray& folder)
{
    return path == folder || path.startsWith(folder + '/');
}

// A btrfs subvolume is mounted by its own root; that is the volume, not a bind of a folder.
QByteArray subvolumeOf(const MountEntry& m)
{
    // "rw,subvolid=256,subvol=/@home" gives "/@home"; the "=" in the prefix keeps subvolid from
    // matching.
    for (const QByteArray& option : m.superOptions.split(',')) {
        if (option.startsWith("subvol="))
            return option.mid(7);
    }
    return {};
}

// `root` is the part of the file system that is mounted. "/@home" with subvol=/@home is whole;
// "/@home/docs" with the same option is a bind of a folder and is not.
bool isWholeFileSystem(const MountEntry& m)
{
    return m.root == "/" || (!m.root.isEmpty() && m.root == subvolumeOf(m));
}

QString titleOf(const MountEntry& m, const std::optional<QString>& label)
{
    if (label && !label->isEmpty())
        return *label;
    if (m.mountPoint == "/")
        return QStringLiteral("/");
    const QByteArray last = m.mountPoint.mid(m.mountPoint.lastIndexOf('/') + 1);
    return last.isEmpty() ? QString::fromUtf8(m.mountPoint) : QString::fromUtf8(last);
}

VolumeKind kindOf(const MountEntry& m)
{
    // The type is asked before the place, so a network share mounted below /media is a network
    // volume. An unlisted type elsewhere counts as fixed.
    if (networkFileSystems().contains(m.fsType))
        return VolumeKind::network;
    if (isBelow(m.mountPoint, "/media") || isBelow(m.mountPoint, "/run/media"))
        return VolumeKind::removable;
    return VolumeKind::fixed;
}

QByteArray realPath(const QByteArray& path, int* error)
{
    char buf[PATH_MAX];
    if (::realpath(path.constData(), buf))
        return QByteArray(buf);
    *error = errno;
    return {};
}

QByteArray absoluteOr(const QByteArray& value, const QByteArray& fallback)
{
    return value.startsWith('/') ? value : fallback;
}

std::vector<QByteArray> absoluteList(const QByteArray& value, std::vector<QByteArray> fallback)
{
    std::vector<QByteArray> out;
    for (const QByteArray& part : value.split(':')) {
        // A repeated folder keeps its first place, as the order is one of precedence: "/a:b:/a:/c"
        // gives /a and /c. The fallback is used only when nothing remains.
        if (part.startsWith('/') && std::find(out.begin(), out.end(), part) == out.end())
            out.push_back(part);
    }
    return out.empty() ? fallback : out;
}

PathPtr pathAt(const QByteArray& path)
{
    return Path::fromLocalPath(path);
}

std::vector<PathPtr> pathsAt(const std::vector<QByteArray>& paths)
{
    std::vector<PathPtr> out;
    for (const auto& p : paths)
        out.push_back(pathAt(p));
    return out;
}

// Gathered when chosen: existence tests may touch any file system.
PathsProducer existing(std::vector<QByteArray> candidates)
{
    // The producer owns its candidates, so it may outlive the inputs, and it tests them again on
    // each call: a folder made after the menu was built is found.
    return [candidates = std::move(candidates)] {
        std::vector<PathPtr> out;
        for (const auto& c : candidates) {
            if (FileManager::exists(c))
                out.push_back(pathAt(c));
        }
        return out;
    };
}

std::vector<QByteArray> appended(const std::vector<QByteArray>& folders, const QByteArray& component)
{
    std::vector<QByteArray> out;
    for (const auto& f : folders)
        out.push_back(f + '/' + component);
    return out;
}

template <class... Lists>
std::vector<QByteArray> joined(const Lists&... lists)
{
    std::vector<QByteArray> out;
    (out.insert(out.end(), lists.begin(), lists.end()), ...);
    return out;
}

Item place(const char* title, Represented represented, Image image = Image::folder)
{
    Item item;
    item.title = QString::fromUtf8(title);
    item.localizable = true;
    item.represented = std::move(represented);
    item.image = image;
    return item;
}

Item separator()
{
    Item item;
    item.separator = true;
    return item;
}

// The home trash's files, then each volume's own trash of this user that is there.
PathsProducer trashFolders(QByteArray homeTrash, std::vector<QByteArray> mountPoints, std::uint32_t uid)
{
    return [homeTrash = std::move(homeTrash), mountPoints = std::move(mountPoints), uid] {
        std::vector<PathPtr> out;
        // A folder that can be listed gives its entries, so an empty one adds nothing; one that
        // cannot be listed is put in as itself when `standsForItself` is set.
        const auto addFolder = [&out](const QByteArray& folder, bool standsForItself) {
            const PathPtr path = pathAt(folder);
            if (path->fileSystem()->isDirectory(*path)) {
                if (auto entries = FolderListing::contents(*path)) {
                    out.insert(out.end(), entries->begin(), entries->end());
                    return;
                }
            }
            if (standsForItself)
                out.push_back(path);
        };
        // Added without a check first, so a home trash that does not exist yet is still offered as
        // itself; those of the volumes are tested with isFolder.
        addFolder(homeTrash, true);
        const QByteArray id = QByteArray::number(uid);
        for (const auto& top : mountPoints) {
            // The root's slash is dropped, else its trash would start with "//". For user 1000 on
            // /mnt/usb the two places are /mnt/usb/.Trash/1000/files and
            // /mnt/usb/.Trash-1000/files.
            const QByteArray base = top == "/" ? QByteArray() : top;
            for (const QByteArray& folder : {base + "/.Trash/" + id + "/files", base + "/.Trash-" + id + "/files"}) {
                if (FileManager::isFolder(folder))
                    addFolder(folder, true);
            }
        }
        return out;
    };
}

} // namespace

std::optional<MountEntry> parseMountInfoLine(const QByteArray& line)
{
    // A varying number of optional fields comes before the "-", so the later ones are counted from
    // it. In "25 1 8:2 / /data rw shared:5 - ext4 /dev/sda2 rw" the dash is field 7, the type 8,
    // the source 9 and the options 10, counted from 0.
    const QList<QByteArray> f = line.trimmed().split(' ');
    const qsizetype dash = f.indexOf("-");
    if (dash < 6 || dash + 2 >= f.size())
        return std::nullopt;
    if (!f[2].contains(':') || !f[3].startsWith('/') || !f[4].startsWith('/'))
        return std::nullopt;
    MountEntry m;
    m.device = f[2];
    // Unescaped only after the split: a space in a path is written as \040, and decoding it sooner
    // would break the field in two.
    m.root = Volumes::unescapeMountField(f[3]);
    m.mountPoint = Volumes::unescapeMountField(f[4]);
    m.fsType = Volumes::unescapeMountField(f[dash + 1]);
    m.source = Volumes::unescapeMountField(f[dash + 2]);
    m.superOptions = dash + 3 < f.size() ? Volumes::unescapeMountField(f[dash + 3]) : QByteArray();
    return m;
}

LabelSource diskLabels(const QByteArray& folder)
{
    // Device node -> label, resolved once; devices are in /dev, never on a mounted volume.
    auto labels = std::make_shared<std::map<QByteArray, QString>>();
    // A folder that cannot be listed leaves the map empty, and lookups then find no label. Where
    // two names lead to one node, emplace keeps the first.
    if (auto names = FileManager::list(folder)) {
        for (const QByteArray& name : *names) {
            int error = 0;
            const QByteArray device = realPath(folder + '/' + name, &error);
            if (!device.isEmpty())
                labels->emplace(device, QString::fromUtf8(Volumes::unescapeUdevName(name)));
        }
    }
    return [labels](const MountEntry& mount) -> LabelLookup {
        // Only device nodes have labels; network sources ("server:/export", "//server/share") are
        // never resolved beyond a local lookup that fails.
        if (!mount.source.startsWith('/') || mount.source.startsWith("//"))
            return {};
        int error = 0;
        // Both sides are resolved to the real node, so a mount table that names a link such as
        // /dev/mapper/data still matches.
        const QByteArray device = realPath(mount.source, &error);
        if (device.isEmpty()) {
            // A node that is gone just has no label. Any other failure, such as denied access,
            // goes back as text, and volumes() then leaves the mount out with a warning.
            if (error == ENOENT || error == ENOTDIR)
                return {};
            return {std::nullopt, QString::fromLocal8Bit(std::strerror(error))};
        }
        const auto found = labels->find(device);
        return {found == labels->end() ? std::nullopt : std::optional<QString>(found->second), std::nullopt};
    };
}

VolumeList volumes(const QByteArray& mountInfo, const LabelSource& labels)
{
    VolumeList out;
    QSet<QByteArray> seen;
    int lineNumber = 0;
    for (const QByteArray& line : mountInfo.split('\n')) {
        // Blank lines are counted too, so the number in a warning matches the table.
        ++lineNumber;
        if (line.trimmed().isEmpty())
            continue;
        const auto m = parseMountInfoLine(line);
        if (!m) {
            out.warnings << QStringLiteral("volume skipped: mount table line %1 could not be read: %2")
                                .arg(lineNumber)
                                .arg(QString::fromUtf8(line.left(200)));
            continue;
        }
        if (pseudoFileSystems().contains(m->fsType) || !isWholeFileSystem(*m))
            continue;
        // For /home and /net only a mount at that very place is left out, so one at /home/a/disk
        // stays; for /proc, /sys and /dev all that lies below goes too. Skipped mounts are not
        // noted in `seen`, so the same file system at another place can still be listed.
        if (m->mountPoint == "/home" || m->mountPoint == "/net" || isBelow(m->mountPoint, "/proc")
            || isBelow(m->mountPoint, "/sys") || isBelow(m->mountPoint, "/dev"))
            continue;
        // The same file system mounted again is a bind of it.
        const QByteArray key = m->device + ' ' + m->root;
        // The root is part of the key, so two subvolumes of one device both stay. The first in
        // table order wins.
        if (seen.contains(key))
            continue;
        seen.insert(key);
        // An empty function means no labels and no errors: titles then come from the mount points.
        const LabelLookup label = labels ? labels(*m) : LabelLookup{};
        if (label.error) {
            out.warnings << QStringLiteral("volume skipped: the name of %1 could not be read: %2")
                                .arg(QString::fromUtf8(m->mountPoint), *label.error);
            continue;
        }
        out.volumes.push_back(Volume{titleOf(*m, label.label), m->mountPoint, kindOf(*m)});
    }
    return out;
}

XdgFolders XdgFolders::fromEnvironment(const QByteArray& home)
{
    XdgFolders x;
    x.dataHome = absoluteOr(qgetenv("XDG_DATA_HOME"), home + "/.local/share");
    x.configHome = absoluteOr(qgetenv("XDG_CONFIG_HOME"), home + "/.config");
    x.cacheHome = absoluteOr(qgetenv("XDG_CACHE_HOME"), home + "/.cache");
    x.stateHome = absoluteOr(qgetenv("XDG_STATE_HOME"), home + "/.local/state");
    x.dataDirs = absoluteList(qgetenv("XDG_DATA_DIRS"), {"/usr/local/share", "/usr/share"});
    x.configDirs = absoluteList(qgetenv("XDG_CONFIG_DIRS"), {"/etc/xdg"});
    return x;
}

Inputs Inputs::current()
{
    Inputs in;
    QFile info(QStringLiteral("/proc/self/mountinfo"));
    // A failure here costs only the volumes: build() turns the error into a warning and still
    // makes the other items.
    if (info.open(QIODevice::ReadOnly))
        in.mountInfo = info.readAll();
    else
        in.mountInfoError = info.errorString();
    in.labels = diskLabels();
    in.uid = ::getuid();
    in.home = qgetenv("HOME");
    if (!in.home.startsWith('/')) {
        // Copied at once, as getpwuid returns storage that a later call may overwrite.
        if (const passwd* pw = ::getpwuid(in.uid); pw && pw->pw_dir)
            in.home = QByteArray(pw->pw_dir);
    }
    in.userName = Accounts::userName(in.uid).value_or(QString::number(in.uid));
    in.crashSpool = QFile::encodeName(UsageReporter::defaultStateFolder()) + "/crashes";
    // Comes after `home` is settled, as the fallback folders are built from it.
    in.xdg = XdgFolders::fromEnvironment(in.home);
    return in;
}

void sortByTitle(std::vector<Item>& items)
{
    // Stable, so volumes with the same title keep their mount table order. Case is ignored:
    // "apple" comes before "Banana".
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.title.toLower() < b.title.toLower(); });
}

std::vector<Item> homeSubfolders(const QByteArray& home)
{
    std::vector<Item> items;
    DIR* dir = ::opendir(home.constData());
    if (!dir)
        return items;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith('.'))
            continue;
        bool folder = entry->d_type == DT_DIR;
        // Some file systems do not fill in d_type, so the entry is looked up. Links are not
        // followed, which agrees with DT_DIR: a link to a folder is left out either way.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st;
            folder = ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        if (!folder)
            continue;
        Item item;
        item.title = QString::fromUtf8(name);
        item.represented = pathAt(home + '/' + name);
        items.push_back(std::move(item));
    }
    ::closedir(dir);
    sortByTitle(items);
    return items;
}

Menu build(const Inputs& in)
{
    Menu menu;
    // Kept in table order for the trash folders below; empty when the mount table could not be
    // read, and then only the home trash is looked at.
    std::vector<QByteArray> mountPoints;
    if (in.mountInfoError) {
        menu.warnings << QStringLiteral("no volumes: the mount table could not be read: %1").arg(*in.mountInfoError);
    } else {
        VolumeList list = volumes(in.mountInfo, in.labels);
        menu.warnings << list.warnings;
        std::vector<Item> items;
        for (const Volume& v : list.volumes) {
            Item item;
            item.title = v.title;
            item.represented = pathAt(v.mountPoint);
            item.image = v.kind == VolumeKind::network   ? Image::networkVolume
                         : v.kind == VolumeKind::removable ? Image::removableVolume
                                                           : Image::fixedVolume;
            items.push_back(std::move(item));
            mountPoints.push_back(v.mountPoint);
        }
        sortByTitle(items);
        menu.items = std::move(items);
    }
    menu.items.push_back(separator());

    Item home;
    home.title = in.userName;
    home.represented = pathAt(in.home);
    home.image = Image::home;
    home.submenu = [folder = in.home] { return homeSubfolders(folder); };
    menu.items.push_back(std::move(home));
    menu.items.push_back(separator());

    const XdgFolders& x = in.xdg;
    const auto data = joined(std::vector<QByteArray>{x.dataHome}, x.dataDirs);
    const auto config = joined(std::vector<QByteArray>{x.configHome}, x.configDirs);
    const std::vector<QByteArray> logs{x.stateHome, "/var/log"};
    // pathsAt lists these folders whether they are there or not; the items made with existing()
    // are tested when chosen.
    menu.items.push_back(place(QT_TR_NOOP("Application Support"), pathsAt(data)));
    menu.items.push_back(place(QT_TR_NOOP("Caches"), pathsAt({x.cacheHome, "/var/cache"})));
    // The file managers' own service menus and actions.
    menu.items.push_back(place(QT_TR_NOOP("Contextual Menu Items"),
                               existing(joined(appended(data, "kio/servicemenus"), appended(data, "kservices5/ServiceMenus"),
                                               appended(data, "file-manager/actions"),
                                               std::vector<QByteArray>{x.dataHome + "/nautilus/scripts"}))));
    menu.items.push_back(place(QT_TR_NOOP("Fonts"),
        existing(joined(appended(data, "fonts"), std::vector<QByteArray>{in.home + "/.fonts"}))));
    menu.items.push_back(place(QT_TR_NOOP("Library"),
        pathsAt(joined(std::vector<QByteArray>{x.dataHome, x.configHome, x.cacheHome, x.stateHome}, x.dataDirs,
            x.configDirs))));
    menu.items.push_back(place(QT_TR_NOOP("Logs"), existing(logs)));
    menu.items.push_back(place(QT_TR_NOOP("Preferences"), existing(config)));
    menu.items.push_back(place(QT_TR_NOOP("Trash Folders"), trashFolders(x.dataHome + "/Trash/files", mountPoints, in.uid),
        Image::trash));
    menu.items.push_back(separator());
    menu.items.push_back(place(QT_TR_NOOP("Crash Reports"),
                               existing({in.crashSpool, "/var/crash", "/var/lib/systemd/coredump", "/var/spool/abrt"})));
    return menu;
}

std::optional<std::vector<PathPtr>> pathsOf(const Represented& represented)
{
    // None means there is nothing to resolve, an empty list that nothing was found. An unset
    // producer counts as the former.
    if (const auto* producer = std::get_if<PathsProducer>(&represented))
        return *producer ? std::optional((*producer)()) : std::nullopt;
    if (const auto* list = std::get_if<std::vector<PathPtr>>(&represented))
        return *list;
    // A single folder stands for its entries, while the paths of a list are returned as they are,
    // unopened.
    if (const auto* folder = std::get_if<PathPtr>(&represented)) {
        if (!*folder)
            return std::nullopt;
        const auto& fs = (*folder)->fileSystem();
        if (fs->isDirectory(**folder)) {
            if (auto entries = FolderListing::contents(**folder))
                return std::move(*entries);
        }
        // Not a folder, or one that cannot be listed: an empty list, not none.
        return std::vector<PathPtr>();
    }
    return std::nullopt;
}

} // namespace quorvel::peekfold
