/*
 * Opens real Find Windows over a small temporary tree and checks their widgets, their state and
 * what they deliver. Some tests press the controls and let a real search run; others fire
 * SearchStarted by hand and feed made-up results, which lets them decide when a search finds
 * something or ends. The fixture replaces process-wide hooks, such as the home folder and the
 * opener of List Windows, and puts them back after each test. An event changes the state at once
 * but the widgets follow later, so widget checks mostly poll with waitUntil(). The last fixture
 * collects the shown texts in English and in German and compares them.
 */
#include "find_window/FindWindow.h"

#include "app/AppDelegate.h"
#include "app/WindowOpeners.h"
#include "list_window/ListWindow.h"
#include "list_window/ListWindowDataSource2.h"
#include "platform/Volumes.h"

#include "ui_FindWindow.h"

#include "find_window/FindWindowTestSupport.h"
#include "support/GlobalDelegate.h"
#include "support/TempTree.h"
#include "support/widgets/ShownTexts.h"
#include "platform/StringTables.h"
#include "QuorvelResources.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::DeliveryRecorder;
using test::waitUntil;

class FindWindowUi : public test::TempTree {
protected:
    void SetUp() override
    {
        // Comes first, as makeFile() and at() below work inside the temporary tree.
        TempTree::SetUp();
        test::globalDelegate();
        ListWindow::isInitialLoad() = false;
        m_savedHome = ExecuteSearch::homeFolder();
        makeFile("x/ann/report.txt");
        makeFile("x/ann/notes.md");
        makeFile("x/ann/sub/report.md");
        // Makes x/ann the folder behind the home segment, so a home search finds just the three
        // files above and the segment reads "ann".
        ExecuteSearch::homeFolder() = at("x/ann");
        m_savedList = WindowOpeners::shared().list;
        WindowOpeners::shared().list = [this] {
            // The items come on the command's thread, the showing on the main thread.
            auto items = std::make_shared<std::vector<PathPtr>>();
            // Both functions hold the same vector: addItems replaces its contents and show copies
            // them into m_listsOpened. That list is touched on the main thread alone, so it needs
            // no lock, and no real List Window opens.
            WindowOpeners::NewWindow made;
            made.addItems = [items](const std::vector<PathPtr>& paths) { *items = paths; };
            made.show = [this, items] { m_listsOpened.push_back(*items); };
            return made;
        };
    }
    // The order matters: closing the windows cancels their searches, settle() then lets the
    // background jobs end, and only after that are the hooks put back. Restored earlier, the real
    // opener or home folder could be used by a job still under way.
    void TearDown() override
    {
        for (const auto& w : m_windows)
            if (w->window())
                w->window()->close();
        m_windows.clear();
        DeliveryRecorder::settle();
        WindowOpeners::shared().list = m_savedList;
        ExecuteSearch::homeFolder() = m_savedHome;
        ListWindow::isInitialLoad() = true;
        TempTree::TearDown();
    }

    // The fixture keeps a pointer too, so TearDown() closes the window even when a failed ASSERT
    // leaves the test early. A test may close it itself before that.
    std::shared_ptr<FindWindow> open()
    {
        auto w = FindWindow::create();
        m_windows.push_back(w);
        w->showWindow();
        test::drainMainThread();
        return w;
    }
    // The reference points into the state that `keep` holds, so it is valid only until `keep` is
    // reassigned or dies. Calling again with the same `keep` may release the state of the call
    // before.
    static const FindWindowState& state(const FindWindow& w, std::shared_ptr<const StoreState>& keep)
    {
        keep = w.core()->state();
        return stateAs<FindWindowState>(*keep);
    }
    static std::optional<std::uint64_t> currentSearch(const FindWindow& w)
    {
        std::shared_ptr<const StoreState> keep;
        const auto& s = state(w, keep);
        return s.currentSearch ? std::optional(s.currentSearch->id) : std::nullopt;
    }
    // Fires the event without running a search, so results come only when the test sends them. The
    // stop source is returned because the state lets go of the search when it ends, and the test
    // still wants to ask whether it was stopped.
    static std::shared_ptr<std::stop_source> startSearch(FindWindow& w, std::uint64_t id)
    {
        ActiveSearch search;
        search.id = id;
        search.task = std::make_shared<std::stop_source>();
        search.location = SearchLocation::home();
        w.core()->fire(SearchStarted { search });
        return search.task;
    }
    // Asks for names matching "a(", which is no expression, and presses Search.
    static void searchForABadExpression(FindWindow& w)
    {
        auto& u = w.ui();
        u.nameEnabledCheckbox->click();
        u.nameSearchTypePopup->setCurrentIndex(u.nameSearchTypePopup->findData("matches"));
        // Qt emits activated() for a choice by the user and not for setCurrentIndex(), so the
        // tests emit it themselves wherever they pick an item.
        emit u.nameSearchTypePopup->activated(u.nameSearchTypePopup->currentIndex());
        QTest::keyClicks(u.nameValueTextField, "a(");
        u.searchButton->click();
    }
    // Gives null while there is no sheet or no label with that prefix, so it can be polled while
    // the sheet is still on its way.
    static QLabel* sheetLabel(const FindWindow& w, const QString& prefix)
    {
        if (!w.progressSheet())
            return nullptr;
        for (auto* label : w.progressSheet()->findChildren<QLabel*>())
            if (label->text().startsWith(prefix))
                return label;
        return nullptr;
    }
    // Cuts the folder off each path, so "<tree>/x/ann/sub/report.md" becomes "sub/report.md". A
    // set is used because the order in which a search finds files does not matter here. An index
    // with no delivery throws.
    std::set<QString> delivered(const DeliveryRecorder& recorder, std::size_t index = 0) const
    {
        std::set<QString> names;
        const auto all = recorder.deliveries();
        for (const auto& p : all.at(index).results)
            names.insert(p->description().mid(int(at("x/ann/").size())));
        return names;
    }

    std::vector<std::shared_ptr<FindWindow>> m_windows;
    std::vector<std::vector<PathPtr>> m_listsOpened;
    WindowOpeners::WindowMaker m_savedList;
    QByteArray m_savedHome;
};

// Typed text reaches the state after a pause. A search started sooner must first take over what
// the rows show, whichever way it is started.
TEST_F(FindWindowUi, SearchUsesWhatTheRowsShowBeforeTheirPause)
{
    struct Start {
        const char* label;
        std::function<void(FindWindow&)> press;
    };
    const Start starts[] = {
        { "the search button", [](FindWindow& w) { w.ui().searchButton->click(); } },
        { "Return in the extension field",
            [](FindWindow& w) { QTest::keyClick(w.ui().extensionValueField, Qt::Key_Return); } },
        { "Ctrl+Return in the name field",
            [](FindWindow& w) { QTest::keyClick(w.ui().nameValueTextField, Qt::Key_Return, Qt::ControlModifier); } },
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.label);
        // A new recorder for each round, so that delivery 0 belongs to the start being tried.
        DeliveryRecorder recorder;
        const auto w = open();
        // The keys below need the focus, which a window gets once it is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w->window()));
        auto& u = w->ui();
        u.homeSegment->click();
        u.nameEnabledCheckbox->click();
        u.extensionEnabledCheckbox->click();
        // Both rows must count to leave one file: "report" alone would also find report.txt, and
        // "md" alone would also find notes.md. A row that was not taken over shows up as an extra
        // name.
        QTest::keyClicks(u.nameValueTextField, "report");
        QTest::keyClicks(u.extensionValueField, "md");
        start.press(*w);
        ASSERT_TRUE(recorder.waitForDeliveries(1));
        EXPECT_EQ(delivered(recorder), (std::set<QString> { "sub/report.md" }));
        w->window()->close();
    }
}

TEST_F(FindWindowUi, ABadExpressionTurnsSearchOff)
{
    const auto w = open();
    auto& u = w->ui();
    searchForABadExpression(*w); // the click flushes the row: the expression is refused, nothing starts
    EXPECT_FALSE(currentSearch(*w));
    EXPECT_TRUE(waitUntil([&] { return !u.searchButton->isEnabled(); }));
    EXPECT_FALSE(u.invalidPatternLabel->text().isEmpty());
    u.nameValueTextField->clear();
    QTest::keyClicks(u.nameValueTextField, "a");
    // Drains once and does not poll: waitUntil() could sit out the pause and hide a button that
    // turns on late.
    test::drainMainThread();
    EXPECT_TRUE(u.searchButton->isEnabled()) << "a mended expression turns Search on at once, not after the pause";
    EXPECT_TRUE(u.invalidPatternLabel->text().isEmpty());
}

TEST_F(FindWindowUi, ASearchThatFindsNothingSaysSo)
{
    DeliveryRecorder recorder;
    const auto w = open();
    auto& u = w->ui();
    u.homeSegment->click();
    u.nameEnabledCheckbox->click();
    QTest::keyClicks(u.nameValueTextField, "no-such-name");
    u.searchButton->click();
    ASSERT_TRUE(waitUntil([&] { return u.searchStatusLabel->text() == "No items found"; }));
    EXPECT_TRUE(u.searchStatusLabel->isVisible());
    EXPECT_EQ(w->progressSheet(), nullptr);
    // An absence can be checked only after the background jobs are done; before that, an empty
    // recorder proves nothing.
    DeliveryRecorder::settle();
    EXPECT_TRUE(recorder.deliveries().empty()) << "no empty List Window";

    // Searches again in the same window, so the message of the failed search is there to be
    // cleared.
    u.nameValueTextField->clear();
    QTest::keyClicks(u.nameValueTextField, "report");
    u.searchButton->click();
    ASSERT_TRUE(recorder.waitForDeliveries(1));
    EXPECT_TRUE(waitUntil([&] { return u.searchStatusLabel->text().isEmpty(); })) << "the next search clears it";
}

TEST_F(FindWindowUi, WhySearchIsOffIsShownInTheWindow)
{
    const auto w = open();
    auto& u = w->ui();
    // With a searchable location chosen, the missing term is what turns Search off here.
    u.homeSegment->click();
    u.nameEnabledCheckbox->click(); // no term yet
    EXPECT_TRUE(waitUntil([&] { return !u.searchButton->isEnabled(); }));
    EXPECT_FALSE(u.invalidPatternLabel->text().isEmpty());
    // Qt posts layout changes for later. Sending them now makes the positions read below those of
    // the layout with the label in it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Under the term field it is about, not beside the Packages row, and not wrapped into a column.
    EXPECT_TRUE(u.invalidPatternLabel->isVisible());
    EXPECT_GE(u.invalidPatternLabel->y(), u.nameValueTextField->geometry().bottom());
    EXPECT_LE(u.invalidPatternLabel->geometry().bottom(), u.extensionValueField->y());
    EXPECT_LE(u.invalidPatternLabel->height(), 2 * u.invalidPatternLabel->fontMetrics().lineSpacing());
    // The button is disabled, and click() on a disabled button does nothing, so no search may
    // become current.
    u.searchButton->click();
    EXPECT_FALSE(currentSearch(*w));
    QTest::keyClicks(u.nameValueTextField, "r");
    EXPECT_TRUE(waitUntil([&] { return u.searchButton->isEnabled(); }));
    EXPECT_FALSE(u.invalidPatternLabel->isVisible()) << "no empty row once the term is there";

    // Taken before the location message appears, to compare with the height after it.
    const int termHeight = u.nameValueTextField->height();
    u.localSegment->click();
    EXPECT_TRUE(waitUntil([&] { return !u.searchButton->isEnabled(); }));
    EXPECT_EQ(u.searchStatusLabel->text(), "Choose the startup volume or the home folder to search.");
    EXPECT_TRUE(u.searchStatusLabel->isVisible()) << "beside the button, not only in a tool tip";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_LE(u.searchStatusLabel->height(), 2 * u.searchStatusLabel->fontMetrics().lineSpacing())
        << "the reason is not wrapped into a narrow column";
    EXPECT_EQ(u.nameValueTextField->height(), termHeight) << "the reason squeezes no criterion";
    u.rootSegment->click();
    EXPECT_TRUE(waitUntil([&] { return u.searchStatusLabel->text().isEmpty(); }));
}

TEST_F(FindWindowUi, TheControlsSetLocationDestinationAndMaximum)
{
    const auto w = open();
    auto& u = w->ui();
    std::shared_ptr<const StoreState> keep;
    u.homeSegment->click();
    // Read without waiting: the click changes the state at once, while the look of the controls,
    // such as the disabled button below, follows later.
    EXPECT_TRUE(state(*w, keep).location.isHome());
    u.localSegment->click();
    EXPECT_TRUE(std::holds_alternative<SearchLocation::Local>(state(*w, keep).location.value));
    EXPECT_TRUE(waitUntil([&] { return !u.searchButton->isEnabled(); })) << "only root and home are searched";
    u.rootSegment->click();
    EXPECT_TRUE(state(*w, keep).location.isRoot());

    // Index 0 comes last on purpose of the check: by then the limit is 10000, so an empty maximum
    // shows that it was taken away and not merely never set.
    const std::pair<int, std::optional<int>> maxima[] = { { 1, 100 }, { 2, 1000 }, { 3, 10000 }, { 0, std::nullopt } };
    for (const auto& [index, value] : maxima) {
        u.maximumPopup->setCurrentIndex(index);
        emit u.maximumPopup->activated(index);
        EXPECT_EQ(state(*w, keep).maxResults, value) << index;
    }
    u.resultActionPopup->setCurrentIndex(2);
    emit u.resultActionPopup->activated(2);
    EXPECT_EQ(state(*w, keep).resultAction, ResultAction::infoWindow);
}

TEST_F(FindWindowUi, TheFrontListItemFollowsTheOpenListWindows)
{
    const auto w = open();
    auto& popup = *w->ui().resultActionPopup;
    // Whether a single item can be chosen is a flag in the combo box's model, and a
    // QStandardItemModel is what gives access to it.
    auto* model = qobject_cast<QStandardItemModel*>(popup.model());
    ASSERT_TRUE(model);
    auto frontEnabled = [&] { return bool(model->item(1)->flags() & Qt::ItemIsEnabled); };
    std::shared_ptr<const StoreState> keep;
    EXPECT_TRUE(waitUntil([&] { return !frontEnabled(); })) << "no List Window is open";

    auto list = ListWindow::create();
    list->showWindow();
    ASSERT_TRUE(waitUntil(frontEnabled));
    // Picks the front list while that is possible, so that closing the last List Window has a
    // choice to undo.
    popup.setCurrentIndex(1);
    emit popup.activated(1);
    EXPECT_EQ(state(*w, keep).resultAction, ResultAction::addToFrontList);

    list->window()->close();
    list.reset();
    ASSERT_TRUE(waitUntil([&] { return !frontEnabled(); }));
    EXPECT_EQ(popup.currentIndex(), 0);
    EXPECT_EQ(state(*w, keep).resultAction, ResultAction::newList) << "the state goes back with the pop-up";
}

TEST_F(FindWindowUi, AddingToTheFrontListWithoutOneOpensANewList)
{
    const std::vector<PathPtr> paths { Path::fromLocalPath(at("x/ann/report.txt")) };
    // Calls the real delivery directly, without a recorder. No List Window is open yet, so the
    // paths must go through the replaced opener in SetUp().
    FindWindowState::deliverToWindows(ResultAction::addToFrontList, paths);
    ASSERT_TRUE(waitUntil([&] { return m_listsOpened.size() == 1; }));
    EXPECT_EQ(test::descriptions(m_listsOpened[0]), test::descriptions(paths));

    const auto list = ListWindow::create();
    list->showWindow();
    test::drainMainThread();
    FindWindowState::deliverToWindows(ResultAction::addToFrontList, paths);
    EXPECT_TRUE(waitUntil([&] { return list->model()->rowCount() == 1; }));
    // Still the one list from the first call: the second call put its path into the open window.
    EXPECT_EQ(m_listsOpened.size(), 1u);
    list->window()->close();
}

// Three searches end in three ways: 41 by Escape, 42 by closing the sheet, 43 by Show Results.
// Only the last may deliver.
TEST_F(FindWindowUi, TheProgressSheetBelongsToOneSearch)
{
    DeliveryRecorder recorder;
    const auto w = open();
    startSearch(*w, 41);
    ASSERT_TRUE(waitUntil([&] { return w->progressSheet() != nullptr; }));
    ASSERT_TRUE(sheetLabel(*w, "Searching"));
    EXPECT_EQ(sheetLabel(*w, "Searching")->text(), "Searching \"ann\"") << "the folder searched";
    EXPECT_EQ(w->ui().homeSegment->text(), "ann");
    // Kept to compare addresses later: new results must update this sheet and not replace it.
    const QWidget* sheet = w->progressSheet();
    w->core()->fire(SearchResultsUpdated { 41, test::chunkOf(0, 1), false });
    w->core()->fire(SearchResultsUpdated { 41, test::chunkOf(1, 2), false });
    EXPECT_TRUE(waitUntil([&] { return sheetLabel(*w, "Found: 3"); }));
    EXPECT_EQ(w->progressSheet(), sheet) << "one sheet for the whole search";
    // A snapshot in which search 41 is still current. It is given to refresh() after the cancel,
    // as a state that arrives late would be.
    const auto searching = w->core()->state();

    QTest::keyClick(w->progressSheet(), Qt::Key_Escape);
    EXPECT_FALSE(currentSearch(*w)) << "Escape cancels";
    ASSERT_TRUE(waitUntil([&] { return w->progressSheet() == nullptr; }));
    w->refresh(*searching); // a late state of the ended search
    test::drainMainThread();
    EXPECT_EQ(w->progressSheet(), nullptr) << "a stale state never reopens the sheet";

    startSearch(*w, 42);
    ASSERT_TRUE(waitUntil([&] { return w->progressSheet() != nullptr; }));
    // The count starts again for a new search; the 3 paths of search 41 must not carry over.
    EXPECT_TRUE(sheetLabel(*w, "Found: 0"));
    w->progressSheet()->close();
    EXPECT_FALSE(currentSearch(*w)) << "closing the sheet cancels";
    ASSERT_TRUE(waitUntil([&] { return w->progressSheet() == nullptr; }));

    const auto task = startSearch(*w, 43);
    ASSERT_TRUE(waitUntil([&] { return w->progressSheet() != nullptr; }));
    w->core()->fire(SearchResultsUpdated { 43, test::chunkOf(10, 2), false });
    ASSERT_TRUE(waitUntil([&] { return sheetLabel(*w, "Found: 2"); }));
    // The button is found by its English text, so this test needs the English string table to be
    // in force.
    QPushButton* show = nullptr;
    for (auto* button : w->progressSheet()->findChildren<QPushButton*>())
        if (button->text() == "Show Results")
            show = button;
    ASSERT_TRUE(show);
    show->click();
    ASSERT_TRUE(recorder.waitForDeliveries(1));
    EXPECT_TRUE(task->stop_requested());
    DeliveryRecorder::settle();
    // Search 41 had found three paths when it was cancelled. After settling, a single delivery
    // means that they were dropped.
    ASSERT_EQ(recorder.deliveries().size(), 1u) << "cancelled searches deliver nothing";
    EXPECT_EQ(test::descriptions(recorder.deliveries()[0].results), (std::vector<QString> { "/r/10", "/r/11" }));
}

TEST_F(FindWindowUi, TheSheetNamesTheStartupVolumeAsTheLocationControlDoes)
{
    const auto w = open();
    // Built by hand because startSearch() sets the home folder as the location.
    ActiveSearch search;
    search.id = 45;
    search.location = SearchLocation::root();
    w->core()->fire(SearchStarted { search });
    ASSERT_TRUE(waitUntil([&] { return sheetLabel(*w, "Searching") != nullptr; }));
    // The name depends on the machine the test runs on. Where the volume has none, or an empty
    // one, the sheet says "somewhere" instead.
    const auto name = Volumes::volumeName("/");
    const QString expected = name && !name->isEmpty() ? w->ui().rootSegment->text() : QStringLiteral("somewhere");
    EXPECT_EQ(sheetLabel(*w, "Searching")->text(), "Searching \"" + expected + "\"");
}

TEST_F(FindWindowUi, TheMaximumEndsTheSearchAndClosesTheSheet)
{
    DeliveryRecorder recorder;
    const auto w = open();
    w->core()->fire(MaxResultsUpdated { 100 });
    startSearch(*w, 51);
    ASSERT_TRUE(waitUntil([&] { return w->progressSheet() != nullptr; }));
    w->core()->fire(SearchResultsUpdated { 51, test::chunkOf(0, 80), false });
    // 80 and 100 make 180, over the limit of 100, so this event ends the search: 100 paths are
    // delivered and the sheet goes away with no completion or button press.
    w->core()->fire(SearchResultsUpdated { 51, test::chunkOf(80, 100), false });
    ASSERT_TRUE(recorder.waitForDeliveries(1));
    EXPECT_EQ(recorder.deliveries()[0].results.size(), 100u);
    EXPECT_TRUE(waitUntil([&] { return w->progressSheet() == nullptr; }));
}

TEST_F(FindWindowUi, AFolderThatCannotBeSearchedIsShownOnce)
{
    ExecuteSearch::homeFolder() = at("x/no-such-folder");
    const auto w = open();
    auto& u = w->ui();
    u.homeSegment->click();
    u.searchButton->click();
    auto alerts = [&] { return w->window()->findChildren<QMessageBox*>(); };
    // Exactly one alert must be there, and it must be visible, before it is read and accepted.
    ASSERT_TRUE(waitUntil([&] { return alerts().size() == 1 && alerts()[0]->isVisible(); }));
    EXPECT_TRUE(alerts()[0]->informativeText().contains("no-such-folder"))
        << alerts()[0]->informativeText().toStdString();
    alerts()[0]->accept();
    ASSERT_TRUE(waitUntil([&] { return alerts().empty(); }));
    w->core()->fire(MaxResultsUpdated { 100 }); // a later state of the same window
    // Lets the window take in the new state first; otherwise the alert could still be about to
    // come back.
    test::drainMainThread();
    EXPECT_TRUE(alerts().empty()) << "shown once";
}

TEST_F(FindWindowUi, ClosingTheWindowCancelsItsSearch)
{
    DeliveryRecorder recorder;
    const auto w = open();
    const auto task = startSearch(*w, 61);
    w->core()->fire(SearchResultsUpdated { 61, test::chunkOf(0, 3), false });
    ASSERT_TRUE(waitUntil([&] { return w->progressSheet() != nullptr; }));
    w->window()->close();
    // Checked without waiting, so the search must be cancelled within close() itself.
    EXPECT_TRUE(task->stop_requested());
    EXPECT_FALSE(currentSearch(*w));
    // A completion that comes in after the cancel. The window object is still held by `w`, so its
    // store still takes events, yet the three paths found must not be delivered.
    w->core()->fire(SearchCompleted { 61, std::nullopt });
    DeliveryRecorder::settle();
    EXPECT_TRUE(recorder.deliveries().empty());
}

// ---- the window in another language ----

class FindWindowInGerman : public FindWindowUi {
protected:
    // English goes back in first, also after a failed ASSERT, because other tests compare English
    // texts such as "Show Results".
    void TearDown() override
    {
        installStringTables({ QStringLiteral("en") });
        FindWindowUi::TearDown();
    }

    // The window, a refused expression, its progress sheet and the alert of a folder it cannot search.
    test::Texts everythingShown()
    {
        // These two show the name of a folder and of a volume, which stay the same in each
        // language and would look untranslated.
        static const std::set<QString> data { "homeSegment", "rootSegment" };
        test::Texts texts;
        {
            const auto w = open();
            auto& u = w->ui();
            searchForABadExpression(*w);
            EXPECT_TRUE(waitUntil([&] { return !u.invalidPatternLabel->text().isEmpty(); }));
            test::collectTexts(w->window(), data, texts);
            startSearch(*w, 71);
            EXPECT_TRUE(waitUntil([&] { return w->progressSheet() != nullptr; }));
            // A plain `if` is needed after the EXPECT: ASSERT macros return without a value and so
            // cannot be used in a function that returns texts.
            if (w->progressSheet()) {
                test::Texts sheet;
                test::collectTexts(w->progressSheet(), data, sheet);
                // Keeps what stands before the folder's name, so the English title line becomes
                // `Searching "`. The prefix keeps the sheet's entries apart from the window's.
                for (const auto& [where, text] : sheet)
                    texts["sheet." + where] = text.section(QStringLiteral("ann"), 0, 0);
                w->progressSheet()->close();
            }
            w->window()->close();
        }
        ExecuteSearch::homeFolder() = at("x/no-such-folder");
        const auto w = open();
        w->ui().homeSegment->click();
        w->ui().searchButton->click();
        QMessageBox* alert = nullptr;
        // Each poll looks the alert up again and stores it, so `alert` stays null if none ever
        // came and the block below is skipped.
        EXPECT_TRUE(waitUntil([&] { return (alert = w->window()->findChild<QMessageBox*>()) && alert->isVisible(); }));
        if (alert) {
            test::collectAlert("alert", *alert, { QStringLiteral("\""), QString::fromUtf8(at("x/no-such-folder")) }, texts);
            alert->accept();
        }
        // The function runs once per language, and the second run must start from the same folder
        // as the first.
        ExecuteSearch::homeFolder() = at("x/ann");
        return texts;
    }
};

TEST_F(FindWindowInGerman, EveryTextOfTheWindowItsSheetAndItsAlertIsTranslated)
{
    initQuorvelResources();
    // Collected before the German table is installed. The second call opens new windows, so their
    // texts are made with the new table.
    const test::Texts english = everythingShown();
    ASSERT_EQ(installStringTables({ QStringLiteral("de") }), QStringLiteral("de"));
    const test::Texts german = everythingShown();
    // Makes sure that these texts were collected at all; one that was missed could not be reported
    // as untranslated.
    for (const char* shown : { "windowTitle", "searchInLabel.text", "localSegment.text", "criteriaBox.title",
             "nameSearchTypePopup.item0", "nameValueTextField.placeholder", "invalidPatternLabel.text",
             "resultsLabel.text", "resultActionPopup.item2", "maximumPopup.item2", "searchButton.text", "menu0",
             "sheet.windowTitle", "alert.text", "alert.details" })
        EXPECT_TRUE(english.contains(shown)) << shown;
    const auto lines = test::untranslated(english, german);
    EXPECT_TRUE(lines.empty()) << "still English in German:\n" << test::joined(lines);
    // Index 2 is the limit of 1000. The number has to follow the language as well, with a dot
    // between the thousands in German.
    EXPECT_EQ(german.at("maximumPopup.item2"), QStringLiteral("1.000 Objekte"));
}

} // namespace
} // namespace quorvel
