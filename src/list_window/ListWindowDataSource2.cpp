#include "list_window/ListWindowDataSource2.h"

#include "dispatch/Dispatch.h"
#include "log/AppLog.h"
#include "platform/StringTables.h"
#include "utilities/DateExtensions.h"
#include "utilities/FileSystem.h"
#include "utilities/FolderListing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QPointer>
#include <QStyle>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <optional>
#include <unordered_set>

namespace quorvel {

// A row in its parent's list: the node, and what every layout and diff asks of each row kept
// beside it, so that walking many rows does not reach each node, scattered over the heap.
struct ListWindowDataSource2::Child {
    Child() = default;
    Child(std::unique_ptr<Node> n); // takes the node's id, item and whether it expands
    std::unique_ptr<Node> node;
    std::uint64_t id = 0;
    const PathListItem* item = nullptr;
    // The item's: the view asks every row on each layout, and the items lie all over the heap.
    bool expandable = false;

    Node* operator->() const { return node.get(); }
    Node* get() const { return node.get(); }
    explicit operator bool() const { return bool(node); }
};

struct ListWindowDataSource2::Node {
    Node* parent = nullptr;
    int row = 0;
    std::uint64_t id = 0; // the state's row id, at the top level
    std::uint64_t serial = 0;
    std::uint64_t listedFrom = 0; // the change applied when the listing began
    PathListItemPtr item;
    std::vector<Child> children;
    enum class Fetch { never, pending, done } fetch = Fetch::never;
    bool expanded = false;
    mutable std::array<QString, 6> texts;
    mutable bool textsMade = false;
    // While ranges of rows are removed: children [holeStart, holeStart + holeSize) are gone, and
    // `row` is a child's place in `children`, past the hole for those after it.
    std::size_t holeStart = 0;
    std::size_t holeSize = 0;

    std::size_t count() const { return children.size() - holeSize; }
    const Child& childAt(std::size_t row) const { return children[row < holeStart ? row : row + holeSize]; }
    Node* at(std::size_t row) const { return childAt(row).get(); }
    int rowOf(const Node* child) const
    {
        const auto place = std::size_t(child->row);
        return int(place < holeStart ? place : place - holeSize);
    }
    void setItem(PathListItemPtr newItem) { item = std::move(newItem); }
    bool expandable() const { return item && item->isExpandable(); }
    void renumber(std::size_t from = 0)
    {
        for (std::size_t i = from; i < children.size(); ++i)
            children[i]->row = int(i);
    }
    /// After setItem: the parent's Child follows (no removal is under way).
    void itemChanged()
    {
        if (!parent)
            return;
        Child& slot = parent->children[std::size_t(row)];
        slot.item = item.get();
        slot.expandable = expandable();
    }
};

ListWindowDataSource2::Child::Child(std::unique_ptr<Node> n)
    : node(std::move(n))
    , id(node ? node->id : 0)
    , item(node ? node->item.get() : nullptr)
    , expandable(node && node->expandable())
{
}

namespace {

QString sizeText(std::int64_t bytes)
{
    if (bytes < 0)
        return QString(QChar(0x2014));
    return QLocale().toString(qlonglong(bytes));
}

QString dateText(const std::optional<Date>& date)
{
    return date ? dates::string(*date, dates::DateStyle::medium, dates::DateStyle::short_) : QString();
}

// Row ids to places. The state hands ids out in order, so they are nearly dense and an array
// indexed by id serves, a hash map only when they are spread out.
class IdPlaces {
public:
    static constexpr std::size_t none = std::size_t(-1);

    template <class Range, class IdOf>
    IdPlaces(const Range& range, IdOf idOf)
    {
        std::uint64_t low = std::numeric_limits<std::uint64_t>::max();
        std::uint64_t high = 0;
        for (const auto& element : range) {
            low = std::min(low, idOf(element));
            high = std::max(high, idOf(element));
        }
        const std::size_t n = std::size(range);
        m_dense = n == 0 || high - low < 4 * std::uint64_t(n) + 1024;
        m_low = n == 0 ? 0 : low;
        std::size_t i = 0;
        if (m_dense) {
            m_array.assign(n == 0 ? 0 : std::size_t(high - low + 1), none);
            for (const auto& element : range)
                m_array[std::size_t(idOf(element) - m_low)] = i++;
        } else {
            m_map.reserve(n);
            for (const auto& element : range)
                m_map.emplace(idOf(element), i++);
        }
    }

    std::size_t find(std::uint64_t id) const
    {
        if (m_dense)
            return id >= m_low && id - m_low < m_array.size() ? m_array[std::size_t(id - m_low)] : none;
        const auto found = m_map.find(id);
        return found == m_map.end() ? none : found->second;
    }
    bool contains(std::uint64_t id) const { return find(id) != none; }

private:
    bool m_dense = true;
    std::uint64_t m_low = 0;
    std::vector<std::size_t> m_array;
    std::unordered_map<std::uint64_t, std::size_t> m_map;
};

// Whether `path` names an entry of `folder` itself, by their raw bytes (no path is made).
bool isEntryOf(const Path& path, const Path& folder)
{
    const QByteArray& p = path.url().path();
    const QByteArray& f = folder.url().path();
    const qsizetype start = f.endsWith('/') ? f.size() : f.size() + 1;
    return p.size() > start && p.startsWith(f) && p[start - 1] == '/' && p.indexOf('/', start) < 0;
}

} // namespace

const QStringList& ListWindowDataSource2::columnIdentifiers()
{
    static const QStringList ids { QStringLiteral("icon"), QStringLiteral("name"), QStringLiteral("created_timestamp"),
        QStringLiteral("modified_timestamp"), QStringLiteral("size"), QStringLiteral("item_location") };
    return ids;
}

ListWindowDataSource2::ListWindowDataSource2(QObject* parent)
    : QAbstractItemModel(parent)
    , m_root(std::make_unique<Node>())
    , m_lister(&ListWindowDataSource2::listFolder)
{
    m_root->fetch = Node::Fetch::done;
    m_releaseTimer.setSingleShot(true);
    m_releaseTimer.setInterval(50);
    connect(&m_releaseTimer, &QTimer::timeout, this, &ListWindowDataSource2::freeReleasedSlice);
}

ListWindowDataSource2::~ListWindowDataSource2() = default;

std::vector<PathListItemPtr> ListWindowDataSource2::listFolder(const PathListItem& folder)
{
    const auto& path = folder.source();
    if (!path || !path->fileSystem())
        return {};
    QElapsedTimer timer;
    timer.start();
    auto entries = FolderListing::contents(*path);
    if (!entries)
        return {};
    auto rows = PathListItem::makeAll(*entries);
    APPLOG_DEBUG("Converting path to list item completed. path=[{}] time=[{}ms]", path->description().toStdString(),
        double(timer.nsecsElapsed()) / 1e6);
    return rows;
}

ListWindowDataSource2::Node* ListWindowDataSource2::nodeOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return m_root.get();
    auto* parent = static_cast<Node*>(index.internalPointer());
    if (!parent || index.row() < 0 || std::size_t(index.row()) >= parent->count())
        return nullptr;
    return parent->at(std::size_t(index.row()));
}

QModelIndex ListWindowDataSource2::indexOf(const Node* node, int column) const
{
    if (!node || node == m_root.get())
        return {};
    return createIndex(node->parent->rowOf(node), column, node->parent);
}

PathListItemPtr ListWindowDataSource2::itemAt(const QModelIndex& index) const
{
    const Node* node = index.isValid() ? nodeOf(index) : nullptr;
    return node ? node->item : nullptr;
}

QModelIndex ListWindowDataSource2::index(int row, int column, const QModelIndex& parent) const
{
    const Node* p = nodeOf(parent);
    if (!p || row < 0 || std::size_t(row) >= p->count() || column < 0 || column >= columnIdentifiers().size())
        return {};
    return createIndex(row, column, const_cast<Node*>(p));
}

QModelIndex ListWindowDataSource2::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    return indexOf(static_cast<Node*>(child.internalPointer()));
}

int ListWindowDataSource2::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const Node* node = nodeOf(parent);
    return node ? int(node->count()) : 0;
}

int ListWindowDataSource2::columnCount(const QModelIndex&) const
{
    return int(columnIdentifiers().size());
}

bool ListWindowDataSource2::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return m_root->count() > 0;
    if (parent.column() > 0)
        return false;
    const auto* p = static_cast<const Node*>(parent.internalPointer());
    return p && parent.row() >= 0 && std::size_t(parent.row()) < p->count() && p->childAt(std::size_t(parent.row())).expandable;
}

bool ListWindowDataSource2::canFetchMore(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return false;
    const Node* node = nodeOf(parent);
    return node && node->item && node->item->isExpandable() && node->fetch == Node::Fetch::never;
}

void ListWindowDataSource2::fetchMore(const QModelIndex& parent)
{
    Node* node = parent.isValid() ? nodeOf(parent) : nullptr;
    if (!node || node->fetch != Node::Fetch::never || !node->item || !node->item->isExpandable())
        return;
    node->fetch = Node::Fetch::pending;
    node->serial = m_nextSerial++;
    node->listedFrom = m_appliedSequence;
    m_fetching[node->serial] = node;
    QPointer<ListWindowDataSource2> self(this);
    // The rows' nodes are made here too (memory only; `node` is stored, never followed): making
    // 100,000 on the GUI thread would stall it.
    inBackground([self, lister = m_lister, folder = node->item, serial = node->serial, node] {
        auto rows = lister(*folder);
        rows.erase(std::remove(rows.begin(), rows.end(), nullptr), rows.end());
        auto built = std::make_shared<std::vector<Child>>();
        built->reserve(rows.size());
        for (auto& item : rows) {
            auto child = std::make_unique<Node>();
            child->parent = node;
            child->row = int(built->size());
            child->setItem(std::move(item));
            built->emplace_back(std::move(child));
        }
        onMainThread([self, serial, folder, built] {
            if (self)
                self->listed(serial, folder->source(), std::move(*built));
        });
    });
}

void ListWindowDataSource2::listed(std::uint64_t serial, const PathPtr& folder, std::vector<Child> rows)
{
    const auto found = m_fetching.find(serial);
    if (found == m_fetching.end())
        return; // the folder's row went meanwhile
    Node* node = found->second;
    m_fetching.erase(found);
    node->fetch = Node::Fetch::done;
    applyMissedChanges(node, rows);
    if (rows.empty())
        return;
    // The folder (or one above it) moved while it was listed: its rows follow it.
    if (const auto& now = node->item->source(); folder && now && *folder != *now) {
        for (auto& row : rows) {
            if (isEntryOf(*row->item->source(), *now))
                continue; // followed already
            if (auto path = now->appending(row->item->nameBytes())) {
                row->setItem(row->item->movedTo(path));
                row.item = row->item.get();
            }
        }
    }
    const QModelIndex parent = indexOf(node);
    beginInsertRows(parent, 0, int(rows.size()) - 1);
    // Unfetched until now, so it has no rows yet.
    node->children = std::move(rows);
    endInsertRows();
}

void ListWindowDataSource2::forgetSubtree(Node* node)
{
    std::vector<Node*> stack { node };
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->fetch == Node::Fetch::pending)
            m_fetching.erase(n->serial);
        if (n->expanded)
            m_expanded.erase(std::remove(m_expanded.begin(), m_expanded.end(), n), m_expanded.end());
        for (auto& c : n->children)
            stack.push_back(c.get());
    }
}

// A new snapshot for the same row; the rows built below it are left to the change that moved it.
void ListWindowDataSource2::replaceItem(Node* node, PathListItemPtr item)
{
    node->setItem(std::move(item));
    node->itemChanged();
    node->textsMade = false;
    const QModelIndex parent = indexOf(node->parent);
    const int row = node->parent->rowOf(node);
    emit dataChanged(index(row, 0, parent), index(row, columnCount() - 1, parent));
}

// Each built row follows its own item: by its own path as it was before the change, never by its
// folder's new one (a batch's new paths are final, and a row renamed with its folder is where the
// batch put it, not at its old name below the folder's new one).
void ListWindowDataSource2::applyToChildren(Node* node, const ListChange& change, const MovedPaths* moves)
{
    // Depth first over built rows only; ranges of removed rows go last first.
    for (auto& child : node->children) {
        if (child->fetch == Node::Fetch::done && !child->children.empty())
            applyToChildren(child.get(), change, moves);
    }
    if (node == m_root.get())
        return;
    if (moves) {
        for (auto& child : node->children) {
            if (auto to = moves->follow(child->item->source()))
                replaceItem(child.get(), child->item->movedTo(to));
        }
    }
    if (change.removed) {
        removeRows(node, [&change](const Child& child) { return change.removed->contains(child.item->source()); });
    }
}

// A folder whose row moved with no change telling where its rows went (a state not shown): its
// built rows follow it by name.
void ListWindowDataSource2::rebaseChildren(Node* node)
{
    const PathPtr& folder = node->item->source();
    for (auto& child : node->children) {
        if (isEntryOf(*child->item->source(), *folder))
            continue;
        if (auto moved = folder->appending(child->item->nameBytes())) {
            replaceItem(child.get(), child->item->movedTo(moved));
            rebaseChildren(child.get());
        }
    }
}

// The removals and moves applied since the folder's listing began, for the rows it listed.
void ListWindowDataSource2::applyMissedChanges(const Node* folder, std::vector<Child>& rows)
{
    for (const ListChange& change : m_changesWhileListing) {
        if (change.sequence <= folder->listedFrom)
            continue;
        if (change.removed) {
            rows.erase(std::remove_if(rows.begin(), rows.end(),
                           [&change](const Child& row) { return change.removed->contains(row->item->source()); }),
                rows.end());
        }
        if (change.moved) {
            const MovedPaths moves(*change.moved);
            for (auto& row : rows) {
                if (auto to = moves.follow(row->item->source())) {
                    row->setItem(row->item->movedTo(to));
                    row.item = row->item.get();
                }
            }
        }
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i]->row = int(i);
    // Only what a listing still under way may miss is kept.
    std::uint64_t oldest = std::numeric_limits<std::uint64_t>::max();
    for (const auto& [serial, node] : m_fetching)
        oldest = std::min(oldest, node->listedFrom);
    std::erase_if(m_changesWhileListing, [oldest](const ListChange& change) { return change.sequence <= oldest; });
}

// Ranges of rows go last first, each its own removal. The rows between two ranges move once, to
// the end of the children past the hole the removed rows leave, so that removing every other row
// of many costs no more than removing one range. Past 16 ranges even the views' work per
// removal adds up (50,000 ranges take tens of milliseconds in the tree view alone): the rows that
// go are first gathered at the end in one layout change, persistent indexes moved along, and then
// removed as one range.
void ListWindowDataSource2::removeRows(Node* node, const std::function<bool(const Child&)>& goes)
{
    auto& children = node->children;
    std::vector<char> going(children.size());
    std::size_t ranges = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        going[i] = goes(children[i]);
        ranges += going[i] && (i == 0 || !going[i - 1]);
    }
    if (ranges == 0)
        return;
    constexpr std::size_t manyRanges = 16;
    if (ranges > manyRanges)
        gatherAtTheEnd(node, going);

    const QModelIndex parent = indexOf(node);
    // Only expanded and fetching rows are known elsewhere; with none, removed rows need no walk.
    const bool mayBeKnown = !m_expanded.empty() || !m_fetching.empty();
    std::vector<Child> gone;
    std::size_t kept = children.size(); // where the rows already moved to the end begin
    node->holeStart = children.size();
    node->holeSize = 0;
    for (std::size_t end = node->holeStart; end > 0;) {
        if (!going[end - 1]) {
            --end;
            continue;
        }
        std::size_t start = end - 1;
        while (start > 0 && going[start - 1])
            --start;
        // Rows [start, end) go; those in [end, holeStart) stay.
        beginRemoveRows(parent, int(start), int(end) - 1);
        for (std::size_t i = start; i < end; ++i) {
            if (mayBeKnown)
                forgetSubtree(children[i].get());
            gone.push_back(std::move(children[i]));
        }
        const std::size_t stay = node->holeStart - end;
        if (kept != node->holeStart) {
            std::move_backward(children.begin() + std::ptrdiff_t(end), children.begin() + std::ptrdiff_t(node->holeStart),
                children.begin() + std::ptrdiff_t(kept));
            for (std::size_t i = kept - stay; i < kept; ++i)
                children[i]->row = int(i);
        }
        kept -= stay;
        node->holeStart = start;
        node->holeSize = kept - start;
        endRemoveRows();
        end = start;
    }
    // The rows before the first removed one kept their places.
    const std::size_t firstGone = node->holeStart;
    children.erase(children.begin() + std::ptrdiff_t(node->holeStart),
        children.begin() + std::ptrdiff_t(node->holeStart + node->holeSize));
    node->holeStart = 0;
    node->holeSize = 0;
    node->renumber(firstGone);
    release(std::move(gone));
}

// Freeing many rows, scattered over the heap, takes longer than removing them (tens of
// milliseconds for 50,000): a large batch waits until the view has painted and is then freed in
// slices between events. The snapshots need no GUI thread at all.
void ListWindowDataSource2::release(std::vector<Child> nodes)
{
    constexpr std::size_t atOnce = 256;
    if (nodes.size() <= atOnce) {
        nodes.clear();
        return;
    }
    m_released.insert(m_released.end(), std::make_move_iterator(nodes.begin()), std::make_move_iterator(nodes.end()));
    if (!m_releaseTimer.isActive())
        m_releaseTimer.start();
}

void ListWindowDataSource2::freeReleasedSlice()
{
    constexpr std::size_t slice = 4096;
    auto items = std::make_shared<std::vector<PathListItemPtr>>();
    std::vector<Child> nodes;
    for (std::size_t n = 0; n < slice && !m_released.empty(); ++n) {
        nodes.push_back(std::move(m_released.back()));
        m_released.pop_back();
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (auto& child : nodes[i]->children)
            nodes.push_back(std::move(child));
        items->push_back(std::move(nodes[i]->item));
        nodes[i].node.reset();
    }
    inBackground([items] { items->clear(); });
    if (!m_released.empty())
        m_releaseTimer.start();
}

// One layout change: the rows that stay first, in their order, then those marked in `going`, in
// theirs; `going` then marks the end.
void ListWindowDataSource2::gatherAtTheEnd(Node* node, std::vector<char>& going)
{
    auto& children = node->children;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::pair<QModelIndex, Node*>> anchors;
    for (const auto& index : before) {
        if (index.internalPointer() == node) // rows elsewhere keep their parent and row
            anchors.emplace_back(index, node->at(std::size_t(index.row())));
    }
    std::vector<Child> ordered;
    ordered.reserve(children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (!going[i])
            ordered.push_back(std::move(children[i]));
    }
    const std::size_t staying = ordered.size();
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (going[i])
            ordered.push_back(std::move(children[i]));
    }
    children = std::move(ordered);
    node->renumber();
    std::fill(going.begin(), going.begin() + std::ptrdiff_t(staying), 0);
    std::fill(going.begin() + std::ptrdiff_t(staying), going.end(), 1);
    QModelIndexList from, to;
    from.reserve(qsizetype(anchors.size()));
    to.reserve(qsizetype(anchors.size()));
    for (const auto& [index, moved] : anchors) {
        from << index;
        to << createIndex(moved->row, index.column(), node);
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ListWindowDataSource2::apply(const ListWindowState& state)
{
    const ListRows& rows = state.rows();
    auto& top = m_root->children;

    // Removals: rows whose id the state no longer has, in ranges, last first.
    const IdPlaces wanted(rows, [](const ListRow& row) { return row.id; });
    removeRows(m_root.get(), [&wanted](const Child& row) { return !wanted.contains(row.id); });

    // Replacements: the same row with a new snapshot.
    std::vector<Node*> movedFolders;
    for (auto& node : top) {
        const auto& row = rows[wanted.find(node.id)];
        if (row.item.get() == node.item)
            continue;
        if (!node->children.empty() && *node->item->source() != *row.item->source())
            movedFolders.push_back(node.get());
        replaceItem(node.get(), row.item);
    }

    // A new order of the rows that stay: one layout change, persistent indexes moved along.
    std::vector<std::size_t> places(top.size());
    for (std::size_t i = 0; i < top.size(); ++i)
        places[i] = wanted.find(top[i].id);
    if (!std::is_sorted(places.begin(), places.end())) {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const QModelIndexList before = persistentIndexList();
        std::vector<std::pair<QModelIndex, Node*>> anchors;
        anchors.reserve(std::size_t(before.size()));
        for (const auto& index : before)
            anchors.emplace_back(index, static_cast<Node*>(index.internalPointer()) == m_root.get() ? nodeOf(index) : nullptr);
        // Each row straight to its place in the state's rows, then the gaps left for insertions closed.
        std::vector<Child> placed(rows.size());
        for (std::size_t i = 0; i < top.size(); ++i)
            placed[places[i]] = std::move(top[i]);
        top.clear();
        for (auto& node : placed) {
            if (node)
                top.push_back(std::move(node));
        }
        m_root->renumber();
        QModelIndexList from, to;
        for (const auto& [index, node] : anchors) {
            if (!node)
                continue; // rows below a folder keep their parent and row
            from << index;
            to << createIndex(node->row, index.column(), m_root.get());
        }
        changePersistentIndexList(from, to);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    // Insertions at their places, in ranges.
    if (top.size() < rows.size()) {
        const IdPlaces present(top, [](const Child& node) { return node.id; });
        for (std::size_t i = 0; i < rows.size();) {
            if (present.contains(rows[i].id)) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end + 1 < rows.size() && !present.contains(rows[end + 1].id))
                ++end;
            beginInsertRows({}, int(i), int(end));
            std::vector<std::unique_ptr<Node>> added;
            added.reserve(end - i + 1);
            for (std::size_t k = i; k <= end; ++k) {
                auto node = std::make_unique<Node>();
                node->parent = m_root.get();
                node->id = rows[k].id;
                node->setItem(rows[k].item);
                added.push_back(std::move(node));
            }
            top.insert(top.begin() + std::ptrdiff_t(i), std::make_move_iterator(added.begin()),
                std::make_move_iterator(added.end()));
            m_root->renumber(i);
            endInsertRows();
            i = end + 1;
        }
    }

    // What the reduction asks of the rows built below folders, once per reduction.
    const ListChange& change = state.change();
    if (change.sequence > m_appliedSequence) {
        m_appliedSequence = change.sequence;
        if (m_fetching.empty())
            m_changesWhileListing.clear();
        if (change.removed || change.moved) {
            std::optional<MovedPaths> moves;
            if (change.moved)
                moves.emplace(*change.moved);
            applyToChildren(m_root.get(), change, moves ? &*moves : nullptr);
            if (!m_fetching.empty())
                m_changesWhileListing.push_back(change);
        }
    }
    for (Node* folder : movedFolders)
        rebaseChildren(folder);
}

int ListWindowDataSource2::visibleRowCount() const
{
    std::size_t count = m_root->count();
    for (const Node* node : m_expanded) {
        bool shown = true;
        for (const Node* p = node->parent; p && p != m_root.get() && shown; p = p->parent)
            shown = p->expanded;
        if (shown)
            count += node->count();
    }
    return int(count);
}

void ListWindowDataSource2::setExpanded(const QModelIndex& index, bool expanded)
{
    Node* node = index.isValid() ? nodeOf(index) : nullptr;
    if (!node || node->expanded == expanded)
        return;
    node->expanded = expanded;
    if (expanded)
        m_expanded.push_back(node);
    else
        m_expanded.erase(std::remove(m_expanded.begin(), m_expanded.end(), node), m_expanded.end());
}

const QIcon& ListWindowDataSource2::icon(const QString& name) const
{
    auto found = m_icons.find(name);
    if (found == m_icons.end()) {
        QIcon made = name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
        if (made.isNull())
            made = QApplication::style()->standardIcon(name == QLatin1String("folder") || name.startsWith(QLatin1String("inode-directory"))
                    ? QStyle::SP_DirIcon
                    : QStyle::SP_FileIcon);
        found = m_icons.insert(name, made);
    }
    return *found;
}

QVariant ListWindowDataSource2::data(const QModelIndex& index, int role) const
{
    const Node* node = index.isValid() ? nodeOf(index) : nullptr;
    if (!node || !node->item)
        return {};
    const PathListItem& item = *node->item;
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (column == iconColumn)
            return {};
        if (!node->textsMade) {
            node->texts[nameColumn] = item.name();
            node->texts[createdColumn] = dateText(item.creationDate());
            node->texts[modifiedColumn] = dateText(item.lastModifiedDate());
            node->texts[sizeColumn] = sizeText(item.byteCount());
            node->texts[locationColumn] = item.fullPath();
            node->textsMade = true;
        }
        return node->texts[std::size_t(column)];
    case Qt::DecorationRole:
        if (column == iconColumn)
            return icon(item.iconName());
        return {};
    case Qt::TextAlignmentRole:
        if (column == sizeColumn)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    case Qt::ToolTipRole:
        if (column == nameColumn || column == locationColumn)
            return item.source()->description();
        return {};
    default:
        return {};
    }
}

QVariant ListWindowDataSource2::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const titles[] = { "", QT_TR_NOOP("Name"), QT_TR_NOOP("Created"), QT_TR_NOOP("Modified"),
        QT_TR_NOOP("Size"), QT_TR_NOOP("Location") };
    if (section < 0 || section >= int(std::size(titles)))
        return {};
    return section == iconColumn ? QString() : localized(QString::fromLatin1(titles[section]));
}

Qt::ItemFlags ListWindowDataSource2::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void ListWindowDataSource2::sort(int column, Qt::SortOrder order)
{
    if (column <= iconColumn || column >= columnIdentifiers().size() || !sortRequested)
        return;
    sortRequested(columnIdentifiers()[column], order == Qt::AscendingOrder);
}

} // namespace quorvel
