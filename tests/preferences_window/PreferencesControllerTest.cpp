/*
 * Opens real preferences windows, works their pop-ups and buttons, and checks what reaches
 * QSettings, the global store and the window's own texts. The fixture points QSettings at a
 * temporary folder and owns an AppDelegate, so each test starts with its own settings and state.
 * Settings are written before a window is opened and read back through a fresh QSettings object,
 * with the pop-ups addressed by item position. Controllers made by open() stay in m_opened until
 * TearDown, which closes their windows, drops them and then drains the main thread. The later
 * tests replace process-wide things, such as the usage sink, the window opener and the string
 * tables, and put them back at their end.
 */
#include "preferences_window/PreferencesController.h"

#include "app/AppDelegate.h"
#include "app/GlobalCommands.h"
#include "app/WindowOpeners.h"
#include "platform/StringTables.h"
#include "QuorvelResources.h"
#include "store/StoreSubscriber.h"

#include "support/LogCapture.h"
#include "support/Mounts.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>

#include "support/widgets/ShownTexts.h"

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Counts the global states shown after it subscribed (the first delivery is the current state).
class Deliveries final : public StoreSubscriber {
public:
    void refresh(const StoreState&) override { ++count; }
    int count = 0;
};

// Open means held in the global state's activeWindows. That is a separate question from whether
// the widget is visible, so several tests check both.
bool isOpen(const std::shared_ptr<WindowController>& controller)
{
    const auto& global = stateAs<AppDelegate::GlobalState>(*AppDelegate::shared()->store()->state());
    return global.activeWindows.contains(controller);
}

// QComboBox::insertSeparator marks its item with this accessible description and takes away its
// selectable flag. Both are required here, so an ordinary item that merely carries the text, or
// one that is merely disabled for selection, does not count.
bool isSeparator(const QComboBox* popup, int item)
{
    return popup->itemData(item, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator")
        && !(popup->model()->flags(popup->model()->index(item, 0)) & Qt::ItemIsSelectable);
}

class PreferencesWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        // Without an organisation QSettings reports every write as failed, as the application's
        // own name keeps it from doing.
        QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
        useSettingsIn(m_dir.path());
        // An empty sink replaces whatever an earlier test installed, since such a sink may refer
        // to that test's locals.
        AppDelegate::setUsageSink({});
    }
    void TearDown() override
    {
        // Closing comes before the references are dropped, and the drain comes last, so work
        // queued by either still runs while m_delegate exists.
        for (const auto& c : m_opened)
            if (c->window())
                c->window()->close();
        m_opened.clear();
        drainMainThread();
        // The read-only folder test can return early from a failed ASSERT before it restores the
        // path, so the path is set again here.
        useSettingsIn(m_dir.path());
    }

    // QSettings::setPath affects only objects constructed afterwards, so the folder must be chosen
    // before a window or a test creates its QSettings. Both formats are redirected because the
    // path is kept separately for each.
    static void useSettingsIn(const QString& folder)
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    }

    std::shared_ptr<PreferencesController> open()
    {
        auto c = PreferencesController::create();
        c->showWindow();
        m_opened.push_back(c);
        return c;
    }

    // Finds a button by its object name in the form; a name that is not there gives null.
    static QPushButton* button(const std::shared_ptr<PreferencesController>& c, const char* name)
    {
        return c->window()->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    // A missing key comes back as an empty string, so comparing with a written action also proves
    // that the key exists.
    static QString stored(const char* key) { return QSettings().value(QLatin1String(key)).toString(); }

    // Members are destroyed in reverse order: controllers still in m_opened go first, then the
    // delegate, and the settings folder last.
    QTemporaryDir m_dir;
    AppDelegate m_delegate{AppDelegate::LaunchServices::none()};
    std::vector<std::shared_ptr<PreferencesController>> m_opened;
};

TEST_F(PreferencesWindowTest, PopUpsCarryTheActionsWithSeparatorsInTheGaps)
{
    const auto c = open();
    QComboBox* startup = c->startupActionPopup();
    QComboBox* drop = c->dropActionPopup();
    ASSERT_TRUE(startup && drop);
    ASSERT_EQ(startup->count(), 4);
    ASSERT_EQ(drop->count(), 4);
    const struct {
        QComboBox* popup;
        int item;
        const char* action; // none for the separator
    } items[] = {
        {startup, 0, "none"}, {startup, 1, nullptr}, {startup, 2, "newList"}, {startup, 3, "find"},
        {drop, 0, "info"}, {drop, 1, "list"}, {drop, 2, nullptr}, {drop, 3, "rename"},
    };
    // Both directions are checked: an action that turned into a separator fails just as a missing
    // separator does. The positions matter beyond this test, because the others select by number,
    // for example 3 for "find" and 1 for "list".
    for (const auto& i : items) {
        SCOPED_TRACE(i.popup->objectName().toStdString() + " item " + std::to_string(i.item));
        EXPECT_EQ(isSeparator(i.popup, i.item), i.action == nullptr);
        if (i.action) {
            EXPECT_EQ(i.popup->itemData(i.item).toString(), i.action);
            EXPECT_FALSE(i.popup->itemText(i.item).isEmpty());
        }
    }
    EXPECT_EQ(c->window()->windowTitle(), "Preferences");
}

TEST_F(PreferencesWindowTest, StoredValuesSelectTheirItems)
{
    // Matching is exact, so "Find" with a capital falls back to item 0, as do "bogus" and an
    // absent key. The separators count as positions: "newList" is item 2 because one sits at 1,
    // while "list" is item 1 because its separator comes after it.
    const struct {
        const char* startup; // none: not stored
        const char* drop;
        int startupItem;
        int dropItem;
    } cases[] = {
        {"find", "rename", 3, 3}, {"newList", "list", 2, 1}, {"none", "info", 0, 0},
        {nullptr, nullptr, 0, 0}, {"Find", "bogus", 0, 0}, {"", "", 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.startup ? k.startup : "(absent)") + "/" + (k.drop ? k.drop : "(absent)"));
        QSettings settings;
        // Without clearing, a key written by the case before would still be there when a null
        // entry is meant to stand for an absent one.
        settings.clear();
        if (k.startup)
            settings.setValue("startupAction", k.startup);
        if (k.drop)
            settings.setValue("dropAction", k.drop);
        settings.sync();
        const auto c = open();
        EXPECT_EQ(c->startupActionPopup()->currentIndex(), k.startupItem);
        EXPECT_EQ(c->dropActionPopup()->currentIndex(), k.dropItem);
        c->window()->close();
    }
}

TEST_F(PreferencesWindowTest, SavedChoicesAreStoredAndShownByTheNextWindow)
{
    const auto first = open();
    ASSERT_TRUE(isOpen(first)) << "the window announced itself when it loaded";
    first->startupActionPopup()->setCurrentIndex(3);
    first->dropActionPopup()->setCurrentIndex(3);
    QTest::mouseClick(button(first, "saveButton"), Qt::LeftButton);
    EXPECT_EQ(stored("startupAction"), "find");
    EXPECT_EQ(stored("dropAction"), "rename");
    EXPECT_FALSE(first->window()->isVisible()) << "saving closes the window";
    EXPECT_FALSE(isOpen(first));
    EXPECT_EQ(currentStartupAction(), StartupAction::find) << "what the launch reads";
    EXPECT_EQ(currentDropAction(), DropAction::rename);

    const auto second = open();
    EXPECT_EQ(second->startupActionPopup()->currentIndex(), 3);
    EXPECT_EQ(second->dropActionPopup()->currentIndex(), 3);
    second->startupActionPopup()->setCurrentIndex(2);
    // Different positions from the first round, so the stored texts must change from "find" and
    // "rename" and cannot pass by being left over.
    second->dropActionPopup()->setCurrentIndex(1);
    QTest::mouseClick(button(second, "saveButton"), Qt::LeftButton);
    EXPECT_EQ(stored("startupAction"), "newList");
    EXPECT_EQ(stored("dropAction"), "list");
}

TEST_F(PreferencesWindowTest, DefaultsAreStoredOnlyBySaving)
{
    QSettings().setValue("startupAction", "find");
    QSettings().setValue("dropAction", "list");

    const auto closedUnsaved = open();
    QTest::mouseClick(button(closedUnsaved, "useDefaultsButton"), Qt::LeftButton);
    // The stored values had selected items 3 and 1, so 0 in both pop-ups shows that the button
    // moved them.
    EXPECT_EQ(closedUnsaved->startupActionPopup()->currentIndex(), 0);
    EXPECT_EQ(closedUnsaved->dropActionPopup()->currentIndex(), 0);
    EXPECT_TRUE(closedUnsaved->window()->isVisible()) << "the defaults leave the window open";
    closedUnsaved->window()->close();
    EXPECT_EQ(stored("startupAction"), "find") << "closing stores nothing";
    EXPECT_EQ(stored("dropAction"), "list");
    EXPECT_FALSE(isOpen(closedUnsaved));

    const auto saved = open();
    QTest::mouseClick(button(saved, "useDefaultsButton"), Qt::LeftButton);
    QTest::mouseClick(button(saved, "saveButton"), Qt::LeftButton);
    // The defaults are written out as values. Had saving removed the keys instead, stored() would
    // return an empty string here.
    EXPECT_EQ(stored("startupAction"), "none");
    EXPECT_EQ(stored("dropAction"), "info");
    EXPECT_FALSE(saved->window()->isVisible());
}

// A position without an action (a separator chosen by the program) leaves its key as it was.
TEST_F(PreferencesWindowTest, SavingASeparatorLeavesThatKeyAlone)
{
    QSettings().setValue("startupAction", "newList");
    const auto c = open();
    // The same position means different things: item 1 is the separator in the startup pop-up but
    // "list" in the drop pop-up. One save therefore has to skip the first key and still write the
    // second.
    c->startupActionPopup()->setCurrentIndex(1);
    c->dropActionPopup()->setCurrentIndex(1);
    c->saveChanges();
    EXPECT_EQ(stored("startupAction"), "newList");
    EXPECT_EQ(stored("dropAction"), "list");
}

TEST_F(PreferencesWindowTest, WindowClosedIsFiredOnceHoweverOftenTheWindowCloses)
{
    const auto c = open();
    // Deliveries left over from opening the window are run before subscribing, so they cannot be
    // counted below.
    drainMainThread();
    auto deliveries = std::make_shared<Deliveries>();
    AppDelegate::shared()->store()->subscribe(deliveries);
    ASSERT_TRUE(waitUntil([&] { return deliveries->count == 1; })) << "the current state, at once";

    c->saveChanges(); // closes the window
    // The window is closed three times: by the save, again while hidden, and once more after a
    // plain show(). Only one of them may change the global state, so the count goes from 1 to 2.
    c->window()->close();
    c->window()->show();
    c->window()->close();
    drainMainThread();
    EXPECT_EQ(deliveries->count, 2) << "one windowClosed, nothing else";
    EXPECT_FALSE(isOpen(c));
}

// The show command announces the controller before it shows, and its load again: it is held once.
TEST_F(PreferencesWindowTest, ShowPreferencesOpensANewWindowEachTime)
{
    std::vector<std::shared_ptr<PreferencesController>> made;
    WindowOpeners::shared().preferences = [&] {
        auto c = PreferencesController::create();
        made.push_back(c);
        m_opened.push_back(c);
        // The lambda holds its own reference to the controller and checks the announcement before
        // it calls showWindow().
        return WindowOpeners::NewWindow{c, {}, [c, &made] {
            EXPECT_TRUE(isOpen(c)) << "announced before it shows";
            c->showWindow();
        }};
    };
    std::vector<QString> usage;
    AppDelegate::setUsageSink([&](const QString& name, const QMap<QString, QString>& p) {
        usage.push_back(name + ":" + p.value("controller"));
    });
    LogCapture log;
    m_delegate.store()->perform(GlobalCommands::showPreferences());
    m_delegate.store()->perform(GlobalCommands::showPreferences());
    ASSERT_TRUE(waitUntil([&] { return made.size() == 2 && made[1]->window() && made[1]->window()->isVisible(); }));
    EXPECT_NE(made[0], made[1]);
    EXPECT_EQ(stateAs<AppDelegate::GlobalState>(*m_delegate.store()->state()).activeWindows.size(), 2u);
    // Two windows, each announced by the command and again on loading, make 2 x 2 = 4 usage
    // entries, while activeWindows still holds just two controllers.
    EXPECT_EQ(std::count(usage.begin(), usage.end(), "Window Opened:PreferencesController"), 4)
        << "twice for each window";
    EXPECT_TRUE(log.contains("[info] showing preferences window"));
    // The sink and the opener capture this test's locals by reference, so both are replaced before
    // those locals go out of scope.
    AppDelegate::setUsageSink({});
    WindowOpeners::shared() = {};
}

// A config folder that cannot be written: the person is told in the window, which keeps the choices.
TEST_F(PreferencesWindowTest, AFailedWriteIsLoggedAndToldInTheWindow)
{
    QTemporaryDir readOnly;
    // Mounting may not be permitted where the tests run, in which case the test is skipped. The
    // mount is declared after the folder and so is destroyed before it.
    ScopedMount mount(readOnly.path().toUtf8(), "tmpfs", "tmpfs", MS_RDONLY);
    if (!mount.mounted())
        GTEST_SKIP() << "no read-only folder to try: " << mount.problem();
    useSettingsIn(readOnly.path());
    LogCapture log;
    const auto c = open();
    c->startupActionPopup()->setCurrentIndex(3);
    QTest::mouseClick(button(c, "saveButton"), Qt::LeftButton);

    QMessageBox* alert = nullptr;
    // The click has to return for this line to be reached, so the alert must open without a
    // blocking exec(). The condition also stores the box in alert for the checks that follow.
    ASSERT_TRUE(waitUntil([&] { return (alert = c->window()->findChild<QMessageBox*>()) && alert->isVisible(); }));
    EXPECT_EQ(alert->text(), "Your preferences could not be saved.");
    EXPECT_TRUE(alert->informativeText().contains(readOnly.path())) << alert->informativeText().toStdString();
    EXPECT_TRUE(c->window()->isVisible()) << "the window stays open with what was chosen";
    EXPECT_EQ(c->startupActionPopup()->currentIndex(), 3);
    EXPECT_TRUE(isOpen(c));
    EXPECT_TRUE(log.contains("[error] failed to save preferences.")) << "logged";
    alert->accept();
    c->window()->close();
    useSettingsIn(m_dir.path());
}

TEST_F(PreferencesWindowTest, EveryTextIsTranslated)
{
    initQuorvelResources();
    Texts english;
    collectTexts(open()->window(), {}, english);
    ASSERT_EQ(installStringTables({QStringLiteral("de")}), QStringLiteral("de"));
    // A new window is opened after the switch, so these are the texts of a window built under the
    // German table.
    Texts german;
    collectTexts(open()->window(), {}, german);
    // English is put back before the texts are compared, so a failing comparison cannot leave
    // German in place for later tests.
    installStringTables({QStringLiteral("en")});
    // Guards the comparison below: if collecting had found nothing, there would be no untranslated
    // line either and the test would pass emptily.
    for (const char* shown : {"windowTitle", "startupActionLabel.text", "dropActionPopup.item3", "saveButton.text", "menu1.0"})
        EXPECT_TRUE(english.contains(shown)) << shown;
    const auto lines = untranslated(english, german);
    EXPECT_TRUE(lines.empty()) << "still English in German:\n" << joined(lines);
    EXPECT_EQ(german.at("windowTitle"), "Einstellungen");
}

} // namespace
} // namespace quorvel::test
