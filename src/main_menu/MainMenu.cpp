/*
 * Lays out a window's menu bar from one static table whose rows give the menu, the title, the
 * shortcut and the function to run. populate walks the rows in order and opens a new menu when the
 * translated menu title differs from the row before, so the rows of one menu must stand together.
 * Commands for the application go through the shared AppDelegate and do nothing while there is
 * none. Menus registered with MenuExtensions follow the table's own.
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

// The texts are string literals kept untranslated, so that the table can be static; they are
// looked up when a bar is filled.
struct MenuEntry {
    const char* menu;
    /// None for a separator.
    const char* title;
    QKeySequence::StandardKey standard;
    /// The keys where the platform binds none to `standard` (Linux has no Preferences binding).
    const char* keys;
    std::function<void(QWidget*)> run;
};

// The delegate is looked up when the command runs, so the table holds no pointer to it.
void onDelegate(void (AppDelegate::*action)())
{
    if (auto* app = AppDelegate::shared())
        (app->*action)();
}

// Linux has no application menu: Preferences is under Edit and Quit under File, as desktops
// place them.
const MenuEntry kEntries[] = {
    {QT_TRANSLATE_NOOP("MainMenu", "File"), QT_TRANSLATE_NOOP("MainMenu", "New List Window"), QKeySequence::New,
     "Ctrl+N", [](QWidget*) {
         if (auto* app = AppDelegate::shared())
             app->store()->perform(MenuCommand::list());
     }},
    {QT_TRANSLATE_NOOP("MainMenu", "File"), QT_TRANSLATE_NOOP("MainMenu", "Get Info…"), QKeySequence::UnknownKey,
     "Ctrl+I", [](QWidget*) { onDelegate(&AppDelegate::showFileInfo); }},
    {QT_TRANSLATE_NOOP("MainMenu", "File"), QT_TRANSLATE_NOOP("MainMenu", "Show Properties in File Manager…"),
     QKeySequence::UnknownKey, nullptr, [](QWidget*) { onDelegate(&AppDelegate::showFinderInfo); }},
    {QT_TRANSLATE_NOOP("MainMenu", "File"), nullptr, QKeySequence::UnknownKey, nullptr, {}},
    {QT_TRANSLATE_NOOP("MainMenu", "File"), QT_TRANSLATE_NOOP("MainMenu", "Close Window"), QKeySequence::UnknownKey,
     "Ctrl+W", [](QWidget* w) { if (w) w->window()->close(); }},
    {QT_TRANSLATE_NOOP("MainMenu", "File"), nullptr, QKeySequence::UnknownKey, nullptr, {}},
    {QT_TRANSLATE_NOOP("MainMenu", "File"), QT_TRANSLATE_NOOP("MainMenu", "Quit Quorvel"), QKeySequence::Quit,
     "Ctrl+Q", [](QWidget*) { QApplication::quit(); }},
    {QT_TRANSLATE_NOOP("MainMenu", "Edit"), QT_TRANSLATE_NOOP("MainMenu", "Preferences…"), QKeySequence::Preferences,
     "Ctrl+,", [](QWidget*) { onDelegate(&AppDelegate::showPreferences); }},
    {QT_TRANSLATE_NOOP("MainMenu", "Find"), QT_TRANSLATE_NOOP("MainMenu", "Find…"), QKeySequence::Find,
     "Ctrl+F", [](QWidget*) { onDelegate(&AppDelegate::openOrFocusOnFindWindow); }},
};

// The platform's main binding only: a window's own keys may take the others (a List Window's Ctrl+W).
QKeySequence shortcutOf(const MenuEntry& entry)
{
    // New takes the platform's binding and falls back to "Ctrl+N"; an entry with UnknownKey goes
    // straight to `keys`, and null keys mean no shortcut.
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
        // Compares with the previous row alone: a File row placed after the Edit rows would open a
        // second File menu.
        if (!current || currentTitle != menuTitle) {
            current = bar->addMenu(menuTitle);
            currentTitle = menuTitle;
        }
        if (!entry.title) {
            current->addSeparator();
            continue;
        }
        // Titles may hold "…", which Latin-1 lacks, hence UTF-8 here.
        auto* action = new LocalizableMenuItem(QString::fromUtf8(entry.title), current);
        action->setTable(QStringLiteral("MainMenu"));
        action->awake();
        action->setShortcut(shortcutOf(entry));
        current->addAction(action);
        // The window is the connection's context, so the connection ends with it and `run` is not
        // called with a destroyed window.
        QObject::connect(action, &QAction::triggered, window, [run = entry.run, window] { run(window); });
    }
    MenuExtensions::populate(bar, window);
}

} // namespace quorvel
