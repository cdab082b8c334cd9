/*
 * Lays out a small window with the menu bar, the icon and a hint, and ties it to the application's
 * life: closing it quits, while its keeper shows or hides it at each refresh, judging by the
 * active windows in the global state.
 */
#include "main_menu/MenuWindow.h"

#include "app/AppDelegate.h"
#include "main_menu/MainMenu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

namespace quorvel {

MenuWindow::MenuWindow()
{
    setWindowTitle(QStringLiteral("Quorvel"));
    MainMenu::populate(menuBar(), this);

    auto* body = new QWidget(this);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(24, 20, 24, 20);
    row->setSpacing(16);
    auto* icon = new QLabel(body);
    icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout();
    auto* name = new QLabel(QStringLiteral("Quorvel"), body);
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    name->setFont(big);
    auto* hint = new QLabel(QCoreApplication::translate(
                                "Localizable", "Open files and folders with Quorvel to see and change their attributes."),
                            body);
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    texts->addWidget(name);
    texts->addWidget(hint);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    setCentralWidget(body);
    resize(440, 150);
}

void MenuWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    // An explicit quit is needed because main() turns off quitting on the last closed window.
    // Hiding through setVisible sends no close event, so the keeper can hide this window without
    // ending the application.
    QCoreApplication::quit();
}

void MenuWindowKeeper::refresh(const StoreState& state)
{
    const auto& global = stateAs<AppDelegate::GlobalState>(state);
    m_window->setVisible(global.activeWindows.empty());
}

} // namespace quorvel
