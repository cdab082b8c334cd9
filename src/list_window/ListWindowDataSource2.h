// ListWindowDataSource2: the List Window's outline model. The top level follows the state's rows
// (apply() diffs by row id and sends removals, replacements, a layout change for a new order and
// insertions, never a reset); a folder's rows are listed once, in the background, when the view
// first asks (canFetchMore/fetchMore), and inserted in one go. Nodes know their parent and row, so
// parent() is O(1). Display texts and icons are made once per row, on the GUI thread.
// GUI thread only.
#pragma once

#include "list_window/ListWindowState.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QTimer>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace quorvel {

class ListWindowDataSource2 final : public QAbstractItemModel {
    Q_OBJECT
public:
    /// The column identifiers, in column order.
    static const QStringList& columnIdentifiers();
    enum Column { iconColumn, nameColumn, createdColumn, modifiedColumn, sizeColumn, locationColumn };
    /// The row's PathListItem, for any index.
    static constexpr int itemRole = Qt::UserRole + 1;

    explicit ListWindowDataSource2(QObject* parent = nullptr);
    ~ListWindowDataSource2() override;

    /// Makes the top level the state's rows and applies the state's change to the rows built
    /// below folders, and to those of folders being listed when their rows come.
    void apply(const ListWindowState& state);
    /// The sequence of the last change applied (ListChange::sequence).
    std::uint64_t appliedSequence() const { return m_appliedSequence; }

    /// What a header click asks for; the model itself never reorders (the state does).
    std::function<void(const QString& column, bool ascending)> sortRequested;

    PathListItemPtr itemAt(const QModelIndex& index) const;
    /// Every visible row: the top level and the rows of expanded folders whose parents are expanded.
    int visibleRowCount() const;
    /// The view expanded or collapsed a row (connect QTreeView::expanded/collapsed).
    void setExpanded(const QModelIndex& index, bool expanded);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override;

    /// How a folder is listed and its rows built; off the GUI thread. Tests put their own in.
    using Lister = std::function<std::vector<PathListItemPtr>(const PathListItem& folder)>;
    void setLister(Lister lister) { m_lister = std::move(lister); }
    /// The default: the folder's own file system lists it, PathListItem::makeAll builds the rows.
    static std::vector<PathListItemPtr> listFolder(const PathListItem& folder);

private:
    struct Node;
    struct Child;
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const Node* node, int column = 0) const;
    void listed(std::uint64_t serial, const PathPtr& folder, std::vector<Child> rows);
    void forgetSubtree(Node* node);
    void applyToChildren(Node* node, const ListChange& change, const MovedPaths* moves);
    void rebaseChildren(Node* node);
    void applyMissedChanges(const Node* folder, std::vector<Child>& rows);
    void removeRows(Node* node, const std::function<bool(const Child&)>& goes);
    void gatherAtTheEnd(Node* node, std::vector<char>& going);
    void release(std::vector<Child> nodes);
    void freeReleasedSlice();
    void replaceItem(Node* node, PathListItemPtr item);
    const QIcon& icon(const QString& name) const;

    std::unique_ptr<Node> m_root;
    std::uint64_t m_appliedSequence = 0;
    std::uint64_t m_nextSerial = 1;
    std::unordered_map<std::uint64_t, Node*> m_fetching;
    // Removals and moves applied while folders were being listed, oldest first: a listing that
    // began before one of them gets it when its rows are inserted.
    std::vector<ListChange> m_changesWhileListing;
    std::vector<Node*> m_expanded;
    Lister m_lister;
    mutable QHash<QString, QIcon> m_icons;
    // Removed rows not yet freed, and the timer that frees them a slice at a time.
    std::vector<Child> m_released;
    QTimer m_releaseTimer;
};

} // namespace quorvel
