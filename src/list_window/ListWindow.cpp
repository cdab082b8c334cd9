/*
 * Runs one List Window: it builds the window on first use, turns clicks, drops and selections into
 * commands and events on its own store, and redraws from the states the store hands back to
 * refresh(). The outline's selection goes to the store as paths, together with the number of the
 * state the rows were drawn from. Slow reading of sizes, kinds and dates, and the remaking of
 * stale rows, runs in the background and returns to the main thread, where weak references and a
 * job number drop results that come too late. The controller must be held by a shared_ptr before
 * its window is loaded, since loading hands out references to it.
 */
#include "list_window/ListWindow.h"

#include "app/AppDelegate.h"
#include "app/ApplicationEvents.h"
#include "app/GlobalCommands.h"
#include "controls/FormLocalization.h"
#include "dispatch/Dispatch.h"
#include "list_window/ListWindowDataSource2.h"
#include "log/AppLog.h"
#include "main_menu/MainMenu.h"
#include "platform/StringTables.h"
#include "platform/ui/ClosingMainWindow.h"
#include "platform/Workspace.h"
#include "utilities/AttributeViews.h"
#include "utilities/FileSystem.h"
#include "utilities/Files.h"
#include "utilities/DateExtensions.h"
#include "utilities/ui/OutlineSelection.h"

#include "ui_ListWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvel {

namespace {

constexpr int menuIconSize = 16;

// The context menu's items, by tag.
enum MenuTag { openInFileManagerTag = 3, openInInfoWindowTag = 4, openTag = 5, fileManagerInfoTag = 6, renameTag = 7 };
// Tells performEntry which command gets the paths kept on a context menu entry.
enum EntryKind { openAncestorEntry, revealEntry, infoWindowEntry };

QString number(qint64 n)
{
    return QLocale().toString(n);
}

// An empty name and a name the theme lacks both end at the style's own folder or file icon.
QIcon iconFor(const QString& iconName, bool folder)
{
    QIcon icon = iconName.isEmpty() ? QIcon() : QIcon::fromTheme(iconName);
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    return icon;
}

// Reads an action's data in either form the context menu stores: one path or a list of them. Other
// data, an empty QVariant included, gives an empty list with `ok` false, so the caller can tell it
// from a list that is empty.
std::vector<PathPtr> pathsOf(const QVariant& value, bool* ok)
{
    *ok = true;
    if (value.canConvert<PathPtr>())
        return { value.value<PathPtr>() };
    if (value.canConvert<std::vector<PathPtr>>())
        return value.value<std::vector<PathPtr>>();
    *ok = false;
    return {};
}

// A folder's second size line tells what it holds; a file has none, and an empty line would leave
// a gap in the pane.
void setContentsLine(QLabel* line, const QString& text)
{
    line->setText(text);
    line->setVisible(!text.isEmpty());
}

// Some file systems (FAT over FUSE, NFS) keep no creation date: the row goes rather than stand empty.
void setCreationDate(Ui::ListWindow& u, const QString& text)
{
    u.selectedItemCreationDate->setText(text);
    // Hiding the row through the form takes its label away along with the value.
    u.detailForm->setRowVisible(u.selectedItemCreationDate, !text.isEmpty());
}

} // namespace

// One flag for the whole process, not one for each window. The first refresh that has rows uses it
// up, so the automatic selection of a first row happens at most once per run.
std::atomic<bool>& ListWindow::isInitialLoad()
{
    static std::atomic<bool> flag { true };
    return flag;
}

// The controller has to belong to a shared_ptr from the start: loadWindow and windowDidLoad call
// weak_from_this and shared_from_this.
std::shared_ptr<ListWindow> ListWindow::create()
{
    return std::shared_ptr<ListWindow>(new ListWindow());
}

// The store exists at once, with an empty state, while the window waits for ui() or showWindow().
// Events fired before that are kept in the state alone.
ListWindow::ListWindow()
    : m_core(Store::create(std::make_shared<const ListWindowState>()))
{
}

ListWindow::~ListWindow()
{
    // The window goes first, while the other members still exist, because slots of its children
    // use them. reset() nulls m_window before it deletes the window, which retitle checks.
    m_window.reset();
}

QWidget* ListWindow::window() const
{
    return m_window.get();
}

// Loads the window without showing it.
Ui::ListWindow& ListWindow::ui()
{
    if (!m_window)
        loadWindow();
    return *m_ui;
}

void ListWindow::showWindow()
{
    if (!m_window)
        loadWindow();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void ListWindow::loadWindow()
{
    // A weak reference, because the controller owns the window: a strong one in the window's close
    // handler would keep both alive for good.
    m_window = std::make_unique<ClosingMainWindow>([weak = weak_from_this()] {
        if (const auto self = std::static_pointer_cast<ListWindow>(weak.lock()))
            self->windowWillClose();
    });
    m_ui = std::make_unique<Ui::ListWindow>();
    m_ui->setupUi(m_window.get());

    // Drops land on the whole central area; the outline itself takes none.
    m_dropDestination = new FileDropDestination(m_window.get());
    auto* layout = new QVBoxLayout(m_dropDestination);
    layout->setContentsMargins(0, 0, 0, 0);
    // The form's central widget is taken out before the new one is set; setCentralWidget would
    // otherwise delete it, and the outline with it.
    layout->addWidget(m_window->takeCentralWidget());
    m_window->setCentralWidget(m_dropDestination);

    localizeLoadedForm(m_window.get());
    // Done before the menu bar is filled, so that actions added there do not go through
    // localized() a second time.
    for (auto* action : m_window->findChildren<QAction*>()) {
        action->setText(localized(action->text()));
        action->setToolTip(localized(action->toolTip()));
    }
    MainMenu::populate(m_window->menuBar(), m_window.get());

    auto* view = m_ui->outlineView;
    m_model = new ListWindowDataSource2(m_window.get());
    // The model does not reorder its rows on a header click. It asks the store, and the new order
    // comes back through refresh(). With the store gone, the request is dropped.
    m_model->sortRequested = [weak = std::weak_ptr<Store>(m_core)](const QString& column, bool ascending) {
        if (const auto core = weak.lock())
            core->fire(ListSortRequested { column, ascending });
    };
    view->setModel(m_model);
    view->setUniformRowHeights(true);
    // setSortingEnabled(true) sorts at once by the indicated column. Without -1 here that would be
    // the first column, and the list would lose the order in which its items were added.
    view->header()->setSortIndicator(-1, Qt::AscendingOrder);
    view->header()->setSortIndicatorShown(true);
    view->setSortingEnabled(true);
    view->header()->setStretchLastSection(true);
    constexpr int iconColumnWidth = 52; // the disclosure triangle and the icon of a top-level row
    view->setColumnWidth(ListWindowDataSource2::iconColumn, iconColumnWidth);
    view->setColumnWidth(ListWindowDataSource2::nameColumn, 260);
    view->setColumnWidth(ListWindowDataSource2::createdColumn, 150);
    view->setColumnWidth(ListWindowDataSource2::modifiedColumn, 150);
    view->setColumnWidth(ListWindowDataSource2::sizeColumn, 90);
    m_ui->splitter->setStretchFactor(0, 3);
    m_ui->splitter->setStretchFactor(1, 1);
    OutlineSelection::install(*view);
    // Connected before retitle below. Qt calls slots in the order of connection, so the model
    // already knows the change when the title asks for its row count.
    QObject::connect(view, &QTreeView::expanded, m_model, [this](const QModelIndex& i) { m_model->setExpanded(i, true); });
    QObject::connect(view, &QTreeView::collapsed, m_model, [this](const QModelIndex& i) { m_model->setExpanded(i, false); });
    // The icon column holds each level's indentation too: one level deeper, it grows by one step,
    // or the icons of rows inside an expanded subfolder are cut off.
    QObject::connect(view, &QTreeView::expanded, m_window.get(), [view](const QModelIndex& i) {
        // Expanding a top-level row gives 1 and needs the plain 52 pixels; expanding a folder
        // inside it gives 2 and, with an indentation of 20, needs 52 + 20 = 72.
        int childDepth = 1;
        for (QModelIndex p = i; p.parent().isValid(); p = p.parent())
            ++childDepth;
        const int needed = iconColumnWidth + view->indentation() * (childDepth - 1);
        // The column is widened but not narrowed again, so a width the user has dragged wider
        // stays.
        if (view->columnWidth(ListWindowDataSource2::iconColumn) < needed)
            view->setColumnWidth(ListWindowDataSource2::iconColumn, needed);
    });
    // The title counts visible rows: expanding and the rows a folder lists change it.
    auto retitle = [this] {
        // Rows may still be reported while the window is being destroyed, when m_window is already
        // null.
        if (m_window)
            m_window->setWindowTitle(localized(QStringLiteral("Items: %1")).arg(number(m_model->visibleRowCount())));
    };
    QObject::connect(view, &QTreeView::expanded, m_window.get(), retitle);
    QObject::connect(view, &QTreeView::collapsed, m_window.get(), retitle);
    QObject::connect(m_model, &QAbstractItemModel::rowsInserted, m_window.get(), retitle);
    QObject::connect(m_model, &QAbstractItemModel::rowsRemoved, m_window.get(), retitle);
    // Just a mark for refresh(), which clears it before the model takes a state and looks at it
    // afterwards.
    QObject::connect(m_model, &QAbstractItemModel::layoutChanged, m_window.get(), [this] { m_reordered = true; });
    // setModel gives the view a new selection model, so this connection has to come after it.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, m_window.get(),
        [this] { selectionDidChange(); });
    // The position is in the viewport's coordinates, below the header, so it is mapped from the
    // viewport and not from the view.
    QObject::connect(view, &QWidget::customContextMenuRequested, m_window.get(), [this, view](const QPoint& pos) {
        if (auto* menu = prepareContextMenu(pos))
            menu->popup(view->viewport()->mapToGlobal(pos));
    });
    QObject::connect(view, &QAbstractItemView::activated, m_window.get(),
        [this] { m_core->perform(GlobalCommands::open()); });

    connectActions();
    trackActivation(m_window.get());
    // Comes last: it subscribes to the store, and refresh() needs the form, the model and the
    // actions to be in place.
    windowDidLoad();
}

void ListWindow::connectActions()
{
    auto& u = *m_ui;
    auto* w = m_window.get();
    // The handlers hold the store itself and not the controller, so they need no check that the
    // controller still exists.
    const auto core = m_core;
    // The window is the context object, so these connections end with it.
    auto on = [w](QAction* action, std::function<void()> f) { QObject::connect(action, &QAction::triggered, w, std::move(f)); };
    on(u.addItemAction, [core] { core->perform(SelectItemsToAdd {}); });
    on(u.addContentsAction, [core] { core->perform(SelectContainersToAdd {}); });
    on(u.removeItemAction, [core] { core->perform(RemoveSelectedItems { false }); });
    on(u.trashToolbarItem, [core] { core->perform(RemoveSelectedItems { true }); });
    on(u.moveItemsToolbarButton, [core] { core->perform(GlobalCommands::move()); });
    on(u.copyItemsToolbarButton, [core] { core->perform(GlobalCommands::copy()); });
    // Tags 3 and 5 show the Info Window, 4 opens.
    for (auto* item : { u.infoToolbarItem, u.openToolbarItem }) {
        // The tag is read at the click, so the form decides what the button does. A missing tag
        // reads as 0 and does nothing here.
        on(item, [core, item] {
            switch (item->property("tag").toInt()) {
            case 3:
            case 5:
                core->perform(GlobalCommands::fileInfo());
                break;
            case 4:
                core->perform(GlobalCommands::open());
                break;
            default:
                break;
            }
        });
    }
    on(u.upperCaseAction, [core] { core->perform(ChangeCaseFormat { CaseFormat::upper }); });
    on(u.lowerCaseAction, [core] { core->perform(ChangeCaseFormat { CaseFormat::lower }); });
    on(u.titleCaseAction, [core] { core->perform(ChangeCaseFormat { CaseFormat::title }); });
    on(u.clearTypeAction, [core] { core->perform(ClearTypeCommand {}); });
    on(u.clearCreatorAction, [core] { core->perform(ClearCreatorCommand {}); });
    // Here a missing tag, which reads as 0, does open the sheet; another number turns the action
    // off.
    on(u.renameItemsAction, [core, item = u.renameItemsAction] {
        if (item->property("tag").toInt() == 0)
            core->perform(RenameItems {});
    });
    QObject::connect(u.multipleSelectionInfoButton, &QAbstractButton::clicked, w,
        [core] { core->perform(GlobalCommands::fileInfo()); });

    // The menu holds the form's own actions, so enabling or renaming one of them shows wherever
    // else it is placed.
    m_actionsMenu = new QMenu(w);
    m_actionsMenu->addAction(u.renameItemsAction);
    m_actionsMenu->addSeparator();
    m_actionsMenu->addAction(u.upperCaseAction);
    m_actionsMenu->addAction(u.lowerCaseAction);
    m_actionsMenu->addAction(u.titleCaseAction);
    m_actionsMenu->addSeparator();
    m_actionsMenu->addAction(u.clearTypeAction);
    m_actionsMenu->addAction(u.clearCreatorAction);
    u.actionsToolbarItem->setMenu(m_actionsMenu);
    // Without InstantPopup a click would trigger the button's action, and the menu would need a
    // press on its arrow or a long press.
    if (auto* button = qobject_cast<QToolButton*>(u.toolBar->widgetForAction(u.actionsToolbarItem)))
        button->setPopupMode(QToolButton::InstantPopup);

    // Ctrl+W is the menu bar's Close Window.
}

// Announces the finished window. The application store hears of it first, then the controller
// subscribes to its own store, and the loaded event goes out last so that the state it brings
// about reaches refresh().
void ListWindow::windowDidLoad()
{
    APPLOG_TRACE();
    if (auto* app = AppDelegate::shared())
        app->store()->fire(ApplicationEvents::windowOpened(shared_from_this()));
    m_core->subscribe(std::dynamic_pointer_cast<StoreSubscriber>(shared_from_this()));
    m_dropDestination->setDelegate(std::dynamic_pointer_cast<FileDropDelegate>(shared_from_this()));
    // Nothing is selected yet; refresh() turns these on with the first selection.
    m_ui->moveItemsToolbarButton->setEnabled(false);
    m_ui->copyItemsToolbarButton->setEnabled(false);
    m_core->fire(ListWindowLoadedEvent { m_window.get() });
}

void ListWindow::windowWillClose()
{
    // A window can be closed more than once; the application must hear of it a single time.
    if (m_closed)
        return;
    m_closed = true;
    ++m_detailJob; // a count still running is dropped
    const auto self = shared_from_this();
    if (auto* app = AppDelegate::shared())
        app->store()->fire(ApplicationEvents::windowClosed(self));
    // The empty task carries a reference of its own. If windowClosed drops the last other one, the
    // controller, and with it the window whose close handler is running, lives on until the task
    // is done.
    onMainThread([self] {});
}

// Nothing is inserted into the outline here: the rows appear when the store's next state reaches
// refresh().
void ListWindow::dropped(std::vector<FileUrl> files)
{
    std::vector<PathPtr> paths;
    paths.reserve(files.size());
    for (auto& url : files)
        paths.push_back(Path::fromUrl(std::move(url)));
    m_core->fire(ItemsAddedEvent::built(std::move(paths)));
}

// Runs for the view's own signal and, after a sort, from refresh(). It sends paths and not row
// numbers, since rows may move before the store handles the event; indexes without an item are
// skipped.
void ListWindow::selectionDidChange()
{
    APPLOG_TRACE();
    std::vector<PathPtr> selection;
    for (const auto& index : OutlineSelection::selectedRows(*m_ui->outlineView)) {
        if (const auto item = m_model->itemAt(index))
            selection.push_back(item->source());
    }
    // The rows may not show the latest changes yet: the state moves these paths with them.
    m_core->fire(ListWindowSelectionChangedEvent { std::move(selection), m_model->appliedSequence() });
}

// Draws one state. The order matters: a removal clears the selection, then the model takes the
// rows, then toolbar and details pane follow from what is selected now. Signals sent on the way
// may fire events back at the store.
void ListWindow::refresh(const StoreState& storeState)
{
    if (!m_window)
        return;
    const auto& state = stateAs<ListWindowState>(storeState);
    auto& u = *m_ui;
    auto* view = u.outlineView;

    // Once per removal (later states repeat the flag), and before the rows go: a selection of many
    // ranges would otherwise be walked again for every removed range.
    if (state.change().deselectAll && m_clearedSequence != state.change().sequence) {
        // Noted before clear(), whose selectionChanged signal leads to an event while this refresh
        // is still running. If change 8 asks for it, the selection is cleared once; a later state
        // still carrying change 8 leaves the user's new selection alone.
        m_clearedSequence = state.change().sequence;
        view->selectionModel()->clear();
    }
    m_reordered = false;
    m_model->apply(state);
    // A sort moves no selected row out of the selection, so the view reports nothing: the
    // selection is handed on in the order the rows are now drawn.
    if (std::exchange(m_reordered, false))
        selectionDidChange();
    rebuildStale(state);
    m_window->setWindowTitle(localized(QStringLiteral("Items: %1")).arg(number(m_model->visibleRowCount())));

    // What acts on the selection is off without one.
    const bool anySelected = view->selectionModel()->hasSelection();
    for (auto* item : { u.removeItemAction, u.trashToolbarItem, u.infoToolbarItem, u.openToolbarItem })
        item->setEnabled(anySelected);
    // An empty list shows the first page and leaves early, with isInitialLoad untouched: the first
    // row is still selected when rows arrive later.
    if (state.rows().empty()) {
        u.detailsTabView->setCurrentIndex(0);
        u.actionsToolbarItem->setEnabled(false);
        u.moveItemsToolbarButton->setEnabled(false);
        u.copyItemsToolbarButton->setEnabled(false);
        // Forgotten, so the next item selected fills the pane from the start.
        m_shownItem.reset();
        return;
    }
    auto selected = OutlineSelection::selectedRows(*view);
    u.moveItemsToolbarButton->setEnabled(!selected.empty());
    u.copyItemsToolbarButton->setEnabled(!selected.empty());
    u.actionsToolbarItem->setEnabled(!selected.empty());
    if (selected.empty() && isInitialLoad().load()) {
        // Cleared before select(), whose signal can bring another refresh; that one must not start
        // the initial selection again.
        isInitialLoad() = false;
        const QModelIndex first = m_model->index(0, 0);
        view->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->setCurrentIndex(first);
        return; // the selection's own event repaints
    }
    // A refresh that already has a selection uses the flag up as well, so a later deselection
    // stays empty.
    isInitialLoad() = false;
    if (selected.size() == 1) {
        u.detailsTabView->setCurrentIndex(1);
        showDetails(m_model->itemAt(selected.front()));
        return;
    }
    // Reached with none or several selected; with none the label counts 0. The new job number
    // drops readings still under way for an item shown before.
    m_shownItem.reset();
    ++m_detailJob;
    u.detailsTabView->setCurrentIndex(2);
    u.selectedItemsCountLabel->setText(localized(QStringLiteral("Items selected: %L1")).arg(selected.size()));
    u.multipleSelectionInfoButton->setEnabled(!selected.empty());
}

// Fills the pane in steps: first what the item already knows, then kind and dates from the
// background, and last, for a folder, its size and contents, which may take long.
void ListWindow::showDetails(const PathListItemPtr& item)
{
    if (!item)
        return;
    auto& u = *m_ui;
    // Compares the item objects, not their paths: a row remade for the same path counts as new and
    // gets its size afresh.
    const bool same = m_shownItem == item;
    m_shownItem = item;
    if (!same) {
        u.selectedItemIcon->setPixmap(iconFor(item->iconName(), item->isExpandable()).pixmap(64, 64));
        u.selectedItemName->setText(item->name());
        u.selectedItemKind->setText(QString());
        // A folder's size is not known yet, so a placeholder stands there until the count ends. A
        // file's byte count is on the item.
        if (item->isExpandable()) {
            u.selectedItemSize->setText(localized(QStringLiteral("Calculating size…")));
            setContentsLine(u.selectedItemSizePart2, QString());
        } else {
            u.selectedItemSize->setText(localizedCount(QStringLiteral("%Ln bytes"), item->byteCount()));
            setContentsLine(u.selectedItemSizePart2, QString());
        }
        auto dateText = [](const std::optional<Date>& d) { return d ? dates::string(*d) : QString(); };
        setCreationDate(u, dateText(item->creationDate()));
        u.selectedItemModifiedDate->setText(dateText(item->lastModifiedDate()));
    }
    // Kind and dates are read again at each repaint, the folder's size only for a new item; a newer
    // selection drops what an older one was still reading.
    const std::uint64_t job = same ? m_detailJob : ++m_detailJob;
    const auto weak = std::weak_ptr<WindowController>(shared_from_this());
    const bool countSize = !same && item->isExpandable();
    // The task holds the item strongly, so its path stays valid, but the controller weakly, so a
    // long count does not keep a closed window alive.
    inBackground([weak, job, item, countSize] {
        const auto& path = item->source();
        const auto& fs = path->fileSystem();
        // Stays empty without a file system, attributes or a kind, and is then shown as an unknown
        // file type.
        QString kind;
        if (const auto finder = fs ? fs->finderAttributes(*path) : nullptr; finder && finder->kind())
            kind = *finder->kind();
        const auto itemDates = Files::dates(*path);
        // Posted before the count starts, so kind and dates do not wait for a large folder.
        onMainThread([weak, job, kind, itemDates] {
            const auto self = std::static_pointer_cast<ListWindow>(weak.lock());
            // Checked on the main thread, where the job number changes, so nothing can supersede
            // the result between this test and the writing of the labels.
            if (!self || !self->m_window || self->m_detailJob != job)
                return;
            auto& u = *self->m_ui;
            u.selectedItemKind->setText(kind.isEmpty() ? localized(QStringLiteral("Unknown File Type")) : kind);
            // Two cases are kept apart: dates that could not be read show as unknown, while
            // readable dates without a creation date hide that row.
            if (!itemDates) {
                setCreationDate(u, localized(QStringLiteral("Unknown")));
                u.selectedItemModifiedDate->setText(localized(QStringLiteral("Unknown")));
            } else {
                setCreationDate(u, itemDates->created ? dates::string(*itemDates->created) : QString());
                u.selectedItemModifiedDate->setText(dates::string(itemDates->modified));
            }
        });
        if (!countSize)
            return;
        // Size and counts fail separately: without a size the first line says unknown, and without
        // counts the second line stays hidden.
        std::optional<std::int64_t> total;
        if (const auto basic = fs ? fs->basicAttributes(*path) : nullptr)
            total = basic->totalSize().actual;
        const auto counts = Files::countContents(*path, true);
        onMainThread([weak, job, total, counts] {
            const auto self = std::static_pointer_cast<ListWindow>(weak.lock());
            if (!self || !self->m_window || self->m_detailJob != job)
                return;
            auto& u = *self->m_ui;
            u.selectedItemSize->setText(
                total ? localizedCount(QStringLiteral("%Ln bytes"), *total) : localized(QStringLiteral("Unknown")));
            if (!counts)
                return;
            // With 3 files and 2 folders it reads "for 5 items (3 files and 2 folders)". One arg()
            // call with three texts fills them in a single pass, so a text put in is not searched
            // for markers.
            setContentsLine(u.selectedItemSizePart2,
                localized(QStringLiteral("for %1 (%2 and %3)"))
                    .arg(localizedCount(QStringLiteral("%Ln items"), counts->files + counts->folders),
                        localizedCount(QStringLiteral("%Ln files"), counts->files),
                        localizedCount(QStringLiteral("%Ln folders"), counts->folders)));
        });
    });
}

// Remakes the items of rows marked stale and sends them to the store as one event, matched by row
// id, since rows may have moved or gone by then.
void ListWindow::rebuildStale(const ListWindowState& state)
{
    std::vector<std::pair<std::uint64_t, PathPtr>> stale;
    for (const auto& row : state.rows()) {
        // insert() reports false for an id already in work, so repeated refreshes do not start the
        // same row twice. The stale test stands first, or fresh rows would be entered too and not
        // released.
        if (row.item->isStale() && m_rebuilding.insert(row.id).second)
            stale.emplace_back(row.id, row.item->source());
    }
    if (stale.empty())
        return;
    const auto weak = std::weak_ptr<WindowController>(shared_from_this());
    inBackground([weak, core = std::weak_ptr<Store>(m_core), stale = std::move(stale)] {
        std::vector<PathPtr> paths;
        for (const auto& [id, path] : stale)
            paths.push_back(path);
        ListRowsRebuilt event;
        // The items are made here, off the GUI thread; `paths` and `stale` run in step, so index i
        // names the same row in both.
        for (std::size_t i = 0; i < stale.size(); ++i)
            event.rows.emplace_back(stale[i].first, PathListItem::make(paths[i]));
        if (const auto target = core.lock())
            target->fire(std::move(event));
        // The ids are released after the event is fired. Released sooner, a refresh could find the
        // row still stale and start it again. The set is changed on the main thread alone, so it
        // needs no lock.
        onMainThread([weak, stale] {
            if (const auto self = std::static_pointer_cast<ListWindow>(weak.lock()))
                for (const auto& [id, path] : stale)
                    self->m_rebuilding.erase(id);
        });
    });
}

// The menu is made once and then fitted to the selection each time. With at most one row selected,
// the first two entries open submenus listing the item and its parent folders; with two or more
// they become plain commands.
QMenu* ListWindow::prepareContextMenu(const QPoint& pos)
{
    if (!m_window)
        return nullptr;
    auto* view = m_ui->outlineView;
    if (!m_contextMenu) {
        m_contextMenu = new QMenu(m_window.get());
        auto add = [this](int tag, const char* title) {
            auto* item = m_contextMenu->addAction(localized(QString::fromUtf8(title)));
            item->setProperty("tag", tag);
            return item;
        };
        add(openInFileManagerTag, QT_TR_NOOP("Open in File Manager"));
        add(openInInfoWindowTag, QT_TR_NOOP("Open in Info Window"));
        m_contextMenu->addSeparator();
        QObject::connect(add(openTag, QT_TR_NOOP("Open")), &QAction::triggered, m_window.get(),
            [core = m_core] { core->perform(GlobalCommands::open()); });
        QObject::connect(add(fileManagerInfoTag, QT_TR_NOOP("Show File Manager Info")), &QAction::triggered,
            m_window.get(), [core = m_core] { core->perform(GlobalCommands::finderInfo()); });
        QObject::connect(add(renameTag, QT_TR_NOOP("Rename Items…")), &QAction::triggered, m_window.get(),
            [core = m_core] { core->perform(RenameItems {}); });
        m_contextMenu->addSeparator();
        m_contextMenu->addAction(m_ui->removeItemAction);
        m_contextMenu->addAction(m_ui->trashToolbarItem);
    }
    // The first match wins, and the five tagged entries stand before the form's two actions, so a
    // tag on one of those cannot get in the way. The null test keeps untagged entries from passing
    // as 0.
    auto tagged = [this](int tag) -> QAction* {
        for (auto* item : m_contextMenu->actions())
            if (item->property("tag").toInt() == tag && !item->property("tag").isNull())
                return item;
        return nullptr;
    };
    // A click on a row outside the selection selects that row alone.
    const QModelIndex clicked = view->indexAt(pos);
    // Column 0 stands for the row, as whole rows are selected. A click on empty space leaves the
    // selection as it is.
    if (clicked.isValid() && !view->selectionModel()->isSelected(clicked.siblingAtColumn(0))) {
        view->selectionModel()->select(clicked, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // NoUpdate moves the keyboard's current row without touching the selection just made.
        view->selectionModel()->setCurrentIndex(clicked, QItemSelectionModel::NoUpdate);
    }
    const auto selected = OutlineSelection::selectedRows(*view);
    const bool several = selected.size() >= 2;
    m_ui->removeItemAction->setEnabled(!selected.empty());
    m_ui->trashToolbarItem->setEnabled(!selected.empty());
    tagged(openTag)->setVisible(!several);
    tagged(fileManagerInfoTag)->setVisible(!several);
    tagged(renameTag)->setVisible(several);
    QAction* finder = tagged(openInFileManagerTag);
    QAction* info = tagged(openInInfoWindowTag);
    // The two actions are reused at each opening. Without this, handlers from earlier openings
    // would pile up and one click would run several of them.
    QObject::disconnect(finder, &QAction::triggered, nullptr, nullptr);
    QObject::disconnect(info, &QAction::triggered, nullptr, nullptr);
    // Drops the paths of the previous selection.
    finder->setData({});
    info->setData({});
    if (!several) {
        for (auto* item : { finder, info }) {
            // A submenu from an earlier opening is kept and emptied; a new one is needed at first
            // and after a multiple selection, which removes it.
            if (!item->menu()) {
                auto* submenu = new QMenu(m_contextMenu);
                item->setMenu(submenu);
            }
            item->menu()->clear();
        }
        // Nothing selected leaves both submenus empty.
        if (selected.empty())
            return m_contextMenu;
        const auto first = m_model->itemAt(selected.front());
        if (!first)
            return m_contextMenu;
        bool isItem = true;
        // Climbs from the item to the root: /srv/docs/a.txt gives entries for a.txt, docs, srv and
        // the root, which shows its volume's name or "/" if it has none.
        for (PathPtr path = first->source(); path; path = path->parent()) {
            QString title = path->url().isRoot() ? path->volume().value_or(QStringLiteral("/")) : path->displayName();
            // The first round is the item itself, which may be a file; the rounds after it are its
            // parents, so they are folders.
            const bool folder = isItem ? first->isExpandable() : true;
            const QString iconName = isItem ? first->iconName() : QStringLiteral("folder");
            const QIcon icon = iconFor(iconName, folder).pixmap(menuIconSize, menuIconSize);
            isItem = false;
            auto* a = finder->menu()->addAction(icon, title);
            // The entry keeps its own path, which performEntry reads back at the click.
            a->setData(QVariant::fromValue(path));
            QObject::connect(a, &QAction::triggered, m_window.get(), [this, a] { performEntry(a, openAncestorEntry); });
            auto* b = info->menu()->addAction(icon, title);
            b->setData(QVariant::fromValue(path));
            QObject::connect(b, &QAction::triggered, m_window.get(), [this, b] { performEntry(b, infoWindowEntry); });
        }
        return m_contextMenu;
    }
    for (auto* item : { finder, info }) {
        if (auto* submenu = item->menu()) {
            // An action with a submenu opens it instead of triggering, so the submenu has to go
            // before the entry can work as a command.
            item->setMenu(nullptr);
            submenu->deleteLater();
        }
    }
    // The paths are copied now, so the entry reveals what was selected when the menu opened.
    finder->setData(QVariant::fromValue(stateAs<ListWindowState>(*m_core->state()).selectedItems()));
    QObject::connect(finder, &QAction::triggered, m_window.get(), [this, finder] { performEntry(finder, revealEntry); });
    QObject::connect(info, &QAction::triggered, m_window.get(), [core = m_core] { core->perform(GlobalCommands::fileInfo()); });
    return m_contextMenu;
}

// Runs a context menu entry on the paths stored in its data, read when it is chosen. Data of
// another type is logged and nothing is performed.
void ListWindow::performEntry(QAction* entry, int kind)
{
    const QVariant value = entry->data();
    if (kind == infoWindowEntry) {
        QString described;
        // A QVariant can hold a path pointer that is null, so the value is tested as well as the
        // type. Otherwise the description stays empty.
        if (value.canConvert<PathPtr>() && value.value<PathPtr>())
            described = value.value<PathPtr>()->description();
        APPLOG_INFO("opening file info. {}", described.toStdString());
    }
    bool ok = false;
    auto paths = pathsOf(value, &ok);
    if (!ok) {
        APPLOG_WARNING("represented object was not a path or array of paths. menuItem={} representedObject={}",
            entry->text().toStdString(), value.typeName() ? value.typeName() : "none");
        return;
    }
    switch (kind) {
    case openAncestorEntry:
        m_core->perform(GlobalCommands::open(std::move(paths)));
        break;
    case revealEntry:
        m_core->perform(GlobalCommands::reveal(std::move(paths)));
        break;
    case infoWindowEntry:
        m_core->perform(GlobalCommands::fileInfo(std::move(paths)));
        break;
    default:
        break;
    }
}

} // namespace quorvel
