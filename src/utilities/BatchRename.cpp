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
#include "platform/FileManager.h"
#include "platform/StringTables.h"

#include <QHash>
#include <QSet>

#include <sys/random.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <list>
#include <ctime>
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

bool lexists(const QByteArray& path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 || errno != ENOENT;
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

QByteArray flippedAsciiCase(const QByteArray& name)
{
    QByteArray flipped = name;
    for (char& c : flipped) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return flipped;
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
    QSet<QByteArray> entries;
    QHash<QByteArray, QByteArray> entryByFold; // only where the folder folds case
    bool folds = false;
    QHash<QByteArray, qsizetype> holder; // entry name → the batch item that holds it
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

// Tried on a name that is there: when its ASCII case flipped is no entry yet still reaches one,
// the file system folds case. Decided from the listing, not from inode numbers, which some FUSE and
// network file systems make up afresh.
bool foldsCase(const Folder& folder, const QByteArray& present)
{
    const QByteArray flipped = flippedAsciiCase(present);
    return flipped != present && !folder.entries.contains(flipped) && lexists(folder.path(flipped));
}

// A name in the item's folder that nobody else picks, for one step of a swap or a case change.
QByteArray temporaryName(const Folder& folder)
{
    static std::atomic<unsigned> counter {0};
    for (int attempt = 0;; ++attempt) {
        quint64 bits = 0;
        if (::getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits))
            bits = (static_cast<quint64>(::getpid()) << 32) ^ static_cast<quint64>(::time(nullptr));
        bits ^= counter.fetch_add(1);
        const QByteArray name = ".quorvel-rename-" + QByteArray::number(bits, 16);
        const bool taken = folder.entryFor(name) || folder.entryFor(sideName(name)) || lexists(folder.path(name))
            || lexists(folder.path(sideName(name)));
        if (!taken || attempt == 16)
            return name; // the move itself never replaces, should it still be taken

    }
}

// ---- 2. The check -------------------------------------------------------------------------------

struct Work {
    Folder* folder = nullptr;
    QByteArray name; // the entry it is now
    QByteArray target;
    bool active = false; // still to move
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
        const auto listed = FileManager::list(prefix.isEmpty() ? QByteArray(".") : prefix);
        if (listed)
            folder.entries = QSet<QByteArray>(listed->begin(), listed->end());
        else
            folder.listError = listed.error();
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
        QSet<QByteArray> seen;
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
            if (seen.contains(parts.prefix + parts.name)) {
                refuse(i, std::errc::invalid_argument, localized(QStringLiteral("The item is listed more than once.")));
                continue;
            }
            seen.insert(parts.prefix + parts.name);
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
            w.active = true;
            folder.members.append(i);
        }
        for (Folder& folder : m_folders)
            settleFolder(folder);
    }

    // Whether the folder folds case, and which entry each of its items holds.
    void settleFolder(Folder& folder)
    {
        // The first name with a letter decides: both cases listed means the folder keeps them apart.
        for (qsizetype i : folder.members) {
            const QByteArray& name = m_work[i].name;
            if (!folder.entries.contains(name) || flippedAsciiCase(name) == name)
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
            if (FileManager::appleDoublePath(folder.path(w.name)))
                m_sideOf.insert(folder.path(sideName(w.name)), i);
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
        QHash<QByteArray, qsizetype> claimed; // folder prefix + key → item
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            Work& w = m_work[i];
            if (!w.active)
                continue;
            const QByteArray key = w.folder->prefix + '/' + w.folder->key(w.target);
            const QByteArray sideKey = w.folder->prefix + '/' + w.folder->key(sideName(w.target));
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
            QList<QByteArray> needs {w.target};
            if (hasSide(w.target))
                needs.append(sideName(w.target));
            for (const QByteArray& name : needs) {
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
        QList<qsizetype> active;
        for (qsizetype i : folder->members)
            if (plan.work()[i].active)
                active.append(i);
        units.append(components(plan.work(), active));
    }
    return units;
}

// ---- 4. Running ---------------------------------------------------------------------------------

class Runner {
public:
    Runner(Plan& plan, const QList<Unit>& units, const BatchRename::Options& options)
        : m_plan(plan)
        , m_move(options.move ? options.move : &FileManager::move)
        , m_unitOf(plan.results().size(), -1)
    {
        for (qsizetype u = 0; u < units.size(); ++u)
            for (qsizetype i : units[u].members)
                m_unitOf[i] = u;
        for (const Work& w : plan.work())
            if (w.folder)
                m_paths.insert(w.folder->path(w.name));
        for (const QByteArray& path : std::as_const(m_paths))
            for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
                if (m_paths.contains(path.left(slash)))
                    m_nested = true;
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

    QByteArray from(qsizetype i) const { return m_plan.work()[i].folder->path(m_plan.work()[i].name); }
    QByteArray to(qsizetype i) const { return m_plan.work()[i].folder->path(m_plan.work()[i].target); }

    void renamed(qsizetype i)
    {
        ItemResult& r = m_plan.results()[i];
        r.outcome = Outcome::renamed;
        r.to = to(i);
        follow(from(i), r.to);
    }

    void failed(qsizetype i, std::error_code error, const QString& reason)
    {
        ItemResult& r = m_plan.results()[i];
        r.outcome = Outcome::failed;
        r.error = error;
        r.reason = reason;
    }

    // A renamed folder takes along the items already renamed inside it.
    void follow(const QByteArray& oldPath, const QByteArray& newPath)
    {
        if (!m_nested)
            return;
        const QByteArray inside = oldPath + '/';
        for (ItemResult& r : m_plan.results())
            if (r.to.startsWith(inside))
                r.to = newPath + r.to.mid(oldPath.size());
    }

    void runOne(qsizetype i)
    {
        if (const Status moved = m_move(from(i), to(i)); moved)
            renamed(i);
        else
            failed(i, moved.error(), QString::fromStdString(moved.error().message()));
    }

    Status toTemporary(qsizetype i, QByteArray& temporary)
    {
        const Folder& folder = *m_plan.work()[i].folder;
        for (int attempt = 0;; ++attempt) {
            temporary = temporaryName(folder);
            const Status moved = m_move(from(i), folder.path(temporary));
            if (moved || moved.error() != std::errc::file_exists || attempt == 8)
                return moved;
        }
    }

    // Every member to a temporary name, then each to its new one: once all have left, every name
    // the cycle needs is free. A failed step puts all of them back where they were.
    void runCycle(const QList<qsizetype>& members)
    {
        QList<QByteArray> temporaries(members.size());
        qsizetype parked = 0, placed = 0;
        Status problem;
        qsizetype culprit = -1;
        for (; parked < members.size(); ++parked)
            if (problem = toTemporary(members[parked], temporaries[parked]); !problem) {
                culprit = members[parked];
                break;
            }
        if (culprit < 0) {
            for (; placed < members.size(); ++placed) {
                const qsizetype i = members[placed];
                if (problem = m_move(m_plan.work()[i].folder->path(temporaries[placed]), to(i)); !problem) {
                    culprit = i;
                    break;
                }
            }
        }
        if (culprit < 0) {
            for (qsizetype i : members)
                renamed(i);
            return;
        }
        putBack(members, temporaries, parked, placed, culprit, problem.error());
    }

    // Two passes: those already under their new names go back to their temporary ones first, so
    // that every old name is free again before any member takes its own back.
    void putBack(const QList<qsizetype>& members, const QList<QByteArray>& temporaries, qsizetype parked,
        qsizetype placed, qsizetype culprit, std::error_code error)
    {
        const QString why = QString::fromStdString(error.message());
        const Folder& folder = *m_plan.work()[culprit].folder;
        QList<QByteArray> at(members.size());
        for (qsizetype k = members.size() - 1; k >= 0; --k) {
            const qsizetype i = members[k];
            at[k] = k >= parked ? from(i) : folder.path(temporaries[k]);
            if (k < placed && !m_move(to(i), at[k]))
                at[k] = to(i);
        }
        for (qsizetype k = 0; k < members.size(); ++k) {
            const qsizetype i = members[k];
            if (i == culprit)
                failed(i, error, why);
            else
                failed(i, error,
                    localized(
                        QStringLiteral("Not renamed, because \"%1\", whose name it was to take or give, could not be "
                                       "renamed: %2"))
                        .arg(shown(m_plan.results()[culprit].from), why));
            if (at[k] != from(i) && !m_move(at[k], from(i))) {
                ItemResult& r = m_plan.results()[i];
                r.to = at[k];
                r.reason += QLatin1Char(' ')
                    + localized(QStringLiteral("It could not be given its old name back and is now named \"%1\"."))
                          .arg(shown(split(at[k]).name));
            }
        }
    }

    Plan& m_plan;
    std::function<Status(const QByteArray&, const QByteArray&)> m_move;
    QList<qsizetype> m_unitOf; // item → its unit
    QSet<QByteArray> m_paths;
    bool m_nested = false;
};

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
    return std::move(plan.results());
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
