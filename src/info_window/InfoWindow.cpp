#include "info_window/InfoWindow.h"

#include "app/AppDelegate.h"
#include "app/ApplicationEvents.h"
#include "controls/FormLocalization.h"
#include "dispatch/Dispatch.h"
#include "info_window/BasicInfoController.h"
#include "info_window/ButtonBarController.h"
#include "info_window/FinderAttributesController.h"
#include "info_window/FlagAttributesController.h"
#include "info_window/InfoWindowEvent.h"
#include "info_window/InfoWindowState.h"
#include "info_window/InfoWindowToolbarController.h"
#include "info_window/PermissionsController.h"
#include "log/AppLog.h"
#include "main_menu/MainMenu.h"

#include "ui_FileInfoWindow.h"

#include "platform/ui/ClosingMainWindow.h"

#include <QCloseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

#include <functional>

namespace quorvel {

namespace {

// What a window manager's title bar and borders take beside the window itself.
constexpr int kWindowFrameAllowance = 40;

// The panes scroll above a button row that stays: the window opens as tall as its panes where the
// screen has the room, else as tall as the screen, and never narrower than the panes.
void fitToScreen(QMainWindow& window, QScrollArea& panes)
{
    const QWidget& content = *panes.widget();
    panes.setMinimumWidth(content.minimumSizeHint().width() + panes.verticalScrollBar()->sizeHint().width());
    const int around = window.sizeHint().height() - panes.sizeHint().height();
    int height = around + content.sizeHint().height();
    if (const QScreen* screen = window.screen())
        height = std::min(height, screen->availableGeometry().height() - kWindowFrameAllowance);
    window.resize(std::max(window.sizeHint().width(), 520), height);
}

} // namespace

std::shared_ptr<InfoWindow> InfoWindow::create()
{
    // The constructor is private, so make_shared cannot reach it. The object must be held by a
    // shared_ptr, because loading and closing call weak_from_this() and shared_from_this().
    return std::shared_ptr<InfoWindow>(new InfoWindow());
}

InfoWindow::InfoWindow()
    : m_core(Store::create(std::make_shared<const InfoWindowState>()))
{
}

InfoWindow::~InfoWindow()
{
    // Null when the form was never loaded, as for a controller made and dropped without being
    // shown.
    if (m_basic)
        m_basic->stopSizeCalculation();
    m_window.reset(); // the widgets go before the controllers that point into them
}

QWidget* InfoWindow::window() const
{
    return m_window.get();
}

Ui::FileInfoWindow& InfoWindow::ui()
{
    if (!m_window)
        loadWindow();
    return *m_ui;
}

void InfoWindow::showWindow()
{
    if (!m_window)
        loadWindow();
    m_window->show();
    m_toolbar->showIcons(); // while the display maps the window
    m_window->raise();
    m_window->activateWindow();
}

void InfoWindow::loadWindow()
{
    m_window = std::make_unique<ClosingMainWindow>([weak = weak_from_this()] {
        if (const auto self = std::static_pointer_cast<InfoWindow>(weak.lock()))
            self->windowWillClose();
    });
    m_ui = std::make_unique<Ui::FileInfoWindow>();
    m_ui->setupUi(m_window.get());
    localizeLoadedForm(m_window.get());
    MainMenu::populate(m_ui->menuBar, m_window.get());
    m_basic = std::make_shared<BasicInfoController>(*m_ui);
    m_buttons = std::make_shared<ButtonBarController>(*m_ui);
    m_flags = std::make_shared<FlagAttributesController>(*m_ui);
    m_finder = std::make_shared<FinderAttributesController>(*m_ui);
    m_toolbar = std::make_shared<InfoWindowToolbarController>(m_ui->toolBar);
    m_permissions = std::make_shared<PermissionsController>(*m_ui);
    QObject::connect(m_ui->cancelButton, &QPushButton::clicked, m_window.get(), &QWidget::close);
    trackActivation(m_window.get());
    windowDidLoad();
    fitToScreen(*m_window, *m_ui->panesScrollArea);
}

void InfoWindow::windowDidLoad()
{
    APPLOG_TRACE();
    AppDelegate::shared()->store()->fire(ApplicationEvents::windowOpened(shared_from_this()));
    // Fired ahead of the subscriptions below. Each controller gets its store before it is
    // subscribed, so a refresh never finds it without one.
    m_core->fire(InfoWindowEvent { WindowLoaded { m_window.get() } });

    m_basic->setWindow(m_window.get());
    m_basic->setStore(m_core);
    m_core->subscribe(m_basic);

    m_buttons->setStore(m_core);
    // The apply reads the state at once: a name still being typed is recorded first.
    m_buttons->setCommitPendingEdits([basic = std::weak_ptr<BasicInfoController>(m_basic)] {
        if (const auto b = basic.lock())
            b->commitNameEdit();
    });
    m_core->subscribe(m_buttons);

    m_flags->setStore(m_core);
    m_core->subscribe(m_flags);
    m_finder->setStore(m_core);
    m_core->subscribe(m_finder);
    m_toolbar->setStore(m_core);
    m_core->subscribe(m_toolbar);
    m_permissions->setStore(m_core);
    m_permissions->windowDidLoad();
    m_core->subscribe(m_permissions);
}

void InfoWindow::windowWillClose()
{
    if (m_closed)
        return;
    m_closed = true;
    m_basic->stopSizeCalculation();
    // Firing windowClosed can drop the last other reference, so this one keeps the object alive
    // for the rest of the method.
    const auto self = shared_from_this();
    AppDelegate::shared()->store()->fire(ApplicationEvents::windowClosed(self));
    // The global state has let go; the last hold is released after this close event has returned,
    // so the window is not destroyed inside its own event handler.
    onMainThread([self] {});
}

} // namespace quorvel
