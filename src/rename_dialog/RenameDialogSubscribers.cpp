/*
 * Turns the dialog's state into what its widgets show. Each refresh reads the state afresh and
 * writes the outcome to its control, keeping nothing of the previous state, so a missed refresh is
 * made good by the next one. The preview takes the longest path: addLooks fills a map of icons per
 * item, PreviewUpdater joins that map with the state's preview into rows, and PreviewModel answers
 * the table's questions from those rows alone. Painting therefore touches neither the state nor
 * the file system.
 */
#include "rename_dialog/RenameDialogSubscribers.h"

#include "platform/StringTables.h"
#include "platform/Workspace.h"
#include "utilities/FileSystem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>

namespace quorvel {

namespace {

const RenameDialogState& dialogState(const StoreState& state)
{
    return stateAs<RenameDialogState>(state);
}

void setHidden(QWidget* view, bool hidden)
{
    // isHidden() tells whether this widget itself was hidden, whereas isVisible() is also false
    // while a parent is not shown. Views inside a dialog that has not appeared yet are therefore
    // compared correctly.
    if (view && view->isHidden() != hidden)
        view->setHidden(hidden);
}

QByteArray extensionOf(const QByteArray& name)
{
    // A dot at position 0 does not start an extension: ".profile" gives an empty result,
    // "photo.tar.gz" gives "gz".
    const auto dot = name.lastIndexOf('.');
    return dot > 0 ? name.mid(dot + 1) : QByteArray();
}

} // namespace

void addLooks(ItemLooks& looks, const std::vector<PathPtr>& items)
{
    const QIcon fileIcon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon folderIcon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    for (const auto& item : items) {
        // Items already in the map keep their look, so a call with a longer list asks the file
        // system only about the new ones. Null items get no entry.
        if (!item || looks.contains(item))
            continue;
        ItemLook look;
        // An item without a file system counts as a file.
        look.isFolder = item->fileSystem() && item->fileSystem()->isDirectory(*item);
        const auto name = item->name();
        // Only a folder can be a package; a plain file with a package's extension keeps its file
        // icon.
        const bool isPackage = look.isFolder && Workspace::isPackageExtension(extensionOf(name));
        const auto iconName = Workspace::iconName(
            name, look.isFolder ? Workspace::ItemType::folder : Workspace::ItemType::file, isPackage);
        look.icon = iconName.isEmpty() ? QIcon() : QIcon::fromTheme(iconName);
        // An empty icon name and a name the theme lacks both end here as a null icon, which the
        // style's standard icon replaces.
        if (look.icon.isNull())
            look.icon = look.isFolder ? folderIcon : fileIcon;
        looks.emplace(item, std::move(look));
    }
}

void NameChangeInterfaceUpdater::refresh(const StoreState& state)
{
    const auto& s = dialogState(state);
    using Kind = ChangeMode::Kind;
    const bool none = s.mode.kind == Kind::none;
    const bool hasReplacement = !none && !s.mode.isDelete();
    // True when the mode works on single characters; it swaps the occurrence and location controls
    // for the warning.
    const bool characters = s.mode.characters && (s.mode.kind == Kind::replace || s.mode.kind == Kind::delete_);
    if (m_c.mode) {
        // Without the blocker, setCurrentIndex would report the state's own mode back as if the
        // user had picked it.
        const QSignalBlocker blocker(m_c.mode);
        for (int i = 0; i < m_c.mode->count(); ++i) {
            // Each entry's data is an integer tag that is decoded and compared as a whole mode. If
            // no entry matches, the current one stays selected.
            if (ChangeMode::fromTag(m_c.mode->itemData(i).toInt()) == s.mode && m_c.mode->currentIndex() != i)
                m_c.mode->setCurrentIndex(i);
        }
    }
    setHidden(m_c.pattern, none);
    setHidden(m_c.replacement, !hasReplacement);
    setHidden(m_c.replacementLabel, !hasReplacement);
    setHidden(m_c.warning, !characters);
    setHidden(m_c.occurrencesAndLocations, none || characters);
    setHidden(m_c.locations, s.mode.kind == Kind::regex);
}

void ViewToggler::refresh(const StoreState& state)
{
    if (!m_view)
        return;
    const bool holds = m_predicate(dialogState(state));
    if (m_disable) {
        if (m_view->isEnabled() != holds)
            m_view->setEnabled(holds);
    } else {
        setHidden(m_view, !holds);
    }
}

void NameTrimUpdated::refresh(const StoreState& state)
{
    if (!m_checkbox)
        return;
    const QSignalBlocker blocker(m_checkbox);
    m_checkbox->setChecked(dialogState(state).trimLength);
}

void PreviewModel::setRows(std::vector<Row> rows)
{
    // The rows change only between begin and end, so that attached views drop their old indexes. A
    // full reset also clears the table's selection.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int PreviewModel::rowCount(const QModelIndex& parent) const
{
    // A table has no children: a valid parent is a cell, and cells have no rows below them.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int PreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Column::kColumns;
}

QVariant PreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= m_rows.size())
        return {};
    const auto& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case Column::original:
        if (role == Qt::DisplayRole)
            return row.currentName;
        if (role == Qt::DecorationRole)
            return row.icon;
        return {};
    case Column::updated:
        if (role == Qt::DisplayRole) {
            // Where there is no new name, say why (a name that is not UTF-8, a refused result).
            if (!row.newName && !row.note.isEmpty())
                return row.note;
            return row.newName.value_or(QString());
        }
        if (role == Qt::ToolTipRole && !row.note.isEmpty())
            return row.note;
        // A note beside a new name is a warning, since the rename can still go ahead; a note
        // without one is the reason for having none and is shown as italic text instead.
        if (role == Qt::DecorationRole && row.newName && !row.note.isEmpty())
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        if (role == Qt::ForegroundRole && !row.renamed)
            return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        if (role == Qt::FontRole && !row.newName && !row.note.isEmpty()) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

QVariant PreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Column::original:
        return localized(QStringLiteral("Current Name"));
    case Column::updated:
        return localized(QStringLiteral("New Name"));
    default:
        return QString();
    }
}

PreviewUpdater::PreviewUpdater(QTableView* table, std::shared_ptr<const ItemLooks> looks)
    : m_table(table)
    , m_looks(std::move(looks))
{
    if (!m_table)
        return;
    // setModel() does not take ownership, so the table is made the model's parent and deletes it.
    // With a null table m_model stays null, and refresh does nothing.
    m_model = new PreviewModel(m_table);
    m_table->setModel(m_model);
    m_table->verticalHeader()->hide();
    // The header has sections only once the model is set, so the resize modes must come after
    // setModel().
    auto* header = m_table->horizontalHeader();
    header->setSectionResizeMode(PreviewModel::original, QHeaderView::Stretch);
    header->setSectionResizeMode(PreviewModel::action, QHeaderView::Fixed);
    header->resizeSection(PreviewModel::action, 16);
    header->setSectionResizeMode(PreviewModel::updated, QHeaderView::Stretch);
}

void PreviewUpdater::refresh(const StoreState& state)
{
    if (!m_model)
        return;
    const auto& s = dialogState(state);
    std::vector<PreviewModel::Row> rows;
    rows.reserve(s.preview().size());
    for (const auto& p : s.preview()) {
        PreviewModel::Row row;
        row.currentName = QString::fromUtf8(p.currentName);
        if (m_looks && p.item) {
            // An item missing from the map still gets its row, only without an icon.
            if (const auto look = m_looks->find(p.item); look != m_looks->end())
                row.icon = look->second.icon;
        }
        if (p.newName)
            row.newName = QString::fromUtf8(*p.newName);
        row.note = p.note;
        // Kept apart from newName, so that a row can show a name that stays the same, greyed out.
        row.renamed = p.isRenamed();
        rows.push_back(std::move(row));
    }
    m_model->setRows(std::move(rows));
}

QString ApplicableItemsUpdater::countText(std::size_t count)
{
    // The L in %L1 writes the number with the locale's digit grouping.
    return localized(QStringLiteral("Items to rename: %L1")).arg(count);
}

void ApplicableItemsUpdater::refresh(const StoreState& state)
{
    if (m_label)
        m_label->setText(countText(dialogState(state).renames().size()));
}

void ExecuteButtonToggle::refresh(const StoreState& state)
{
    const auto& s = dialogState(state);
    // An empty m_running counts as no run going on.
    const bool running = m_running && m_running();
    const bool enabled = s.isValid() && !running;
    // A run in progress takes precedence over the state's own reason. With neither, the text is
    // empty, which clears the one shown before.
    const QString why = running ? localized(QStringLiteral("Renaming…")) : s.whyNoStrategy().value_or(QString());
    if (m_button) {
        m_button->setEnabled(enabled);
        m_button->setToolTip(why);
    }
    if (m_reason)
        m_reason->setText(why);
}

} // namespace quorvel
