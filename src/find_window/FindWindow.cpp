/*
 * Runs one Find Window: it builds the form on first use, turns clicks into events for the window's
 * own store, and redraws from the states that come back. loadWindow() creates the widgets and
 * rows, then windowDidLoad() announces the window, gives the rows their store and subscribes the
 * controller last. doSearching() pushes pending edits into the store before it starts a search,
 * and refresh() opens, updates or closes the progress sheet according to currentSearch. On
 * closing, the search is ended before the application is told.
 */
#include "find_window/FindWindow.h"

#include "app/AppDelegate.h"
#include "app/ApplicationEvents.h"
#include "controls/FormLocalization.h"
#include "dispatch/Dispatch.h"
#include "find_window/row_controllers/CriteriaRows.h"
#include "list_window/ListWindow.h"
#include "log/AppLog.h"
#include "main_menu/MainMenu.h"
#include "platform/StringTables.h"
#include "platform/ui/ClosingMainWindow.h"
#include "platform/Volumes.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/SheetDialog.h"

#include "ui_FindWindow.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// The folder a home search walks, so the control and the sheet name what is searched.
QString homeFolderName()
{
    // The path is kept as raw bytes, hence decodeName(); "/home/sam" gives "sam", while a path of
    // "/" gives an empty name.
    return QDir(QFile::decodeName(ExecuteSearch::homeFolder())).dirName();
}

// The startup volume's name as the location control and the progress sheet show it; none when the
// system gives none. A root mount without a label reads as "/", which says nothing to people.
std::optional<QString> startupVolumeName()
{
    const auto name = Volumes::volumeName("/");
    if (!name || name->isEmpty())
        return std::nullopt;
    return *name == QLatin1String("/") ? localized(QStringLiteral("Startup Volume")) : *name;
}

// Keeps the result pop-up's "front List Window" item usable only while a List Window is open;
// when the chosen item goes, the state goes back to a new List Window with the pop-up.
class WindowEventWatcher final : public StoreSubscriber {
public:
    // The store is held weakly, so a watcher still subscribed to the application's store does not
    // keep a closed window's state alive.
    WindowEventWatcher(QComboBox* popup, std::weak_ptr<Store> core) : m_popup(popup), m_core(std::move(core)) { }

    void refresh(const StoreState& state) override
    {
        if (!m_popup)
            return;
        // The item is found by its stored action value, so neither its position nor its translated
        // text matters here.
        const int index = m_popup->findData(int(ResultAction::addToFrontList));
        if (index < 0)
            return;
        bool anyList = false;
        for (const auto& controller : stateAs<AppDelegate::GlobalState>(state).activeWindows)
            anyList = anyList || dynamic_cast<ListWindow*>(controller.get());
        auto* model = qobject_cast<QStandardItemModel*>(m_popup->model());
        if (auto* item = model ? model->item(index) : nullptr)
            item->setEnabled(anyList);
        // setCurrentIndex() does not emit activated(), so the window's store would keep
        // addToFrontList unless the event is fired by hand. Item 0 carries newList, which keeps
        // the pop-up and the state in agreement.
        if (!anyList && m_popup->currentIndex() == index) {
            m_popup->setCurrentIndex(0);
            if (const auto core = m_core.lock())
                core->fire(ResultActionUpdated { ResultAction::newList });
        }
    }

private:
    QPointer<QComboBox> m_popup;
    std::weak_ptr<Store> m_core;
};

} // namespace

std::shared_ptr<FindWindow> FindWindow::create()
{
    // The constructor is private, so make_shared cannot reach it. The form is not loaded here
    // either: loadWindow() needs weak_from_this(), which works only once a shared_ptr owns the
    // object.
    return std::shared_ptr<FindWindow>(new FindWindow());
}

FindWindow::FindWindow()
    : m_core(Store::create(std::make_shared<const FindWindowState>()))
{
}

FindWindow::~FindWindow()
{
    // Both rows keep delayed edits that read the window's fields, so they go before the widgets
    // do. The window is then destroyed explicitly; by member order it would go last, after the
    // store that its connections use.
    m_nameRow.reset();
    m_extensionRow.reset();
    m_window.reset();
}

QWidget* FindWindow::window() const
{
    return m_window.get();
}

QWidget* FindWindow::progressSheet() const
{
    return m_sheet.data();
}

// Loads the form if need be, so the returned reference is valid even before showWindow() was
// called.
Ui::FindWindow& FindWindow::ui()
{
    if (!m_window)
        loadWindow();
    return *m_ui;
}

void FindWindow::showWindow()
{
    if (!m_window)
        loadWindow();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void FindWindow::loadWindow()
{
    // The window is owned by the controller and owns this callback; a strong pointer here would be
    // a cycle that keeps both alive. If the controller is already being destroyed, lock() gives
    // null and closing does nothing more.
    m_window = std::make_unique<ClosingMainWindow>([weak = weak_from_this()] {
        if (const auto self = std::static_pointer_cast<FindWindow>(weak.lock()))
            self->windowWillClose();
    });
    m_ui = std::make_unique<Ui::FindWindow>();
    m_ui->setupUi(m_window.get());
    localizeLoadedForm(m_window.get());
    // Translating the texts is harmless to the logic, because the choices are later told apart by
    // item data or position.
    for (auto* popUp : m_window->findChildren<QComboBox*>())
        for (int i = 0; i < popUp->count(); ++i)
            popUp->setItemText(i, localized(popUp->itemText(i)));
    MainMenu::populate(m_window->menuBar(), m_window.get());
    auto& u = *m_ui;

    // Segments: 0 this computer, 1 the startup volume, 2 the home folder.
    auto* segments = new QButtonGroup(m_window.get());
    segments->setExclusive(true);
    segments->addButton(u.localSegment, 0);
    segments->addButton(u.rootSegment, 1);
    segments->addButton(u.homeSegment, 2);
    if (const auto name = startupVolumeName())
        u.rootSegment->setText(*name);
    // An empty name would leave a blank segment, so the form's own text stays in that case.
    if (const auto home = homeFolderName(); !home.isEmpty())
        u.homeSegment->setText(home);
    // Any id other than 1 or 2 means the whole computer. That location can be chosen, but
    // refresh() then turns Search off and explains why.
    QObject::connect(segments, &QButtonGroup::idClicked, m_window.get(), [core = m_core](int id) {
        core->fire(SearchLocationUpdated { id == 1 ? SearchLocation::root()
                : id == 2                       ? SearchLocation::home()
                                                : SearchLocation::local() });
    });

    // Position and raw value differ: the third item, index 2, stores 4, which
    // resultActionFromRaw() turns into infoWindow. The order must match the form's items; the
    // bound of 3 keeps extra items from reading past the array.
    const int actions[] = { int(ResultAction::newList), int(ResultAction::addToFrontList), int(ResultAction::infoWindow) };
    for (int i = 0; i < u.resultActionPopup->count() && i < 3; ++i)
        u.resultActionPopup->setItemData(i, actions[i]);
    QObject::connect(u.resultActionPopup, &QComboBox::activated, m_window.get(), [this](int index) {
        if (const auto action = resultActionFromRaw(m_ui->resultActionPopup->itemData(index).toInt()))
            m_core->fire(ResultActionUpdated { *action });
    });
    // Here 0 stands for no maximum. Choosing index 2 reads back 1000 and sends it as the limit,
    // while index 0 reads 0 and sends an empty optional. These values must stay in the order of
    // the form's items.
    const int limits[] = { 0, 100, 1000, 10000 };
    for (int i = 0; i < u.maximumPopup->count() && i < 4; ++i)
        u.maximumPopup->setItemData(i, limits[i]);
    QObject::connect(u.maximumPopup, &QComboBox::activated, m_window.get(), [this](int index) {
        const int tag = m_ui->maximumPopup->itemData(index).toInt();
        m_core->fire(MaxResultsUpdated { tag == 0 ? std::nullopt : std::optional(tag) });
    });

    // The rows borrow these widgets and do not own them. They fire nothing yet, as they have no
    // store until windowDidLoad().
    m_nameRow = std::make_unique<NameRow>(u.nameEnabledCheckbox, u.nameSearchTypePopup, u.nameValueTextField,
        u.nameCaseSensitiveCheckbox, u.invalidPatternLabel);
    m_extensionRow = std::make_unique<ExtensionRow>(u.extensionEnabledCheckbox, u.extensionTypePopup, u.extensionValueField);
    m_packageRow = std::make_unique<PackageAndVisibilityRow>(
        u.visibilityEnabledCheckbox, u.packageEnabledCheckbox, u.visibilityPopup);
    m_itemTypeRow = std::make_unique<ItemTypeRow>(u.packageRequirementEnabledCheckbox, u.packageRequirementPopup);

    QObject::connect(u.searchButton, &QPushButton::clicked, m_window.get(), [this] { doSearching(); });
    QObject::connect(u.extensionValueField, &QLineEdit::returnPressed, m_window.get(), [this] { doSearching(); });
    // Plain Return in the multi-line name field starts a new term, so the search needs a shortcut
    // with Ctrl there. Key_Enter is the keypad's key and has to be bound separately.
    for (const auto key : { Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter }) {
        auto* shortcut = new QShortcut(QKeySequence(key), m_window.get());
        QObject::connect(shortcut, &QShortcut::activated, m_window.get(), [this] { doSearching(); });
    }

    trackActivation(m_window.get());
    windowDidLoad();
}

// Connects the finished form to the stores. All rows must exist by now, since each is given the
// store here. Without an application delegate the window still works on its own store, but is not
// listed as open.
void FindWindow::windowDidLoad()
{
    APPLOG_TRACE();
    auto* app = AppDelegate::shared();
    if (app)
        app->store()->fire(ApplicationEvents::windowOpened(shared_from_this()));
    // The watcher listens to the application's store, where the open windows are listed, but
    // corrects this window's store.
    m_watcher = std::make_shared<WindowEventWatcher>(m_ui->resultActionPopup, m_core);
    if (app)
        app->store()->subscribe(m_watcher);
    m_nameRow->setStore(m_core);
    m_extensionRow->setStore(m_core);
    m_packageRow->setStore(m_core);
    m_itemTypeRow->setStore(m_core);
    // Subscribed last, when the form and the rows are complete, because refresh() writes straight
    // into the widgets.
    m_core->subscribe(std::dynamic_pointer_cast<StoreSubscriber>(shared_from_this()));
}

void FindWindow::windowWillClose()
{
    // Closing is reported to the application once, even if the callback arrives again.
    if (m_closed)
        return;
    m_closed = true;
    // A closed window's search stops and hands on nothing.
    m_core->fire(SearchTerminated { false, 0 });
    endProgressSheet();
    // Taken before windowClosed is fired: the application may drop its own reference while
    // handling that event, and this method is still running inside the window's close callback.
    const auto self = shared_from_this();
    if (auto* app = AppDelegate::shared())
        app->store()->fire(ApplicationEvents::windowClosed(self));
    // The empty task carries one more reference, so that the controller, and the window it owns,
    // need not be destroyed by the return from this method.
    onMainThread([self] {});
}

void FindWindow::doSearching()
{
    // Typed text reaches the store after a pause. Without these two calls, typing a name and
    // pressing Search at once would look for the previous criteria.
    m_nameRow->flush();
    m_extensionRow->flush();
    const auto state = m_core->state();
    const auto& s = stateAs<FindWindowState>(*state);
    // The same condition that disables the button is tested again, because Return and the
    // shortcuts come here without passing through it. It must follow the flushes, which can
    // themselves set invalidPattern.
    if (s.invalidPattern || !(s.location.isRoot() || s.location.isHome()))
        return;
    m_core->perform(ExecuteSearch {});
}

// Redraws everything from the given state, and so may run any number of times for the same search.
// The ids remembered in m_sheetSearchId and m_problemShownFor keep a repeat from opening a second
// sheet or alert.
void FindWindow::refresh(const StoreState& storeState)
{
    if (!m_window)
        return;
    const auto& s = stateAs<FindWindowState>(storeState);
    auto& u = *m_ui;
    const bool searchable = s.location.isRoot() || s.location.isHome();
    u.searchButton->setEnabled(!s.invalidPattern && searchable);
    const QString whyOff = searchable ? QString()
                                      : localized(QStringLiteral("Choose the startup volume or the home folder to search."));
    u.searchButton->setToolTip(whyOff);
    // Above the button: why it is off, else what the last search came to. A line of its own, so
    // that a long reason (German) does not wrap into a tall column that squeezes the criteria.
    u.searchStatusLabel->setText(!whyOff.isEmpty() ? whyOff
            : s.foundNothingIn != 0 && !s.currentSearch ? localized(QStringLiteral("No items found"))
                                                       : QString());
    u.searchStatusLabel->setVisible(!u.searchStatusLabel->text().isEmpty());
    if (!s.currentSearch) {
        endProgressSheet();
        // The problem stays in the state until the next search starts, so later changes bring it
        // here again. If search 7 failed, the first refresh records 7 and shows the alert; ticking
        // a box afterwards compares 7 with 7 and shows nothing. The id is recorded before the
        // alert opens.
        if (s.searchProblem && s.searchProblem->searchId != m_problemShownFor) {
            m_problemShownFor = s.searchProblem->searchId;
            Alerts::beginSheet(m_window.get(),
                { localized(QStringLiteral("The search could not look through the folder.")), s.searchProblem->text });
        }
        return;
    }
    // One sheet per search: a stale state of an ended search never opens another.
    if (m_sheetSearchId != s.currentSearch->id)
        beginProgressSheet(*s.currentSearch);
    // The label is a guarded pointer, since the sheet may already be gone while its search is
    // still current. %L1 formats the number for the locale.
    if (m_sheetCount)
        m_sheetCount->setText(localized(QStringLiteral("Found: %L1")).arg(s.currentSearch->results.count()));
}

void FindWindow::beginProgressSheet(const ActiveSearch& search)
{
    // Any earlier sheet is closed without cancelling, then the new id is recorded so that
    // refresh() does not open this one twice.
    endProgressSheet();
    m_sheetSearchId = search.id;
    QString where = localized(QStringLiteral("somewhere"));
    if (search.location.isRoot())
        where = startupVolumeName().value_or(where);
    else if (search.location.isHome())
        where = homeFolderName();
    auto* sheet = new SheetDialog(m_window.get());
    sheet->setWindowTitle(localized(QStringLiteral("Searching")));
    auto* layout = new QVBoxLayout(sheet);
    m_sheetLocation = new QLabel(localized(QStringLiteral("Searching \"%1\"")).arg(where), sheet);
    // A folder name may contain characters that look like markup; plain text shows them as they
    // are.
    m_sheetLocation->setTextFormat(Qt::PlainText);
    m_sheetCount = new QLabel(localized(QStringLiteral("Found: %L1")).arg(0), sheet);
    layout->addWidget(m_sheetLocation);
    layout->addWidget(m_sheetCount);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(localized(QStringLiteral("Cancel")), sheet);
    auto* show = new QPushButton(localized(QStringLiteral("Show Results")), sheet);
    show->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(show);
    layout->addLayout(buttons);
    // Copied for the handlers below, because `search` refers into a state that may be replaced
    // before a button is clicked.
    const std::uint64_t id = search.id;
    const auto core = m_core;
    QObject::connect(show, &QPushButton::clicked, sheet, [core, id, sheet] {
        // Naming the id makes a late click harmless: if this search has ended meanwhile, the
        // reducer finds no match and leaves the state alone.
        core->fire(SearchTerminated { true, id });
        sheet->done(1);
    });
    // Cancel, Escape and closing the sheet all cancel this search, and only this one.
    sheet->rejecting = [core, id, sheet] {
        core->fire(SearchTerminated { false, id });
        sheet->done(0);
    };
    // Goes through reject() rather than firing itself, so that the button shares the handler set
    // above.
    QObject::connect(cancel, &QPushButton::clicked, sheet, [sheet] { sheet->reject(); });
    sheet->resize(360, sheet->sizeHint().height());
    m_sheet = sheet;
    sheet->open();
}

void FindWindow::endProgressSheet()
{
    if (m_sheet) {
        // The handler is removed before the sheet closes, so a close made by the program is not
        // taken for the person's cancel and sends no SearchTerminated.
        m_sheet->rejecting = nullptr;
        m_sheet->done(0);
    }
    m_sheet = nullptr;
}

} // namespace quorvel
