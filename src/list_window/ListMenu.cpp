/*
 * Builds a window's List menu with its places menu and turns clicks into commands. populate()
 * wires the items; opening the places menu runs rebuild(), which makes actions from the peekfold
 * model through item(), and itemSelected() later reads back what such an action stands for. Slow
 * lookups run in the background, so a submenu may be gone when its entries arrive, and a click
 * finds its List Window afresh through the application's global state. The one thing kept between
 * calls is the replaceable source of inputs.
 */
#include "list_window/ListMenu.h"

#include "app/AppDelegate.h"
#include "app/GlobalCommands.h"
#include "dispatch/Dispatch.h"
#include "list_window/ListWindow.h"
#include "log/AppLog.h"
#include "platform/StringTables.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>

#include <vector>

namespace quorvel {

namespace {

const QString mainMenuTable = QStringLiteral("MainMenu");
constexpr const char* openListKey = QT_TR_NOOP("Open List…");

// What a Peekfold item stands for, kept on its action.
struct PeekfoldTarget {
    // itemSelected copies this out of the action and hands it to peekfold::pathsOf off the GUI
    // thread.
    peekfold::Represented represented;
};

} // namespace

} // namespace quorvel

// The macro has to stand at global scope and before the first QVariant use of the type, so the
// namespace closes and opens again around it.
Q_DECLARE_METATYPE(quorvel::PeekfoldTarget)

namespace quorvel {

namespace {

QIcon themed(const char* name, QStyle::StandardPixmap fallback)
{
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
    return icon.isNull() ? QApplication::style()->standardIcon(fallback) : icon;
}

QIcon imageFor(peekfold::Image image)
{
    QIcon icon;
    switch (image) {
    case peekfold::Image::none: return {};
    case peekfold::Image::folder: icon = themed("folder", QStyle::SP_DirIcon); break;
    case peekfold::Image::trash: icon = themed("user-trash-full", QStyle::SP_TrashIcon); break;
    case peekfold::Image::home: icon = themed("user-home", QStyle::SP_DirHomeIcon); break;
    case peekfold::Image::fixedVolume: icon = themed("drive-harddisk", QStyle::SP_DriveHDIcon); break;
    case peekfold::Image::removableVolume: icon = themed("drive-removable-media", QStyle::SP_DriveFDIcon); break;
    case peekfold::Image::networkVolume: icon = themed("folder-remote", QStyle::SP_DriveNetIcon); break;
    }
    // Rendering to a pixmap leaves the icon with this one size, whatever sizes the theme offers.
    return QIcon(icon.pixmap(ListMenu::menuIconSize, ListMenu::menuIconSize));
}

} // namespace

// The action is made but not added; the caller places it. As a child of the menu it is deleted by
// the menu's clear(), which rebuild relies on.
QAction* ListMenu::item(const peekfold::Item& item, QMenu* menu)
{
    const QString title = item.localizable ? localized(item.title) : item.title;
    auto* action = new QAction(imageFor(item.image), title, menu);
    action->setData(QVariant::fromValue(PeekfoldTarget{item.represented}));
    // The action is the sender, so the connection ends with it and the captured pointer cannot
    // outlive it.
    QObject::connect(action, &QAction::triggered, menu, [action] { ListMenu::itemSelected(action); });
    return action;
}

namespace {

// The home folder's subfolders are listed off the GUI thread: the home folder may itself be on a
// network mount. The submenu fills when they come, if it is still there.
void fillLater(QMenu* submenu, std::function<std::vector<peekfold::Item>()> list)
{
    auto* waiting = submenu->addAction(localized(QStringLiteral("Loading…")));
    waiting->setEnabled(false);
    // Both pointers turn null by themselves if rebuild deletes the submenu while the list is still
    // being gathered.
    QPointer<QMenu> target(submenu);
    QPointer<QAction> placeholder(waiting);
    inBackground([target, placeholder, list = std::move(list)] {
        // Shared, so that handing the result to the main thread copies a pointer and not the whole
        // list.
        auto items = std::make_shared<std::vector<peekfold::Item>>(list());
        onMainThread([target, placeholder, items] {
            if (!target)
                return;
            delete placeholder.data();
            for (const auto& item : *items)
                target->addAction(ListMenu::item(item, target));
        });
    });
}

// A menu bar's menu by its (localised) title; none when it has none.
QAction* menuTitled(QMenuBar* bar, const QString& title)
{
    // Entries without a menu are passed over, and the text must equal the localised title exactly.
    for (QAction* action : bar->actions()) {
        if (action->menu() && action->text() == title)
            return action;
    }
    return nullptr;
}

} // namespace

// Returned by reference: assigning to it changes what the next rebuild uses.
std::function<peekfold::Inputs()>& ListMenu::inputs()
{
    static std::function<peekfold::Inputs()> source = [] { return peekfold::Inputs::current(); };
    return source;
}

void ListMenu::rebuild(QMenu* menu)
{
    APPLOG_DEBUG("recalculating Peekfold™ menu");
    // clear() deletes the actions but not the submenus they open, which the menu owns.
    std::vector<QMenu*> submenus;
    // The submenus are collected before clear(), which takes away the actions that lead to them.
    // Those with another parent are left to their owner.
    for (QAction* action : menu->actions()) {
        if (QMenu* submenu = action->menu(); submenu && submenu->parent() == menu)
            submenus.push_back(submenu);
    }
    menu->clear();
    for (QMenu* submenu : submenus)
        delete submenu;
    // The first call fetches the source, the second runs it.
    const peekfold::Menu model = peekfold::build(inputs()());
    for (const QString& warning : model.warnings)
        APPLOG_WARNING("{}", warning.toStdString());
    for (const auto& item : model.items) {
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = ListMenu::item(item, menu);
        if (item.submenu) {
            auto* submenu = new QMenu(action->text(), menu);
            // A submenu's own title opens it in Qt; its first entry stands for the folder itself.
            QAction* self = ListMenu::item(item, submenu);
            self->setIcon(QIcon());
            submenu->addAction(self);
            submenu->addSeparator();
            action->setMenu(submenu);
            // The entries come later and land below the separator, so the folder's own entry stays
            // first.
            fillLater(submenu, item.submenu);
        }
        menu->addAction(action);
    }
}

void ListMenu::itemSelected(QAction* item)
{
    if (!item)
        return;
    // Title and target are copied here, because a rebuild may delete the action before the
    // background task runs.
    const QString title = item->text();
    const PeekfoldTarget target = item->data().value<PeekfoldTarget>();
    inBackground([title, target] {
        const auto paths = peekfold::pathsOf(target.represented);
        if (!paths) {
            APPLOG_WARNING("peek fold item had no represented object. title={}", title.toStdString());
            AppDelegate::sendUsageEvent(QStringLiteral("Peekfold Item with no paths"), {{QStringLiteral("title"), title}});
            return;
        }
        if (auto* app = AppDelegate::shared())
            app->store()->perform(GlobalCommands::list(*paths));
    });
}

std::shared_ptr<ListWindow> ListMenu::listWindowOf(QWidget* window)
{
    auto* app = AppDelegate::shared();
    if (!window || !app)
        return {};
    // Any widget inside a window will do, since the search compares top-level windows. A
    // controller whose window is not loaded has a null one and does not match.
    QWidget* top = window->window();
    const auto state = app->store()->state();
    const auto* global = dynamic_cast<const AppDelegate::GlobalState*>(state.get());
    if (!global)
        return {};
    for (const auto& controller : global->activeWindows) {
        auto list = std::dynamic_pointer_cast<ListWindow>(controller);
        if (list && list->window() == top)
            return list;
    }
    return {};
}

void ListMenu::validate(QMenu* listMenu, QWidget* window)
{
    const bool listWindowIsKey = listWindowOf(window) != nullptr;
    // Must be localised exactly as in populate, without the MainMenu table, or the comparison
    // below misses the item.
    const QString openList = localized(QString::fromUtf8(openListKey));
    const auto actions = listMenu->actions();
    // The index counts separators too. As populate builds the menu, 0 to 2 are New List, Open
    // List… and Places, 3 is the separator, and 4 and 5, the add and remove items, need a List
    // Window. An item inserted above them shifts this limit.
    for (int index = 0; index < actions.size(); ++index) {
        QAction* item = actions[index];
        if (item->isSeparator())
            continue;
        APPLOG_DEBUG("validating item [{}] from menu [{}]", item->text().toStdString(), listMenu->objectName().toStdString());
        if (listMenu->objectName() == QLatin1String(peekfoldIdentifier))
            item->setEnabled(true);
        else if (item->text() == openList)
            item->setEnabled(false);
        else if (index <= 3)
            item->setEnabled(true);
        else
            item->setEnabled(listWindowIsKey);
    }
}

QMenu* ListMenu::populate(QMenuBar* bar, QWidget* window)
{
    if (!bar)
        return nullptr;
    auto* menu = new QMenu(localized(QStringLiteral("List"), mainMenuTable), bar);
    // Turns null if the window goes first; listWindowOf then finds nothing and the click does
    // nothing.
    QPointer<QWidget> owner(window);

    auto* newList = menu->addAction(localized(QStringLiteral("New List"), mainMenuTable));
    QObject::connect(newList, &QAction::triggered, menu, [] {
        if (auto* app = AppDelegate::shared())
            app->store()->perform(GlobalCommands::list(std::vector<PathPtr>()));
    });
    menu->addAction(localized(QString::fromUtf8(openListKey)))->setEnabled(false);

    auto* places = new QMenu(localized(QStringLiteral("Places"), mainMenuTable), menu);
    places->setObjectName(QString::fromLatin1(peekfoldIdentifier));
    // Filled on opening, so it shows the volumes and folders of that moment and costs nothing
    // until then.
    QObject::connect(places, &QMenu::aboutToShow, places, [places] { rebuild(places); });
    menu->addMenu(places);
    menu->addSeparator();

    auto* add = menu->addAction(localized(QStringLiteral("Add to List…"), mainMenuTable));
    QObject::connect(add, &QAction::triggered, menu, [owner] {
        if (auto list = listWindowOf(owner))
            list->core()->perform(ListWindow::SelectItemsToAdd{});
    });
    auto* remove = menu->addAction(localized(QStringLiteral("Remove from List"), mainMenuTable));
    QObject::connect(remove, &QAction::triggered, menu, [owner] {
        if (auto list = listWindowOf(owner))
            list->core()->perform(ListWindow::RemoveSelectedItems{false});
    });
    // Checked again at each opening: a List Window that was not yet among the active windows when
    // its bar was filled is found by then.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, owner] { validate(menu, owner); });
    validate(menu, window);

    // Before the Window and Help menus, as desktops order them.
    QAction* before = menuTitled(bar, localized(QStringLiteral("Window"), mainMenuTable));
    if (!before)
        before = menuTitled(bar, localized(QStringLiteral("Help"), mainMenuTable));
    if (before)
        bar->insertMenu(before, menu);
    else
        bar->addMenu(menu);
    return menu;
}

} // namespace quorvel
