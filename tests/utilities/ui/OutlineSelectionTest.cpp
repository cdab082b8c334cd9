/*
 * Checks OutlineSelection against a real QTreeView: selected rows must come back once, top to
 * bottom and only if drawn, and collapsing a folder must deselect what lies beneath it. The
 * fixture builds a small tree in which an item's text is its own path, so tests name cells and
 * compare results as strings. The table cases are checked against a written list and against a
 * separate walk over the drawn rows. The collapse tests call install() first, then watch
 * selectionChanged or the remaining selection. The last test repeats both checks with many
 * one-cell ranges.
 */
#include "utilities/ui/OutlineSelection.h"

#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>

// Readable failures: gtest would print a QString as its UTF-16 code units.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace quorvel;

namespace {

// Each item's text is its path of row numbers, "3/1/0"; the second column says the same with "#".
QList<QStandardItem*> makeRow(const QString& path)
{
    return { new QStandardItem(path), new QStandardItem(path + "#") };
}

// Child names are built from the folder's text, so that text must already be the folder's full
// path. The model takes ownership of the appended items.
void addChildren(QStandardItem* folder, int count)
{
    for (int i = 0; i < count; ++i)
        folder->appendRow(makeRow(folder->text() + "/" + QString::number(i)));
}

// Top-level rows 0 to 11. Folder 3 is expanded, with 3/1 expanded and 3/2 collapsed inside it; folder 6
// is collapsed although its child 6/1 is expanded; folder 10 is expanded.
class OutlineSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Twelve rows bring in two-digit numbers, so ordering by text, which puts "10" before "2",
        // would not pass.
        for (int i = 0; i < 12; ++i)
            m_model.appendRow(makeRow(QString::number(i)));
        // Parents must be filled before their children: item("3/1") is null until folder 3 has its
        // rows.
        addChildren(item("3"), 4);
        addChildren(item("3/1"), 2);
        addChildren(item("3/2"), 1);
        addChildren(item("6"), 2);
        addChildren(item("6/1"), 1);
        addChildren(item("10"), 2);
        // Expansion belongs to the view and not to the items, so the model has to be set before
        // the folders are expanded. Expanding 6/1 is remembered although its parent stays
        // collapsed.
        m_view.setModel(&m_model);
        for (const char* folder : { "3", "3/1", "6/1", "10" })
            m_view.expand(index(folder));
    }

    QStandardItem* item(const QString& path) { return m_model.itemFromIndex(index(path)); }

    // "2@1" is row 2's second column.
    QModelIndex index(const QString& path)
    {
        // Only the last step uses the given column, because children hang under column 0. "3/1@1"
        // goes to row 3, column 0, then to its child row 1, column 1.
        const QStringList cell = path.split('@');
        QModelIndex at;
        const QStringList rows = cell[0].split('/');
        for (int i = 0; i < rows.size(); ++i)
            at = m_model.index(rows[i].toInt(), i + 1 == rows.size() && cell.size() > 1 ? cell[1].toInt() : 0, at);
        return at;
    }

    // Each cell on its own, so each is a range of its own, in the order given.
    void select(const QStringList& cells)
    {
        // Select without Clear adds to what is selected, and without Rows it does not widen to the
        // whole row, so a second column can be selected alone.
        for (const auto& cell : cells)
            m_view.selectionModel()->select(index(cell), QItemSelectionModel::Select);
    }

    // An index in another column gets a suffix, so that it cannot pass for the row: the second
    // cell of row 2 reads "2#@column1" and not "2".
    static QStringList texts(const std::vector<QModelIndex>& rows)
    {
        QStringList out;
        for (const auto& row : rows)
            out << row.data().toString() + (row.column() == 0 ? "" : "@column" + QString::number(row.column()));
        return out;
    }

    // The independent answer: walk the drawn rows top to bottom and keep those with a selected cell.
    QStringList drawnSelectedRows()
    {
        // indexBelow() steps over hidden rows and the contents of collapsed folders, and ends with
        // the last row under the view's root. The first row is taken without asking whether it is
        // hidden, so a case must not hide row 0 of the root.
        QStringList out;
        for (QModelIndex row = m_view.model()->index(0, 0, m_view.rootIndex()); row.isValid();
             row = m_view.indexBelow(row))
            if (m_view.selectionModel()->isSelected(row) || m_view.selectionModel()->isSelected(row.siblingAtColumn(1)))
                out << row.data().toString();
        return out;
    }

    // Declared before the view so that it is destroyed after it.
    QStandardItemModel m_model;
    QTreeView m_view;
};

// Selected lists cells in the order they are selected, while expected lists row texts in drawn
// order. A null root leaves the view at the top level.
struct SelectionCase {
    const char* label;
    QStringList selected;
    QStringList expected;
    QStringList hidden = {};
    const char* root = nullptr;
};

// In insideCollapsedFolderLeftOut, 3/2 and 6 are collapsed, so 3/2/0 and 6/0 drop out while the
// folders themselves stay, giving 3/2, 6, 7. In columnsOfOneRowCountOnce, five cells lie in three
// rows, giving 2, 3/1, 5.
const SelectionCase kSelections[] = {
    { "rowsInAscendingOrder", { "9", "2", "5" }, { "2", "5", "9" } },
    { "childAfterItsParentBeforeTheNextSibling", { "4", "3/1/1", "3", "3/1", "2", "3/0", "3/1/0" },
        { "2", "3", "3/0", "3/1", "3/1/0", "3/1/1", "4" } },
    { "lastDescendantBeforeTheNextTopLevelRow", { "11", "10/1", "10/0", "10" }, { "10", "10/0", "10/1", "11" } },
    { "insideCollapsedFolderLeftOut", { "7", "6/0", "3/2/0", "6", "3/2" }, { "3/2", "6", "7" } },
    { "expandedFolderInsideCollapsedOneLeftOut", { "6/1/0", "6/1", "5" }, { "5" } },
    { "columnsOfOneRowCountOnce", { "2@1", "5@1", "2@0", "3/1@1", "3/1@0" }, { "2", "3/1", "5" } },
    { "onlySecondColumnSelected", { "8@1" }, { "8" } },
    { "emptySelection", {}, {} },
    { "hiddenRowAndChildrenOfHiddenFolderLeftOut", { "11", "10/0", "4", "10", "3/1" }, { "3/1", "11" }, { "10", "4" } },
    { "outsideTheRootLeftOut", { "2", "3", "3/1/0", "3/0", "6/0" }, { "3/0", "3/1/0" }, {}, "3" },
};

class SelectionTable : public OutlineSelectionTest, public ::testing::WithParamInterface<SelectionCase> { };

TEST_P(SelectionTable, GivesTheVisibleSelectedRowsTopToBottom)
{
    const SelectionCase& c = GetParam();
    if (c.root)
        m_view.setRootIndex(index(c.root));
    for (const auto& path : c.hidden)
        m_view.setRowHidden(index(path).row(), index(path).parent(), true);
    select(c.selected);

    EXPECT_EQ(texts(OutlineSelection::selectedRows(m_view)), c.expected);
    EXPECT_EQ(OutlineSelection::visibleSelectedCount(m_view), c.expected.size());
    EXPECT_EQ(drawnSelectedRows(), c.expected) << "the case itself disagrees with the drawn rows";
}

// The labels become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(OutlineSelection, SelectionTable, ::testing::ValuesIn(kSelections),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(OutlineSelectionTest, NoModelOrSelectionModelGivesNothing)
{
    QTreeView bare;
    EXPECT_TRUE(OutlineSelection::selectedRows(bare).empty());
    EXPECT_EQ(OutlineSelection::visibleSelectedCount(bare), 0);
    // The index belongs to another view's model. Nothing is asserted after the call: returning
    // normally is the whole check.
    OutlineSelection::deselectDescendants(bare, index("3"));
}

// Records each selectionChanged as the texts it names.
struct SelectionSignals {
    QList<QPair<QStringList, QStringList>> calls; // selected, deselected

    // The connection lives as long as the selection model, not this object, so the object must
    // outlast any selection change.
    explicit SelectionSignals(QItemSelectionModel* model)
    {
        QObject::connect(model, &QItemSelectionModel::selectionChanged, model,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                calls.append({ names(selected), names(deselected) });
            });
    }
    // Sorted as text, so that comparisons do not depend on the order of the ranges in the signal.
    static QStringList names(const QItemSelection& selection)
    {
        QStringList out;
        for (const auto& index : selection.indexes())
            out << index.data().toString();
        out.sort();
        return out;
    }
};

TEST_F(OutlineSelectionTest, CollapsingDeselectsEveryDescendantAndSaysSoOnce)
{
    OutlineSelection::install(m_view);
    // Besides drawn rows this selects 3/2/0, which lies in a collapsed folder and must be
    // deselected too, and 4 and 10/0, which lie outside folder 3 and must stay.
    select({ "3/1/0", "4", "3/1", "3", "3/0", "3/2/0", "10/0" });
    // Attached after the selecting, so the signals from select() are not counted.
    SelectionSignals seen(m_view.selectionModel());

    m_view.collapse(index("3"));

    // Four cells lose their selection in one signal. Deselecting them one by one would give four.
    ASSERT_EQ(seen.calls.size(), 1);
    EXPECT_EQ(seen.calls[0].first, QStringList());
    EXPECT_EQ(seen.calls[0].second, (QStringList { "3/0", "3/1", "3/1/0", "3/2/0" }));
    for (const char* gone : { "3/1/0", "3/1", "3/0", "3/2/0" })
        EXPECT_FALSE(m_view.selectionModel()->isSelected(index(gone))) << gone;
    for (const char* kept : { "3", "4", "10/0" })
        EXPECT_TRUE(m_view.selectionModel()->isSelected(index(kept))) << kept;

    // Opening the folder again shows its rows unselected, and the selection goes on working.
    m_view.expand(index("3"));
    select({ "3/0" });
    EXPECT_EQ(texts(OutlineSelection::selectedRows(m_view)), (QStringList { "3", "3/0", "4", "10/0" }));
}

TEST_F(OutlineSelectionTest, CollapsingWithNothingSelectedBelowChangesNothing)
{
    OutlineSelection::install(m_view);
    select({ "3", "2", "10/1" });
    SelectionSignals seen(m_view.selectionModel());

    m_view.collapse(index("3"));
    // 3/1 is no longer drawn but still counts as expanded, so this collapse is a real one, inside
    // a collapsed folder.
    m_view.collapse(index("3/1"));

    EXPECT_TRUE(seen.calls.isEmpty());
    EXPECT_EQ(texts(OutlineSelection::selectedRows(m_view)), (QStringList { "2", "3", "10/1" }));
}

TEST_F(OutlineSelectionTest, CollapsingAnInnerFolderKeepsItsSiblingsAndItself)
{
    OutlineSelection::install(m_view);
    select({ "3/1/1", "3/1", "3/0", "3/3" });

    m_view.collapse(index("3/1"));

    EXPECT_EQ(texts(OutlineSelection::selectedRows(m_view)), (QStringList { "3/0", "3/1", "3/3" }));
    m_view.expand(index("3/1"));
    // Asks the selection model itself, because selectedRows() leaves out undrawn rows and could
    // not tell a deselected row from one that was merely out of sight.
    EXPECT_FALSE(m_view.selectionModel()->isSelected(index("3/1/1")));
}

// Many one-row ranges, given in a shuffled order, across the top level and an expanded folder, then
// collapsing that folder: the answer matches the drawn rows at each step.
TEST(OutlineSelectionFragments, ManyFragmentedRangesStayInDrawnOrder)
{
    QStandardItemModel model;
    for (int i = 0; i < 3000; ++i)
        model.appendRow(new QStandardItem(QString::number(i)));
    QStandardItem* folder = model.item(1500);
    for (int i = 0; i < 1000; ++i)
        folder->appendRow(new QStandardItem("1500/" + QString::number(i)));
    QTreeView view;
    view.setModel(&model);
    view.expand(folder->index());
    OutlineSelection::install(view);

    std::vector<QModelIndex> cells;
    // Even rows 0 to 2998 give 1500 cells, and every third child from 0 to 999 gives 334 more.
    for (int i = 0; i < 3000; i += 2)
        cells.push_back(model.index(i, 0));
    for (int i = 0; i < 1000; i += 3)
        cells.push_back(model.index(i, 0, folder->index()));
    // The fixed seed repeats the same order from run to run.
    std::shuffle(cells.begin(), cells.end(), std::mt19937(7));
    QItemSelection selection;
    // Adds a range of a single cell each time. The whole selection is then applied in one call.
    for (const auto& cell : cells)
        selection.select(cell, cell);
    view.selectionModel()->select(selection, QItemSelectionModel::Select);

    // Walks the view afresh at each call, so it serves both before and after the collapse. The
    // model has one column, so checking that cell covers the row.
    const auto expected = [&] {
        QStringList out;
        for (QModelIndex row = model.index(0, 0); row.isValid(); row = view.indexBelow(row))
            if (view.selectionModel()->isSelected(row))
                out << row.data().toString();
        return out;
    };
    QStringList before;
    for (const auto& row : OutlineSelection::selectedRows(view))
        before << row.data().toString();
    ASSERT_EQ(before.size(), 1500 + 334);
    EXPECT_EQ(before, expected());
    // The 750 even rows from 0 to 1498 fill places 0 to 749, so the folder is at 750. Its 334
    // children fill 751 to 1084, and 1502 follows at 1085.
    EXPECT_EQ(before[750], "1500");
    EXPECT_EQ(before[751], "1500/0");
    EXPECT_EQ(before[751 + 333], "1500/999");
    EXPECT_EQ(before[751 + 334], "1502");

    view.collapse(folder->index());
    // Expanded again before counting, since children still selected in a collapsed folder would be
    // left out and the total would be 1500 either way.
    view.expand(folder->index());
    QStringList after;
    for (const auto& row : OutlineSelection::selectedRows(view))
        after << row.data().toString();
    EXPECT_EQ(after.size(), 1500);
    EXPECT_EQ(after, expected());
}

} // namespace
