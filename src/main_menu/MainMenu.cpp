#include "main_menu/MainMenu.h"

#include "app/AppDelegate.h"
#include "app/GlobalCommands.h"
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
    const char* title;
    QKeySequence::StandardKey shortcut;
    std::function<void(QWidget*)> run;
};

// Items join this table as the windows they open are built.
const MenuEntry kEntries[] = {
    {"File", "New List Window", QKeySequence::New, [](QWidget*) {
         if (auto* app = AppDelegate::shared())
             app->store()->perform(GlobalCommands::list(std::vector<PathPtr>()));
     }},
    {"File", "Find…", QKeySequence::Find, [](QWidget*) {
         if (auto* app = AppDelegate::shared())
             app->store()->perform(GlobalCommands::showSearch());
     }},
    {"File", "Close Window", QKeySequence::Close, [](QWidget* w) { if (w) w->window()->close(); }},
    {"File", "Quit Quorvel", QKeySequence::Quit, [](QWidget*) { QApplication::quit(); }},
};

} // namespace

void MainMenu::populate(QMenuBar* bar, QWidget* window)
{
    QMenu* current = nullptr;
    QString currentTitle;
    for (const auto& entry : kEntries) {
        const QString menuTitle = localized(QString::fromLatin1(entry.menu), QStringLiteral("MainMenu"));
        if (!current || currentTitle != menuTitle) {
            current = bar->addMenu(menuTitle);
            currentTitle = menuTitle;
        }
        auto* action = new LocalizableMenuItem(QString::fromUtf8(entry.title), current);
        action->setTable(QStringLiteral("MainMenu"));
        action->awake();
        action->setShortcut(QKeySequence(entry.shortcut));
        current->addAction(action);
        QObject::connect(action, &QAction::triggered, window, [run = entry.run, window] { run(window); });
    }
    MenuExtensions::populate(bar, window);
}

} // namespace quorvel
