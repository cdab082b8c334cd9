/*
 * Builds the window on its first showing, fills two pop-ups from QSettings and passes the choices
 * on to be stored when Save is clicked. loadWindow must set up, localise and separate the items
 * before windowDidLoad fills them, because the index tables count the separator. Each item carries
 * its action's stored name as item data, which links the pop-up to its settings key in both
 * directions. The controller must be held by a shared_ptr, since it hands itself to the global
 * store on opening and closing.
 */
#include "preferences_window/PreferencesController.h"

#include "app/AppDelegate.h"
#include "app/ApplicationEvents.h"
#include "app/PreferenceActions.h"
#include "controls/FormLocalization.h"
#include "dispatch/Dispatch.h"
#include "log/AppLog.h"
#include "main_menu/MainMenu.h"
#include "platform/StringTables.h"
#include "platform/ui/ClosingMainWindow.h"
#include "platform/ui/Alerts.h"

#include "ui_PreferencesController.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QSettings>

#include <functional>
#include <optional>

namespace quorvel {

namespace {

// Where each action stands in its pop-up; the positions between are separators.
constexpr int kStartupItems[] = {0, 2, 3};
// Paired by index with the item table above. The form's three actions sit at 0, 1 and 2; the
// separator put in at 1 moves newList to 2 and find to 3.
constexpr StartupAction kStartupActions[] = {StartupAction::none, StartupAction::newList, StartupAction::find};
constexpr int kStartupSeparator = 1;
constexpr int kDropItems[] = {0, 1, 3};
constexpr DropAction kDropActions[] = {DropAction::info, DropAction::list, DropAction::rename};
constexpr int kDropSeparator = 2;

// The form lists only the actions; the gap becomes a separator item, which cannot be chosen.
void insertSeparator(QComboBox* popup, int at)
{
    // Qt marks a separator through the accessible description, so a second call at the same place
    // adds nothing. Inserting at count() appends; a shorter pop-up is left alone.
    if (popup && popup->count() >= at && !popup->itemData(at, Qt::AccessibleDescriptionRole).toString().contains(
                                              QLatin1String("separator")))
        popup->insertSeparator(at);
}

void localizeItems(QComboBox* popup)
{
    for (int i = 0; popup && i < popup->count(); ++i)
        if (!popup->itemText(i).isEmpty())
            popup->setItemText(i, localized(popup->itemText(i)));
}

// Gives each action's item its raw value, then selects the item of the stored value (item 0 for
// a missing or unknown one). An item that is not there is skipped.
template <class Action, size_t N>
void fill(QComboBox* popup, const int (&items)[N], const Action (&actions)[N], const QString& stored)
{
    if (!popup)
        return;
    int selected = 0;
    for (size_t i = 0; i < N; ++i) {
        if (items[i] >= popup->count())
            continue;
        const QString raw = nameOf(actions[i]);
        popup->setItemData(items[i], raw);
        // With the name of StartupAction::find stored, i = 2 matches and item 3 is selected; an
        // unknown name matches nothing and leaves 0.
        if (raw == stored)
            selected = items[i];
    }
    popup->setCurrentIndex(popup->count() > 0 ? selected : -1);
}

template <class Action>
std::optional<Action> chosen(const QComboBox* popup, Action (*from)(const QString&))
{
    if (!popup)
        return std::nullopt;
    const QString raw = popup->currentData().toString();
    if (raw.isEmpty())
        return std::nullopt; // a separator or an item without an action: the key stays as it is
    const Action action = from(raw);
    // A round trip: a name that `from` turns into some other action does not match and is not
    // saved.
    if (nameOf(action) != raw)
        return std::nullopt;
    return action;
}

} // namespace

std::shared_ptr<PreferencesController> PreferencesController::create()
{
    return std::shared_ptr<PreferencesController>(new PreferencesController());
}

PreferencesController::~PreferencesController()
{
    // Takes the window and its widgets down while the other members still exist, so the QPointers
    // are cleared and the button connections end before those members go.
    m_window.reset();
}

QWidget* PreferencesController::window() const
{
    return m_window.get();
}

void PreferencesController::showWindow()
{
    loadWindow();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void PreferencesController::loadWindow()
{
    if (m_window)
        return;
    // The controller owns the window, so a strong capture would form a cycle keeping both alive.
    // Once the controller is being destroyed, lock() gives null and nothing is called.
    m_window = std::make_unique<ClosingMainWindow>([weak = weak_from_this()] {
        if (const auto self = std::static_pointer_cast<PreferencesController>(weak.lock()))
            self->windowWillClose();
    });
    m_ui = std::make_unique<Ui::PreferencesController>();
    m_ui->setupUi(m_window.get());
    localizeLoadedForm(m_window.get());
    MainMenu::populate(m_ui->menuBar, m_window.get());
    m_startupActionPopup = m_ui->startupActionPopup;
    m_dropActionPopup = m_ui->dropActionPopup;
    localizeItems(m_startupActionPopup);
    localizeItems(m_dropActionPopup);
    insertSeparator(m_startupActionPopup, kStartupSeparator);
    insertSeparator(m_dropActionPopup, kDropSeparator);
    // A plain `this` is enough here: the window is the connection's context and does not outlive
    // the controller.
    QObject::connect(m_ui->saveButton, &QPushButton::clicked, m_window.get(), [this] { saveChanges(); });
    QObject::connect(m_ui->useDefaultsButton, &QPushButton::clicked, m_window.get(), [this] { useDefaults(); });
    trackActivation(m_window.get());
    windowDidLoad();
    // At least 460 wide: a hint of 400 by 200 gives 460 by 200, one of 500 by 200 stays.
    m_window->resize(m_window->sizeHint().expandedTo(QSize(460, 0)));
}

void PreferencesController::windowDidLoad()
{
    m_window->setWindowTitle(QCoreApplication::translate("Localizable", "Preferences"));
    if (auto* app = AppDelegate::shared())
        app->store()->fire(ApplicationEvents::windowOpened(shared_from_this()));
    const QSettings settings;
    fill(m_startupActionPopup.data(), kStartupItems, kStartupActions,
         settings.value(QLatin1String(PreferenceKeys::startupAction)).toString());
    fill(m_dropActionPopup.data(), kDropItems, kDropActions,
         settings.value(QLatin1String(PreferenceKeys::dropAction)).toString());
}

void PreferencesController::saveChanges()
{
    const auto startup = chosen<StartupAction>(m_startupActionPopup, &startupActionFrom);
    const auto drop = chosen<DropAction>(m_dropActionPopup, &dropActionFrom);
    if (const auto failure = savePreferences(startup, drop)) {
        // The window stays open with the choices, so that nothing chosen is lost unseen.
        Alerts::beginSheet(m_window.get(),
            {QCoreApplication::translate("Localizable", "Your preferences could not be saved."),
             *failure + QLatin1Char('\n')
                 + QCoreApplication::translate("Localizable", "They take effect only once they are saved.")});
        return;
    }
    // close() sends the close event, which reaches windowWillClose through the window's callback.
    if (m_window)
        m_window->close();
}

void PreferencesController::useDefaults()
{
    if (m_startupActionPopup && m_startupActionPopup->count() > 0)
        m_startupActionPopup->setCurrentIndex(0);
    if (m_dropActionPopup && m_dropActionPopup->count() > 0)
        m_dropActionPopup->setCurrentIndex(0);
}

void PreferencesController::windowWillClose()
{
    if (m_closed)
        return;
    // Set before firing, so that a repeated close event, even one sent from inside fire, announces
    // nothing again.
    m_closed = true;
    // Keeps the controller alive should the global state drop its hold on windowClosed.
    const auto self = shared_from_this();
    if (auto* app = AppDelegate::shared())
        app->store()->fire(ApplicationEvents::windowClosed(self));
    // The last hold goes after this close event has returned, not inside it.
    onMainThread([self] {});
}

} // namespace quorvel
