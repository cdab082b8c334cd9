// The window form's callback runs on a background thread (inBackground): a batch rename over many
// items must not freeze the window. Everything else here runs on the main thread.
#include "rename_dialog/RenameDialog.h"

#include "app/AppDelegate.h"
#include "app/ApplicationEvents.h"
#include "renaming/RenameDialogEvent.h"
#include "renaming/RenameDialogState.h"
#include "rename_dialog/RenameDialogSubscribers.h"
#include "controls/FormLocalization.h"
#include "dispatch/Dispatch.h"
#include "log/AppLog.h"
#include "main_menu/MainMenu.h"
#include "platform/StringTables.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/SheetDialog.h"
#include "store/Store.h"

#include "ui_RenameDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMenuBar>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

#include <exception>
#include <unordered_map>

namespace quorvel {

namespace {

// The window form: a window of its own, whose Escape and title-bar close both close it.
class RenameWindow final : public QDialog {
public:
    using QDialog::QDialog;

    // Set by loadWindow to windowWillClose, and cleared in ~RenameDialog so that nothing calls
    // back into an Impl being torn down.
    std::function<void()> closing;

    // QDialog's own reject() ends the dialog without going through closeEvent, and closing would
    // not run on Escape; close() takes the same path as the title bar.
    void reject() override { close(); }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The base class is not called on purpose: QDialog::closeEvent rejects a visible dialog,
        // and reject() here would call close() again from inside the close.
        event->accept();
        if (closing)
            closing();
    }
};

// The reference points into the state the store holds now, so use it at once and do not keep it
// across a fire() or replaceItems.
const RenameDialogState& dialogState(const std::shared_ptr<Store>& store)
{
    return stateAs<RenameDialogState>(*store->state());
}

// Keeps the order and number of the items and swaps only the paths that moved: for items a, b, c
// and the renames a to x and c to y, the result is x, b, y.
std::vector<PathPtr> followRenames(const std::vector<PathPtr>& items, const RenameRun& run)
{
    std::unordered_map<PathPtr, PathPtr, PathPtrHash, PathPtrEqual> moved;
    for (const auto& [from, to] : run.renamed) {
        // A pair with a null side is skipped, and its item keeps the old path. If an item is
        // listed twice, the later pair wins.
        if (from && to)
            moved[from] = to;
    }
    std::vector<PathPtr> next;
    next.reserve(items.size());
    for (const auto& item : items) {
        const auto found = moved.find(item);
        next.push_back(found != moved.end() ? found->second : item);
    }
    return next;
}

} // namespace

// Whether callback is set decides the form: loadWindow makes a windowForm with one and a sheetForm
// without. Fields are touched on the main thread only; the background run works on copies.
struct RenameDialog::Impl {
    std::shared_ptr<Store> store;
    // Kept here, not only in the store, because replaceItems has to subscribe the same objects to
    // the new store.
    std::vector<std::shared_ptr<StoreSubscriber>> subscribers;
    RenamingStrategyPtr finalStrategy;
    Callback callback;

    // Shared with the preview; addLooks adds to it before a store over new paths gets its
    // subscribers.
    std::shared_ptr<ItemLooks> looks;
    std::shared_ptr<PreviewUpdater> preview;
    std::shared_ptr<ExecuteButtonToggle> executeToggle;
    // True from the start of a window-form run until runEnded. It is not part of the store's
    // state, so each change needs an executeToggle refresh to become visible.
    bool running = false;

    // One of the two forms, made on first use.
    QPointer<RenameWindow> windowForm;
    // A sheet deletes itself after it ends, or goes with its parent window, so a plain pointer
    // could dangle here.
    QPointer<SheetDialog> sheetForm;
    std::unique_ptr<Ui::RenameDialog> ui;
    // True between firing windowOpened and windowClosed, which keeps the two events paired; closed
    // makes windowWillClose act once per opening.
    bool announced = false;
    bool closed = false;

    // The sheet form while it is up.
    std::function<void(int)> ended;
    // The dialog holding itself: the caller of beginSheet may drop its pointer while the sheet is
    // up. endSheet must break this cycle, or the dialog would never be freed.
    std::shared_ptr<RenameDialog> sheetHold;

    // Plain back pointer, set in the constructor; the owner holds this Impl, so it cannot dangle.
    RenameDialog* owner = nullptr;

    QDialog* window() const
    {
        return windowForm ? static_cast<QDialog*>(windowForm.data()) : sheetForm.data();
    }
    void loadWindow(QWidget* parent);
    void connectControls();
    void subscribeAll();
    void focusChosenChange();
    void fire(RenameDialogEvent event) { store->fire(std::move(event)); }
    void textEdited(QLineEdit* field, const QString& text);
    void execute();
    void cancel();
    void runEnded(const RenameRun& run);
    void replaceItems(std::vector<PathPtr> items);
    void endSheet(int code);
    void windowWillClose();
};

std::shared_ptr<RenameDialog> RenameDialog::create(std::vector<PathPtr> items, Callback callback)
{
    return std::shared_ptr<RenameDialog>(new RenameDialog(std::move(items), std::move(callback)));
}

std::shared_ptr<RenameDialog> RenameDialog::create(std::vector<PathPtr> items)
{
    // The null callback is what makes this a sheet.
    return std::shared_ptr<RenameDialog>(new RenameDialog(std::move(items), nullptr));
}

RenameDialog::RenameDialog(std::vector<PathPtr> items, Callback callback)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->owner = this;
    m_impl->callback = std::move(callback);
    m_impl->looks = std::make_shared<ItemLooks>();
    // Must come before the next statement, which moves items away.
    addLooks(*m_impl->looks, items);
    m_impl->store = Store::create(std::make_shared<const RenameDialogState>(std::move(items)));
}

RenameDialog::~RenameDialog()
{
    if (m_impl->windowForm) {
        m_impl->windowForm->closing = nullptr;
        delete m_impl->windowForm.data();
    }
    if (m_impl->sheetForm) {
        // SheetDialog's destructor calls ending, which would run endSheet on a dialog already
        // being destroyed. Clear the callbacks first, then delete.
        m_impl->sheetForm->ending = nullptr;
        m_impl->sheetForm->rejecting = nullptr;
        delete m_impl->sheetForm.data();
    }
}

QWidget* RenameDialog::window() const
{
    return m_impl->window();
}

const std::shared_ptr<Store>& RenameDialog::store() const
{
    return m_impl->store;
}

RenamingStrategyPtr RenameDialog::finalStrategy() const
{
    return m_impl->finalStrategy;
}

void RenameDialog::showWindow()
{
    auto& d = *m_impl;
    if (d.sheetForm) {
        APPLOG_ERROR("The Rename dialog is up as a sheet");
        return;
    }
    if (!d.windowForm)
        d.loadWindow(nullptr);
    // Calling showWindow on an open window only raises it. After a close announced is false again,
    // so the same loaded form is announced anew when it is shown once more.
    if (!d.announced) {
        d.announced = true;
        d.closed = false;
        AppDelegate::shared()->store()->fire(ApplicationEvents::windowOpened(shared_from_this()));
    }
    d.windowForm->show();
    d.windowForm->raise();
    d.windowForm->activateWindow();
}

void RenameDialog::beginSheet(QWidget* parent, std::function<void(int returnCode)> ended)
{
    auto& d = *m_impl;
    if (d.window() || d.callback) {
        // One sheet per dialog, and never the window form.
        APPLOG_ERROR("The Rename dialog cannot begin a sheet now");
        // Posted instead of called, so that a refusal, like a normal end, reaches the caller only
        // after beginSheet has returned.
        if (ended)
            onMainThread([ended] { ended(0); });
        return;
    }
    // A strategy left from an earlier sheet must not pass for the result of this one.
    d.finalStrategy.reset();
    d.ended = std::move(ended);
    d.sheetHold = std::static_pointer_cast<RenameDialog>(shared_from_this());
    d.loadWindow(parent);
    d.sheetForm->open();
}

void RenameDialog::Impl::loadWindow(QWidget* parent)
{
    const bool sheet = !callback;
    QDialog* window;
    if (sheet) {
        sheetForm = new SheetDialog(parent);
        window = sheetForm;
    } else {
        windowForm = new RenameWindow(nullptr);
        window = windowForm;
    }
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The generated form is set up on a plain child widget, so one form serves both dialog
    // classes; its title has to be copied to the real window below.
    auto* form = new QWidget(window);
    ui = std::make_unique<Ui::RenameDialog>();
    ui->setupUi(form);
    layout->addWidget(form);
    window->setWindowTitle(form->windowTitle());
    localizeLoadedForm(window);
    // Pop-up items are no control of ours; they are looked up here, once.
    for (auto* popUp : window->findChildren<QComboBox*>()) {
        for (int i = 0; i < popUp->count(); ++i)
            popUp->setItemText(i, localized(popUp->itemText(i)));
    }
    if (sheet) {
        sheetForm->rejecting = [this] { cancel(); };
        sheetForm->ending = [this](int code) { endSheet(code); };
    } else {
        auto* bar = new QMenuBar(window);
        layout->setMenuBar(bar);
        MainMenu::populate(bar, window);
        windowForm->closing = [this] { windowWillClose(); };
        owner->trackActivation(window);
    }
    ui->warningIcon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    // Allows nothing or up to four digits, so the toInt() in textEdited stays within 0 to 9999 and
    // cannot overflow.
    ui->maxNameLengthField->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), ui->maxNameLengthField));
    for (int i = 0; i < ui->nameModificationType->count(); ++i)
        ui->nameModificationType->setItemData(i, i); // the items are in tag order
    // The order must match the entries in the form. The first, an invalid QVariant, stands for no
    // case change and becomes std::nullopt when chosen.
    const QVariant caseFormats[]
        = { QVariant(), int(CaseFormat::lower), int(CaseFormat::upper), int(CaseFormat::title) };
    const QVariant occurrences[]
        = { int(ReplacementMode::first), int(ReplacementMode::last), int(ReplacementMode::all) };
    const QVariant locations[]
        = { int(MatchLocation::everywhere), int(MatchLocation::beginning), int(MatchLocation::end) };
    // Pairs entries with values by position and stops at the shorter of the two; an entry beyond
    // the values gets no data.
    auto represent = [](QComboBox* popUp, const auto& objects) {
        for (int i = 0; i < std::min<int>(popUp->count(), std::size(objects)); ++i)
            popUp->setItemData(i, objects[i]);
    };
    represent(ui->caseTransformPopup, caseFormats);
    represent(ui->replacementOccurances, occurrences);
    represent(ui->matchLocations, locations);
    connectControls();
    subscribeAll();
    // Takes the larger value in each direction: a hint of 800 by 500 gives 800 by 680.
    window->resize(window->sizeHint().expandedTo(QSize(720, 680)));
    focusChosenChange();
}

// The first keys typed go to the text of the change chosen, not to the pop-up that chooses it: the
// text to find, else the prefix's or the suffix's when one is on.
void RenameDialog::Impl::focusChosenChange()
{
    const auto& s = dialogState(store);
    QWidget* field = s.mode.kind != ChangeMode::Kind::none ? ui->nameValue
        : s.prefix                                         ? ui->prefixField
        : s.suffix                                         ? ui->suffixField
                                                           : static_cast<QWidget*>(ui->nameModificationType);
    field->setFocus(Qt::OtherFocusReason);
}

void RenameDialog::Impl::connectControls()
{
    // The context object of every connection below: they end with the form, so no control can call
    // into this Impl after its window is gone.
    auto* w = window();
    // User edits only (textEdited, clicked, activated): a repaint from the state fires nothing.
    for (auto* field :
        { ui->nameValue, ui->replacementValue, ui->prefixField, ui->suffixField, ui->maxNameLengthField }) {
        QObject::connect(
            field, &QLineEdit::textEdited, w, [this, field](const QString& text) { textEdited(field, text); });
    }
    QObject::connect(ui->nameModificationType, &QComboBox::activated, w, [this](int index) {
        // A tag that fromTag does not know fires nothing and leaves the mode as it was.
        if (const auto mode = ChangeMode::fromTag(ui->nameModificationType->itemData(index).toInt()))
            fire(NameChangeModeUpdated { *mode });
    });
    QObject::connect(ui->prefixPopup, &QComboBox::activated, w, [this](int index) {
        // Entry 0 sends the same true flag as typing in the prefix field does; any other entry
        // sends false. The suffix below works alike.
        fire(PrefixChanged { index == 0, ui->prefixField->text() });
    });
    QObject::connect(ui->suffixPopup, &QComboBox::activated, w, [this](int index) {
        fire(SuffixChanged { index == 0, ui->suffixField->text() });
    });
    QObject::connect(
        ui->shortenNamesCheckbox, &QAbstractButton::clicked, w, [this](bool on) { fire(TrimNameToggled { on }); });
    QObject::connect(ui->caseSensitiveCheckbox, &QAbstractButton::clicked, w,
        [this](bool on) { fire(CaseSensitivityToggled { on }); });
    QObject::connect(ui->preserveExtensionsCheckbox, &QAbstractButton::clicked, w,
        [this](bool on) { fire(ExtensionPreservationChanged { on }); });
    QObject::connect(ui->caseTransformPopup, &QComboBox::activated, w, [this](int index) {
        // Unlike the two pop-ups below, which ignore an entry without data, this one treats it as
        // a choice: no case format.
        const auto data = ui->caseTransformPopup->itemData(index);
        fire(
            CaseFormatChanged { data.isValid() ? std::optional(static_cast<CaseFormat>(data.toInt())) : std::nullopt });
    });
    QObject::connect(ui->replacementOccurances, &QComboBox::activated, w, [this](int index) {
        const auto data = ui->replacementOccurances->itemData(index);
        if (data.isValid())
            fire(ReplacementModeChanged { static_cast<ReplacementMode>(data.toInt()) });
    });
    QObject::connect(ui->matchLocations, &QComboBox::activated, w, [this](int index) {
        const auto data = ui->matchLocations->itemData(index);
        if (data.isValid())
            fire(MatchLocationsChanged { static_cast<MatchLocation>(data.toInt()) });
    });
    QObject::connect(ui->executeButton, &QAbstractButton::clicked, w, [this] { execute(); });
    QObject::connect(ui->cancelButton, &QAbstractButton::clicked, w, [this] { cancel(); });
}

void RenameDialog::Impl::subscribeAll()
{
    subscribers.push_back(std::make_shared<NameChangeInterfaceUpdater>(
        NameChangeInterfaceUpdater::Controls { ui->nameModificationType, ui->nameValue, ui->replacementValue,
            ui->matchLocations, ui->warningTextContainer, ui->occurancesAndLocationsContainer, ui->withLabel }));
    subscribers.push_back(std::make_shared<ViewToggler>(
        ui->prefixField, false, [](const RenameDialogState& s) { return s.prefix.has_value(); }));
    subscribers.push_back(std::make_shared<ViewToggler>(
        ui->suffixField, false, [](const RenameDialogState& s) { return s.suffix.has_value(); }));
    subscribers.push_back(std::make_shared<NameTrimUpdated>(ui->shortenNamesCheckbox));
    preview = std::make_shared<PreviewUpdater>(ui->previewTable, looks);
    subscribers.push_back(preview);
    subscribers.push_back(std::make_shared<ViewToggler>(ui->maintainCaseCheckbox, true,
        [](const RenameDialogState& s) { return s.mode.kind == ChangeMode::Kind::replace && s.mode.characters; }));
    subscribers.push_back(std::make_shared<ApplicableItemsUpdater>(ui->applicableCountLabel));
    // The toggle asks for running through this function whenever it refreshes, so it sees the
    // current value, not the one at subscription.
    executeToggle
        = std::make_shared<ExecuteButtonToggle>(ui->executeButton, ui->invalidReasonLabel, [this] { return running; });
    subscribers.push_back(executeToggle);
    // Subscribing comes last, when the whole list is built; replaceItems repeats this loop on a
    // new store.
    for (const auto& s : subscribers)
        store->subscribe(s);
}

void RenameDialog::Impl::textEdited(QLineEdit* field, const QString& text)
{
    // The tags are set in the form and must match these cases. A field without the property would
    // read as 0, the pattern.
    switch (field->property("tag").toInt()) {
    case 0:
        fire(PatternUpdated { text });
        break;
    case 1:
        // An empty field means no replacement value, which is not the same event as an empty text.
        fire(ReplacementValueUpdated { text.isEmpty() ? std::nullopt : std::optional(text) });
        break;
    case 2:
        fire(PrefixChanged { true, text });
        break;
    case 3:
        fire(SuffixChanged { true, text });
        break;
    case 4:
        // Empty lifts the limit, while "0" is sent as the number 0; "0250" gives 250.
        fire(MaxNameLengthUpdated { text.isEmpty() ? std::nullopt : std::optional(text.toInt()) });
        break;
    default:
        break;
    }
}

void RenameDialog::Impl::execute()
{
    if (running)
        return;
    const auto state = store->state();
    const auto& s = stateAs<RenameDialogState>(*state);
    RenamingStrategyPtr strategy = s.strategy();
    if (!callback) {
        // A sheet that hands out no strategy renames nothing: it ends as a cancel.
        finalStrategy = strategy;
        // done() runs endSheet before it returns, so finalStrategy has to be set first; endSheet
        // keeps it for code 1 and drops it for 0.
        if (sheetForm)
            sheetForm->done(strategy ? 1 : 0);
        return;
    }
    if (!strategy) {
        Alerts::beginSheet(windowForm,
            { localized(QStringLiteral("The items cannot be renamed with these settings.")),
                s.whyNoStrategy().value_or(QString()) });
        return;
    }
    finalStrategy = strategy;
    // Set before the refresh, which reads it; until runEnded clears it, further clicks return at
    // the top.
    running = true;
    executeToggle->refresh(*state);
    // Keeps the dialog and its Impl alive until runEnded, even when the user closes the window
    // during the run.
    auto self = std::static_pointer_cast<RenameDialog>(owner->shared_from_this());
    // The callback, strategy and items are copied into the task, so the background thread reads no
    // member that the main thread may change meanwhile.
    inBackground([self, run = callback, strategy, items = s.items] {
        RenameRun result;
        // An exception becomes a problem to show. If it escaped, runEnded would not be posted and
        // running would stay true, blocking every later run.
        try {
            result = run(strategy, items);
        } catch (const std::exception& e) {
            result.problems << QString::fromLocal8Bit(e.what());
        } catch (...) {
            result.problems << localized(QStringLiteral("The rename stopped for an unknown reason."));
        }
        // Back to the main thread, since runEnded touches widgets and the store.
        onMainThread([self, result = std::move(result)] { self->m_impl->runEnded(result); });
    });
}

void RenameDialog::Impl::runEnded(const RenameRun& run)
{
    // Cleared first: the refresh below, like any update the new store brings, asks the toggle for
    // running.
    running = false;
    // A run that failed halfway gets here too: the items renamed so far take their new paths, and
    // the others stay for the next try.
    if (!run.renamed.empty())
        replaceItems(followRenames(dialogState(store).items, run));
    else
        executeToggle->refresh(*store->state());
    if (run.succeeded()) {
        APPLOG_INFO("Renamed {} items", run.renamed.size());
        // The user may have closed the window during the run; then there is nothing left to close.
        if (windowForm && windowForm->isVisible())
            windowForm->close();
        return;
    }
    APPLOG_WARNING("The rename left {} problems", run.problems.size());
    Alerts::Alert alert;
    alert.style = Alerts::Style::warning;
    alert.content.message = run.renamed.empty() ? localized(QStringLiteral("No item was renamed."))
                                                : localized(QStringLiteral("Some items could not be renamed."));
    // With 15 problems the alert lists 12, says that 3 more follow, and puts all 15 in the
    // details. With 12 or fewer it lists them all and has no details.
    constexpr int kShown = 12;
    QStringList shown = run.problems.mid(0, kShown);
    if (run.problems.size() > kShown)
        shown << localizedCount(QStringLiteral("and %Ln more (see the details)"), qint64(run.problems.size()) - kShown);
    alert.content.informative = shown.join(QLatin1Char('\n'));
    if (run.problems.size() > kShown)
        alert.details = run.problems.join(QLatin1Char('\n'));
    // Without a visible window the alert gets no parent, so problems are still reported after the
    // window was closed.
    Alerts::show(windowForm && windowForm->isVisible() ? windowForm.data() : nullptr, alert);
}

// The items follow what was renamed, with every setting kept, so that a second run works on the
// names the files have now. The state has no event for new items: the store is made again and
// the subscribers move to it.
void RenameDialog::Impl::replaceItems(std::vector<PathPtr> items)
{
    addLooks(*looks, items);
    // Copies the whole state, settings included; derive() has to run after the items are exchanged
    // and before the store takes the state.
    auto next = std::make_shared<RenameDialogState>(dialogState(store));
    next->items = std::move(items);
    next->derive();
    store = Store::create(std::move(next));
    for (const auto& s : subscribers)
        store->subscribe(s);
}

void RenameDialog::Impl::cancel()
{
    // Both branches end in the form's own closing path, endSheet or windowWillClose. A rename
    // already running is not stopped.
    if (sheetForm)
        sheetForm->done(0);
    else if (windowForm)
        windowForm->close();
}

// Called once by the sheet as it ends, also from its destruction with its window; it deletes
// itself afterwards.
void RenameDialog::Impl::endSheet(int code)
{
    // Both holds are taken out of the Impl first, so a second call would find no callback to run.
    auto done = std::exchange(ended, nullptr);
    auto hold = std::move(sheetHold);
    sheetHold.reset();
    if (code != 1)
        finalStrategy.reset();
    // Makes window() null, so beginSheet accepts another sheet, and keeps the destructor from
    // deleting a dialog that deletes itself.
    sheetForm = nullptr;
    // Later, on the main thread: the sheet may end inside its own signal or its parent's
    // destruction.
    onMainThread([done = std::move(done), hold = std::move(hold), code] {
        if (done)
            done(code);
    });
}

void RenameDialog::Impl::windowWillClose()
{
    if (closed)
        return;
    closed = true;
    if (!announced)
        return;
    // Both flags change before the event is fired, so a close caused by its handling does nothing
    // more.
    announced = false;
    const auto self = owner->shared_from_this();
    AppDelegate::shared()->store()->fire(ApplicationEvents::windowClosed(self));
    // The global state has let go; the last hold goes after this close event has returned.
    onMainThread([self] {});
}

} // namespace quorvel
