#include "list_window/ListWindowState.h"

#include "app/ApplicationEvents.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <thread>

namespace quorvel {

ListWindowState::ListWindowState()
    : m_rows(std::make_shared<const ListRows>())
{
}

namespace {

// Every top-level row whose item moved, itself or inside a moved folder, follows it with the same
// id, so its place, expansion and selection stay; the snapshot is rebuilt later (isStale).
std::shared_ptr<const ListRows> followMoves(const ListRows& rows, const MovedPaths& moves)
{
    auto next = std::make_shared<ListRows>(rows);
    for (auto& row : *next) {
        if (const auto to = moves.follow(row.item->source()))
            row.setItem(row.item->movedTo(to));
    }
    return next;
}

// The rows of `added` for items not yet listed at the top level, each once, in their order.
// Most lists are far longer than what is added to them: the rows are scanned once by their
// hashes, and only a hash that matches reaches a path; repeats among the added are found by
// sorting their hashes, which costs less than a set of 100,000 paths.
std::vector<PathListItemPtr> newRows(const ListRows& rows, const std::vector<PathListItemPtr>& added)
{
    std::vector<PathPtr> listed;
    if (!rows.empty()) {
        std::vector<PathPtr> addedPaths;
        addedPaths.reserve(added.size());
        for (const auto& item : added) {
            if (item && item->source())
                addedPaths.push_back(item->source());
        }
        const PathLookup asked(addedPaths);
        for (const auto& row : rows) {
            if (asked.contains(row.pathHash, *row.item->source()))
                listed.push_back(row.item->source());
        }
    }
    const PathLookup already(listed);
    std::vector<std::pair<std::size_t, std::size_t>> byHash; // (hash, place in added)
    byHash.reserve(added.size());
    for (std::size_t i = 0; i < added.size(); ++i) {
        if (added[i] && added[i]->source())
            byHash.emplace_back(added[i]->source()->hash(), i);
    }
    std::sort(byHash.begin(), byHash.end());
    std::vector<char> keep(added.size(), 0);
    for (std::size_t run = 0; run < byHash.size();) {
        std::size_t end = run + 1;
        while (end < byHash.size() && byHash[end].first == byHash[run].first)
            ++end;
        // The first of equal paths stays; a run of one hash is almost always one path.
        if (end == run + 1 && already.empty()) {
            keep[byHash[run].second] = 1;
            run = end;
            continue;
        }
        for (std::size_t i = run; i < end; ++i) {
            const Path& path = *added[byHash[i].second]->source();
            bool repeat = already.contains(byHash[i].first, path);
            for (std::size_t j = run; j < i && !repeat; ++j)
                repeat = *added[byHash[j].second]->source() == path;
            keep[byHash[i].second] = !repeat;
        }
        run = end;
    }
    std::vector<PathListItemPtr> kept;
    kept.reserve(added.size());
    for (std::size_t i = 0; i < added.size(); ++i) {
        if (keep[i])
            kept.push_back(added[i]);
    }
    return kept;
}

// The same order as std::stable_sort: runs sorted on a few threads, then neighbours merged, the
// earlier run's elements first among equals. `less` is called from several threads at once.
template <class It, class Less>
void stableSortInParallel(It first, It last, Less less)
{
    const std::size_t n = std::size_t(last - first);
    constexpr std::size_t smallest = 16384;
    const std::size_t runs = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), n / smallest);
    if (runs < 2) {
        std::stable_sort(first, last, less);
        return;
    }
    std::vector<It> bounds;
    for (std::size_t i = 0; i <= runs; ++i)
        bounds.push_back(first + std::ptrdiff_t(n * i / runs));
    {
        std::vector<std::jthread> pool;
        for (std::size_t i = 1; i < runs; ++i)
            pool.emplace_back([&bounds, &less, i] { std::stable_sort(bounds[i], bounds[i + 1], less); });
        std::stable_sort(bounds[0], bounds[1], less);
    }
    for (std::size_t width = 1; width < runs; width *= 2) {
        std::vector<std::jthread> pool;
        for (std::size_t i = 0; i + width < runs; i += 2 * width) {
            pool.emplace_back([&bounds, &less, i, width, runs] {
                std::inplace_merge(bounds[i], bounds[i + width], bounds[std::min(i + 2 * width, runs)], less);
            });
        }
    }
}

// The rows whose paths are not in `gone`, in order. Each kept row's copy touches its item's
// reference count, scattered over the heap: many rows are shared out to a few threads.
ListRows keptRows(const ListRows& rows, const PathLookup& gone)
{
    auto keep = [&gone, &rows](std::size_t from, std::size_t to, ListRows& out) {
        out.reserve(to - from);
        for (std::size_t i = from; i < to; ++i) {
            if (!gone.contains(rows[i].pathHash, *rows[i].item->source()))
                out.push_back(rows[i]);
        }
    };
    constexpr std::size_t smallest = 16384;
    const std::size_t parts = std::min<std::size_t>({ 8, std::max(1u, std::thread::hardware_concurrency()), rows.size() / smallest });
    if (parts < 2) {
        ListRows out;
        keep(0, rows.size(), out);
        return out;
    }
    std::vector<ListRows> kept(parts);
    {
        std::vector<std::jthread> pool;
        for (std::size_t i = 1; i < parts; ++i)
            pool.emplace_back([&, i] { keep(rows.size() * i / parts, rows.size() * (i + 1) / parts, kept[i]); });
        keep(0, rows.size() / parts, kept[0]);
    }
    ListRows out = std::move(kept[0]);
    for (std::size_t i = 1; i < parts; ++i)
        out.insert(out.end(), std::make_move_iterator(kept[i].begin()), std::make_move_iterator(kept[i].end()));
    return out;
}

std::vector<PathPtr> followMoves(std::vector<PathPtr> paths, const MovedPaths& moves)
{
    for (auto& path : paths) {
        if (auto to = moves.follow(path))
            path = std::move(to);
    }
    return paths;
}

// Enough for the few reductions a view's report can lag behind by.
constexpr std::size_t keptSelectionSteps = 16;

} // namespace

MovedPaths::MovedPaths(const PathMap& moves)
    : m_moves(moves)
{
    m_folders.reserve(moves.size());
    for (const auto& entry : moves) {
        if (!entry.first || !entry.second)
            continue;
        const QByteArray& raw = entry.first->url().path();
        m_folders.emplace(std::string_view(raw.constData(), std::size_t(raw.size())), &entry.second);
        if (std::size_t(raw.size()) >= m_lengths.size())
            m_lengths.resize(std::size_t(raw.size()) + 1, 0);
        m_lengths[std::size_t(raw.size())] = 1;
    }
}

PathPtr MovedPaths::follow(const PathPtr& path) const
{
    if (!path)
        return nullptr;
    if (const auto found = m_moves.find(path); found != m_moves.end())
        return found->second;
    const QByteArray& raw = path->url().path();
    // The nearest ancestor first: only a component's end at the length of some old path can be one.
    for (std::size_t n = std::min(m_lengths.size(), std::size_t(raw.size())); n-- > 1;) {
        if (raw[qsizetype(n)] != '/' || !m_lengths[n])
            continue;
        const auto folder = m_folders.find(std::string_view(raw.constData(), n));
        if (folder != m_folders.end())
            return Path::make(path->fileSystem(), FileUrl::fromPath((*folder->second)->url().path() + raw.mid(qsizetype(n))));
    }
    return nullptr;
}

void ListWindowState::noteSelectionStep(SelectionStep step)
{
    auto steps = std::make_shared<std::vector<SelectionStep>>();
    if (m_steps)
        *steps = *m_steps;
    steps->push_back(std::move(step));
    if (steps->size() > keptSelectionSteps) {
        m_stepsAfter = steps->front().sequence;
        steps->erase(steps->begin());
    }
    m_steps = std::move(steps);
}

std::vector<PathPtr> ListWindowState::followedSelection(std::vector<PathPtr> reported, std::uint64_t shownSequence) const
{
    // Reported from rows older than every step kept: what it names cannot be told any more.
    if (shownSequence < m_stepsAfter)
        return {};
    if (!m_steps)
        return reported;
    for (const auto& step : *m_steps) {
        if (step.sequence <= shownSequence)
            continue;
        if (!step.moved)
            return {};
        reported = followMoves(std::move(reported), MovedPaths(*step.moved));
    }
    return reported;
}

std::shared_ptr<const StoreState> ListWindowState::reduce(const StoreEvent& event) const
{
    if (const auto* added = eventAs<ItemsAddedEvent>(event)) {
        if (added->rows.empty())
            return shared_from_this();
        const auto fresh = newRows(*m_rows, added->rows);
        if (fresh.empty())
            return shared_from_this();
        auto next = std::make_shared<ListWindowState>(*this);
        auto rows = std::make_shared<ListRows>();
        rows->reserve(m_rows->size() + fresh.size());
        *rows = *m_rows;
        for (const auto& item : fresh)
            rows->push_back({ next->m_nextId++, item });
        next->m_rows = std::move(rows);
        next->m_change = { m_change.sequence + 1, nullptr, nullptr, false };
        return next;
    }
    if (const auto* removed = eventAs<ItemsRemovedEvent>(event)) {
        auto next = std::make_shared<ListWindowState>(*this);
        auto paths = std::make_shared<const PathLookup>(removed->items);
        auto rows = std::make_shared<ListRows>(keptRows(*m_rows, *paths));
        next->m_rows = std::move(rows);
        next->m_selection.clear();
        next->m_change = { m_change.sequence + 1, std::move(paths), nullptr, true };
        next->noteSelectionStep({ next->m_change.sequence, nullptr });
        return next;
    }
    const PathMap* moves = nullptr;
    if (const auto* moved = eventAs<ItemsMoved>(event))
        moves = &moved->items;
    else if (const auto* renamed = eventAs<ItemsRenamed>(event))
        moves = &renamed->changes;
    if (moves) {
        if (moves->empty())
            return shared_from_this();
        auto next = std::make_shared<ListWindowState>(*this);
        auto shared = std::make_shared<const PathMap>(*moves);
        const MovedPaths follower(*shared);
        next->m_rows = followMoves(*m_rows, follower);
        next->m_selection = followMoves(m_selection, follower);
        next->m_change = { m_change.sequence + 1, nullptr, shared, false };
        next->noteSelectionStep({ next->m_change.sequence, std::move(shared) });
        return next;
    }
    if (const auto* selection = eventAs<ListWindowSelectionChangedEvent>(event)) {
        auto next = std::make_shared<ListWindowState>(*this);
        // Reported from rows that had not shown the latest renames, moves or removals yet (the
        // view repaints later): the paths follow them, as the rows do.
        next->m_selection = selection->shownSequence && *selection->shownSequence < m_change.sequence
            ? followedSelection(selection->selection, *selection->shownSequence)
            : selection->selection;
        return next;
    }
    if (const auto* sort = eventAs<ListSortRequested>(event)) {
        auto next = std::make_shared<ListWindowState>(*this);
        auto rows = std::make_shared<ListRows>(*m_rows);
        sortRows(*rows, sort->column, sort->ascending);
        next->m_rows = std::move(rows);
        next->m_sortColumn = sort->column;
        next->m_sortAscending = sort->ascending;
        next->m_change = { m_change.sequence + 1, nullptr, nullptr, false };
        return next;
    }
    if (const auto* rebuilt = eventAs<ListRowsRebuilt>(event)) {
        std::unordered_map<std::uint64_t, PathListItemPtr> byId(rebuilt->rows.begin(), rebuilt->rows.end());
        auto rows = std::make_shared<ListRows>(*m_rows);
        bool changed = false;
        for (auto& row : *rows) {
            const auto found = byId.find(row.id);
            // A row that moved again meanwhile waits for its own rebuild.
            if (found != byId.end() && found->second && *found->second->source() == *row.item->source()) {
                row.setItem(found->second);
                changed = true;
            }
        }
        if (!changed)
            return shared_from_this();
        auto next = std::make_shared<ListWindowState>(*this);
        next->m_rows = std::move(rows);
        next->m_change = { m_change.sequence + 1, nullptr, nullptr, false };
        return next;
    }
    if (const auto* loaded = eventAs<ListWindowLoadedEvent>(event)) {
        auto next = std::make_shared<ListWindowState>(*this);
        next->m_window = loaded->window;
        return next;
    }
    // LoadedDataInvalidated and the rest: the same list, and the subscriber still repaints.
    if (eventAs<LoadedDataInvalidated>(event))
        return std::make_shared<ListWindowState>(*this);
    return shared_from_this();
}

void ListWindowState::sortRows(ListRows& rows, const QString& column, bool ascending)
{
    const std::size_t n = rows.size();
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    // -1, 0, 1 for (a, b) by the column; ties keep their order (stable sort).
    std::function<int(std::size_t, std::size_t)> compare;
    // Keys side by side, not through each row's snapshot: a comparison that follows two pointers
    // to items scattered over the heap misses the cache, and a sort makes millions.
    std::vector<QCollatorSortKey> keys;
    std::vector<std::optional<Date>> dates;
    std::vector<std::int64_t> sizes;
    auto byDate = [&rows, &dates](auto get) {
        dates.reserve(rows.size());
        for (const auto& row : rows)
            dates.push_back(get(*row.item));
        return [&dates](std::size_t a, std::size_t b) {
            const auto& x = dates[a];
            const auto& y = dates[b];
            if (x == y)
                return 0;
            // An absent date comes before every date.
            return !x ? -1 : !y ? 1 : (*x < *y ? -1 : 1);
        };
    };
    if (column == QLatin1String("name") || column == QLatin1String("item_location")) {
        // Qt's collator for the C locale compares code points and ignores the numeric mode, so
        // "file10" would come before "file2"; such a system sorts as English does.
        QLocale locale;
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCollator collator(locale);
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        keys.reserve(n);
        const bool byName = column == QLatin1String("name");
        for (const auto& row : rows)
            keys.push_back(collator.sortKey(byName ? row.item->name() : row.item->fullPath()));
        compare = [&keys](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]); };
    } else if (column == QLatin1String("created_timestamp")) {
        compare = byDate([](const PathListItem& i) -> const std::optional<Date>& { return i.creationDate(); });
    } else if (column == QLatin1String("modified_timestamp")) {
        compare = byDate([](const PathListItem& i) -> const std::optional<Date>& { return i.lastModifiedDate(); });
    } else if (column == QLatin1String("size")) {
        // -1 (a folder, or no size) comes before every size.
        sizes.reserve(n);
        for (const auto& row : rows)
            sizes.push_back(row.item->byteCount());
        compare = [&sizes](std::size_t a, std::size_t b) {
            const auto x = sizes[a];
            const auto y = sizes[b];
            return x == y ? 0 : (x < y ? -1 : 1);
        };
    } else {
        return;
    }
    stableSortInParallel(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int c = compare(a, b);
        return ascending ? c < 0 : c > 0;
    });
    ListRows sorted;
    sorted.reserve(n);
    for (const auto i : order)
        sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

ItemsAddedEvent ItemsAddedEvent::built(std::vector<PathPtr> paths)
{
    ItemsAddedEvent event;
    event.rows = PathListItem::makeAll(paths);
    event.items = std::move(paths);
    return event;
}

} // namespace quorvel
