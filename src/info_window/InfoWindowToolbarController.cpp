/*
 * Builds the Info Window's tool bar and its Copy Attribute menu, and turns their clicks into
 * commands on a store. The constructor makes the items without icons and queues what each icon
 * needs; showIcons fills them in once the window is shown. Most items go through performGlobal,
 * which picks the store and honours a replacement performer, while renaming and attribute copying
 * go straight to the window's own store. That store is held weakly and set after construction, so
 * a click without a live store does nothing. State changes reach refresh, which enables the menu
 * entries that the shown item can supply.
 */
#include "info_window/InfoWindowToolbarController.h"

#include "app/AppDelegate.h"
#include "controls/LocalizableMenuItem.h"
#include "controls/LocalizableToolBarItem.h"
#include "info_window/CopyAttribute.h"
#include "info_window/InfoWindow.h"
#include "info_window/InfoWindowState.h"
#include "utilities/AttributeViews.h"
#include "utilities/FileSystem.h"
#include "utilities/HfsResourceFork.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace quorvel {

namespace {

// The desktop's icon where it has a theme, else the style's own, so the item never goes blank.
// The style's icon is made only when it is used: it decodes an image for each of its sizes.
QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback)
{
    // An icon can be non-null and still offer no sizes, which would draw as nothing, so both cases
    // take the fallback.
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(name));
    if (themed.isNull() || themed.availableSizes().isEmpty())
        return QApplication::style()->standardIcon(fallback);
    return themed;
}

// What addItem and the constructor need for one tool bar item. The icon name is kept as a bare
// pointer until showIcons runs, long after this struct is gone, so it must be a string literal.
struct ToolItem {
    const char* objectName;
    const char* label;
    const char* toolTip;
    const char* icon;
    QStyle::StandardPixmap fallback;
};

// One menu entry: the attribute, cast to int, becomes the entry's tag, and the title is its text.
struct CopyEntry {
    CopyableAttribute attribute;
    const char* title;
};

// In the order the menu shows them, grouped as the pane groups the attributes.
constexpr CopyEntry copyEntries[] = {
    { CopyableAttribute::kindDescription, "Kind" },
    { CopyableAttribute::sizeInfo, "Size" },
    { CopyableAttribute::forkSizes, "Fork Sizes" },
    { CopyableAttribute::shortVersion, "Short Version" },
    { CopyableAttribute::longVersion, "Long Version" },
    { CopyableAttribute::createdDate, "Creation Date" },
    { CopyableAttribute::modifiedDate, "Modification Date" },
    { CopyableAttribute::accessedDate, "Last Opened Date" },
    { CopyableAttribute::backupDate, "Backup Date" },
    { CopyableAttribute::fileType, "Type Code" },
    { CopyableAttribute::creator, "Creator Code" },
    { CopyableAttribute::path, "Path" },
    { CopyableAttribute::hfsPath, "Path with Colons" },
    { CopyableAttribute::parent, "Enclosing Folder Path" },
    { CopyableAttribute::hfsParent, "Enclosing Folder Path with Colons" },
};

// True for the first attribute of each group after the first, where a separator goes in front. The
// 15 entries thus fall into groups of 3, 2, 4, 2 and 4. It names attributes, not positions, so
// reordering the table can move the breaks.
bool startsGroup(CopyableAttribute a)
{
    return a == CopyableAttribute::shortVersion || a == CopyableAttribute::createdDate
        || a == CopyableAttribute::fileType || a == CopyableAttribute::path;
}

LocalizableToolBarItem* addItem(QToolBar* bar, const ToolItem& spec)
{
    // The icon comes in showIcons(): the item's button is the same size without it.
    auto* item = new LocalizableToolBarItem(QIcon(), QString::fromUtf8(spec.label), bar);
    item->setObjectName(QString::fromLatin1(spec.objectName));
    item->setToolTip(QString::fromUtf8(spec.toolTip));
    item->awake();
    bar->addAction(item);
    // The tool bar makes the button when the action is added, so it can be looked up only after
    // addAction. Its name gets a suffix to differ from the item's: "openItem" has the button
    // "openItemButton".
    if (QWidget* button = bar->widgetForAction(item))
        button->setObjectName(item->objectName() + QStringLiteral("Button"));
    return item;
}

} // namespace

InfoWindowToolbarController::InfoWindowToolbarController(QToolBar* toolBar)
    : m_toolBar(toolBar)
{
    // The item is both sender and context, so the connection ends with it. The slots capture this
    // controller, which must therefore outlive the items; InfoWindow destroys its window first for
    // that reason.
    const auto on = [this](QAction* item, auto slot) { QObject::connect(item, &QAction::triggered, item, slot); };
    const auto add = [this](const ToolItem& spec) {
        LocalizableToolBarItem* item = addItem(m_toolBar, spec);
        m_icons.push_back({ item, spec.icon, static_cast<int>(spec.fallback) });
        return item;
    };

    on(add({ "revealItem", "Reveal", "Show the item in the file manager", "system-file-manager",
           QStyle::SP_DirOpenIcon }),
        [this] { performGlobal(GlobalCommands::reveal()); });
    on(add({ "openItem", "Open", "Open the item with its application", "document-open",
           QStyle::SP_DialogOpenButton }),
        [this] { performGlobal(GlobalCommands::open()); });
    on(add({ "finderInfoItem", "Properties", "Show the file manager's properties of the item",
           "document-properties", QStyle::SP_FileDialogInfoView }),
        [this] { performGlobal(GlobalCommands::finderInfo()); });
    m_toolBar->addSeparator();
    on(add({ "copyItem", "Copy To", "Copy the item into a folder", "edit-copy",
           QStyle::SP_DialogSaveButton }),
        [this] { performGlobal(GlobalCommands::copy()); });
    on(add({ "moveItem", "Move To", "Move the item into a folder", "go-jump", QStyle::SP_ArrowForward }),
        [this] { performGlobal(GlobalCommands::move()); });
    on(add({ "renameItem", "Rename", "Rename the item", "edit-rename",
           QStyle::SP_FileDialogContentsView }),
        [this] { renameItems(); });
    on(add({ "trashItem", "Trash", "Move the item to the Trash", "user-trash", QStyle::SP_TrashIcon }),
        [this] { performGlobal(GlobalCommands::trash()); });
    m_toolBar->addSeparator();
    // The empty command is only a placeholder: performGlobal builds the list command itself,
    // because the item to show is known only at the click.
    on(add({ "listItem", "List", "Show the item in a new List Window", "view-list-details",
           QStyle::SP_FileDialogListView }),
        [this] { performGlobal({}, true); });

    auto* copyAttribute = add({ "copyAttributeItem", "Copy Attribute",
        "Copy one attribute of the item as text", "edit-paste", QStyle::SP_FileDialogDetailedView });
    // QAction::setMenu does not take ownership, so the tool bar is made the menu's parent and
    // deletes it.
    m_copyMenu = new QMenu(m_toolBar);
    m_copyMenu->setObjectName(QStringLiteral("copyAttributeMenu"));
    for (const CopyEntry& entry : copyEntries) {
        if (startsGroup(entry.attribute))
            m_copyMenu->addSeparator();
        auto* menuItem = new LocalizableMenuItem(QString::fromUtf8(entry.title), m_copyMenu);
        const int tag = static_cast<int>(entry.attribute);
        menuItem->setProperty("tag", tag);
        menuItem->awake();
        // The tag is captured by value and turned back into an attribute at the click, the same
        // number that copyItem searches for.
        QObject::connect(menuItem, &QAction::triggered, menuItem, [this, tag] { this->copyAttribute(tag); });
        m_copyMenu->addAction(menuItem);
    }
    copyAttribute->setMenu(m_copyMenu);
    // With InstantPopup a press anywhere on the button opens the menu; this item has no triggered
    // slot of its own.
    if (auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(copyAttribute)))
        button->setPopupMode(QToolButton::InstantPopup);
}

InfoWindowToolbarController::~InfoWindowToolbarController() = default;

// Gives the queued items their icons and empties the queue, so a later showing of the window finds
// nothing left to do.
void InfoWindowToolbarController::showIcons()
{
    for (const PendingIcon& icon : m_icons)
        icon.item->setIcon(themeIcon(icon.name, static_cast<QStyle::StandardPixmap>(icon.fallback)));
    m_icons.clear();
}

void InfoWindowToolbarController::setStore(const std::shared_ptr<Store>& store)
{
    m_store = store;
}

// Once set, this receives the target store and the command in performGlobal instead of the store
// performing it. Renaming and attribute copying do not pass through it.
void InfoWindowToolbarController::setPerform(Perform perform)
{
    m_perform = std::move(perform);
}

QAction* InfoWindowToolbarController::copyItem(int tag) const
{
    // Separators are skipped because they carry no tag, and an unset property reads as 0, which
    // would match a search for tag 0.
    for (QAction* action : m_copyMenu->actions())
        if (!action->isSeparator() && action->property("tag").toInt() == tag)
            return action;
    return nullptr;
}

QAction* InfoWindowToolbarController::item(const char* objectName) const
{
    for (QAction* action : m_toolBar->actions())
        if (action->objectName() == QLatin1String(objectName))
            return action;
    return nullptr;
}

// Runs a command on the window's store, whose state names the shown item. With listDisplayed the
// passed command is replaced and the target becomes the application's store; the shown item is
// read from the window's state first, and with nothing shown the list gets no paths. The window's
// store must be alive in both cases.
void InfoWindowToolbarController::performGlobal(GlobalCommands command, bool listDisplayed)
{
    const auto store = m_store.lock();
    if (!store)
        return;
    std::shared_ptr<Store> on = store;
    if (listDisplayed) {
        // The list opens on the application's store, which selects nothing: it is handed the item.
        const PathPtr shown = stateAs<InfoWindowState>(*store->state()).displayedPath();
        command = GlobalCommands::list(shown ? GlobalCommands::Paths { { shown } } : GlobalCommands::Paths {});
        on = AppDelegate::shared() ? AppDelegate::shared()->store() : nullptr;
        if (!on)
            return;
    }
    if (m_perform)
        m_perform(on, std::move(command));
    else
        on->perform(std::move(command));
}

// A tag that matches no attribute is ignored, as is a click after the store has gone.
void InfoWindowToolbarController::copyAttribute(int tag)
{
    const auto attribute = copyableAttribute(tag);
    const auto store = m_store.lock();
    if (attribute && store)
        store->perform(CopyAttribute { *attribute });
}

void InfoWindowToolbarController::renameItems()
{
    if (const auto store = m_store.lock())
        store->perform(InfoWindow::RenameItems {});
}

// Adjusts only the six entries that depend on the item; the others stay as they were made. With
// nothing shown the menu keeps its last setting.
void InfoWindowToolbarController::refresh(const StoreState& state)
{
    const PathPtr path = stateAs<InfoWindowState>(state).displayedPath();
    if (!path)
        return;
    const auto enable = [this](CopyableAttribute a, bool on) {
        if (QAction* menuItem = copyItem(static_cast<int>(a)))
            menuItem->setEnabled(on);
    };
    // Null here switches all six off. A readable file without a resource fork keeps fork sizes,
    // type and creator, loses both versions, and has a backup date only if one is recorded.
    const auto finder = path->fileSystem()->isDirectory(*path) ? nullptr : path->fileSystem()->finderAttributes(*path);
    // A folder has none of these; neither has an item whose attributes cannot be read (removed while shown).
    const auto fork = finder ? finder->resourceFork() : nullptr;
    const bool hasVersion = fork && !fork->resources(QStringLiteral("vers")).empty();
    enable(CopyableAttribute::shortVersion, hasVersion);
    enable(CopyableAttribute::longVersion, hasVersion);
    enable(CopyableAttribute::forkSizes, finder != nullptr);
    enable(CopyableAttribute::backupDate, finder && finder->lastBackupDate());
    enable(CopyableAttribute::fileType, finder != nullptr);
    enable(CopyableAttribute::creator, finder != nullptr);
}

} // namespace quorvel
