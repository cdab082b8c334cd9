/*
 * Builds the small window with the menu bar, and shows or hides it as windows open and close in
 * the global state. refresh notes whether any window is active, and holds the menu window back
 * while a launch window is awaited. The wait ends with the first active window or with the
 * patience timer.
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
    // main() turns off Qt's quitting on the last closed window, so the quit is asked for here.
    QCoreApplication::quit();
}

MenuWindowKeeper::MenuWindowKeeper(bool windowExpected, std::chrono::milliseconds patience)
    : m_waiting(windowExpected)
{
    m_patience.setSingleShot(true);
    QObject::connect(&m_patience, &QTimer::timeout, [this] {
        // m_noWindows starts as true, so the window appears even if no refresh has come by then.
        m_waiting = false;
        show(m_noWindows);
    });
    if (m_waiting)
        m_patience.start(patience);
}

MenuWindowKeeper::~MenuWindowKeeper() = default;

void MenuWindowKeeper::refresh(const StoreState& state)
{
    m_noWindows = stateAs<AppDelegate::GlobalState>(state).activeWindows.empty();
    if (!m_noWindows) {
        // Nothing sets m_waiting again: from here on the menu window follows the state directly.
        m_waiting = false;
        m_patience.stop();
    }
    if (!m_waiting)
        show(m_noWindows);
}

void MenuWindowKeeper::show(bool visible)
{
    // A request to hide must not build the window.
    if (!visible && !m_window)
        return;
    if (!m_window)
        m_window = std::make_unique<MenuWindow>();
    m_window->setVisible(visible);
}

} // namespace quorvel
