/*
 * Builds a window's menu bar by walking a static table in order: each row names its menu, title,
 * shortcut and the function to run, and a change of menu name starts a new menu. Rows that act on
 * the application look up the shared AppDelegate when the action fires, not when the bar is built.
 * Menus registered with MenuExtensions follow on the same bar.
 */
#include "main_menu/MainMenu.h"

#include "app/AppDelegate.h"
#include "app/MenuCommand.h"
#include "controls/LocalizableMenuItem.h"
#include "main_menu/MenuExtensions.h"
#include "platform/StringTables.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace quorvel {

namespace {

struct MenuEntry {
    const char* menu;
    /// None for a separator.
    const char* title;
    // UnknownKey means the row has no standard binding, and shortcutOf goes straight to `keys`.
    QKeySequence::StandardKey standard;
    /// The keys where the platform binds none to `standard` (Linux has no Preferences binding).
    const char* keys;
    // Receives the window the bar was built for. Empty in a separator row, which populate leaves
    // before it connects anything.
    std::function<void(QWidget*)> run;
};

void onDelegate(void (AppDelegate::*action)())
{
    if (auto* app = AppDelegate::shared())
        (app->*action)();
}

// Linux has no application menu: Preferences is under Edit and Quit under File, as desktops
// place them.
const MenuEntry kEntries[] = {
    {"File", "New List Window", QKeySequence::New, "Ctrl+N", [](QWidget*) {
         if (auto* app = AppDelegate::shared())
             app->store()->perform(MenuCommand::list());
     }},
    {"File", "Get Info…", QKeySequence::UnknownKey, "Ctrl+I", [](QWidget*) { onDelegate(&AppDelegate::showFileInfo); }},
    {"File", "Show Properties in File Manager…", QKeySequence::UnknownKey, nullptr,
     [](QWidget*) { onDelegate(&AppDelegate::showFinderInfo); }},
    {"File", nullptr, QKeySequence::UnknownKey, nullptr, {}},
    {"File", "Close Window", QKeySequence::UnknownKey, "Ctrl+W", [](QWidget* w) { if (w) w->window()->close(); }},
    {"File", nullptr, QKeySequence::UnknownKey, nullptr, {}},
    {"File", "Quit Quorvel", QKeySequence::Quit, "Ctrl+Q", [](QWidget*) { QApplication::quit(); }},
    {"Edit", "Preferences…", QKeySequence::Preferences, "Ctrl+,", [](QWidget*) { onDelegate(&AppDelegate::showPreferences); }},
    {"Find", "Find…", QKeySequence::Find, "Ctrl+F", [](QWidget*) { onDelegate(&AppDelegate::openOrFocusOnFindWindow); }},
};

// The platform's main binding only: a window's own keys may take the others (a List Window's Ctrl+W).
QKeySequence shortcutOf(const MenuEntry& entry)
{
    if (entry.standard != QKeySequence::UnknownKey) {
        if (const QKeySequence standard(entry.standard); !standard.isEmpty())
            return standard;
    }
    return entry.keys ? QKeySequence(QString::fromLatin1(entry.keys), QKeySequence::PortableText) : QKeySequence();
}

} // namespace

void MainMenu::populate(QMenuBar* bar, QWidget* window)
{
    QMenu* current = nullptr;
    QString currentTitle;
    for (const auto& entry : kEntries) {
        const QString menuTitle = localized(QString::fromLatin1(entry.menu), QStringLiteral("MainMenu"));
        // Rows of one menu must stand together in the table: just the latest menu is remembered,
        // so a File row placed after Edit would open a second File menu.
        if (!current || currentTitle != menuTitle) {
            current = bar->addMenu(menuTitle);
            currentTitle = menuTitle;
        }
        if (!entry.title) {
            current->addSeparator();
            continue;
        }
        // Titles are read as UTF-8 because some end in "…", which Latin-1 cannot hold.
        auto* action = new LocalizableMenuItem(QString::fromUtf8(entry.title), current);
        action->setTable(QStringLiteral("MainMenu"));
        action->awake();
        action->setShortcut(shortcutOf(entry));
        current->addAction(action);
        // The window is the connection's context object, so Qt drops the connection when the
        // window is destroyed and `run` is not called with a dangling pointer.
        QObject::connect(action, &QAction::triggered, window, [run = entry.run, window] { run(window); });
    }
    MenuExtensions::populate(bar, window);
}

} // namespace quorvel
