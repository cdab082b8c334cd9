// BatchRename: check the whole batch, order it, then move one unit after another.
//
// Parts of this file:
//   1. Names, paths and the folders' listings
//   2. The check: each name, each item, then the batch as a whole
//   3. The order: what must move before what (strongly connected parts go through temporary names)
//   4. Running the units, putting back a cycle that failed
//   5. The public calls

#include "utilities/BatchRename.h"

#include "utilities/NameCheck.h"

#include "dispatch/Dispatch.h"
#include "log/AppLog.h"
#include "platform/FileManager.h"
#include "platform/TemporaryName.h"
#include "platform/UniqueFd.h"
#include "platform/StringTables.h"

#include <QHash>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <list>
#include <unistd.h>

namespace quorvel {

namespace {

using Outcome = BatchRename::Outcome;
using ItemResult = BatchRename::ItemResult;

// ---- 1. Names, paths and listings ---------------------------------------------------------------

QString shown(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes); // for the person only; undecodable bytes become U+FFFD
}

// A reason that more is said after ends with a full stop (a system message has none).
QString ended(const QString& reason)
{
    return reason.endsWith(u'.') || reason.isEmpty() ? reason : reason + u'.';
}

struct Split {
    QByteArray prefix; // the folder with its trailing "/", or empty for a bare name
    QByteArray name;
};

Split split(const QByteArray& path)
{
    QByteArray trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf('/');
    return {trimmed.left(slash + 1), trimmed.mid(slash + 1)};
}

// A name too long for the folder (a "._name" of 256 bytes) names nothing.
bool lexists(const QByteArray& path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 || (errno != ENOENT && errno != ENAMETOOLONG);
}

// The comparison key of a name on a file system that folds case. Only ever compared, never used as
// a name. Not every file system folds the same way; where ours folds less, the move itself still
// refuses to replace anything.
QByteArray foldKey(const QByteArray& name)
{
    const QString text = QString::fromUtf8(name);
    if (text.toUtf8() == name)
        return text.toCaseFolded().toUtf8();
    return name.toLower(); // ASCII only for bytes that are no UTF-8
}

// Each letter in its other case, one letter for one (as a file system's case table maps them), so
// that a name reaches the same entry flipped where case folds: "фото" gives "ФОТО". Bytes that are
// no UTF-8 flip their ASCII letters only.
QByteArray flippedCase(const QByteArray& name)
{
    const QString text = QString::fromUtf8(name);
    if (text.toUtf8() != name) {
        QByteArray flipped = name;
        for (char& c : flipped) {
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
            else if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        }
        return flipped;
    }
    QList<uint> letters = text.toUcs4();
    for (uint& c : letters) {
        const char32_t upper = QChar::toUpper(char32_t(c));
        c = upper != c ? upper : QChar::toLower(char32_t(c));
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(letters.constData()), letters.size()).toUtf8();
}

QByteArray sideName(const QByteArray& name)
{
    return "._" + name;
}

bool hasSide(const QByteArray& name)
{
    return !name.startsWith("._");
}

constexpr qsizetype stationary = -1; // an item outside the batch, or one that stays where it is
constexpr qsizetype freeName = -2;

struct Folder {
    QByteArray prefix;
    std::error_code listError;
    QList<QByteArray> leftovers; // entries under our temporary names, left by a rename that was stopped
    QSet<QByteArray> entries;
    QHash<QByteArray, QByteArray> entryByFold; // only where the folder folds case
    bool folds = false;
    QHash<QByteArray, qsizetype> holder; // entry name → the batch item that holds it
    QHash<QByteArray, qsizetype> claimed; // new name (its key) → the batch item that takes it
    QList<qsizetype> members;

    QByteArray path(const QByteArray& name) const { return prefix + name; }
    QByteArray key(const QByteArray& name) const { return folds ? foldKey(name) : name; }

    // The entry a name reaches here: itself, or on a folding file system the entry it folds to.
    std::optional<QByteArray> entryFor(const QByteArray& name) const
    {
        if (entries.contains(name))
            return name;
        if (folds) {
            const auto it = entryByFold.constFind(foldKey(name));
            if (it != entryByFold.constEnd())
                return *it;
            if (lexists(path(name)))
                return name; // reached, but we cannot tell which entry: treat as taken
        }
        return std::nullopt;
    }
};

// Tried on a name that is there: when its case flipped is no entry yet still reaches one,
// the file system folds case. Decided from the listing, not from inode numbers, which some FUSE and
// network file systems make up afresh.
bool foldsCase(const Folder& folder, const QByteArray& present)
{
    const QByteArray flipped = flippedCase(present);
    return flipped != present && !folder.entries.contains(flipped) && lexists(folder.path(flipped));
}

// A name in the item's folder that nobody else picks, for one step of a cycle or a case change.
// The move onto it never replaces: a clash with what came after the listing is tried again.
QByteArray temporaryIn(const Folder& folder)
{
    for (int attempt = 0;; ++attempt) {
        const QByteArray name = QByteArray::fromStdString(temporaryName());
        if (attempt == 16 || (!folder.entryFor(name) && !folder.entryFor(sideName(name))))
            return name;
    }
}

// ---- 2. The check -------------------------------------------------------------------------------

struct Work {
    Folder* folder = nullptr;
    QByteArray name; // the entry it is now
    QByteArray target;
    QByteArray targetSide; // "._" and the target, unless the target is a "._name" itself
    bool active = false; // still to move
    bool side = false; // its "._name" is its AppleDouble file and moves with it
    QList<qsizetype> blockers; // batch items that must leave a name first
};

class Plan {
public:
    Plan(const QList<BatchRename::Item>& items, const BatchRename::Options& options)
        : m_items(items)
        , m_options(options)
        , m_work(items.size())
        , m_results(items.size())
    {
        for (qsizetype i = 0; i < items.size(); ++i)
            m_results[i] = {Outcome::notRun, items[i].path, items[i].path, {}, {}};
    }

    void check()
    {
        checkEach();
        checkSides();
        checkDuplicates();
        checkTaken();
    }

    QList<ItemResult>& results() { return m_results; }

    /// Whether an item of the batch lies inside another one, which then takes its path along.
    bool nested() const
    {
        for (const Folder& folder : m_folders) {
            QByteArray path = folder.prefix;
            while (path.size() > 1 && path.endsWith('/')) {
                path.chop(1);
                const Split parts = split(path);
                const auto above = m_byPrefix.constFind(parts.prefix);
                if (above != m_byPrefix.constEnd() && (*above)->holder.contains(parts.name))
                    return true;
                path = parts.prefix;
            }
        }
        return false;
    }
    /// Items given again after their first mention: (item, first mention).
    const QList<std::pair<qsizetype, qsizetype>>& repeats() const { return m_repeats; }
    QList<Work>& work() { return m_work; }
    std::list<Folder>& folders() { return m_folders; }

    void refuse(qsizetype i, std::errc code, const QString& reason)
    {
        m_work[i].active = false;
        m_results[i].outcome = Outcome::refused;
        m_results[i].error = std::make_error_code(code);
        m_results[i].reason = reason;
    }

private:
    Folder& folderFor(const QByteArray& prefix)
    {
        if (const auto it = m_byPrefix.constFind(prefix); it != m_byPrefix.constEnd())
            return **it;
        Folder& folder = m_folders.emplace_back();
        folder.prefix = prefix;
        const QByteArray path = prefix.isEmpty() ? QByteArray(".") : prefix;
        const auto listed = FileManager::list(path);
        if (listed) {
            folder.entries = QSet<QByteArray>(listed->begin(), listed->end());
            for (const QByteArray& entry : *listed)
                if (isTemporaryName(std::string_view(entry.constData(), std::size_t(entry.size()))))
                    folder.leftovers.append(entry);
            std::sort(folder.leftovers.begin(), folder.leftovers.end());
        } else {
            folder.listError = listed.error();
        }
        m_byPrefix.insert(prefix, &folder);
        return folder;
    }

    void fail(qsizetype i, std::error_code error, const QString& reason)
    {
        m_work[i].active = false;
        m_results[i].outcome = Outcome::failed;
        m_results[i].error = error;
        m_results[i].reason = reason;
    }

    // Each item alone: its path, its new name, and whether it is there.
    void checkEach()
    {
        QHash<QByteArray, qsizetype> seen;
        seen.reserve(m_items.size());
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            const auto& item = m_items[i];
            if (item.path.contains('\0')) {
                refuse(i, std::errc::invalid_argument, localized(QStringLiteral("The path holds a NUL byte.")));
                continue;
            }
            const Split parts = split(item.path);
            if (parts.name.isEmpty() || parts.name == "." || parts.name == "..") {
                refuse(i, std::errc::invalid_argument,
                    localized(QStringLiteral("This item has no folder it could be renamed in.")));
                continue;
            }
            // Given twice, an item is renamed once: the second mention only reports where it went.
            const QByteArray key = item.path.endsWith('/') ? parts.prefix + parts.name : item.path;
            if (const auto first = seen.constFind(key); first != seen.constEnd()) {
                m_results[i].outcome = Outcome::skipped;
                m_repeats.append({i, *first});
                continue;
            }
            seen.insert(key, i);
            if (item.newName == parts.name) {
                m_results[i].outcome = Outcome::skipped;
                m_work[i].name = parts.name;
                m_work[i].folder = &folderFor(parts.prefix);
                m_work[i].folder->members.append(i);
                continue;
            }
            if (const auto why = BatchRename::refusedNameReason(item.newName, parts.name, m_options.allowHiding)) {
                refuse(i, item.newName.size() > 255 ? std::errc::filename_too_long : std::errc::invalid_argument,
                    *why);
                continue;
            }
            Folder& folder = folderFor(parts.prefix);
            if (folder.listError) {
                fail(i, folder.listError,
                    localized(QStringLiteral("Its folder cannot be read: %1"))
                        .arg(QString::fromStdString(folder.listError.message())));
                continue;
            }
            Work& w = m_work[i];
            w.folder = &folder;
            w.name = parts.name;
            w.target = item.newName;
            if (hasSide(w.target))
                w.targetSide = sideName(w.target);
            w.active = true;
            folder.members.append(i);
        }
        for (Folder& folder : m_folders)
            settleFolder(folder);
    }

    // Whether the folder folds case, and which entry each of its items holds.
    void settleFolder(Folder& folder)
    {
        folder.holder.reserve(folder.members.size());
        folder.claimed.reserve(2 * folder.members.size());
        // The first name with a letter decides: both cases listed means the folder keeps them apart.
        for (qsizetype i : folder.members) {
            const QByteArray& name = m_work[i].name;
            if (!folder.entries.contains(name) || flippedCase(name) == name)
                continue;
            folder.folds = foldsCase(folder, name);
            break;
        }
        if (folder.folds)
            for (const QByteArray& entry : std::as_const(folder.entries))
                folder.entryByFold.insert(foldKey(entry), entry);
        for (qsizetype i : folder.members) {
            Work& w = m_work[i];
            const auto entry = folder.entries.contains(w.name) ? std::optional(w.name) : folder.entryFor(w.name);
            if (!entry || !folder.entries.contains(*entry)) {
                if (w.active && lexists(folder.path(w.name)))
                    refuse(i, std::errc::device_or_resource_busy,
                        localized(QStringLiteral("The folder changed while the names were being checked.")));
                else if (w.active)
                    fail(i, std::make_error_code(std::errc::no_such_file_or_directory),
                        localized(QStringLiteral("The item is no longer there.")));
                continue;
            }
            w.name = *entry;
            folder.holder.insert(w.name, i);
        }
        // An item's "._name" is held by it too, when it is one (it then moves with it).
        for (qsizetype i : folder.members) {
            Work& w = m_work[i];
            if (m_results[i].outcome == Outcome::failed || !hasSide(w.name)
                || !folder.entries.contains(sideName(w.name)))
                continue;
            if (FileManager::appleDoublePath(folder.path(w.name))) {
                m_sideOf.insert(folder.path(sideName(w.name)), i);
                w.side = true;
            }
        }
    }

    // An item that is another item's "._name" goes with that one, and cannot be renamed apart.
    void checkSides()
    {
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            Work& w = m_work[i];
            if (!w.folder)
                continue;
            const auto owner = m_sideOf.constFind(w.folder->path(w.name));
            if (owner == m_sideOf.constEnd()) {
                continue;
            }
            if (w.active)
                refuse(i, std::errc::invalid_argument,
                    localized(QStringLiteral("It holds the Mac metadata of \"%1\" and is renamed with it."))
                        .arg(shown(m_work[*owner].name)));
        }
        for (auto it = m_sideOf.constBegin(); it != m_sideOf.constEnd(); ++it) {
            Work& w = m_work[it.value()];
            w.folder->holder.insert(sideName(w.name), it.value());
            if (w.active && sideName(w.target).size() > 255)
                refuse(it.value(), std::errc::filename_too_long,
                    localized(QStringLiteral("Its Mac metadata file \"._%1\" would need a name longer than 255 bytes."))
                        .arg(shown(w.target)));
        }
    }

    // Two items may not end under one name (or, where case folds, under names that fold alike);
    // the first keeps its new name and the later ones are refused.
    void checkDuplicates()
    {
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            Work& w = m_work[i];
            if (!w.active)
                continue;
            QHash<QByteArray, qsizetype>& claimed = w.folder->claimed;
            const QByteArray key = w.folder->key(w.target);
            const QByteArray sideKey = hasSide(w.target) ? w.folder->key(w.targetSide) : QByteArray();
            qsizetype first = claimed.value(key, -1);
            if (first < 0 && hasSide(w.target))
                first = claimed.value(sideKey, -1);
            if (first >= 0) {
                refuse(i, std::errc::file_exists,
                    localized(QStringLiteral("\"%1\" is to get the same name.")).arg(shown(m_items[first].path)));
                continue;
            }
            claimed.insert(key, i);
            if (hasSide(w.target))
                claimed.insert(sideKey, i);
        }
    }

    // Who holds a name the item needs: freeName, a batch item, or stationary.
    qsizetype holderOf(const Folder& folder, const QByteArray& name) const
    {
        const auto entry = folder.entryFor(name);
        if (!entry)
            return freeName;
        const qsizetype h = folder.holder.value(*entry, stationary);
        return h >= 0 && m_work[h].active ? h : stationary;
    }

    // A name taken by anything that stays refuses the item; the item then stays too, and so
    // refuses those waiting for its name, and so on (a work list: a long chain stays linear).
    void checkTaken()
    {
        QHash<qsizetype, QList<qsizetype>> waiters;
        QList<qsizetype> staying;
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            Work& w = m_work[i];
            if (!w.active)
                continue;
            // A name of 254 or 255 bytes can have no "._name" beside it: nothing there is in its way.
            const QByteArray side = w.target.size() <= 253 ? w.targetSide : QByteArray();
            for (const QByteArray* needed : {static_cast<const QByteArray*>(&w.target), &side}) {
                if (needed->isEmpty())
                    continue;
                const QByteArray& name = *needed;
                const qsizetype h = holderOf(*w.folder, name);
                if (h == freeName)
                    continue;
                if (h == stationary) {
                    refuseTaken(i, name);
                    staying.append(i);
                    break;
                }
                if (!w.blockers.contains(h)) {
                    w.blockers.append(h);
                    waiters[h].append(i);
                }
            }
        }
        while (!staying.isEmpty()) {
            const qsizetype h = staying.takeLast();
            for (qsizetype i : waiters.value(h)) {
                if (!m_work[i].active)
                    continue;
                refuseTaken(i, m_work[h].name);
                staying.append(i);
            }
        }
    }

    void refuseTaken(qsizetype i, const QByteArray& name)
    {
        const auto entry = m_work[i].folder->entryFor(name);
        refuse(i, std::errc::file_exists,
            localized(QStringLiteral("An item named \"%1\" is already there and keeps its name."))
                .arg(shown(entry ? *entry : name)));
    }

    const QList<BatchRename::Item>& m_items;
    const BatchRename::Options& m_options;
    QList<Work> m_work;
    QList<ItemResult> m_results;
    std::list<Folder> m_folders;
    QHash<QByteArray, Folder*> m_byPrefix;
    QHash<QByteArray, qsizetype> m_sideOf; // a "._name" path → the item it belongs to
    QList<std::pair<qsizetype, qsizetype>> m_repeats;
};

// ---- 3. The order -------------------------------------------------------------------------------

struct Unit {
    QList<qsizetype> members;
    bool throughTemporary = false; // a cycle, or an item in its own way (a case change)
};

// Tarjan's strongly connected components without recursion (a chain may be 10,000 long). With an
// edge from each item to those it waits for, components come out with the awaited ones first.
QList<Unit> components(const QList<Work>& work, const QList<qsizetype>& nodes)
{
    QHash<qsizetype, int> index, low;
    QSet<qsizetype> onStack;
    QList<qsizetype> stack;
    QList<Unit> units;
    int next = 0;
    struct Frame {
        qsizetype node;
        qsizetype edge;
    };
    for (qsizetype start : nodes) {
        if (index.contains(start))
            continue;
        QList<Frame> frames {{start, 0}};
        index[start] = low[start] = next++;
        stack.append(start);
        onStack.insert(start);
        while (!frames.isEmpty()) {
            Frame& f = frames.last();
            const auto& edges = work[f.node].blockers;
            if (f.edge < edges.size()) {
                const qsizetype to = edges[f.edge++];
                if (work[to].blockers.isEmpty())
                    continue; // waits for nobody: a unit of its own, already ahead
                if (!index.contains(to)) {
                    index[to] = low[to] = next++;
                    stack.append(to);
                    onStack.insert(to);
                    frames.append({to, 0});
                } else if (onStack.contains(to)) {
                    low[f.node] = std::min(low[f.node], index[to]);
                }
                continue;
            }
            const qsizetype node = f.node;
            frames.removeLast();
            if (!frames.isEmpty())
                low[frames.last().node] = std::min(low[frames.last().node], low[node]);
            if (low[node] != index[node])
                continue;
            Unit unit;
            qsizetype member;
            do {
                member = stack.takeLast();
                onStack.remove(member);
                unit.members.append(member);
            } while (member != node);
            std::sort(unit.members.begin(), unit.members.end());
            unit.throughTemporary = unit.members.size() > 1 || work[node].blockers.contains(node);
            units.append(unit);
        }
    }
    return units;
}

int depth(const QByteArray& prefix)
{
    return int(prefix.count('/'));
}

// Items inside a folder that is renamed too go first, while their paths still hold.
QList<Unit> order(Plan& plan)
{
    QList<Folder*> folders;
    for (Folder& f : plan.folders())
        folders.append(&f);
    std::stable_sort(folders.begin(), folders.end(),
        [](const Folder* a, const Folder* b) { return depth(a->prefix) > depth(b->prefix); });
    QList<Unit> units;
    for (Folder* folder : folders) {
        // An item that waits for nobody can go first: only the others need the components.
        QList<qsizetype> waiting;
        for (qsizetype i : folder->members) {
            if (!plan.work()[i].active)
                continue;
            if (plan.work()[i].blockers.isEmpty())
                units.append(Unit {{i}, false});
            else
                waiting.append(i);
        }
        units.append(components(plan.work(), waiting));
    }
    return units;
}

// ---- 4. Running ---------------------------------------------------------------------------------

class Runner {
public:
    Runner(Plan& plan, const QList<Unit>& units, const BatchRename::Options& options)
        : m_plan(plan)
        , m_move(options.move)
        , m_unitOf(plan.results().size(), -1)
        , m_nested(plan.nested())
    {
        for (qsizetype u = 0; u < units.size(); ++u)
            for (qsizetype i : units[u].members)
                m_unitOf[i] = u;
    }

    void run(const Unit& unit)
    {
        if (const qsizetype stuck = stuckBlocker(unit); stuck >= 0) {
            const ItemResult& blocker = m_plan.results()[stuck];
            for (qsizetype i : unit.members)
                failed(i, blocker.error,
                    localized(
                        QStringLiteral("Not renamed, because \"%1\", whose name it was to take, could not be renamed."))
                        .arg(shown(blocker.from)));
            return;
        }
        if (unit.throughTemporary)
            runCycle(unit.members);
        else
            runOne(unit.members.first());
    }

private:
    // An item this unit waits for that did not leave its name: moving onto it would only fail.
    qsizetype stuckBlocker(const Unit& unit) const
    {
        for (qsizetype i : unit.members)
            for (qsizetype b : m_plan.work()[i].blockers)
                if (m_unitOf[b] != m_unitOf[i] && m_plan.results()[b].outcome != Outcome::renamed)
                    return b;
        return -1;
    }

    const Work& work(qsizetype i) const { return m_plan.work()[i]; }

    void failed(qsizetype i, std::error_code error, const QString& reason)
    {
        ItemResult& r = m_plan.results()[i];
        r.outcome = Outcome::failed;
        r.error = error;
        r.reason = reason;
    }

    // One item from one entry of its folder to another. Without a move of the caller's, relative to
    // the folder's descriptor, and the "._name" lookups are the listing's: the check before the
    // first move saw what was there, and only a listed "._name" in the way is looked at again.
    Status move(qsizetype i, const QByteArray& name, const QByteArray& newName) const
    {
        const Folder& folder = *work(i).folder;
        if (m_move)
            return m_move(folder.path(name), folder.path(newName));
        const int fd = descriptor(folder);
        if (fd < 0)
            return FileManager::move(folder.path(name), folder.path(newName));
        const QByteArray side
            = newName == work(i).target ? work(i).targetSide : hasSide(newName) ? sideName(newName) : QByteArray();
        if (!side.isEmpty() && folder.entryFor(side)) {
            struct stat st;
            if (::fstatat(fd, side.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                return errorOf(std::errc::file_exists);
        }
        const Status moved = FileManager::renameInFolder(fd, name, newName, work(i).side);
        if (!moved && moved.error() == std::errc::cross_device_link)
            return FileManager::move(folder.path(name), folder.path(newName));
        return moved;
    }

    // The open folder the moves go relative to. Units come folder by folder, so one is held at a
    // time, however many folders the batch spans.
    int descriptor(const Folder& folder) const
    {
        if (m_open != &folder) {
            const QByteArray path = folder.prefix.isEmpty() ? QByteArray(".") : folder.prefix;
            m_fd.reset(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            m_open = &folder;
        }
        return m_fd.get();
    }

    // To a temporary name, logged and written out first: should the process be killed before the
    // item is placed, the log says which item it is.
    Status park(qsizetype i, const QByteArray& name, QByteArray& temporary) const
    {
        for (int attempt = 0;; ++attempt) {
            temporary = temporaryIn(*work(i).folder);
            APPLOG_INFO("renaming through a temporary name: {} is now {}",
                work(i).folder->path(name).toStdString(), work(i).folder->path(temporary).toStdString());
            AppLog::flush();
            const Status moved = move(i, name, temporary);
            if (moved || moved.error() != std::errc::file_exists || attempt == 8)
                return moved;
        }
    }

    // Items already settled inside the unit's members follow them, each once: a result is mapped
    // by the member it lay in before the unit ran, never again by one that took that name since.
    void follow(const QList<qsizetype>& members, const QHash<qsizetype, QByteArray>& at)
    {
        if (!m_nested)
            return;
        const QByteArray& prefix = work(members.first()).folder->prefix;
        QHash<QByteArray, QByteArray> movedTo; // old entry → new entry
        for (qsizetype i : members)
            if (at.value(i) != work(i).name)
                movedTo.insert(work(i).name, at.value(i));
        if (movedTo.isEmpty())
            return;
        for (ItemResult& r : m_plan.results()) {
            if (!r.to.startsWith(prefix))
                continue;
            const qsizetype slash = r.to.indexOf('/', prefix.size());
            if (slash < 0)
                continue;
            const auto it = movedTo.constFind(r.to.mid(prefix.size(), slash - prefix.size()));
            if (it != movedTo.constEnd())
                r.to = prefix + *it + r.to.mid(slash);
        }
    }

    void runOne(qsizetype i)
    {
        if (const Status moved = move(i, work(i).name, work(i).target); !moved) {
            failed(i, moved.error(), QString::fromStdString(moved.error().message()));
            return;
        }
        ItemResult& r = m_plan.results()[i];
        r.outcome = Outcome::renamed;
        r.to = work(i).folder->path(work(i).target);
        if (m_nested)
            follow({i}, {{i, work(i).target}});
    }

    // A cycle rotates with one member aside at a time: it goes to a temporary name, which frees
    // the name another member waits for; that one moves, freeing the next, and so on until the
    // first can take its new name. Should the process die, at most that one item is under a
    // temporary name. A failed step undoes every step before it, last first.
    void runCycle(const QList<qsizetype>& members)
    {
        QHash<qsizetype, QByteArray> at; // member → the entry it is under now
        QHash<qsizetype, int> waitingFor;
        QHash<qsizetype, QList<qsizetype>> waiters;
        for (qsizetype i : members)
            at.insert(i, work(i).name);
        for (qsizetype i : members)
            for (qsizetype b : work(i).blockers)
                if (at.contains(b)) {
                    ++waitingFor[i];
                    waiters[b].append(i);
                }
        QList<qsizetype> ready;
        for (qsizetype i : members)
            if (waitingFor.value(i) == 0)
                ready.append(i);
        const auto left = [&](qsizetype h) {
            for (qsizetype w : waiters.value(h))
                if (--waitingFor[w] == 0)
                    ready.append(w);
        };
        struct Step {
            qsizetype item;
            QByteArray from; // the entry the item left
        };
        QList<Step> steps;
        QSet<qsizetype> placed, aside;
        Status problem;
        qsizetype culprit = -1;
        while (placed.size() < members.size()) {
            if (!ready.isEmpty()) {
                const qsizetype i = ready.takeLast();
                if (problem = move(i, at[i], work(i).target); !problem) {
                    culprit = i;
                    break;
                }
                steps.append({i, at[i]});
                at[i] = work(i).target;
                placed.insert(i);
                if (!aside.remove(i))
                    left(i);
                continue;
            }
            // Nobody can move: one member steps aside, preferably one whose name frees another.
            qsizetype next = -1;
            for (qsizetype i : members) {
                if (placed.contains(i) || aside.contains(i))
                    continue;
                if (next < 0)
                    next = i;
                const auto& w = waiters.value(i);
                if (std::any_of(w.begin(), w.end(), [&](qsizetype v) { return waitingFor.value(v) == 1; })) {
                    next = i;
                    break;
                }
            }
            QByteArray temporary;
            if (problem = park(next, at[next], temporary); !problem) {
                culprit = next;
                break;
            }
            steps.append({next, at[next]});
            at[next] = temporary;
            aside.insert(next);
            left(next);
        }
        if (culprit < 0) {
            for (qsizetype i : members) {
                ItemResult& r = m_plan.results()[i];
                r.outcome = Outcome::renamed;
                r.to = work(i).folder->path(work(i).target);
            }
            follow(members, at);
            return;
        }
        putBack(members, steps, at, culprit, problem.error());
    }

    // Last step first, so that each name an item goes back to has been left again; the moves
    // never replace, so a step that cannot be undone leaves that item where it is, and so on.
    template <class Steps>
    void putBack(const QList<qsizetype>& members, const Steps& steps, QHash<qsizetype, QByteArray>& at,
        qsizetype culprit, std::error_code error)
    {
        for (qsizetype k = steps.size() - 1; k >= 0; --k) {
            const qsizetype i = steps[k].item;
            if (isTemporaryName(std::string_view(steps[k].from.constData(), std::size_t(steps[k].from.size())))) {
                APPLOG_INFO("putting back through a temporary name: {} is now {}",
                    work(i).folder->path(at[i]).toStdString(), work(i).folder->path(steps[k].from).toStdString());
                AppLog::flush();
            }
            if (move(i, at[i], steps[k].from))
                at[i] = steps[k].from;
        }
        const QString why = QString::fromStdString(error.message());
        for (qsizetype i : members) {
            if (i == culprit)
                failed(i, error, why);
            else
                failed(i, error,
                    localized(
                        QStringLiteral("Not renamed, because \"%1\", whose name it was to take or give, could not be "
                                       "renamed: %2"))
                        .arg(shown(m_plan.results()[culprit].from), why));
            if (at[i] != work(i).name) {
                ItemResult& r = m_plan.results()[i];
                r.to = work(i).folder->path(at[i]);
                r.reason = ended(r.reason) + QLatin1Char(' ')
                    + localized(QStringLiteral("It could not be given its old name back and is now named \"%1\"."))
                          .arg(shown(at[i]));
                APPLOG_ERROR("left under another name by a rename put back: {} is now {}", r.from.toStdString(),
                    r.to.toStdString());
            }
        }
        follow(members, at);
    }

    Plan& m_plan;
    std::function<Status(const QByteArray&, const QByteArray&)> m_move; // the caller's, or none
    QList<qsizetype> m_unitOf; // item → its unit
    bool m_nested = false;
    mutable const Folder* m_open = nullptr;
    mutable UniqueFd m_fd;
};

// What a later batch says of temporary names left in a folder: which they are, so that the person
// can find the items the log names.
QString leftoversNote(const Folder& folder)
{
    QStringList names;
    for (qsizetype k = 0; k < folder.leftovers.size() && k < 10; ++k)
        names.append(QStringLiteral("\"%1\"").arg(shown(folder.leftovers[k])));
    if (folder.leftovers.size() > 10)
        names.append(localized(QStringLiteral("%1 more")).arg(folder.leftovers.size() - 10));
    return QLatin1Char(' ')
        + localized(QStringLiteral("Its folder holds items under temporary names left by a rename that was stopped: "
                                   "%1. The program's log says which item each one was."))
              .arg(names.join(QStringLiteral(", ")));
}

} // namespace

// ---- 5. The public calls ------------------------------------------------------------------------

std::optional<QString> BatchRename::refusedNameReason(
    const QByteArray& newName, const QByteArray& oldName, bool allowHiding)
{
    if (auto refused = quorvel::refusedNameReason(newName))
        return refused;
    // A new leading "." hides the item on Linux: refused unless hiding is what was asked for.
    if (!allowHiding)
        return nameWarningReason(newName, oldName);
    return std::nullopt;
}

QList<BatchRename::ItemResult> BatchRename::run(const QList<Item>& items, const Options& options, std::stop_token stop)
{
    Plan plan(items, options);
    plan.check();
    const QList<Unit> units = order(plan);
    qsizetype done = items.size();
    for (const Unit& unit : units)
        done -= unit.members.size();
    if (options.progress)
        options.progress(done, items.size());
    Runner runner(plan, units, options);
    for (const Unit& unit : units) {
        if (stop.stop_requested())
            break;
        runner.run(unit);
        done += unit.members.size();
        if (options.progress)
            options.progress(done, items.size());
    }
    QList<ItemResult>& results = plan.results();
    for (const auto& [repeat, first] : plan.repeats())
        results[repeat].to = results[first].to;
    for (qsizetype i = 0; i < results.size(); ++i) {
        const Folder* folder = plan.work()[i].folder;
        if (folder && !folder->leftovers.isEmpty()
            && (results[i].outcome == Outcome::refused || results[i].outcome == Outcome::failed))
            results[i].reason = ended(results[i].reason) + leftoversNote(*folder);
    }
    return std::move(results);
}

QList<BatchRename::ItemResult> BatchRename::run(const QList<Item>& items)
{
    return run(items, Options());
}

void BatchRename::start(QList<Item> items, Options options, std::stop_token stop,
    std::function<void(QList<ItemResult>)> finished)
{
    inBackground([items = std::move(items), options = std::move(options), stop = std::move(stop),
                     finished = std::move(finished)] {
        auto results = run(items, options, stop);
        if (finished)
            finished(std::move(results));
    });
}

QList<std::pair<QByteArray, QByteArray>> BatchRename::movedPairs(const QList<ItemResult>& results)
{
    QList<std::pair<QByteArray, QByteArray>> pairs;
    for (const ItemResult& r : results)
        if (r.moved())
            pairs.append({r.from, r.to});
    return pairs;
}

QStringList BatchRename::problems(const QList<ItemResult>& results)
{
    QStringList lines;
    for (const ItemResult& r : results)
        if (r.outcome == Outcome::refused || r.outcome == Outcome::failed)
            lines.append(QStringLiteral("%1: %2").arg(shown(r.from), r.reason));
    return lines;
}

} // namespace quorvel
