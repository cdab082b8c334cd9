/*
 * Checks the Places menu from the mount table up to the widgets built from it. Mount lines are
 * parsed into entries, entries become volumes with titles taken from labels, and build() turns
 * these plus the folders named by the environment into menu items, which ListMenu shows as
 * actions. Much of this runs on made-up input: a fixed mount table, a temporary tree, six
 * environment variables aimed into that tree, and a fake window maker that records what would
 * open. The fixtures stack, with Places saving the environment and ListMenuUi the global hooks, so
 * their tear-downs must run in reverse order. The paths behind many items are gathered when the
 * item is chosen, often on another thread, so the widget tests wait for results instead of reading
 * them at once.
 */
#include "list_window/ListMenu.h"
#include "list_window/ListWindow.h"
#include "list_window/ListWindowDataSource2.h"
#include "list_window/Peekfold.h"

#include "app/AppDelegate.h"
#include "app/WindowOpeners.h"
#include "dispatch/Dispatch.h"

#include "ui_ListWindow.h"

#include "support/GlobalDelegate.h"
#include "support/LogCapture.h"
#include "support/TempTree.h"
#include "support/WaitUntil.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

using namespace quorvel;
using namespace quorvel::test;
using namespace quorvel::peekfold;

namespace {

// Turns shared path objects into plain bytes so that vectors compare by value and not by pointer.
// The order is kept, and a null entry would be dereferenced.
std::vector<QByteArray> localPaths(const std::vector<PathPtr>& paths)
{
    std::vector<QByteArray> out;
    for (const auto& p : paths)
        out.push_back(p->url().path());
    return out;
}

// Keeps the order of the list, so comparing the result also checks how the volumes are ordered.
std::vector<QString> titles(const std::vector<Volume>& volumes)
{
    std::vector<QString> out;
    for (const auto& v : volumes)
        out.push_back(v.title);
    return out;
}

// An empty lookup has neither label nor error, which means "no label" and not "failed". The volume
// title then comes from the mount point, as when /mnt/zeta becomes "zeta".
LabelSource noLabels()
{
    return [](const MountEntry&) { return LabelLookup{}; };
}

// ---- the mount table ----------------------------------------------------------------------------

TEST(MountInfo, LinesAreReadFieldByFieldWithTheirEscapesUndone)
{
    // An expected value of nullopt means the line must be refused as a whole, not returned with
    // some fields left blank. In the accepted cases the escapes are octal: \040 is 32, a space,
    // \011 is 9, a tab, and \134 is 92, a backslash.
    struct Case {
        const char* line;
        std::optional<MountEntry> expected;
    } cases[] = {
        {"28 1 254:0 / / rw,relatime - ext4 /dev/vda rw,discard", MountEntry{"254:0", "/", "/", "ext4", "/dev/vda", "rw,discard"}},
        // Optional fields before the separator are passed over.
        {"40 28 8:17 / /media/usb rw shared:5 master:1 - vfat /dev/sdb1 rw,fmask=0022",
         MountEntry{"8:17", "/", "/media/usb", "vfat", "/dev/sdb1", "rw,fmask=0022"}},
        {"41 28 8:18 / /media/my\\040disk\\011tab rw - ext4 /dev/sdb2 rw",
         MountEntry{"8:18", "/", "/media/my disk\ttab", "ext4", "/dev/sdb2", "rw"}},
        {"42 28 0:50 /sub\\134dir /srv/back\\134slash rw - nfs4 server:/export rw",
         MountEntry{"0:50", "/sub\\dir", "/srv/back\\slash", "nfs4", "server:/export", "rw"}},
        {"", std::nullopt},
        {"garbage", std::nullopt},
        {"28 1 254:0 / / rw,relatime ext4 /dev/vda rw", std::nullopt}, // no separator
        {"28 1 254:0 / / rw - ext4", std::nullopt}, // no source
        {"28 1 nodevice / / rw - ext4 /dev/vda rw", std::nullopt},
        // Bytes the kernel does not escape stay in the name, a carriage return at its end too.
        {"43 28 8:19 / /media/a\vb\fc rw - ext4 /dev/sdb3 rw", MountEntry{"8:19", "/", "/media/a\vb\fc", "ext4", "/dev/sdb3", "rw"}},
        {"44 28 8:20 / /media/Disk\r rw - ext4 /dev/sdb4 rw", MountEntry{"8:20", "/", "/media/Disk\r", "ext4", "/dev/sdb4", "rw"}},
        {"45 28 8:21 / /media/bad\09 rw - ext4 /dev/sdb5 rw", std::nullopt}, // an escape the kernel never writes
        // A namespace kept in a file (ip netns, unshare --net=FILE) has no path for its root.
        {"52 32 0:7 net:[4026532181] /run/netns/lab rw - nsfs nsfs rw",
         MountEntry{"0:7", "net:[4026532181]", "/run/netns/lab", "nsfs", "nsfs", "rw"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto parsed = parseMountInfoLine(c.line);
        // Once both sides agree on having a value, an empty result here means the refusal was
        // expected, so the loop can go on without reading c.expected.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (!parsed)
            continue;
        // The fields are compared one at a time so that a failure names the field that differs,
        // with the trace giving the line.
        EXPECT_EQ(parsed->device, c.expected->device);
        EXPECT_EQ(parsed->root, c.expected->root);
        EXPECT_EQ(parsed->mountPoint, c.expected->mountPoint);
        EXPECT_EQ(parsed->fsType, c.expected->fsType);
        EXPECT_EQ(parsed->source, c.expected->source);
        EXPECT_EQ(parsed->superOptions, c.expected->superOptions);
    }
}

// A table as a machine with a desktop, a container's binds, a btrfs root and a network share has it.
const QByteArray mountTable = R"(22 28 0:21 / /proc rw,relatime - proc proc rw
23 28 0:22 / /sys rw,relatime - sysfs sysfs rw
24 28 0:6 / /dev rw,relatime - devtmpfs devtmpfs rw,size=123k
26 24 0:24 / /dev/shm rw,relatime - tmpfs tmpfs rw
28 1 0:31 /@ / rw,relatime - btrfs /dev/nvme0n1p2 rw,ssd,subvol=/@
29 28 0:31 /@home /home rw,relatime - btrfs /dev/nvme0n1p2 rw,ssd,subvol=/@home
30 28 0:31 /@/etc/hosts /etc/hosts rw,relatime - btrfs /dev/nvme0n1p2 rw,ssd,subvol=/@
31 28 259:1 / /boot/efi rw,relatime - vfat /dev/nvme0n1p1 rw
32 28 0:40 / /run rw,nosuid - tmpfs tmpfs rw
33 28 8:17 / /media/ann/Data rw,nosuid shared:9 - ext4 /dev/sdb1 rw
34 28 8:18 / /media/ann/data rw,nosuid - ext4 /dev/sdb2 rw
35 28 8:17 / /mnt/again rw - ext4 /dev/sdb1 rw
36 28 8:17 /photos /srv/photos rw - ext4 /dev/sdb1 rw
37 28 0:55 / /mnt/nas rw - nfs4 nas:/export rw,vers=4.2
38 28 0:56 / /net rw - nfs nas:/net rw
39 28 8:33 / /media/ann/USB\040Stick rw - exfat /dev/sdc1 rw
40 28 0:57 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw
41 28 8:49 / /mnt/backup rw - ext4 /dev/sdd1 rw
)";

TEST(MountInfo, VolumesLeaveOutPseudoFileSystemsBindsAndTheSkippedFolders)
{
    // A label takes the place of the folder name: /boot/efi becomes "EFI" and /mnt/backup becomes
    // "Backups 2024". The other sources get an empty lookup and keep the last part of their mount
    // point, or "/" for the root.
    const auto labels = [](const MountEntry& m) -> LabelLookup {
        if (m.source == "/dev/nvme0n1p1")
            return {QStringLiteral("EFI"), std::nullopt};
        if (m.source == "/dev/sdd1")
            return {QStringLiteral("Backups 2024"), std::nullopt};
        return {};
    };
    const VolumeList list = volumes(mountTable, labels);
    EXPECT_TRUE(list.warnings.isEmpty()) << list.warnings.join('\n').toStdString();
    const std::vector<QString> expected{"/", "EFI", "Data", "data", "nas", "USB Stick", "Backups 2024"};
    EXPECT_EQ(titles(list.volumes), expected);
    // Keyed by mount point because titles are free text, and two here differ in case alone.
    std::map<QByteArray, VolumeKind> kinds;
    for (const auto& v : list.volumes)
        kinds[v.mountPoint] = v.kind;
    EXPECT_EQ(kinds["/mnt/nas"], VolumeKind::network);
    EXPECT_EQ(kinds["/media/ann/USB Stick"], VolumeKind::removable);
    EXPECT_EQ(kinds["/"], VolumeKind::fixed);
}

// Two different failures are mixed on purpose: a label lookup that reports an error, and a line
// that cannot be parsed. Neither may cost more than its own entry, and each adds one warning, in
// table order.
TEST(MountInfo, AVolumeThatCannotBeReadIsSkippedWithAWarningAndTheRestStays)
{
    const auto labels = [](const MountEntry& m) -> LabelLookup {
        if (m.source == "/dev/sdb2")
            return {std::nullopt, QStringLiteral("Input/output error")};
        return {};
    };
    // The added line has no separator and no device number, so it fails in the parser, after the
    // good lines have been read.
    const QByteArray table = mountTable + "this line is cut sho\n";
    const VolumeList list = volumes(table, labels);
    // Without labels the titles fall back to the folder names, so "EFI" is now "efi" and "Backups
    // 2024" is "backup". The volume at /media/ann/data is gone because its lookup returned an
    // error.
    const std::vector<QString> expected{"/", "efi", "Data", "nas", "USB Stick", "backup"};
    EXPECT_EQ(titles(list.volumes), expected);
    ASSERT_EQ(list.warnings.size(), 2) << list.warnings.join('\n').toStdString();
    EXPECT_TRUE(list.warnings[0].contains("/media/ann/data")) << list.warnings[0].toStdString();
    EXPECT_TRUE(list.warnings[0].contains("Input/output error"));
    EXPECT_TRUE(list.warnings[1].contains("could not be read")) << list.warnings[1].toStdString();
}

class DiskLabelsTest : public TempTree {};

// Ordinary files stand in for device nodes, so no privileges are needed. A label is found by
// following the links in the label folder to the file named as the mount's source.
TEST_F(DiskLabelsTest, LabelsAreTheUnescapedLinkNamesOfTheSourceDevice)
{
    const QByteArray device = makeFile("dev/sdz1");
    makeFile("dev/sdz2");
    makeFolder("by-label");
    // The link name holds a literal backslash followed by x20, since the C++ literal doubles the
    // backslash. The lookup has to turn those four characters into one space to give "My Disk".
    ASSERT_EQ(::symlink(device.constData(), at("by-label/My\\x20Disk").constData()), 0);
    const LabelSource labels = diskLabels(at("by-label"));
    EXPECT_EQ(labels(MountEntry{"8:1", "/", "/mnt/a", "ext4", device, ""}).label, QStringLiteral("My Disk"));
    // This device exists but no link points to it, which must give an empty label and not the
    // label of its neighbour.
    EXPECT_FALSE(labels(MountEntry{"8:2", "/", "/mnt/b", "ext4", at("dev/sdz2"), ""}).label);
    const auto missing = labels(MountEntry{"8:3", "/", "/mnt/c", "ext4", "/dev/quorvel-no-such-device", ""});
    EXPECT_FALSE(missing.label);
    EXPECT_FALSE(missing.error) << "a device node that is not there is no error, only no label";
    // A network source is no device path at all, and the lookup has to cope with it without
    // finding a label.
    EXPECT_FALSE(labels(MountEntry{"0:5", "/", "/mnt/nas", "nfs", "nas:/export", ""}).label);
}

// ---- a dead mount ---------------------------------------------------------------------------------

// A FUSE mount whose server never answers: any call on its mount point waits until the
// connection is cut, as on a network mount whose server has gone.
class DeadMount {
public:
    // Opens the FUSE device and mounts with that descriptor, but nothing ever reads the requests
    // the kernel queues on it, so callers wait. Failure is not thrown: it is kept in m_problem and
    // mounted() stays false, which lets the test skip where such mounts are not permitted.
    explicit DeadMount(const QByteArray& target) : m_target(target)
    {
        // Close-on-exec matters here: a program started meanwhile would otherwise inherit the
        // descriptor and keep the connection alive after cut() has closed this copy.
        m_fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (m_fd < 0) {
            m_problem = std::string("/dev/fuse: ") + std::strerror(errno);
            return;
        }
        // The kernel finds the connection by the descriptor number in the options, so the device
        // must be open before the mount call.
        const QByteArray options = "fd=" + QByteArray::number(m_fd) + ",rootmode=40000,user_id=0,group_id=0";
        if (::mount("quorvel-dead", target.constData(), "fuse", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
            // The message is built before close(), which may change errno.
            m_problem = std::string("mount fuse: ") + std::strerror(errno);
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        m_mounted = true;
    }
    // The connection is cut first so that nobody is still waiting on the mount when it is taken
    // away. The detaching unmount then removes it from the tree even if something still has it in
    // use.
    ~DeadMount()
    {
        cut();
        if (m_mounted)
            ::umount2(m_target.constData(), MNT_DETACH);
    }
    /// Ends the connection: every waiting call returns with an error.
    void cut()
    {
        // May be called more than once: the descriptor is set to -1 after closing, so the
        // destructor's call does nothing after the test has cut the connection itself. A second
        // close could hit a descriptor number that has since been reused.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    bool mounted() const { return m_mounted; }
    const std::string& problem() const { return m_problem; }

private:
    QByteArray m_target;
    int m_fd = -1;
    // Stays true after cut(), because ending the connection does not remove the mount from the
    // tree and the destructor still has to do that.
    bool m_mounted = false;
    std::string m_problem;
};

class DeadMountTest : public TempTree {};

// The menu has to be put together from the mount table alone. One call on the mount point, such as
// a stat, would block for as long as the connection lives.
TEST_F(DeadMountTest, BuildingTheMenuNeverTouchesAMountPoint)
{
    const QByteArray target = makeFolder("gone-server");
    DeadMount dead(target);
    if (!dead.mounted())
        GTEST_SKIP() << "cannot make a FUSE mount here: " << dead.problem();

    // The build runs on its own thread so that a hang shows up as a failed wait and does not
    // freeze the test program. The menu itself is not locked: the builder writes it and this
    // thread reads it after join().
    std::atomic<bool> built{false};
    Menu menu;
    std::thread builder([&] {
        // The machine's real inputs are used here, since the mount just made has to be found in
        // the real mount table.
        menu = build(Inputs::current());
        built = true;
    });
    const bool finished = waitUntil([&] { return built.load(); });
    dead.cut(); // frees the builder should it wait on the mount
    // The join must come before the assertion. A failed ASSERT returns from the test, and
    // destroying a thread that is still joinable ends the program.
    builder.join();
    ASSERT_TRUE(finished) << "building the menu waited on the dead mount";
    bool listed = false;
    for (const auto& item : menu.items) {
        // A volume is represented by a plain path, not by a producer that is run later, so looking
        // at the variant here does no work on the mount.
        if (const auto* path = std::get_if<PathPtr>(&item.represented); path && *path && (*path)->url().path() == target)
            listed = item.title == QStringLiteral("gone-server");
    }
    EXPECT_TRUE(listed) << "the dead mount is still listed by its mount point";
}

// ---- the places ----------------------------------------------------------------------------------

class Places : public TempTree {
protected:
    // The base set-up comes first because the values below are built with at(). The old values
    // must be saved before the first qputenv, or tear-down would restore the test's own.
    void SetUp() override
    {
        TempTree::SetUp();
        // An optional keeps "not set" apart from "set but empty", which qgetenv alone would report
        // alike.
        for (const char* name : variables)
            m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        qputenv("XDG_DATA_HOME", at("data"));
        // The middle entry is relative and must be dropped. The order of the other two matters, as
        // the expected lists have sysdata before sysdata2.
        qputenv("XDG_DATA_DIRS", at("sysdata") + ":relative/ignored:" + at("sysdata2"));
        qputenv("XDG_CONFIG_HOME", at("config"));
        qputenv("XDG_CONFIG_DIRS", at("etc-xdg"));
        qputenv("XDG_CACHE_HOME", at("cache"));
        qputenv("XDG_STATE_HOME", at("state"));
    }
    // Variables that were unset before are unset again and not left empty. This undoes SetUp
    // before the base class cleans up.
    void TearDown() override
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                qputenv(name.c_str(), *value);
            else
                qunsetenv(name.c_str());
        }
        TempTree::TearDown();
    }

    // Builds the inputs by hand so that the mount table, labels, home and user do not depend on
    // the machine. The folders are read from the environment at the time of the call, so it gives
    // the temporary ones only after SetUp has run.
    Inputs inputs(const QByteArray& mountInfo = {}) const
    {
        Inputs in;
        in.mountInfo = mountInfo;
        in.labels = noLabels();
        in.home = at("home");
        in.userName = QStringLiteral("ann");
        // This number is the one in the names of the trash folders the tests make on a volume,
        // such as .Trash-1000.
        in.uid = 1000;
        in.crashSpool = at("spool/crashes");
        in.xdg = XdgFolders::fromEnvironment(in.home);
        return in;
    }

    // Returns the first match, or null. The pointer goes into menu.items, so the menu must outlive
    // it and must not be changed meanwhile.
    static const Item* find(const Menu& menu, const QString& title)
    {
        for (const auto& item : menu.items)
            if (!item.separator && item.title == title)
                return &item;
        return nullptr;
    }
    // Reduces a list of expected paths to those present on this machine, for system folders such
    // as /var/crash that differ between distributions. Order is kept.
    static std::vector<QByteArray> existingOf(std::initializer_list<QByteArray> paths)
    {
        std::vector<QByteArray> out;
        for (const auto& p : paths)
            if (::access(p.constData(), F_OK) == 0)
                out.push_back(p);
        return out;
    }

    // Has to name every variable that SetUp changes. One that is missing here would keep its
    // temporary value for the tests that follow.
    static constexpr const char* variables[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME",
                                                "XDG_CONFIG_DIRS", "XDG_CACHE_HOME", "XDG_STATE_HOME"};
    std::map<std::string, std::optional<QByteArray>> m_saved;
};

TEST_F(Places, TheStandardPlacesAreTheXdgFolders)
{
    makeFolder("home");
    makeFolder("data/fonts");
    makeFolder("sysdata2/fonts");
    makeFolder("sysdata/kio/servicemenus");
    makeFolder("config");
    makeFolder("etc-xdg");
    makeFolder("state");
    makeFolder("spool/crashes");
    makeFile("data/Trash/files/old letter.txt");
    makeFolder("data/Trash/files/old folder");
    makeFolder("volume/.Trash-1000/files/on the stick");
    // The second form of a volume's trash folder, a shared .Trash with one folder for each user
    // number. It is left empty, so it must add nothing to the gathered list.
    makeFolder("volume/.Trash/1000/files");
    // The mount point is a folder in the temporary tree, which makes the search for trash folders
    // on volumes look there without a real mount.
    const QByteArray volumeLine = "50 28 8:99 / " + at("volume") + " rw - ext4 /dev/sdx1 rw\n";

    const Menu menu = build(inputs(volumeLine));
    // The order within each list is checked too. No cache folder is made, yet Caches and Library
    // still name it, while Fonts leaves out sysdata/fonts, which is not made either.
    const std::map<QString, std::vector<QByteArray>> expected{
        {"Application Support", {at("data"), at("sysdata"), at("sysdata2")}},
        {"Caches", {at("cache"), "/var/cache"}},
        {"Contextual Menu Items", {at("sysdata/kio/servicemenus")}},
        {"Fonts", {at("data/fonts"), at("sysdata2/fonts")}},
        {"Library", {at("data"), at("config"), at("cache"), at("state"), at("sysdata"), at("sysdata2"), at("etc-xdg")}},
        {"Logs", existingOf({at("state"), "/var/log"})},
        {"Preferences", {at("config"), at("etc-xdg")}},
        {"Crash Reports",
         existingOf({at("spool/crashes"), "/var/crash", "/var/lib/systemd/coredump", "/var/spool/abrt"})},
    };
    for (const auto& [title, paths] : expected) {
        SCOPED_TRACE(title.toStdString());
        const Item* item = find(menu, title);
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->localizable);
        EXPECT_EQ(item->image, Image::folder);
        // Gives the paths whichever way the item holds them, so for an item with a producer this
        // call does the gathering.
        const auto found = pathsOf(item->represented);
        ASSERT_TRUE(found);
        EXPECT_EQ(localPaths(*found), paths);
    }

    const Item* trash = find(menu, "Trash Folders");
    ASSERT_TRUE(trash);
    EXPECT_EQ(trash->image, Image::trash);
    auto trashed = localPaths(pathsOf(trash->represented).value());
    // Folder entries come in no fixed order, so both sides are compared sorted.
    std::sort(trashed.begin(), trashed.end());
    const std::vector<QByteArray> inTrash{at("data/Trash/files/old folder"), at("data/Trash/files/old letter.txt"),
                                          at("volume/.Trash-1000/files/on the stick")};
    EXPECT_EQ(trashed, inTrash);

    EXPECT_FALSE(find(menu, "Preference Panes")) << "Linux has no preference panes";
    ASSERT_TRUE(menu.items.back().title == "Crash Reports");
    // Crash Reports stands alone in the last group: the item just before it must be a separator.
    EXPECT_TRUE(menu.items[menu.items.size() - 2].separator);
}

// One menu is asked twice. With no trash folder the answer is the path of that folder itself; once
// an empty one exists the same item gives an empty list.
TEST_F(Places, AnEmptyHomeTrashGivesAnEmptyListAndAMissingOneStandsForItself)
{
    makeFolder("home");
    const Menu before = build(inputs());
    EXPECT_EQ(localPaths(pathsOf(find(before, "Trash Folders")->represented).value()),
              std::vector<QByteArray>{at("data/Trash/files")});
    makeFolder("data/Trash/files");
    EXPECT_TRUE(pathsOf(find(before, "Trash Folders")->represented).value().empty())
        << "gathered when chosen, not when the menu opened";
}

TEST_F(Places, TheHomeItemStandsForItsEntriesAndItsSubmenuForItsVisibleFolders)
{
    makeFolder("home/Documents");
    makeFolder("home/applications");
    makeFolder("home/.config");
    makeFile("home/notes.txt");
    // The length is passed because the data begins with a zero byte, at which a plain C string
    // would end.
    makeFile("home/._notes.txt", QByteArray("\0\5\x16\7\0\2\0\0", 8)); // part of notes.txt
    makeLink("home/elsewhere", at("data"));
    const Menu menu = build(inputs());
    const Item* home = find(menu, "ann");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->image, Image::home);
    auto entries = localPaths(pathsOf(home->represented).value());
    std::sort(entries.begin(), entries.end());
    // The five are Documents, applications, .config, notes.txt and elsewhere. Hidden entries and
    // links count, but the ._ companion file does not.
    EXPECT_EQ(entries.size(), 5u) << "the entries of the home folder, not the folder itself";
    ASSERT_TRUE(home->submenu);
    std::vector<QString> sub;
    for (const auto& item : home->submenu())
        sub.push_back(item.title);
    // Neither the hidden folder nor the link is offered. Sorting ignores case: by byte value
    // "Documents" would come first, as D is 68 and a is 97.
    EXPECT_EQ(sub, (std::vector<QString>{"applications", "Documents"}));
}

TEST_F(Places, VolumesComeFirstSortedByLowerCaseTitleAndAMissingTableLeavesTheRest)
{
    makeFolder("home");
    const Menu menu = build(inputs("1 0 8:1 / /mnt/zeta rw - ext4 /dev/a rw\n"
                                   "2 0 8:2 / /mnt/Data rw - ext4 /dev/b rw\n"
                                   "3 0 8:3 / /mnt/alpha rw - ext4 /dev/c rw\n"
                                   "4 0 8:4 / /media/data rw - ext4 /dev/d rw\n"));
    // The volumes are the items ahead of the first separator, so reading stops there.
    std::vector<QString> first;
    for (const auto& item : menu.items) {
        if (item.separator)
            break;
        first.push_back(item.title);
    }
    // "Data" and "data" are equal in lower case and appear in the order of their table lines, the
    // second before the fourth.
    EXPECT_EQ(first, (std::vector<QString>{"alpha", "Data", "data", "zeta"}));

    // An unreadable table is passed in as an error text. The volume group is then empty, but its
    // separator remains as the first item, and the failure gives one warning.
    Inputs none = inputs();
    none.mountInfoError = QStringLiteral("Permission denied");
    const Menu without = build(none);
    ASSERT_FALSE(without.items.empty());
    EXPECT_TRUE(without.items.front().separator);
    EXPECT_TRUE(find(without, "Fonts"));
    EXPECT_EQ(without.warnings.size(), 1);
}

// ---- the widgets ---------------------------------------------------------------------------------

class ListMenuUi : public Places {
protected:
    // Swaps process-wide hooks, keeping the old values for TearDown. The fake window maker opens
    // nothing: it records the paths a window would have shown. It captures this fixture, so it
    // must not stay installed after the test.
    void SetUp() override
    {
        Places::SetUp();
        globalDelegate();
        ListWindow::isInitialLoad() = false;
        m_list = WindowOpeners::shared().list;
        WindowOpeners::shared().list = [this] {
            // The items come on the command's thread, the showing on the main thread.
            auto items = std::make_shared<decltype(localPaths({}))>();
            WindowOpeners::NewWindow made;
            made.addItems = [items](const std::vector<PathPtr>& paths) { *items = localPaths(paths); };
            made.show = [this, items] { m_opened.push_back(*items); };
            return made;
        };
        m_inputs = ListMenu::inputs();
    }
    // The windows are closed and the main thread's queue drained while the fake maker is still
    // installed, so late work cannot reach the real one. The saved hooks are put back after that,
    // and the environment last.
    void TearDown() override
    {
        for (auto& w : m_windows)
            if (w->window())
                w->window()->close();
        m_windows.clear();
        drainMainThread();
        WindowOpeners::shared().list = m_list;
        ListMenu::inputs() = m_inputs;
        ListWindow::isInitialLoad() = true;
        Places::TearDown();
    }
    // Returns once the model has a row for each file, because the event is handled later and rows
    // read straight away could be missing. It uses EXPECT since ASSERT works only in functions
    // that return nothing.
    std::shared_ptr<ListWindow> openListWindow(const std::vector<QByteArray>& files)
    {
        auto w = ListWindow::create();
        m_windows.push_back(w);
        w->showWindow();
        std::vector<PathPtr> paths;
        for (const auto& f : files)
            paths.push_back(Path::fromLocalPath(f));
        w->core()->fire(ItemsAddedEvent::built(paths));
        EXPECT_TRUE(waitUntil([&] { return w->model()->rowCount() == int(files.size()); }));
        return w;
    }
    // Compares the whole text and returns the first match or null. Submenus are not searched.
    static QAction* action(QMenu* menu, const QString& title)
    {
        for (QAction* a : menu->actions())
            if (a->text() == title)
                return a;
        return nullptr;
    }

    // One entry for each window shown, in order. An empty entry means a window opened with no
    // items, which differs from no window at all.
    std::vector<std::vector<QByteArray>> m_opened;
    std::vector<std::shared_ptr<ListWindow>> m_windows;
    WindowOpeners::WindowMaker m_list;
    std::function<Inputs()> m_inputs;
};

TEST_F(ListMenuUi, ChoosingAPlaceGathersItsPathsInTheBackgroundAndListsThem)
{
    makeFolder("home");
    makeFolder("data/fonts");
    ListMenu::inputs() = [this] { return inputs(); };
    QMenu places;
    places.setObjectName(ListMenu::peekfoldIdentifier);
    ListMenu::rebuild(&places);
    QAction* fonts = action(&places, "Fonts");
    ASSERT_TRUE(fonts);
    ASSERT_FALSE(fonts->icon().isNull());
    // value(0) gives an invalid size when the icon has none, so the comparison fails instead of
    // reading past the list.
    EXPECT_EQ(fonts->icon().availableSizes().value(0), QSize(ListMenu::menuIconSize, ListMenu::menuIconSize));
    fonts->trigger();
    ASSERT_TRUE(waitUntil([&] { return m_opened.size() == 1; }));
    EXPECT_EQ(m_opened[0], std::vector<QByteArray>{at("data/fonts")});

    // Starts at -1 so that a producer that never ran is not mistaken for one that ran off the GUI
    // thread, which gives 0.
    std::atomic<int> onGuiThread{-1};
    Item probe;
    probe.title = QStringLiteral("probe");
    // The producer refers to local variables, which is sound because the wait below lasts until
    // its result has reached the fake window.
    probe.represented = PathsProducer([&] {
        onGuiThread = isMainThread() ? 1 : 0;
        return std::vector<PathPtr>{Path::fromLocalPath(at("home"))};
    });
    ListMenu::item(probe, &places)->trigger();
    ASSERT_TRUE(waitUntil([&] { return m_opened.size() == 2; }));
    EXPECT_EQ(onGuiThread.load(), 0) << "the paths are gathered off the GUI thread";
    EXPECT_EQ(m_opened[1], std::vector<QByteArray>{at("home")});
}

// The menu is rebuilt each time it opens, so a rebuild must clear what the one before it made,
// submenu included. Three rebuilds have to leave the same count as one.
TEST_F(ListMenuUi, RebuildingReplacesTheItemsAndFillsTheHomeSubmenu)
{
    makeFolder("home/Music");
    ListMenu::inputs() = [this] { return inputs("1 0 8:1 / /mnt/disk rw - ext4 /dev/a rw\n"); };
    QMenu places;
    ListMenu::rebuild(&places);
    const int count = places.actions().size();
    QAction* first = action(&places, "ann");
    ASSERT_TRUE(first && first->menu());
    // A QPointer turns null when its object is destroyed, so the check below can tell whether the
    // old submenu was freed without touching freed memory.
    const QPointer<QMenu> firstSubmenu = first->menu();
    ListMenu::rebuild(&places);
    ListMenu::rebuild(&places);
    EXPECT_EQ(places.actions().size(), count) << "never the items twice";
    EXPECT_TRUE(firstSubmenu.isNull()) << "the previous home submenu is freed";
    EXPECT_EQ(places.findChildren<QMenu*>().size(), 1) << "one home submenu, however often the menu opens";
    EXPECT_EQ(places.actions().value(0)->text(), "disk");
    QAction* home = action(&places, "ann");
    ASSERT_TRUE(home && home->menu());
    // The submenu's folders may arrive after rebuild() has returned, so the test waits for one to
    // appear before looking at the order.
    ASSERT_TRUE(waitUntil([&] { return action(home->menu(), "Music") != nullptr; }));
    EXPECT_EQ(home->menu()->actions().value(0)->text(), "ann") << "the home folder itself can be chosen";
    action(home->menu(), "Music")->trigger();
    // Choosing Music opens its entries, not the folder itself. As the folder is empty, a window is
    // still recorded, with an empty list.
    ASSERT_TRUE(waitUntil([&] { return m_opened.size() == 1; }));
    EXPECT_TRUE(m_opened[0].empty()) << "an empty folder's entries";
}

TEST_F(ListMenuUi, AnUnreadableVolumeIsLoggedAndTheRestOfTheMenuStays)
{
    makeFolder("home");
    ListMenu::inputs() = [this] {
        Inputs in = inputs("1 0 8:1 / /mnt/good rw - ext4 /dev/a rw\n2 0 8:2 / /mnt/bad rw - ext4 /dev/b rw\n");
        // The label lookup fails for one of the two volumes. The error has to travel through the
        // warnings of build() to the log, naming the mount point and the reason.
        in.labels = [](const MountEntry& m) -> LabelLookup {
            return m.source == "/dev/b" ? LabelLookup{std::nullopt, QStringLiteral("Permission denied")} : LabelLookup{};
        };
        return in;
    };
    // Has to exist before rebuild(), as the warning is logged during that call.
    LogCapture log;
    QMenu places;
    ListMenu::rebuild(&places);
    EXPECT_TRUE(action(&places, "good"));
    EXPECT_FALSE(action(&places, "bad"));
    EXPECT_TRUE(action(&places, "Crash Reports"));
    EXPECT_TRUE(log.contains("[warning] volume skipped: the name of /mnt/bad could not be read: Permission denied"));
}

TEST_F(ListMenuUi, AnItemThatStandsForNothingOpensNothingAndIsReported)
{
    // The event is reported on a pool thread: the vector is read and written under one lock.
    std::mutex eventsMutex;
    std::vector<std::pair<QString, QMap<QString, QString>>> events;
    // Returns a copy made under the lock, so the checks work on a snapshot while the sink may
    // still be called.
    const auto reported = [&] {
        std::lock_guard lock(eventsMutex);
        return events;
    };
    AppDelegate::setUsageSink([&](const QString& name, const QMap<QString, QString>& p) {
        std::lock_guard lock(eventsMutex);
        events.push_back({name, p});
    });
    LogCapture log;
    QMenu menu;
    auto* stray = menu.addAction(QStringLiteral("Stray"));
    // Called directly with an action that carries no data, a state the items made from a menu
    // would not normally be in.
    ListMenu::itemSelected(stray);
    ASSERT_TRUE(waitUntil([&] { return log.contains("peek fold item had no represented object. title=Stray"); }));
    ASSERT_TRUE(waitUntil([&] { return !reported().empty(); }));
    // Runs whatever is still queued for the main thread, so a window opened by mistake would be
    // recorded before m_opened is checked.
    drainMainThread();
    // The sink refers to local variables of this test and has to be replaced before they go out of
    // scope.
    AppDelegate::setUsageSink([](const QString&, const QMap<QString, QString>&) {});
    EXPECT_TRUE(m_opened.empty());
    const auto got = reported();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, "Peekfold Item with no paths");
    EXPECT_EQ(got[0].second.value("title"), "Stray");
}

TEST_F(ListMenuUi, TheListMenusItemsActOnTheWindowThatOwnsTheBar)
{
    const QByteArray a1 = makeFile("a1"), a2 = makeFile("a2"), b1 = makeFile("b1"), b2 = makeFile("b2");
    auto first = openListWindow({a1, a2});
    auto second = openListWindow({b1, b2});
    // Both windows get a selected row, so a command sent to the wrong window would remove
    // something there and show up in its row count.
    for (auto* w : {first.get(), second.get()}) {
        auto* view = w->ui().outlineView;
        view->selectionModel()->select(w->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    drainMainThread();

    auto* bar = static_cast<QMainWindow*>(second->window())->menuBar();
    QMenu* list = ListMenu::populate(bar, second->window());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "List");
    const auto items = list->actions();
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[0]->text(), "New List");
    EXPECT_EQ(items[1]->text(), "Open List…");
    // The submenu is found by its object name and not by its text, which may be changed or
    // translated.
    EXPECT_EQ(items[2]->menu()->objectName(), ListMenu::peekfoldIdentifier);
    EXPECT_EQ(items[2]->text(), "Places") << "titled for people; the identifier stays";
    EXPECT_EQ(items[4]->text(), "Add to List…");
    EXPECT_EQ(items[5]->text(), "Remove from List");
    // Sets which items are enabled for the given window, from its present state. Remove from List
    // is enabled here because a row is selected.
    ListMenu::validate(list, second->window());
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_FALSE(items[1]->isEnabled()) << "Open List… is never enabled";
    EXPECT_TRUE(items[2]->isEnabled());
    EXPECT_TRUE(items[5]->isEnabled());

    items[5]->trigger();
    // The second window goes from 2 rows to 1 after the trigger returns. The queue is then drained
    // so that a stray removal in the first window would have happened before its count is read.
    ASSERT_TRUE(waitUntil([&] { return second->model()->rowCount() == 1; }));
    drainMainThread();
    EXPECT_EQ(first->model()->rowCount(), 2) << "the other List Window keeps its rows";

    items[0]->trigger();
    ASSERT_TRUE(waitUntil([&] { return m_opened.size() == 1; }));
    EXPECT_TRUE(m_opened[0].empty()) << "a new, empty List Window";

    // On a window that is not a List Window the items past the first four do nothing.
    QMainWindow other;
    QMenu* otherList = ListMenu::populate(other.menuBar(), &other);
    ListMenu::validate(otherList, &other);
    EXPECT_TRUE(otherList->actions()[0]->isEnabled());
    EXPECT_FALSE(otherList->actions()[4]->isEnabled());
    EXPECT_FALSE(otherList->actions()[5]->isEnabled());
    // Triggering a disabled action does nothing, so the item is enabled by force. This tests that
    // the command itself does nothing for such a window, not merely that the menu blocks it.
    otherList->actions()[5]->setEnabled(true);
    otherList->actions()[5]->trigger();
    // Waiting for a condition cannot show that nothing happens, so the queue is emptied before the
    // counts are checked: still 2 and 1.
    drainMainThread();
    EXPECT_EQ(first->model()->rowCount(), 2);
    EXPECT_EQ(second->model()->rowCount(), 1);
}

} // namespace
