// The Rename dialog driven as a person drives it: the real form, offscreen, over real files.
#include "QuorvelResources.h"
#include "app/AppDelegate.h"
#include "app/ApplicationEvents.h"
#include "renaming/RenameDialogEvent.h"
#include "renaming/RenameDialogState.h"
#include "rename_dialog/RenameDialog.h"
#include "platform/StringTables.h"
#include "store/Store.h"
#include "store/StoreSubscriber.h"
#include "support/GlobalDelegate.h"
#include "support/TempTree.h"
#include "support/WaitUntil.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QThread>

#include "support/widgets/ShownTexts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace quorvel::test {
namespace {


// The fixture below has no delegate member, so membership is read from the store of the delegate
// that globalDelegate() returns.
bool isOpen(const std::shared_ptr<WindowController>& controller)
{
    return stateAs<AppDelegate::GlobalState>(*globalDelegate().store()->state()).activeWindows.contains(controller);
}

// The dialog's widgets, found by their names in the form.
struct Form {
    // The pointer turns null when the window is destroyed, so a Form that outlives its window
    // reports a missing widget instead of reaching into freed memory.
    QPointer<QWidget> window;
    explicit Form(const RenameDialog& d)
        : window(d.window())
    {
    }
    // A wrong name is recorded as a failure that names the widget, and null is returned, since
    // EXPECT does not stop the test. With the default T the lookup goes by name alone, which suits
    // containers whose class does not matter.
    template <class T = QWidget> T* get(const char* name) const
    {
        T* found = window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QComboBox* mode() const { return get<QComboBox>("nameModificationType"); }
    QLineEdit* pattern() const { return get<QLineEdit>("nameValue"); }
    QLineEdit* replacement() const { return get<QLineEdit>("replacementValue"); }
    QLineEdit* maxLength() const { return get<QLineEdit>("maxNameLengthField"); }
    QCheckBox* trim() const { return get<QCheckBox>("shortenNamesCheckbox"); }
    QPushButton* execute() const { return get<QPushButton>("executeButton"); }
    QPushButton* cancel() const { return get<QPushButton>("cancelButton"); }
    QLabel* count() const { return get<QLabel>("applicableCountLabel"); }
    QLabel* reason() const { return get<QLabel>("invalidReasonLabel"); }
    QAbstractItemModel* preview() const { return get<QTableView>("previewTable")->model(); }
    // Column 2 shows the new name or, for an item that cannot be renamed, the note that says why.
    // Column 0 holds the name the item has now.
    QString newName(int row) const { return preview()->index(row, 2).data().toString(); }
    QString currentName(int row) const { return preview()->index(row, 0).data().toString(); }
};

// Sends one key event for each character, so the field's edit signals fire as they do under a
// person's hands. Selecting everything first makes the new text replace the old. Empty text needs
// the Backspace, because keyClicks would send no key and leave the old text standing.
void type(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

// QComboBox emits activated for a choice made by the user, not for setCurrentIndex, so the signal
// is sent by hand. This is what separates a choice from a repaint that merely moves the index.
void choose(QComboBox* popUp, int index)
{
    popUp->setCurrentIndex(index);
    emit popUp->activated(index);
}

// Reads the dialog's own store, not the global one. The state is the one current at the call, so
// it has to be asked for again after a change.
const RenameDialogState& state(const RenameDialog& d)
{
    return stateAs<RenameDialogState>(*d.store()->state());
}

// Counts the states a store shows its subscribers.
struct StateCounter final : StoreSubscriber {
    int states = 0;
    void refresh(const StoreState&) override { ++states; }
};

// Searches the whole application and not the dialog's children, so the box is found whatever its
// parent is. Null means that no alert is showing, which the tests also use as a result to check.
QMessageBox* visibleAlert()
{
    for (auto* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    for (auto* w : QApplication::allWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

// done(0) ends a box whatever buttons it has. The drain then lets work queued by its closing run
// before the caller goes on.
void dismissAlerts()
{
    for (auto* w : QApplication::allWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            box->done(0);
    drainMainThread();
}

class RenameDialogUi : public TempTree {
protected:
    void SetUp() override
    {
        TempTree::SetUp();
        // The result is dropped on purpose: the call ensures that a delegate exists before the
        // first dialog is created.
        globalDelegate();
    }
    void TearDown() override
    {
        // Alerts go first because they can be modal to a dialog that is about to be closed. The
        // dialogs are released and the queue is drained before TempTree tears down, so late work
        // does not run after the fixture is gone.
        dismissAlerts();
        for (const auto& d : m_dialogs)
            if (d->window() && d->window()->isVisible())
                d->window()->close();
        m_dialogs.clear();
        drainMainThread();
        TempTree::TearDown();
    }

    // Creates each file on disk before making its Path, so a rename in a test has something real
    // to act on.
    std::vector<PathPtr> files(std::initializer_list<const char*> names)
    {
        std::vector<PathPtr> items;
        for (const char* name : names)
            items.push_back(Path::fromLocalPath(makeFile(name)));
        return items;
    }

    std::shared_ptr<RenameDialog> window(std::vector<PathPtr> items, RenameDialog::Callback callback = {})
    {
        if (!callback)
            callback = [](const RenamingStrategyPtr&, const std::vector<PathPtr>&) { return RenameRun {}; };
        auto d = RenameDialog::create(std::move(items), std::move(callback));
        d->showWindow();
        m_dialogs.push_back(d);
        drainMainThread();
        return d;
    }

    std::vector<std::shared_ptr<RenameDialog>> m_dialogs;
};

TEST_F(RenameDialogUi, TypingUpdatesThePreviewAndTheCountWithEveryKeystroke)
{
    const auto d = window(files({ "alpha.txt", "beta.txt", "gamma.txt" }));
    const Form f(*d);
    ASSERT_EQ(f.preview()->rowCount(), 3);
    EXPECT_FALSE(f.execute()->isEnabled()) << "no pattern yet";

    type(f.pattern(), "a");
    type(f.replacement(), "o");
    // One match in each name is replaced: "alpha.txt" has two of the letter but becomes
    // "olpha.txt". All three names contain an "a", hence the count of 3.
    ASSERT_TRUE(waitUntil([&] { return f.newName(0) == "olpha.txt"; })) << f.newName(0).toStdString();
    EXPECT_EQ(f.newName(1), "beto.txt");
    EXPECT_EQ(f.count()->text(), "Items to rename: 3");
    EXPECT_TRUE(f.execute()->isEnabled());

    // One more keystroke: "al" only matches the first.
    QTest::keyClick(f.pattern(), Qt::Key_L);
    ASSERT_TRUE(waitUntil([&] { return f.count()->text() == "Items to rename: 1"; }))
        << f.count()->text().toStdString();
    // The pattern is now "al", replaced as a whole by "o", so "alpha.txt" becomes "opha.txt".
    EXPECT_EQ(f.newName(0), "opha.txt");
    EXPECT_EQ(f.newName(1), "beta.txt") << "unchanged names stay in the preview";
    // renames() holds the items that change, while the preview keeps a row for each item: 1
    // against 3 here.
    EXPECT_EQ(state(*d).renames().size(), 1u);

    // Clearing the replacement in replace-text mode turns Execute off.
    type(f.replacement(), "");
    ASSERT_TRUE(waitUntil([&] { return !f.execute()->isEnabled(); }));
    EXPECT_FALSE(f.reason()->text().isEmpty());
}

TEST_F(RenameDialogUi, ExecuteIsOffWithTheReasonForSettingsThatMakeNoStrategy)
{
    struct Case {
        const char* what;
        std::function<void(const Form&)> set;
    };
    const Case cases[] = {
        { "an expression that does not compile",
            [](const Form& f) {
                // Mode 4 reads the pattern as an expression, and "(ab" leaves its group open. The
                // replacement is filled in so that an empty one cannot be the reason shown.
                choose(f.mode(), 4);
                type(f.pattern(), "(ab");
                type(f.replacement(), "x");
            } },
        { "a length limit under 8",
            [](const Form& f) {
                choose(f.mode(), 5);
                type(f.maxLength(), "5");
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto d = window(files({ "one.txt", "two.txt" }));
        const Form f(*d);
        c.set(f);
        // The state gets its reason before the label is sure to show it, so both are waited for.
        ASSERT_TRUE(waitUntil([&] { return state(*d).whyNoStrategy().has_value() && !f.reason()->text().isEmpty(); }));
        drainMainThread();
        EXPECT_FALSE(f.execute()->isEnabled());
        // The label must repeat the state's reason word for word. The other checks show that the
        // rows stay in the table but offer no new name and add nothing to the count.
        EXPECT_EQ(f.reason()->text(), *state(*d).whyNoStrategy());
        EXPECT_EQ(f.newName(0), "") << "no strategy, no new names";
        EXPECT_EQ(f.count()->text(), "Items to rename: 0");
        d->window()->close();
    }
}

TEST_F(RenameDialogUi, TypingALengthSwitchesTrimmingOnAndClearingItSwitchesItOff)
{
    const auto d = window(files({ "a-long-file-name.txt" }));
    const Form f(*d);
    choose(f.mode(), 5);
    type(f.maxLength(), "10");
    ASSERT_TRUE(waitUntil([&] { return f.trim()->isChecked(); }));
    // The limit covers the whole name and the extension is kept: "a-long" has 6 characters and
    // ".txt" has 4, which makes 10.
    EXPECT_TRUE(waitUntil([&] { return f.newName(0) == "a-long.txt"; })) << f.newName(0).toStdString();
    type(f.maxLength(), "");
    EXPECT_TRUE(waitUntil([&] { return !f.trim()->isChecked(); }));
}

// Pop-ups, fields and their words stand apart in every row: "[ 10 ]characters" reads as one word.
TEST_F(RenameDialogUi, TheControlsOfARowDoNotTouch)
{
    const auto d = window(files({ "x.txt" }));
    const Form f(*d);
    // Layout work is posted, not done at once. Delivering it now gives the widgets the positions
    // that are measured below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (const char* row : { "modeRow", "locationRow", "prefixRow", "suffixRow", "optionsRow", "caseRow" }) {
        SCOPED_TRACE(row);
        auto* layout = f.window->findChild<QHBoxLayout*>(QString::fromLatin1(row));
        ASSERT_NE(layout, nullptr);
        const QWidget* before = nullptr;
        for (int i = 0; i < layout->count(); ++i) {
            const QWidget* w = layout->itemAt(i)->widget();
            // Spacers have no widget and hidden controls take no room, so each control is compared
            // with the last visible one before it.
            if (!w || !w->isVisible())
                continue;
            if (before) {
                // geometry().right() is the last pixel inside the widget, that is x + width - 1. A
                // control at 10 with width 20 ends at 29, so a neighbour at 33 gives 4, with three
                // free pixels between them.
                EXPECT_GE(w->x() - before->geometry().right(), 4)
                    << before->objectName().toStdString() << " | " << w->objectName().toStdString();
            }
            before = w;
        }
    }
    d->window()->close();
}

TEST_F(RenameDialogUi, ControlsFollowTheMode)
{
    const auto d = window(files({ "x.txt" }));
    const Form f(*d);
    // The checks use isHidden(), which tells whether the widget itself was hidden, regardless of
    // whether its ancestors are on screen.
    auto* locations = f.get("matchLocations");
    auto* warning = f.get("warningTextContainer");
    auto* maintainCase = f.get("maintainCaseCheckbox");
    choose(f.mode(), 4);
    ASSERT_TRUE(waitUntil([&] { return locations->isHidden(); }));
    EXPECT_FALSE(f.replacement()->isHidden());
    choose(f.mode(), 2);
    ASSERT_TRUE(waitUntil([&] { return !warning->isHidden(); }));
    EXPECT_FALSE(locations->isHidden());
    EXPECT_TRUE(maintainCase->isEnabled());
    // Mode 2 had just shown the warning and enabled the case checkbox, so this step proves that
    // controls are also taken back when the mode changes.
    choose(f.mode(), 1);
    ASSERT_TRUE(waitUntil([&] { return f.replacement()->isHidden(); }));
    EXPECT_TRUE(warning->isHidden());
    EXPECT_FALSE(maintainCase->isEnabled());
    choose(f.mode(), 5);
    ASSERT_TRUE(waitUntil([&] { return f.pattern()->isHidden(); }));
}

TEST_F(RenameDialogUi, ARepaintFiresNoEvent)
{
    const auto d = window(files({ "first.txt", "second.txt" }));
    const Form f(*d);
    const auto counter = std::make_shared<StateCounter>();
    d->store()->subscribe(counter);
    // The first delivery is the current state, so counting starts at 1 before an event is fired.
    ASSERT_TRUE(waitUntil([&] { return counter->states == 1; }));

    // States that repaint the mode pop-up, the trim box, the fields' visibility and the table.
    d->store()->fire(RenameDialogEvent { NameChangeModeUpdated { *ChangeMode::fromTag(4) } });
    d->store()->fire(RenameDialogEvent { MaxNameLengthUpdated { 12 } });
    d->store()->fire(RenameDialogEvent { PrefixChanged { false, QString() } });
    ASSERT_TRUE(waitUntil([&] { return f.trim()->isChecked() && f.mode()->currentIndex() == 4; }));
    EXPECT_TRUE(f.get("prefixField")->isHidden());
    // Work that the first drain queues, such as an event sent back by a repainted widget, gets its
    // turn in the second and would be counted.
    drainMainThread();
    drainMainThread();
    // One initial state and three fired events make 4. Setting a checkbox or a field from code can
    // emit change signals, and a handler that answered them with an event would push the count
    // higher.
    EXPECT_EQ(counter->states, 4) << "only the three events fired here";
}

TEST_F(RenameDialogUi, PreviewListsEveryItemAndSaysWhyOneCannotBeRenamed)
{
    auto items = files({ "café.txt" });
    // The byte 0xff cannot occur in valid UTF-8, so this name exists on disk but has no proper
    // text form. It is the item that must get a note instead of a new name.
    items.push_back(Path::fromLocalPath(makeFile(QByteArray("bad-\xff.txt"))));
    items.push_back(Path::fromLocalPath(makeFolder("folder")));
    const auto d = window(items);
    const Form f(*d);
    choose(f.mode(), 5);
    // Item 2 turns names to upper case. "CAFÉ.TXT" shows that the extension and letters outside
    // ASCII are changed as well.
    choose(f.get<QComboBox>("caseTransformPopup"), 2);
    ASSERT_TRUE(waitUntil([&] { return f.newName(0) == "CAFÉ.TXT"; })) << f.newName(0).toStdString();
    ASSERT_EQ(f.preview()->rowCount(), 3);
    EXPECT_EQ(f.newName(2), "FOLDER");
    const auto& row = state(*d).preview()[1];
    ASSERT_FALSE(row.newName);
    ASSERT_FALSE(row.note.isEmpty());
    EXPECT_EQ(f.newName(1), row.note) << "the row says why";
    // The expected number is taken from the state, so the label is tied to the items that really
    // get a new name and not to the three rows.
    EXPECT_EQ(f.count()->text(), QStringLiteral("Items to rename: %1").arg(state(*d).renames().size()));
    EXPECT_FALSE(f.preview()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
}

// A callback that renames on disk what it can and refuses one name, as a batch rename would.
struct DiskRenamer {
    QByteArray refuse;
    // Guards calls and strategies, which are written on the thread that runs the callback and read
    // by the test on the main thread.
    std::mutex mutex;
    std::vector<std::vector<PathPtr>> calls;
    std::vector<RenamingStrategyPtr> strategies;
    // Starts true and is never set back to true, so a single call on the main thread is enough to
    // fail the check.
    std::atomic<bool> offMainThread { true };

    // Records the call, then works through the items without holding the lock. For a1.txt, b1.txt
    // and c1.txt with "1" to "2" and b1.txt refused, two pairs go into renamed and one line into
    // problems.
    RenameRun operator()(const RenamingStrategyPtr& strategy, const std::vector<PathPtr>& items)
    {
        if (QThread::currentThread() == qApp->thread())
            offMainThread = false;
        {
            std::lock_guard lock(mutex);
            calls.push_back(items);
            strategies.push_back(strategy);
        }
        RenameRun run;
        for (const auto& item : items) {
            // An item without a new name, or whose name would stay the same, is neither a success
            // nor a problem. This comes before the refusal, so a refused name that would not
            // change is not reported.
            const auto result = strategy->apply(item->name());
            if (!result.name || *result.name == item->name())
                continue;
            if (item->name() == refuse) {
                run.problems << item->displayName() + ": refused by the test";
                continue;
            }
            // The new path is built from the item's own parent, so the file stays in its folder.
            const auto to = item->parent()->appending(*result.name);
            if (std::rename(item->url().path().constData(), to->url().path().constData()) == 0)
                run.renamed.emplace_back(item, to);
            else
                run.problems << item->displayName() + ": " + QString::fromLocal8Bit(std::strerror(errno));
        }
        return run;
    }
};

TEST_F(RenameDialogUi, WindowExecuteRunsTheCallbackAndTheItemsFollowWhatWasRenamed)
{
    // A shared object is needed because the mutex makes DiskRenamer impossible to copy into the
    // callback. It also lets the test change refuse and read the records between runs.
    auto renamer = std::make_shared<DiskRenamer>();
    renamer->refuse = "b1.txt";
    const auto items = files({ "a1.txt", "b1.txt", "c1.txt" });
    const auto d = window(
        items, [renamer](const RenamingStrategyPtr& s, const std::vector<PathPtr>& i) { return (*renamer)(s, i); });
    const Form f(*d);
    EXPECT_TRUE(isOpen(d));
    type(f.pattern(), "1");
    type(f.replacement(), "2");
    ASSERT_TRUE(waitUntil([&] { return f.execute()->isEnabled(); }));
    QTest::mouseClick(f.execute(), Qt::LeftButton);

    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (alert = visibleAlert()) != nullptr; }));
    EXPECT_TRUE(alert->informativeText().contains("b1.txt: refused by the test"))
        << alert->informativeText().toStdString();
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    {
        std::lock_guard lock(renamer->mutex);
        ASSERT_EQ(renamer->calls.size(), 1u);
        EXPECT_EQ(renamer->calls[0].size(), 3u);
        EXPECT_TRUE(*renamer->calls[0][0] == *items[0]);
        // The callback gets the very object that finalStrategy() returns; the pointers are
        // compared, not the behaviour.
        EXPECT_EQ(renamer->strategies[0], d->finalStrategy());
    }
    EXPECT_TRUE(renamer->offMainThread);
    EXPECT_TRUE(existsNoFollow(at("a2.txt")));
    EXPECT_TRUE(existsNoFollow(at("b1.txt")));

    // The dialog stays open over what the files are called now.
    EXPECT_TRUE(d->window()->isVisible());
    // The item list is replaced after the run, so the table is waited for before the state is
    // read. Order is kept: the refused b1.txt stays between the two renamed files.
    ASSERT_TRUE(waitUntil([&] { return f.currentName(0) == "a2.txt"; }));
    const auto& now = state(*d).items;
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[0]->name(), "a2.txt");
    EXPECT_EQ(now[1]->name(), "b1.txt");
    EXPECT_EQ(now[2]->name(), "c2.txt");
    // The pattern "1" no longer matches a2.txt or c2.txt, so b1.txt is what remains.
    EXPECT_EQ(f.count()->text(), "Items to rename: 1") << "only b1.txt is left to rename";
    // The alert is window modal and blocks input to the dialog, so it must go before Execute can
    // be clicked again.
    dismissAlerts();

    // A second run works on the new names and, succeeding, closes the window.
    renamer->refuse.clear();
    ASSERT_TRUE(waitUntil([&] { return f.execute()->isEnabled(); }));
    QTest::mouseClick(f.execute(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !d->window()->isVisible(); }));
    EXPECT_EQ(visibleAlert(), nullptr);
    {
        std::lock_guard lock(renamer->mutex);
        ASSERT_EQ(renamer->calls.size(), 2u);
        // The second run gets the items under their new names. Passing a1.txt again would point at
        // a file that no longer exists.
        EXPECT_EQ(renamer->calls[1][0]->name(), "a2.txt");
    }
    EXPECT_TRUE(existsNoFollow(at("b2.txt")));
    EXPECT_FALSE(isOpen(d));
}

TEST_F(RenameDialogUi, ExecuteIsOffWhileARunIsGoingOn)
{
    // The gate and the counter are shared with the callback, which runs on another thread, so they
    // stay alive as long as either side needs them.
    auto gate = std::make_shared<std::atomic<bool>>(false);
    auto calls = std::make_shared<std::atomic<int>>(0);
    const auto d = window(files({ "a.txt" }), [gate, calls](const RenamingStrategyPtr&, const std::vector<PathPtr>&) {
        ++*calls;
        // Holds the run open until the test sets the gate, which gives it time to try a second
        // click.
        while (!*gate)
            std::this_thread::yield();
        RenameRun run;
        // A run with a problem keeps the dialog open and raises the alert, which the test then
        // uses as the sign that the run is over.
        run.problems << "a.txt: not this time";
        return run;
    });
    const Form f(*d);
    type(f.pattern(), "a");
    type(f.replacement(), "b");
    ASSERT_TRUE(waitUntil([&] { return f.execute()->isEnabled(); }));
    QTest::mouseClick(f.execute(), Qt::LeftButton);
    // There is no wait here: the button has to be off by the time the click returns, or a quick
    // second click could start another run.
    EXPECT_FALSE(f.execute()->isEnabled());
    QTest::mouseClick(f.execute(), Qt::LeftButton);
    *gate = true;
    ASSERT_TRUE(waitUntil([&] { return visibleAlert() != nullptr; }));
    EXPECT_EQ(visibleAlert()->text(), "No item was renamed.");
    EXPECT_TRUE(f.execute()->isEnabled());
    // The click made during the run must not have been remembered and carried out later.
    EXPECT_EQ(calls->load(), 1);
}

TEST_F(RenameDialogUi, ClosingTheWindowFormLetsTheGlobalStoreForgetIt)
{
    // Created directly and not through window(), because m_dialogs would hold a second reference
    // and the weak pointer could never expire.
    auto d = RenameDialog::create(
        files({ "a.txt" }), [](const RenamingStrategyPtr&, const std::vector<PathPtr>&) { return RenameRun {}; });
    d->showWindow();
    EXPECT_TRUE(isOpen(d));
    std::weak_ptr<RenameDialog> weak = d;
    const Form f(*d);
    QTest::mouseClick(f.cancel(), Qt::LeftButton);
    EXPECT_FALSE(isOpen(d));
    // Shown again and closed by Escape: announced and forgotten again.
    d->showWindow();
    EXPECT_TRUE(isOpen(d));
    QTest::keyClick(d->window(), Qt::Key_Escape);
    EXPECT_FALSE(d->window()->isVisible());
    EXPECT_FALSE(isOpen(d));
    // This was the test's last reference; Form holds just a pointer to the widget. Expiry
    // therefore shows that neither the global store nor the dialog's own connections keep it
    // alive.
    d.reset();
    EXPECT_TRUE(waitUntil([&] { return weak.expired(); }));
}

class RenameSheet : public RenameDialogUi {
protected:
    void SetUp() override
    {
        RenameDialogUi::SetUp();
        m_parent = new QMainWindow;
        m_parent->resize(600, 400);
        m_parent->show();
    }
    void TearDown() override
    {
        // The pointer is null if a test has already destroyed the parent, and deleting null does
        // nothing.
        delete m_parent.data();
        RenameDialogUi::TearDown();
    }

    // Without a callback the dialog is used as a sheet. Each end code is appended to m_codes, so a
    // sheet that reported its end twice would leave two entries.
    std::shared_ptr<RenameDialog> begin()
    {
        auto d = RenameDialog::create(files({ "one.txt", "two.txt" }));
        d->beginSheet(m_parent, [this](int code) { m_codes.push_back(code); });
        EXPECT_TRUE(d->window() && d->window()->isVisible());
        EXPECT_EQ(d->window()->windowModality(), Qt::WindowModal);
        drainMainThread();
        return d;
    }

public:
    // Public because the case table in EndsAsACancel reaches these through a RenameSheet
    // reference, which protected access would not allow from the derived test class.
    QPointer<QMainWindow> m_parent;
    std::vector<int> m_codes;
};

TEST_F(RenameSheet, ExecuteEndsWithOneAndLeavesTheStrategy)
{
    const auto d = begin();
    const Form f(*d);
    type(f.pattern(), "o");
    type(f.replacement(), "0");
    ASSERT_TRUE(waitUntil([&] { return f.execute()->isEnabled(); }));
    QTest::mouseClick(f.execute(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !m_codes.empty(); }));
    // Code 1 stands for Execute and 0 for a cancel. The sheet form renames nothing here; it leaves
    // the strategy for its owner to apply.
    EXPECT_EQ(m_codes, std::vector<int> { 1 });
    ASSERT_TRUE(d->finalStrategy());
    EXPECT_EQ(d->finalStrategy()->apply("one.txt").name, QByteArray("0ne.txt"));
    EXPECT_FALSE(isOpen(d)) << "the sheet form leaves announcing to its owner";
    drainMainThread();
    // Checked again after a drain, so a second, late report of the end would be noticed.
    EXPECT_EQ(m_codes.size(), 1u);
}

// The first keys typed land in the text of the chosen change, in the window and in the sheet, and
// Return then presses Rename, the default button.
TEST_F(RenameSheet, TheFirstKeysTypedGoToTheChosenChangesTextAndReturnRenames)
{
    for (const bool sheet : { false, true }) {
        SCOPED_TRACE(sheet ? "sheet" : "window");
        bool ran = false;
        const auto d = sheet ? begin()
                             : window(files({ "one.txt" }), [&](const RenamingStrategyPtr&, const std::vector<PathPtr>&) {
                                   ran = true;
                                   return RenameRun {};
                               });
        const Form f(*d);
        d->window()->activateWindow();
        // Nothing has set the focus by hand, so the dialog itself must have given it to the
        // pattern field. On failure the message names the widget that has it.
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == f.pattern(); }))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        // The key goes to whichever widget has the focus, and the state's pattern then proves that
        // it landed in the right field.
        QTest::keyClicks(QApplication::focusWidget(), "o");
        EXPECT_EQ(state(*d).pattern, "o");
        type(f.replacement(), "0");
        ASSERT_TRUE(waitUntil([&] { return f.execute()->isEnabled(); }));
        // Return is pressed in the text field and not on the button, so the rename can start only
        // through the dialog's default button.
        QTest::keyClick(f.replacement(), Qt::Key_Return);
        if (sheet)
            EXPECT_TRUE(waitUntil([&] { return m_codes == std::vector<int> { 1 }; }));
        else
            EXPECT_TRUE(waitUntil([&] { return ran; }));
    }
}

TEST_F(RenameSheet, EndsAsACancel)
{
    struct Case {
        const char* what;
        std::function<void(RenameSheet&, const Form&)> end;
    };
    const Case cases[] = {
        { "the cancel button", [](RenameSheet&, const Form& f) { QTest::mouseClick(f.cancel(), Qt::LeftButton); } },
        { "Escape", [](RenameSheet&, const Form& f) { QTest::keyClick(f.window, Qt::Key_Escape); } },
        { "the parent closes", [](RenameSheet& t, const Form&) { t.m_parent->close(); } },
        { "the parent goes away", [](RenameSheet& t, const Form&) { delete t.m_parent.data(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A case may have deleted the parent, so it is made anew when missing; one that was merely
        // closed is shown again below.
        if (!m_parent) {
            m_parent = new QMainWindow;
            m_parent->show();
        }
        m_parent->show();
        m_codes.clear();
        const auto d = begin();
        const Form f(*d);
        type(f.pattern(), "o");
        type(f.replacement(), "0");
        // Execute is on before the sheet is ended, so the missing finalStrategy() afterwards comes
        // from the cancel and not from settings that make no strategy.
        ASSERT_TRUE(waitUntil([&] { return f.execute()->isEnabled(); }));
        c.end(*this, f);
        ASSERT_TRUE(waitUntil([&] { return !m_codes.empty(); }));
        drainMainThread();
        EXPECT_EQ(m_codes, std::vector<int> { 0 });
        EXPECT_FALSE(d->finalStrategy());
        // The test still holds the dialog object here, so it is the window alone that has to go.
        EXPECT_TRUE(waitUntil([&] { return !d->window(); })) << "the sheet is made for one use";
    }
}

class RenameDialogInGerman : public RenameDialogUi {
protected:
    // Puts English back even when a test stops at a failed ASSERT while German is installed.
    void TearDown() override
    {
        installStringTables({ QStringLiteral("en") });
        RenameDialogUi::TearDown();
    }

    // The alert after a run that renamed nothing and had one problem more than it lists.
    Texts failedRunAlert(const std::vector<PathPtr>& items)
    {
        const auto d = window(items, [](const RenamingStrategyPtr&, const std::vector<PathPtr>&) {
            RenameRun run;
            // Thirteen problems are one more than the alert lists, so twelve are shown and the
            // last line has to speak of one more.
            for (int i = 0; i < 13; ++i)
                run.problems << QStringLiteral("c.txt: x");
            return run;
        });
        const Form f(*d);
        type(f.pattern(), "c");
        type(f.replacement(), "d");
        Texts texts;
        // ASSERT needs a function that returns void, so EXPECT is used here and the alert is
        // tested for null before it is read.
        EXPECT_TRUE(waitUntil([&] { return f.execute()->isEnabled(); }));
        QTest::mouseClick(f.execute(), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return visibleAlert() != nullptr; }));
        if (auto* alert = visibleAlert()) {
            texts["alert.text"] = alert->text();
            // Just the last line is taken: the lines above it repeat the run's own problems, which
            // are data and not translated.
            texts["alert.more"] = alert->informativeText().split(QLatin1Char('\n')).back();
            // Closed at once, so the next call cannot mistake this alert for its own.
            alert->accept();
        }
        return texts;
    }
};

TEST_F(RenameDialogInGerman, EveryTextOfTheDialogIsTranslated)
{
    initQuorvelResources();
    const auto items = files({ "a.txt" });
    // What the state or the files say is left out.
    static const std::set<QString> data { "invalidReasonLabel" };
    Texts english;
    collectTexts(window(items)->window(), data, english);
    ASSERT_EQ(installStringTables({ QStringLiteral("de") }), QStringLiteral("de"));
    Texts german;
    collectTexts(window(items)->window(), data, german);
    // English has to be back before the first failing run, whose alert joins the English texts;
    // German is then installed again for the second.
    installStringTables({ QStringLiteral("en") });
    const auto failing = files({ "c.txt" });
    english.merge(failedRunAlert(failing));
    ASSERT_EQ(installStringTables({ QStringLiteral("de") }), QStringLiteral("de"));
    german.merge(failedRunAlert(failing));
    // These names must have been collected, or a text missing from both languages would slip
    // through the comparison unnoticed.
    for (const char* shown : { "windowTitle", "executeButton.text", "withLabel.text", "warningText.text",
             "alert.text", "alert.more",
             "nameModificationType.item4", "previewTable.column2", "applicableCountLabel.text", "nameValue.placeholder" })
        EXPECT_TRUE(english.contains(shown)) << shown;
    const auto lines = untranslated(english, german);
    EXPECT_TRUE(lines.empty()) << "still English in German:\n" << joined(lines);
    EXPECT_EQ(german.at("applicableCountLabel.text"), "Umzubenennende Objekte: 0");
    EXPECT_EQ(german.at("alert.more"), "und 1 weiteres (siehe Details)");
}

} // namespace
} // namespace quorvel::test
