// The Info Window driven as a person drives it: the real form, offscreen, on real files.
#include "InfoWindowTestSupport.h"
#include "RecordingFileSystem.h"
#include "app/AppDelegate.h"
#include "app/ApplicationEvents.h"
#include "formatters/FileSizeFormatter.h"
#include "info_window/BasicInfoController.h"
#include "info_window/ButtonBarController.h"
#include "info_window/InfoWindow.h"
#include "info_window/InfoWindowEvent.h"
#include "info_window/InfoWindowState.h"
#include "info_window/TotalSizeJobs.h"
#include "platform/StringTables.h"
#include "platform/TagList.h"
#include "QuorvelResources.h"
#include "info_window/MiddleElidedLabel.h"
#include "support/ForwardingFileSystem.h"
#include "support/GlobalDelegate.h"
#include "support/MacContainers.h"
#include "support/Mounts.h"
#include "support/NoBirthFileSystem.h"
#include "support/TempTree.h"
#include "support/WaitUntil.h"
#include "support/widgets/ShownTexts.h"
#include "utilities/DateExtensions.h"
#include "utilities/FileSystem.h"
#include "utilities/FileSystems.h"
#include "utilities/Files.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPixmap>
#include <QStyle>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <atomic>
#include <chrono>
#include <thread>

#include <unistd.h>

namespace quorvel::test {
namespace {


// Each use here asks afresh and counts at once. The reference points into the state the global
// store holds at that moment, so keeping it across an event that replaces the state would leave it
// pointing at an old one.
const auto& activeWindows()
{
    return stateAs<AppDelegate::GlobalState>(*globalDelegate().store()->state()).activeWindows;
}

// The window's widgets, found by their names in the form.
class Form {
    // Must stay the first member: the fields below are initialized in the order they are declared,
    // and each of them calls get(), which reads this pointer. It turns null by itself when the
    // window is destroyed, so a later get() fails the test instead of searching a dead window.
    QPointer<QWidget> m_window;

public:
    explicit Form(const InfoWindow& w)
        : m_window(w.window())
    {
    }
    // The search matches the type as well as the name, so a widget that changed its class counts
    // as missing. A miss is recorded as a failure but does not stop the test: the caller gets null
    // and must not use it.
    template <class T = QWidget> T* get(const char* name) const
    {
        T* found = m_window ? m_window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // These lookups run for each Form that is built, so building one already checks that all the
    // named widgets exist. The fields are plain pointers: unlike m_window they do not turn null,
    // and a Form must not be used once its window's widgets are gone.
    QLineEdit* nameField = get<QLineEdit>("nameField");
    QLabel* kindLabel = get<QLabel>("kindLabel");
    QLabel* locationField = get<QLabel>("locationField");
    QLabel* totalSizeField = get<QLabel>("totalSizeField");
    QLabel* createdField = get<QLabel>("createdField");
    QComboBox* modifiedField = get<QComboBox>("modifiedField");
    QComboBox* accessedField = get<QComboBox>("accessedField");
    QComboBox* filePicker = get<QComboBox>("filePicker");
    QWidget* nameModifiedMarker = get("nameModifiedMarker");
    QWidget* modifiedModifiedMarker = get("modifiedModifiedMarker");
    QWidget* accessedModifiedMarker = get("accessedModifiedMarker");
    QPushButton* applyButton = get<QPushButton>("applyButton");
    QPushButton* revertButton = get<QPushButton>("revertButton");
    QPushButton* cancelButton = get<QPushButton>("cancelButton");
    QPushButton* saveAndCloseButton = get<QPushButton>("saveAndCloseButton");
};

// Keys as the keyboard sends them: the field records them as typing (isModified).
void typeText(QLineEdit* field, const QString& text)
{
    field->setFocus();
    // With the old text selected, the first character typed replaces it. An empty `text` therefore
    // sends no key and leaves the field as it was. Calling setText() instead would clear
    // isModified, and the text would no longer count as typing.
    field->selectAll();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

// What leaving the field does (a click elsewhere, Tab): the typing becomes an edit. Return would
// also press Save.
void leaveField(QLineEdit* field)
{
    // The event goes straight to the field, so this works even when the test's window is not the
    // active one, and no other widget takes the focus. The reason matters: QLineEdit does not end
    // its editing when the focus goes to a pop-up or to another window.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

// What a choice in a pop-up emits.
void choose(QComboBox* popUp, int index)
{
    popUp->setCurrentIndex(index);
    // setCurrentIndex() alone does not send activated(), which Qt keeps for choices made by the
    // user, so it is emitted by hand. Nothing here checks that the item is enabled, and a test can
    // use that to force a choice the pop-up would not allow.
    emit popUp->activated(index);
}

// Holds the size readers until opened, counting the walks started and the ones told to stop.
struct SizeGate {
    // Atomic because the reader waits on a thread of its own while the test thread polls the
    // counters and opens the gate.
    std::atomic<bool> open { false };
    std::atomic<int> walks { 0 };
    std::atomic<int> stopped { 0 };
};

// Fixture that opens real windows on files in a temporary tree. Windows are made through open(),
// which records them in m_windows so that TearDown() can close them and check that nothing keeps
// them alive. A test that needs to catch a size while it is being calculated calls gateSizes()
// before it opens a window.
class InfoWindowUi : public TempTree {
protected:
    void SetUp() override
    {
        TempTree::SetUp();
        globalDelegate();
    }

    // The order matters: close the windows, wait until they are destroyed, let the size walks end,
    // put the reader back, and only then remove the files, which a running walk may still be
    // reading.
    void TearDown() override
    {
        for (const auto& w : m_windows)
            if (w->window() && w->window()->isVisible())
                w->window()->close();
        // Weak copies are taken before the list is cleared, since they are the only way left to
        // see the windows go. The test body's own pointers have ended by now, so a window that
        // does not expire is being held by something else.
        std::vector<std::weak_ptr<InfoWindow>> closed(m_windows.begin(), m_windows.end());
        m_windows.clear();
        // A closed window is let go on the next turn of the event loop, while the application lives.
        EXPECT_TRUE(waitUntil(
            [&] { return std::all_of(closed.begin(), closed.end(), [](const auto& w) { return w.expired(); }); }));
        // A walk still waiting at the gate would otherwise sleep on until it is told to stop, and
        // the wait below would run out. Tests that never called gateSizes() have no gate.
        if (m_gate)
            m_gate->open = true;
        waitUntil([] { return TotalSizeJobs::shared().running() == 0; });
        // The jobs object is shared by the whole test program, so a gated reader left here would
        // hold up the sizes of the next test.
        TotalSizeJobs::shared().setReader({});
        TempTree::TearDown();
    }

    // `paths` must not be empty, as the first one decides what to wait for. Returns once the name
    // field shows that item's name, so a test can read the form straight away. If the name never
    // appears, the failure is recorded and the window is returned all the same.
    std::shared_ptr<InfoWindow> open(const std::vector<PathPtr>& paths)
    {
        auto window = InfoWindow::create();
        // The paths reach the window's own store before the window is shown, so it never appears
        // without an item.
        window->store()->fire(InfoWindowEvent { Initialized { paths } });
        window->showWindow();
        // Recorded before the wait, so that TearDown() closes the window even when the wait fails.
        m_windows.push_back(window);
        // EXPECT and not ASSERT: googletest's ASSERT macros return without a value, which a
        // function that returns a window cannot do.
        EXPECT_TRUE(waitUntil([&] { return Form(*window).nameField->text() == paths.front()->displayName(); }));
        return window;
    }
    // Takes the path as bytes, not as a QString, so that a file name that is not valid UTF-8 still
    // reaches the right file.
    std::shared_ptr<InfoWindow> open(const QByteArray& file) { return open({ Path::fromLocalPath(file) }); }

    /// Two items, the first named `firstName`, with an edit pending: the picker and every button show.
    std::shared_ptr<InfoWindow> openWithEveryButton(const QByteArray& firstName)
    {
        const auto w = open({ Path::fromLocalPath(makeFile(firstName, "1")), Path::fromLocalPath(makeFile("b.txt", "2")) });
        const Form ui(*w);
        // Item 2 sets the date to now, which is enough to make the window dirty without touching
        // the name. `firstName` must not be "b.txt", or both paths would lead to one file.
        choose(ui.modifiedField, 2);
        EXPECT_TRUE(waitUntil([&] { return ui.saveAndCloseButton->isVisible(); }));
        return w;
    }

    // Gives the state as it is now. States are const and an event leads to a new one, so a test
    // calls this again after each step instead of keeping the result.
    static std::shared_ptr<const InfoWindowState> state(const InfoWindow& w)
    {
        return std::dynamic_pointer_cast<const InfoWindowState>(w.store()->state());
    }

    // Sizes are read only once the gate opens (or the walk is told to stop).
    std::shared_ptr<SizeGate> gateSizes()
    {
        m_gate = std::make_shared<SizeGate>();
        // The reader holds the gate by its own shared_ptr, so a walk that outlasts the test body
        // still has valid counters. The reader replaces the one all windows share, so it has to be
        // in place before the window whose walk is to be held is opened.
        TotalSizeJobs::shared().setReader([gate = m_gate](const PathPtr& path, std::stop_token stop) {
            ++gate->walks;
            // Either an open gate or a stop request ends the wait. Without the second, a walk
            // nobody needs any more would sleep here until the gate opened.
            while (!gate->open && !stop.stop_requested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Checked after the loop, so a stop that arrives together with the opening of the gate
            // is counted too. The real read still follows and is handed the same stop token.
            if (stop.stop_requested())
                ++gate->stopped;
            return TotalSizeJobs::readTotalSize(path, stop);
        });
        return m_gate;
    }

    // Builds the expected text with the application's own formatter, so the tests check which size
    // is shown and do not depend on how a size is worded.
    static QString sizeText(std::int64_t bytes, std::int64_t allocated)
    {
        return FileSizeFormatter().string(FileSize { bytes, allocated });
    }

    // Strong references: a window outlives the test's own pointer until this list is cleared. A
    // test that checks when a window is destroyed has to clear the list itself.
    std::vector<std::shared_ptr<InfoWindow>> m_windows;
    std::shared_ptr<SizeGate> m_gate;
};

TEST_F(InfoWindowUi, ShowsTheItemAndOnlyTheCloseButtonWhileClean)
{
    const auto file = makeFile("report.txt", "hello");
    const auto w = open(file);
    const Form ui(*w);
    EXPECT_EQ(w->window()->windowTitle(), "report.txt");
    EXPECT_FALSE(ui.kindLabel->text().isEmpty());
    // Only the end of the location is compared, because what stands before the root depends on the
    // volume the temporary folder is on. The root's length is counted in bytes but used as
    // characters, so this relies on a root path in plain ASCII.
    EXPECT_EQ(ui.locationField->text().right(root().size()), QString::fromUtf8(root()));
    EXPECT_FALSE(ui.nameModifiedMarker->isVisible());
    EXPECT_FALSE(ui.filePicker->isVisible());
    EXPECT_TRUE(ui.cancelButton->isVisible());
    EXPECT_EQ(ui.cancelButton->text(), "Close");
    for (QWidget* hidden : { ui.applyButton, ui.revertButton, ui.saveAndCloseButton })
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    // The expected date is read back from the disk, so the test does not depend on when the file
    // was made.
    EXPECT_EQ(ui.modifiedField->currentText(), dates::string(Files::dates(*Path::fromLocalPath(file))->modified));
}

// "Where:" on a second volume: its label as written, then the folder's path inside it.
TEST_F(InfoWindowUi, WhereNamesTheVolumeByItsLabelThenThePathInsideIt)
{
    // The mount point has to exist before the image is mounted on it, and the file is made only
    // after that. Made earlier, it would lie in the folder beneath the volume and not on the
    // volume.
    makeFolder("work");
    const test::LoopExt4Image volume(at("work.img"), at("work"), 4, 0, "Work");
    if (!volume.mounted())
        GTEST_SKIP() << volume.problem();
    const auto file = makeFile("work/photos/a.jpg", "jpeg");
    const auto w = open(file);
    // The label's text() may be shortened to fit, so the test needs the concrete class to read the
    // whole text.
    const auto* where = dynamic_cast<MiddleElidedLabel*>(Form(*w).locationField);
    ASSERT_TRUE(where);
    // The capital W tells the volume's label "Work" from the folder "work" it is mounted on.
    EXPECT_EQ(where->fullText(), "Work/photos");
}

TEST_F(InfoWindowUi, TypedNameIsPendingUntilAppliedThenTheFileIsRenamed)
{
    const auto file = makeFile("draft.txt", "x");
    const auto w = open(file);
    const Form ui(*w);

    // The name passes through three stages: typed text in the field, a pending edit in the state
    // once the field is left, and a renamed file after Apply. Each stage is checked before the
    // next begins.
    typeText(ui.nameField, "final.txt");
    EXPECT_TRUE(state(*w)->changes.empty()) << "typing alone is no edit yet";
    leaveField(ui.nameField);
    ASSERT_NE(state(*w)->change(EditableField::name), nullptr);
    ASSERT_TRUE(waitUntil([&] { return ui.applyButton->isVisible(); }));
    EXPECT_TRUE(ui.nameModifiedMarker->isVisible());
    EXPECT_EQ(ui.cancelButton->text(), "Cancel");
    EXPECT_EQ(w->window()->windowTitle(), "draft.txt") << "the title keeps the name on disk";

    ui.applyButton->click();
    // Both conditions are needed: the new name on disk shows that the rename is done, and the
    // hidden marker shows that the form has been repainted. With the first alone, the checks below
    // could read the form too early.
    ASSERT_TRUE(waitUntil([&] { return existsNoFollow(at("final.txt")) && !ui.nameModifiedMarker->isVisible(); }));
    EXPECT_FALSE(existsNoFollow(file));
    EXPECT_EQ(ui.nameField->text(), "final.txt");
    EXPECT_EQ(w->window()->windowTitle(), "final.txt");
    EXPECT_TRUE(waitUntil([&] { return !ui.applyButton->isVisible() && ui.cancelButton->text() == "Close"; }));
}

// Keys as the window gets them from the keyboard: Return commits the typed name, then presses
// the default button, Save; on a focused button it presses that button.
TEST_F(InfoWindowUi, ReturnCommitsTheTypedNameThenPressesTheDefaultButton)
{
    const auto file = makeFile("typed.txt", "x");
    const auto w = open(file);
    const Form ui(*w);
    EXPECT_TRUE(ui.saveAndCloseButton->isDefault());
    w->window()->activateWindow();
    ui.nameField->setFocus();
    ui.nameField->selectAll();
    QTest::keyClicks(ui.nameField, "entered.txt");
    QTest::keyClick(ui.nameField, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return existsNoFollow(at("entered.txt")) && !w->window()->isVisible(); }))
        << "saved and closed";
    EXPECT_FALSE(existsNoFollow(file));

    // The first window closed itself on saving, so the second half opens a new one on the renamed
    // file. There the focus is on Apply, and Return must press that button and not the default
    // one, which would close the window.
    const auto again = open(at("entered.txt"));
    const Form second(*again);
    again->window()->activateWindow();
    typeText(second.nameField, "applied.txt");
    leaveField(second.nameField);
    ASSERT_TRUE(waitUntil([&] { return second.applyButton->isVisible(); }));
    second.applyButton->setFocus();
    QTest::keyClick(second.applyButton, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return existsNoFollow(at("applied.txt")) && !second.applyButton->isVisible(); }));
    EXPECT_TRUE(again->window()->isVisible()) << "Apply keeps the window open";
}

// Tab goes round every control and every button in the order they are drawn, the codes' "Copy
// From…" too, and stops on nothing that is not a control.
TEST_F(InfoWindowUi, TabReachesEveryButtonOfTheWindow)
{
    // Hidden widgets are no Tab stops, so the window needs two items and a pending edit: only then
    // are the picker and all four buttons in the round.
    const auto w = openWithEveryButton("a.txt");
    const Form ui(*w);
    w->window()->activateWindow();
    ui.nameField->setFocus(Qt::TabFocusReason);
    std::vector<std::string> round;
    // Follows the focus from the name field until it comes back there. The limit of 60 stops ends
    // the loop if Tab gets caught in a circle that leaves the name field out.
    for (QWidget* focused = ui.nameField; round.size() < 60;) {
        round.push_back(focused->objectName().toStdString());
        QTest::keyClick(focused, Qt::Key_Tab);
        focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (focused == ui.nameField)
            break;
    }
    // Gives a widget's position in the round, or the round's length if Tab never reached it. So
    // "less than the size" below means reached, and "equal to the size" means passed by.
    const auto place = [&](const char* name) { return std::find(round.begin(), round.end(), name) - round.begin(); };
    for (const char* control : { "copyCodesButton", "filePicker", "applyButton", "revertButton", "cancelButton",
             "saveAndCloseButton", "ownerPopup", "globalPermissionsPopup", "modifiedField", "lockedCheckbox" })
        EXPECT_LT(place(control), static_cast<long>(round.size())) << control;
    // The type and creator code fields are disabled and Tab skips them, so the button directly
    // follows the comments. If the comments field were not reached, its place would be the round's
    // length and this check would fail too.
    EXPECT_EQ(place("copyCodesButton"), place("commentsField") + 1) << "next to the codes it copies";
    EXPECT_LT(place("globalPermissionsPopup"), place("filePicker")) << "the panes, then the button row";
    EXPECT_EQ(place("panesScrollArea"), static_cast<long>(round.size())) << "the scroll area is no stop";
}

TEST_F(InfoWindowUi, ALongLocationGivesWayInTheMiddleAndItsToolTipHoldsItAll)
{
    const QByteArray deep = "a-rather-long-folder-name-that-goes-on/and-another-one-that-also-goes-on/"
                            "and-a-third-to-be-sure-it-cannot-fit/last-folder";
    const auto file = makeFile(deep + "/inside.txt", "x");
    const auto w = open(file);
    const Form ui(*w);
    const QString whole = ui.locationField->toolTip();
    // An ASSERT, because `whole` is the measure for the checks that follow. The end is compared
    // because the text before the root varies with the volume.
    ASSERT_TRUE(whole.endsWith(QString::fromUtf8(root() + "/" + deep))) << whole.toStdString();
    const QString shown = ui.locationField->text();
    // U+2026 is the single ellipsis character, not three full stops.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("last-folder")) << "the end of the path stays: " << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(whole.left(4))) << "so does its beginning: " << shown.toStdString();
    // The shortened text must really fit: its width in the label's own font is held against the
    // room inside the label's margins.
    EXPECT_LE(ui.locationField->fontMetrics().horizontalAdvance(shown), ui.locationField->contentsRect().width());
}

TEST_F(InfoWindowUi, ThePickerFitsItsTextWhenEveryButtonShows)
{
    const auto w = openWithEveryButton("a-quarterly-report-with-a-long-name.txt");
    const Form ui(*w);
    // Showing the buttons changes the layout through events that Qt posts, so the widths are final
    // only after those have been handled.
    drainMainThread();
    const int needed = ui.filePicker->fontMetrics().horizontalAdvance(ui.filePicker->currentText());
    // Strictly greater, as the pop-up also needs room for its frame and arrow. A width equal to
    // the text alone would cut off the end of the name.
    EXPECT_GT(ui.filePicker->width(), needed) << "the picker shows its whole item";
    for (QPushButton* button : { ui.applyButton, ui.revertButton, ui.cancelButton, ui.saveAndCloseButton })
        EXPECT_GE(button->width(), button->minimumSizeHint().width()) << button->objectName().toStdString();
}

// "Copy From…" opens its menu at once; its arrow sits beside the text, not over its last letters.
TEST_F(InfoWindowUi, TheCodesButtonHasRoomForItsTextAndArrow)
{
    const auto w = open(makeFile("plain.txt", "x"));
    auto* button = w->window()->findChild<QToolButton*>("copyCodesButton");
    ASSERT_NE(button, nullptr);
    drainMainThread();
    const int arrow = button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button);
    // Text, arrow and 6 more pixels have to fit side by side. With a text 80 pixels wide and an
    // arrow of 12, the button must be at least 98 wide.
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + arrow + 6);
}

TEST_F(InfoWindowUi, TheTagFieldLooksAsReadOnlyAsItIs)
{
    const auto w = open(makeFile("plain.txt", "x"));
    auto* tags = Form(*w).get<QLineEdit>("tagTokenField");
    EXPECT_TRUE(tags->isReadOnly());
    EXPECT_FALSE(tags->hasFrame()) << "no edit box around text that cannot be edited";
    // The colour behind the text equals the window's own, so without a frame the field looks like
    // a plain label.
    EXPECT_EQ(tags->palette().color(QPalette::Base), tags->palette().color(QPalette::Window));
    EXPECT_EQ(tags->focusPolicy(), Qt::ClickFocus) << "Tab passes it by; the text can still be selected";
}

TEST_F(InfoWindowUi, ApplyCommitsANameStillBeingTyped)
{
    const auto file = makeFile("old.txt", "x");
    const auto w = open(file);
    typeText(Form(*w).nameField, "new.txt"); // no Return, no focus change
    // Called directly, so the focus never leaves the field and nothing has turned the typing into
    // an edit yet. The apply has to pick up the text by itself, or the new name would be lost.
    w->buttons()->applyChangesForCurrentPath();
    EXPECT_TRUE(waitUntil([&] { return existsNoFollow(at("new.txt")); }));
    EXPECT_FALSE(existsNoFollow(file));
}

TEST_F(InfoWindowUi, RevertDropsEveryEditAndRepaintsTheItem)
{
    const auto file = makeFile("keep.txt", "x");
    const auto w = open(file);
    const Form ui(*w);
    typeText(ui.nameField, "other.txt");
    leaveField(ui.nameField);
    // A second edit of another kind, so that a revert that dropped only the name would be noticed.
    choose(ui.modifiedField, 2);
    ASSERT_EQ(state(*w)->changes.size(), 2u);
    ASSERT_TRUE(waitUntil([&] { return ui.revertButton->isVisible(); }));

    ui.revertButton->click();
    // The state is already empty when click() returns, while the widgets follow in a later turn of
    // the event loop. That is why the state is checked at once and the form is waited for.
    EXPECT_TRUE(state(*w)->changes.empty());
    ASSERT_TRUE(waitUntil([&] { return !ui.revertButton->isVisible(); }));
    EXPECT_EQ(ui.nameField->text(), "keep.txt");
    EXPECT_FALSE(ui.nameModifiedMarker->isVisible());
    EXPECT_FALSE(ui.modifiedModifiedMarker->isVisible());
    EXPECT_TRUE(existsNoFollow(file));
}

TEST_F(InfoWindowUi, DateChoicesRecordWhatTheItemStandsFor)
{
    // The two times differ, so a copy of the wrong date would show, and both have digits down to
    // the nanosecond, so a date rounded to seconds or microseconds would fail the exact comparison
    // below.
    constexpr std::int64_t atime = 1'600'000'000'123'456'789;
    constexpr std::int64_t mtime = 1'500'000'000'987'654'321;
    struct Case {
        const char* label;
        // A pointer to a member of Form, since the table is built before there is a window.
        // `Form(*w).*c.popUp` then picks the pop-up of the window just opened.
        QComboBox* Form::*popUp;
        EditableField field;
        int item;
        enum { nothing, aboutNow, modifiedDate } expect;
    };
    const Case cases[] = {
        { "current value", &Form::modifiedField, EditableField::modified, 0, Case::nothing },
        { "now", &Form::modifiedField, EditableField::modified, 2, Case::aboutNow },
        { "copy of the modification date", &Form::accessedField, EditableField::accessed, 3, Case::modifiedDate },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a file of its own, named after its label: "current value" becomes
        // "current-value".
        const auto file = makeFile(QByteArray(c.label).replace(' ', '-'), "x");
        setTimes(file, atime, mtime);
        const auto w = open(file);
        QComboBox* popUp = Form(*w).*c.popUp;
        // Taken before the choice, so "now" can only be this moment or later. No upper limit is
        // checked.
        const Date before = Date::now();
        choose(popUp, c.item);
        const FieldValue* pending = state(*w)->change(c.field);
        // The items are commands and not values: after the choice the pop-up returns to item 0,
        // whose text is the date, pending or not.
        EXPECT_EQ(popUp->currentIndex(), 0) << "the pop-up goes back to showing the date";
        if (c.expect == Case::nothing) {
            EXPECT_EQ(pending, nullptr);
            continue;
        }
        ASSERT_NE(pending, nullptr);
        const Date* date = fieldAs<Date>(*pending);
        switch (c.expect) {
        case Case::aboutNow:
            ASSERT_NE(date, nullptr);
            EXPECT_GE(*date, before);
            EXPECT_TRUE(waitUntil([&] { return popUp->currentText() == dates::string(*date); }));
            break;
        case Case::modifiedDate:
            ASSERT_NE(date, nullptr);
            EXPECT_EQ(*date, Date::fromNanoseconds(mtime));
            break;
        // Cannot be reached, because the loop has already gone on to the next case. It is listed
        // so that the switch names each value of the enum.
        case Case::nothing:
            break;
        }
        QWidget* marker
            = c.field == EditableField::modified ? Form(*w).modifiedModifiedMarker : Form(*w).accessedModifiedMarker;
        EXPECT_TRUE(waitUntil([&] { return marker->isVisible(); }));
    }
}

// Linux can neither set a creation date nor keep an item without an access date: the creation
// date is text that says why, and the access date's pop-up offers no "None".
TEST_F(InfoWindowUi, DatePopUpsOfferOnlyWhatLinuxCanDo)
{
    const auto file = makeFile("linux.txt", "x");
    // Not every file system records when a file was made. Without that date there is nothing to
    // compare, so the test is skipped and does not fail.
    const auto created = Files::dates(*Path::fromLocalPath(file))->created;
    if (!created)
        GTEST_SKIP() << "the temporary folder's file system keeps no creation dates";
    const auto w = open(file);
    const Form ui(*w);
    EXPECT_EQ(ui.createdField->text(), dates::string(*created));
    EXPECT_EQ(ui.createdField->toolTip(), "Linux cannot change the date an item was created.");
    // The name "createdField" does exist in the form, but as a label. Searching for a combo box of
    // that name must therefore find nothing.
    EXPECT_EQ(w->window()->findChild<QComboBox*>("createdField"), nullptr) << "no pop-up that offers nothing";

    for (int index = 0; index < ui.accessedField->count(); ++index) {
        EXPECT_NE(ui.accessedField->itemData(index).toString(), QStringLiteral("none"));
        EXPECT_NE(ui.accessedField->itemText(index), QStringLiteral("None")) << index << " of " << ui.accessedField->count();
    }
    // findData() gives -1 for a missing item, so the 5 proves both that "set" is offered and where
    // it stands.
    EXPECT_EQ(ui.accessedField->findData("set"), 5) << "what Linux can do stays";
}

// An item counts as offered only if it is enabled and carries data. `index` has to lie within the
// pop-up, as the model returns null for a row it does not have.
bool offersItem(QComboBox* popUp, int index)
{
    const auto* model = qobject_cast<QStandardItemModel*>(popUp->model());
    return model && model->item(index)->isEnabled() && popUp->itemData(index).isValid();
}

TEST_F(InfoWindowUi, WithoutACreationDateNoneIsShownOrOffered)
{
    const auto withBirth = Path::fromLocalPath(makeFile("born.txt", "x"));
    if (!Files::dates(*withBirth)->created)
        GTEST_SKIP() << "the temporary folder's file system keeps no creation dates";
    // Both files lie in the same folder, but this one is reached through a file system object that
    // reports no creation date. One window can thus show an item with the date and one without.
    const auto without
        = Path::make(std::make_shared<NoBirthFileSystem>(), FileUrl::fromPath(makeFile("unborn.txt", "y")));
    const auto w = open({ withBirth, without });
    const Form ui(*w);
    ASSERT_TRUE(ui.createdField->isEnabled());
    // Item 3 copies the creation date here. In the accessed pop-up the same position copies the
    // modification date.
    ASSERT_TRUE(offersItem(ui.modifiedField, 3)) << "the creation date is offered while there is one";

    choose(ui.filePicker, 1);
    ASSERT_TRUE(waitUntil([&] { return ui.nameField->text() == "unborn.txt"; }));
    EXPECT_EQ(ui.createdField->text(), "No Created Date");
    EXPECT_FALSE(ui.createdField->isEnabled());
    EXPECT_FALSE(offersItem(ui.modifiedField, 3)) << "the previous item's creation date must not be offered";
    // choose() ignores that the item is disabled, so this checks the handler itself: without a
    // creation date to copy, no edit may be recorded.
    choose(ui.modifiedField, 3);
    EXPECT_EQ(state(*w)->change(EditableField::modified), nullptr);

    // Going back to the first item shows that the disabled state belongs to the item shown and
    // does not stick to the window.
    choose(ui.filePicker, 0);
    ASSERT_TRUE(waitUntil([&] { return ui.nameField->text() == "born.txt"; }));
    EXPECT_TRUE(ui.createdField->isEnabled());
    EXPECT_TRUE(offersItem(ui.modifiedField, 3));
}

TEST_F(InfoWindowUi, PickerListsEveryItemAndFollowsARename)
{
    const auto a = Path::fromLocalPath(makeFile("a.txt", "1"));
    const auto b = Path::fromLocalPath(makeFile("b.txt", "2"));
    const auto w = open({ a, b });
    const Form ui(*w);
    ASSERT_TRUE(ui.filePicker->isVisible());
    ASSERT_EQ(ui.filePicker->count(), 2);
    EXPECT_EQ(ui.filePicker->itemText(0), "a.txt");
    EXPECT_EQ(ui.filePicker->itemText(1), "b.txt");

    choose(ui.filePicker, 1);
    ASSERT_TRUE(waitUntil([&] { return ui.nameField->text() == "b.txt"; }));
    typeText(ui.nameField, "c.txt");
    leaveField(ui.nameField);
    ui.applyButton->click();
    ASSERT_TRUE(waitUntil([&] { return ui.filePicker->itemText(1) == "c.txt"; }));

    // Leaving the renamed item and coming back makes the window look it up again. If its list
    // still held the old path, b.txt, this second choice would find no file.
    choose(ui.filePicker, 0);
    ASSERT_TRUE(waitUntil([&] { return ui.nameField->text() == "a.txt"; }));
    choose(ui.filePicker, 1);
    EXPECT_TRUE(waitUntil([&] { return ui.nameField->text() == "c.txt"; })) << "the renamed item can still be chosen";
    EXPECT_EQ(state(*w)->displayed, 1);
}

TEST_F(InfoWindowUi, FolderSizeIsCalculatedOnceAndThenKnown)
{
    // Set before the first window opens. Otherwise the walk over so small a folder could end
    // before "Calculating…" was ever seen.
    const auto gate = gateSizes();
    makeFile("box/one", "12345");
    makeFile("box/deeper/two", "1234567");
    const auto box = Path::fromLocalPath(at("box"));
    const auto first = open({ box });
    EXPECT_EQ(Form(*first).totalSizeField->text(), "Calculating…");
    typeText(Form(*first).nameField, "renamed");
    leaveField(Form(*first).nameField); // a repaint must not restart the walk
    ASSERT_TRUE(waitUntil([&] { return Form(*first).nameModifiedMarker->isVisible(); }));
    EXPECT_EQ(Form(*first).totalSizeField->text(), "Calculating…");

    const auto second = open({ box });
    EXPECT_EQ(Form(*second).totalSizeField->text(), "Calculating…");
    // Both windows wait for the same folder, so there must be one job and not two. The counter
    // below confirms it: one walk in all gives both windows their size.
    EXPECT_EQ(TotalSizeJobs::shared().running(), 1u) << "the second window joins the running walk";
    gate->open = true;
    // The files hold 5 and 7 bytes, and the second lies one folder deeper, so the total of 12 is
    // reached only if the walk goes down into subfolders.
    const QString size = sizeText(12, 12);
    EXPECT_TRUE(waitUntil([&] { return Form(*first).totalSizeField->text() == size; }));
    EXPECT_TRUE(waitUntil([&] { return Form(*second).totalSizeField->text() == size; }));
    EXPECT_EQ(gate->walks.load(), 1);

    const auto third = open({ box });
    // Read without waiting: a known size has to be there as soon as open() returns, and the count
    // of walks stays at 1.
    EXPECT_EQ(Form(*third).totalSizeField->text(), size) << "known for a while, shown at once";
    EXPECT_EQ(gate->walks.load(), 1);
}

TEST_F(InfoWindowUi, LateSizeOfAnItemNoLongerShownIsDropped)
{
    const auto gate = gateSizes();
    makeFile("big/data", "123456789");
    const auto big = Path::fromLocalPath(at("big"));
    const auto small = Path::fromLocalPath(makeFile("small.txt", "ab"));
    const auto w = open({ big, small });
    const Form ui(*w);
    ASSERT_EQ(ui.totalSizeField->text(), "Calculating…");

    choose(ui.filePicker, 1);
    ASSERT_TRUE(waitUntil([&] { return ui.nameField->text() == "small.txt"; }));
    EXPECT_TRUE(waitUntil([&] { return gate->stopped.load() == 1; })) << "nobody waits for the folder any more";
    // The gate opens only after the folder's walk has stopped, so the small file's size can be
    // read and the folder's walk can no longer finish normally.
    gate->open = true;
    // The expected size is read directly, past the gate, so it is the same value the window would
    // get.
    const auto smallSize = TotalSizeJobs::readTotalSize(small, {});
    EXPECT_TRUE(waitUntil([&] { return ui.totalSizeField->text() == FileSizeFormatter().string(smallSize); }));
    EXPECT_FALSE(knownSizes().value(big).has_value()) << "a stopped walk's count is never kept";
}

TEST_F(InfoWindowUi, ClosingLetsTheGlobalStateGoAndStopsTheWalk)
{
    const auto gate = gateSizes();
    makeFile("tree/leaf", "x");
    auto w = open({ Path::fromLocalPath(at("tree")) });
    ASSERT_EQ(activeWindows().count(w), 1u);
    std::weak_ptr<InfoWindow> weak = w;

    w->window()->close();
    // Checked without waiting: the window has left the global state by the time close() returns.
    // Only the stopping of the walk and the window's destruction come later.
    EXPECT_EQ(activeWindows().count(w), 0u);
    EXPECT_TRUE(waitUntil([&] { return gate->stopped.load() == 1; }));
    // The fixture's reference and the test's own both have to go before the weak pointer can tell
    // whether something else still holds the window.
    m_windows.clear();
    w.reset();
    EXPECT_TRUE(waitUntil([&] { return weak.expired(); })) << "nothing else keeps a closed window";
}

// Each window has a store of its own, so an edit in one must reach neither the state nor the name
// field of the other, even though both show the same file.
TEST_F(InfoWindowUi, TwoWindowsOnOneFileKeepTheirOwnEdits)
{
    const auto file = makeFile("shared.txt", "x");
    const auto one = open(file);
    const auto two = open(file);
    typeText(Form(*one).nameField, "mine.txt");
    leaveField(Form(*one).nameField);
    EXPECT_NE(state(*one)->change(EditableField::name), nullptr);
    EXPECT_TRUE(state(*two)->changes.empty());
    EXPECT_EQ(Form(*two).nameField->text(), "shared.txt");
}

TEST_F(InfoWindowUi, SaveClosesOnlyAfterTheApplySucceeded)
{
    struct Case {
        const char* label;
        bool moveFails;
    };
    for (const Case c : { Case { "applied", false }, Case { "failed", true } }) {
        SCOPED_TRACE(c.label);
        // The file system travels with the path, so the planned failure of "move" affects only the
        // file of this case.
        auto fileSystem = std::make_shared<RecordingFileSystem>();
        if (c.moveFails)
            fileSystem->failing["move"] = { 1 };
        const QByteArray name = QByteArray(c.label) + ".txt";
        const auto file = Path::make(fileSystem, FileUrl::fromPath(makeFile(name, "x")));
        const auto w = open({ file });
        const Form ui(*w);
        typeText(ui.nameField, "saved-" + QString::fromLatin1(name));
        leaveField(ui.nameField);
        ASSERT_TRUE(waitUntil([&] { return ui.saveAndCloseButton->isVisible(); }));

        ui.saveAndCloseButton->click();
        // click() returns before the apply has ended. Without this wait, the checks for the failed
        // case could pass simply because nothing had happened yet.
        ASSERT_TRUE(waitUntil([&] { return !w->buttons()->isApplying(); }));
        // After a failure the window stays in the global state, the edit stays pending and
        // failed.txt keeps its name. After a success the window has gone and applied.txt has
        // become saved-applied.txt.
        if (c.moveFails) {
            EXPECT_TRUE(waitUntil([&] { return ui.saveAndCloseButton->isEnabled(); }));
            EXPECT_EQ(activeWindows().count(w), 1u) << "a failed save keeps the window and its edits";
            EXPECT_NE(state(*w)->change(EditableField::name), nullptr);
            EXPECT_TRUE(existsNoFollow(at(name)));
        } else {
            EXPECT_TRUE(waitUntil([&] { return activeWindows().count(w) == 0; }));
            EXPECT_TRUE(existsNoFollow(at("saved-" + name)));
        }
    }
}

TEST_F(InfoWindowUi, AFailedApplyIsToldInTheWindowAndTheEditsStay)
{
    // The window icon belongs to the whole application, so it is saved here and put back below. A
    // plain red square is easy to recognize in the alert.
    const QIcon appIcon = QApplication::windowIcon();
    QPixmap red(32, 32);
    red.fill(Qt::red);
    QApplication::setWindowIcon(QIcon(red));
    const auto file = makeFile("mine.txt", "x");
    // The file that makes the apply fail: the new name is already in use.
    makeFile("taken.txt", "y");
    const auto w = open(file);
    const Form ui(*w);
    typeText(ui.nameField, "taken.txt");
    leaveField(ui.nameField);
    ui.applyButton->click();

    QMessageBox* alert = nullptr;
    // The alert appears some time after the click, so it is searched for again on each try until
    // it exists and is visible.
    ASSERT_TRUE(waitUntil([&] {
        alert = w->window()->findChild<QMessageBox*>();
        return alert && alert->isVisible();
    }));
    // Window modal: the alert blocks its own window and leaves other windows usable.
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(alert->text().contains("mine.txt")) << alert->text().toStdString();
    EXPECT_TRUE(alert->informativeText().contains("An item named \"taken.txt\" is already there"))
        << alert->informativeText().toStdString();
    const QImage shown = alert->iconPixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    // One pixel from the middle is enough, as a plain red icon stays red there even if it was
    // scaled.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red))
        << "alerts carry the application's icon";
    QApplication::setWindowIcon(appIcon);
    EXPECT_NE(state(*w)->change(EditableField::name), nullptr) << "the edit stays pending";
    EXPECT_TRUE(existsNoFollow(file));

    alert->accept();
    // The alert must be destroyed, not just hidden. From here on `alert` must not be used.
    EXPECT_TRUE(waitUntil([&] { return w->window()->findChild<QMessageBox*>() == nullptr; }));
    EXPECT_TRUE(ui.applyButton->isVisible());
}

TEST_F(InfoWindowUi, TrashingEveryItemClosesTheWindow)
{
    const auto file = Path::fromLocalPath(makeFile("gone.txt", "x"));
    const auto w = open({ file });
    // Only the event is fired, and the file stays on disk. The window thus closes because of what
    // it is told, not because it finds the file missing.
    w->store()->fire(ItemsTrashed { { file }, std::nullopt });
    EXPECT_TRUE(waitUntil([&] { return activeWindows().count(w) == 0; }));
    EXPECT_FALSE(w->window()->isVisible());
}

TEST_F(InfoWindowUi, SetAndAdjustOpenASheetOnTheWindow)
{
    const auto file = makeFile("dated.txt", "x");
    // Items 5 and 6 open a sheet instead of setting a date at once. Each gets a new window, so the
    // search for a dialog cannot find the sheet of the round before.
    for (const int item : { 5, 6 }) {
        SCOPED_TRACE(item);
        const auto w = open(file);
        choose(Form(*w).modifiedField, item);
        QDialog* sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            sheet = w->window()->findChild<QDialog*>();
            return sheet && sheet->isVisible();
        }));
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        sheet->reject();
        w->window()->close();
    }
}

TEST_F(InfoWindowUi, TagsShowTheirColourNames)
{
    REQUIRE_USER_XATTRS();
    const auto file = makeFile("tagged.txt", "x");
    const auto tags = TagList::encodeUserTags({ { "Red", 6 }, { "Green", 2 } });
    ASSERT_TRUE(tags);
    setXattr(file, "user.com.apple.metadata:_kMDItemUserTags", *tags);
    const auto w = open(file);
    // The tags are stored as Red, Green but shown as Green, Red, so the field does not simply keep
    // the stored order. The colour in brackets comes from the stored number: 6 gives Red, 2 gives
    // Green.
    EXPECT_EQ(Form(*w).get<QLineEdit>("tagTokenField")->text(), "Green (Green), Red (Red)");
}

// An older Mac kept one colour label in the Finder flags (bits 1-3) and no tag list: it is the tag.
TEST_F(InfoWindowUi, AColourLabelInTheFinderFlagsShowsAsItsTag)
{
    // The label sits one bit up in the flags word. Label 5 becomes 10, so finderInfo() writes 0 to
    // byte 8 and 10 to byte 9, and the field must say Yellow.
    const auto labelled = [](int label) { return finderInfo("TEXTttxt", std::uint16_t(label << 1)); };
    const struct {
        const char* label;
        QByteArray finderInfo;
        bool inAppleDouble, withTagList;
        const char* shown;
    } cases[] = {
        { "yellowInItsAppleDouble", labelled(5), true, false, "Yellow (Yellow)" },
        { "orangeInTheAttribute", labelled(7), false, false, "Orange (Orange)" },
        { "grayInTheAttribute", labelled(1), false, false, "Gray (Gray)" },
        { "noLabel", labelled(0), true, false, "" },
        { "theTagListWins", labelled(6), false, true, "Green (Green)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto file = makeFile(QByteArray(c.label) + ".txt", "x");
        // The label can come from two places: a "._" file beside the item, or an extended
        // attribute on the item itself.
        if (c.inAppleDouble) {
            ASSERT_TRUE(mac::writeFile(at("._" + QByteArray(c.label) + ".txt"), mac::plainAppleDouble(c.finderInfo, {})));
        } else {
            if (!hasUserXattrs())
                continue;
            setXattr(file, finderInfoName, c.finderInfo);
        }
        if (c.withTagList)
            setXattr(file, "user.com.apple.metadata:_kMDItemUserTags", *TagList::encodeUserTags({ { "Green", 2 } }));
        const auto w = open(file);
        EXPECT_EQ(Form(*w).get<QLineEdit>("tagTokenField")->text(), c.shown);
        w->window()->close();
    }
}

// ---- controls that cannot work on the item ----

// Each control that can never work on the shown item is off and says why; the others stay on.
TEST_F(InfoWindowUi, ControlsThatCanNeverWorkOnTheItemAreOffWithTheReason)
{
    const QString noLinkModes = "Linux cannot set the permissions of a symbolic link.";
    const QString dotHidden = "Names that begin with a full stop are always hidden.";
    const QString noLinkFlags = "Linux keeps no Finder flags on a symbolic link.";
    makeFile("plain.txt", "x");
    makeFile(".hidden", "x");
    // Both links are relative, and "nowhere" is never created, so the second link has no target.
    // The table expects the same from both: what matters is that the item is a link, not where it
    // leads.
    ASSERT_EQ(::symlink("plain.txt", at("link").constData()), 0);
    ASSERT_EQ(::symlink("nowhere", at("dangling").constData()), 0);
    const struct {
        const char* name;
        bool permissions, invisible, flags;
    } cases[] = {
        { "plain.txt", true, true, true },
        { ".hidden", true, false, true },
        { "link", false, false, false },
        { "dangling", false, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto w = open(at(c.name));
        const Form ui(*w);
        for (const char* name : { "ownerPermissionsPopup", "groupPermissionsPopup", "globalPermissionsPopup" }) {
            auto* popUp = ui.get<QComboBox>(name);
            EXPECT_EQ(popUp->isEnabled(), c.permissions) << name;
            EXPECT_EQ(popUp->toolTip(), c.permissions ? QString() : noLinkModes) << name;
        }
        EXPECT_TRUE(ui.get<QComboBox>("ownerPopup")->isEnabled()) << "a link's owner can change";
        auto* invisible = ui.get<QCheckBox>("invisibleCheckbox");
        EXPECT_EQ(invisible->isEnabled(), c.invisible);
        // Two reasons can apply, and being a link comes first. For ".hidden" the flags work, so
        // the tool tip blames the full stop. For "link" the flags do not work, so it names the
        // link.
        EXPECT_EQ(invisible->toolTip(), c.invisible ? QString() : c.flags ? dotHidden : noLinkFlags);
        for (const char* name : { "extensionHiddenCheckbox", "stationaryCheckbox", "nameLockedCheckbox", "lockedCheckbox" }) {
            auto* box = ui.get<QCheckBox>(name);
            EXPECT_EQ(box->isEnabled(), c.flags) << name;
            EXPECT_EQ(box->toolTip(), c.flags ? QString() : noLinkFlags) << name;
        }
        auto* backup = ui.get<QComboBox>("backupDatePopup");
        // Checked for each item, as this pop-up is off on all of them, the plain file included.
        EXPECT_FALSE(backup->isEnabled());
        EXPECT_EQ(backup->toolTip(), "Linux keeps no backup dates.");
        for (const char* name : { "typeCodeField", "creatorCodeField" }) {
            auto* codes = ui.get<QComboBox>(name);
            EXPECT_FALSE(codes->isEnabled()) << name;
            // The code fields are off for each item too, but the reason differs: a file is pointed
            // to Copy From…, a link is told that it has no codes.
            EXPECT_EQ(codes->toolTip(),
                c.flags ? "Codes are copied from another file with Copy From…" : "Only files have type and creator codes.")
                << name;
        }
        w->window()->close();
    }
}

// A link whose target is gone is still a link: no fork or version rows, no codes to copy, and its
// own dates.
TEST_F(InfoWindowUi, ADanglingLinkIsPaintedAsALinkWithItsOwnDates)
{
    constexpr std::int64_t modified = 1'300'000'000'000'000'000LL;
    makeFile("target.txt", "x");
    for (const QByteArray name : { "link", "dangling" }) {
        ASSERT_EQ(::symlink(name == "link" ? "target.txt" : "nowhere", at(name).constData()), 0);
        // Both links get a date far in the past, while target.txt keeps the time it was made. If
        // the window followed the link, it would show the target's recent date and the check below
        // would fail.
        setTimes(at(name), modified, modified);
    }
    for (const QByteArray name : { "link", "dangling" }) {
        SCOPED_TRACE(name.toStdString());
        const auto w = open(at(name));
        const Form ui(*w);
        for (const char* row : { "versionLabel", "dataForkSizeLabel", "resourceForkSizeLabel" })
            EXPECT_FALSE(ui.get(row)->isVisible()) << row;
        EXPECT_FALSE(ui.get("copyCodesButton")->isEnabled());
        EXPECT_TRUE(ui.get<QCheckBox>("aliasCheckbox")->isChecked());
        EXPECT_EQ(ui.modifiedField->currentText(), dates::string(Date::fromNanoseconds(modified)));
        EXPECT_TRUE(ui.modifiedField->isEnabled());
        EXPECT_NE(ui.createdField->text(), "No Created Date") << "ext4 and tmpfs keep a link's birth time";
        w->window()->close();
    }
}

// ---- the window on a small screen ----

// The rows of a form that show, top to bottom, by the geometry of their fields.
std::vector<QRect> shownRows(QFormLayout* form)
{
    std::vector<QRect> rows;
    for (int r = 0; r < form->rowCount(); ++r) {
        QLayoutItem* field = form->itemAt(r, QFormLayout::FieldRole);
        QLayoutItem* label = form->itemAt(r, QFormLayout::LabelRole);
        // A row with a label shows when its label does. A row without one shows when its field
        // takes up room, and geometry is used there because the field may be a nested layout,
        // which has no visibility to ask for.
        const bool shown = (label && label->widget() && label->widget()->isVisible())
            || (field && !field->geometry().isEmpty() && !label);
        if (field && shown)
            rows.push_back(field->geometry());
    }
    // The rows are in the form's order, so neighbours in the list are neighbours on the screen. A
    // hidden row leaves no entry, and any gap it left behind appears as distance between the two
    // around it.
    return rows;
}

// The window opens whole on a screen smaller than its panes, its button row in view, and a
// folder's or a link's pane has no gap where the fork and version rows are hidden.
TEST_F(InfoWindowUi, TheWindowFitsTheScreenWithItsButtonsInViewAndNoGaps)
{
    makeFolder("folder");
    const auto file = makeFile("file.txt", "x");
    ASSERT_EQ(::symlink("file.txt", at("link").constData()), 0);
    ASSERT_EQ(::symlink("nowhere", at("dangling").constData()), 0);
    for (const QByteArray name : { "file.txt", "folder", "link", "dangling" }) {
        SCOPED_TRACE(name.toStdString());
        const auto w = open(at(name));
        const Form ui(*w);
        QWidget* window = w->window();
        drainMainThread();
        EXPECT_LE(window->minimumSizeHint().height(), 700);
        const QRect screen = window->screen()->availableGeometry();
        // The frame is checked, title bar included, because a window whose contents fit could
        // still have its title bar off the screen.
        EXPECT_TRUE(screen.contains(window->frameGeometry())) << "the window opens whole on the screen";

        // The name is edited but never applied. The edit only brings up the full button row, which
        // needs the most room.
        typeText(ui.nameField, "edited");
        leaveField(ui.nameField);
        ASSERT_TRUE(waitUntil([&] { return ui.saveAndCloseButton->isVisible(); }));
        for (QPushButton* button : { ui.applyButton, ui.cancelButton, ui.saveAndCloseButton }) {
            // A button's own position is relative to its parent, so it is mapped to the window
            // before the two rectangles are compared.
            const QRect where(button->mapTo(window, QPoint(0, 0)), button->size());
            EXPECT_TRUE(window->rect().contains(where)) << button->objectName().toStdString();
            // A button may lie within the window's rectangle and still be clipped by a parent, so
            // some part of it has to be really visible.
            EXPECT_FALSE(button->visibleRegion().isEmpty()) << button->objectName().toStdString();
        }

        auto* finder = window->findChild<QFormLayout*>("finderLayout");
        const auto rows = shownRows(finder);
        for (size_t r = 1; r < rows.size(); ++r)
            EXPECT_LE(rows[r].top() - rows[r - 1].bottom() - 1, finder->verticalSpacing()) << "row " << r;
        window->close();
    }
}

// ---- the window in another language ----

class InfoWindowInGerman : public InfoWindowUi {
protected:
    void TearDown() override
    {
        // The language applies to the whole program, so English is put back even if the test
        // failed. Otherwise the tests that compare English texts would fail after this one.
        installStringTables({ QStringLiteral("en") });
        InfoWindowUi::TearDown();
    }

    // The window, its two date sheets and its failure alert, on a file with an undecodable name.
    Texts everythingShown(const QByteArray& name)
    {
        // Widgets whose text is data, such as names, sizes and dates. It may be the same in both
        // languages, and must not be taken for a missing translation.
        static const std::set<QString> data { "nameField", "kindLabel", "locationField", "totalSizeField",
            "iconButton", "currentValue", "currentDate", "adjustedDate", "years", "months", "days", "hours",
            "minutes", "seconds", "datePicker", "timePicker", "commentsField", "typeCodeField", "creatorCodeField",
            "dataForkSizeField", "ownerPopup", "groupPopup", "createdField" };
        const auto file = makeFile(name, "x");
        const auto w = open(file);
        const Form ui(*w);
        Texts texts;
        collectTexts(w->window(), data, texts, 1); // item 0 of a date pop-up is the date itself
        for (const int item : { 5, 6 }) {
            choose(ui.modifiedField, item);
            QDialog* sheet = nullptr;
            EXPECT_TRUE(waitUntil([&] {
                // All dialogs are looked at, because a dismissed sheet may still exist as a hidden
                // child. Only the visible one is the sheet just opened.
                for (QDialog* d : w->window()->findChildren<QDialog*>())
                    if (d->isVisible())
                        sheet = d;
                return sheet != nullptr;
            }));
            if (!sheet)
                continue;
            Texts sheetTexts;
            collectTexts(sheet, data, sheetTexts);
            sheetTexts["title"] = sheet->windowTitle();
            for (auto& [key, text] : sheetTexts)
                texts["sheet" + std::to_string(item) + "." + key] = text;
            sheet->reject();
            // The next round takes the visible dialog, so this one must be hidden before another
            // is opened.
            EXPECT_TRUE(waitUntil([&] { return !sheet->isVisible(); }));
            drainMainThread();
        }
        // The byte that cannot be decoded becomes a replacement character in the typed name. The
        // rename is expected to fail, and that brings up the alert whose words are wanted.
        typeText(ui.nameField, QString::fromUtf8(name) + "x");
        leaveField(ui.nameField);
        ui.applyButton->click();
        QMessageBox* alert = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (alert = w->window()->findChild<QMessageBox*>()) && alert->isVisible(); }));
        if (alert) {
            // Keeps only the words before the file name. The name differs between the English and
            // the German run and would make the texts look different even if nothing was
            // translated.
            texts["alert.text"] = alert->text().section(QString::fromUtf8(name), 0, 0);
            texts["alert.details"] = alert->informativeText();
            alert->accept();
        }
        // The edit is still pending after the failed apply, so the button now carries its other
        // wording. The wording for a clean window was collected at the start.
        texts["cancelButton.dirty"] = ui.cancelButton->text();
        return texts;
    }
};

TEST_F(InfoWindowInGerman, EveryTextOfTheWindowAndItsSheetsIsTranslated)
{
    initQuorvelResources();
    const Texts english = everythingShown("caf\xE9.txt");
    ASSERT_EQ(installStringTables({ QStringLiteral("de") }), QStringLiteral("de"));
    // Another file name, since the first file is still in the tree after its rename failed.
    const Texts german = everythingShown("caf\xE9-2.txt");
    // Guards the comparison below: a text that was never collected cannot be reported as
    // untranslated. This list makes sure that each part, from the menus to the sheets and the
    // alert, was really read.
    for (const char* shown : { "kindTitle.text", "applyButton.text", "menu0.0", "sheet5.title", "sheet5.timeLabel.text",
             "sheet6.yearLabel.text", "sheet6.applyButton.text", "alert.text", "alert.details", "invisibleCheckbox.text",
             "versionField.text", "resourceForkSizeField.text", "globalPermissionsPopup.item3", "ownerTitle.text",
             "revealItemButton.text", "trashItemButton.toolTip", "copyAttributeItemButton.menu.2", "copyCodesButton.menu.2" })
        EXPECT_TRUE(english.contains(shown)) << shown;
    const auto lines = untranslated(english, german);
    EXPECT_TRUE(lines.empty()) << "still English in German:\n" << joined(lines);
    EXPECT_EQ(german.at("cancelButton.text"), "Schließen");
    EXPECT_EQ(german.at("cancelButton.dirty"), "Abbrechen");
}

// Colours are words of the window; so is a system tag named after its colour.
TEST_F(InfoWindowInGerman, TagColoursAreInTheWindowsLanguage)
{
    initQuorvelResources();
    ASSERT_EQ(installStringTables({ QStringLiteral("de") }), QStringLiteral("de"));
    const auto label = makeFile("label.txt", "x");
    // Label 5 again, written as 5 << 1 = 10, which is Yellow in English. The file holds only the
    // number, so the German word has to come from the window.
    ASSERT_TRUE(mac::writeFile(at("._label.txt"), mac::plainAppleDouble(finderInfo("TEXTttxt", 5 << 1), {})));
    auto w = open(label);
    EXPECT_EQ(Form(*w).get<QLineEdit>("tagTokenField")->text(), "Gelb (Gelb)");
    w->window()->close();
    // Returns and does not skip, as the first half has already been checked and its result should
    // count.
    if (!hasUserXattrs())
        return;
    const auto tagged = makeFile("tagged.txt", "x");
    // The names are stored in English, yet the field must show them in German. So a tag named
    // after its own colour is translated, both as a name and in the brackets.
    setXattr(tagged, "user.com.apple.metadata:_kMDItemUserTags", *TagList::encodeUserTags({ { "Red", 6 }, { "Green", 2 } }));
    w = open(tagged);
    EXPECT_EQ(Form(*w).get<QLineEdit>("tagTokenField")->text(), "Grün (Grün), Rot (Rot)");
}

} // namespace
} // namespace quorvel::test
