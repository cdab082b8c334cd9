/*
 * Opens the panel on a small temporary folder in each mode, works it through PanelDriver as a
 * person would, and compares the recorded completion with what the mode allows. Each test calls
 * begin(), which waits for the folder to be listed, then selects or types and presses a button.
 * The completion lands in m_completed, which has to be reset before another panel is begun in the
 * same test. An empty m_completed means the panel has not finished, which is different from a
 * cancel with no paths.
 */
#include "platform/ui/OpenPanel.h"

#include "platform/ui/PanelDriver.h"

#include <QAbstractItemView>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

using namespace quorvel;
using quorvel::test::PanelDriver;
using ::testing::IsSupersetOf;

namespace {

using Options = OpenPanel::Options;

// As the cases below use them, the flags allow files, folders and more than one choice, in that
// order; the last member is left empty, so no title is set.
const Options kFile { true, false, false, {} };
const Options kFileOrFolder { true, true, false, {} };
const Options kFolder { false, true, false, {} };
const Options kFolders { false, true, true, {} };
const Options kFilesAndFolders { true, true, true, {} };
const Options kNothing { false, false, true, {} };

struct Completed {
    OpenPanel::Response response;
    std::vector<QByteArray> paths;
};

class OpenPanelTest : public quorvel::test::PanelTest {
protected:
    void SetUp() override
    {
        // One visible and one hidden item of each kind, so a mode that drops folders, files or
        // hidden names shows up as a wrong list.
        PanelTest::SetUp();
        makeFolder("beta");
        makeFolder(".hiddendir");
        makeFile("alpha.txt");
        makeFile(".hidden");
    }

    // Begins a panel on the temporary folder; the completion is recorded in m_completed.
    PanelDriver begin(const Options& options)
    {
        // The callback captures the fixture, so no panel may outlive it. PanelTest::TearDown
        // rejects panels still open while m_completed is still there to be written.
        OpenPanel* panel
            = OpenPanel::begin(options, [this](OpenPanel::Response response, const std::vector<FileUrl>& urls) {
                  EXPECT_FALSE(m_completed.has_value()) << "the completion runs once";
                  EXPECT_EQ(QThread::currentThread(), qApp->thread());
                  Completed done { response, {} };
                  for (const auto& url : urls)
                      done.paths.push_back(url.path());
                  m_completed = done;
              });
        PanelDriver driver(panel);
        // Only the folders are waited for, since they are listed in every mode and the files are
        // not. A test that needs a file row in the list has to allow for it. EXPECT is used
        // because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(driver.showFolder(root(), { ".hiddendir", "beta" }));
        return driver;
    }

    // The order of the names is kept, so comparing with the result also checks the order of the
    // choice.
    std::vector<QByteArray> inRoot(const QStringList& names) const
    {
        std::vector<QByteArray> paths;
        for (const auto& name : names)
            paths.push_back(at(name.toUtf8()));
        return paths;
    }

    std::optional<Completed> m_completed;
};

TEST_F(OpenPanelTest, IsAFreeStandingNonNativeWindowThatListsHiddenItems)
{
    struct ModeCase {
        const char* label;
        Options options;
        QStringList listed;
        QAbstractItemView::SelectionMode selection;
    };
    const QStringList everything { ".hiddendir", "beta", ".hidden", "alpha.txt" };
    const QStringList folders { ".hiddendir", "beta" };
    const ModeCase cases[] = {
        { "file", kFile, everything, QAbstractItemView::SingleSelection },
        { "fileOrFolder", kFileOrFolder, everything, QAbstractItemView::SingleSelection },
        { "folder", kFolder, folders, QAbstractItemView::SingleSelection },
        { "folders", kFolders, folders, QAbstractItemView::ExtendedSelection },
        { "filesAndFolders", kFilesAndFolders, everything, QAbstractItemView::ExtendedSelection },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PanelDriver driver = begin(c.options);
        ASSERT_TRUE(driver.isOpen());
        EXPECT_TRUE(driver.panel()->isWindow());
        EXPECT_EQ(driver.panel()->parentWidget(), nullptr);
        EXPECT_TRUE(driver.panel()->testOption(QFileDialog::DontUseNativeDialog));
        // Waiting for at least the expected number lets a surplus name end the wait at once and
        // fail the size check, instead of running into the timeout. Superset and equal size
        // together mean the same names in whatever order.
        ASSERT_TRUE(quorvel::test::waitUntil([&] { return driver.listedNames().size() >= c.listed.size(); }));
        EXPECT_THAT(driver.listedNames(), IsSupersetOf(c.listed));
        EXPECT_EQ(driver.listedNames().size(), c.listed.size()) << "folder modes list no files";
        EXPECT_EQ(driver.view()->selectionMode(), c.selection);
        driver.clickCancel();
        ASSERT_TRUE(m_completed.has_value());
        EXPECT_EQ(m_completed->response, OpenPanel::Response::cancel);
        EXPECT_TRUE(m_completed->paths.empty());
        // Without this, the next panel's completion would trip the "runs once" check.
        m_completed.reset();
    }
}

TEST_F(OpenPanelTest, IsTitledByWhatItIsFor)
{
    Options copyTo = kFolder;
    copyTo.title = QStringLiteral("Copy To");
    PanelDriver titled = begin(copyTo);
    EXPECT_EQ(titled.panel()->windowTitle(), "Copy To");
    titled.clickCancel();
    m_completed.reset();
    PanelDriver untitled = begin(kFolder);
    EXPECT_FALSE(untitled.panel()->windowTitle().isEmpty()) << "Qt's own title without one of ours";
    untitled.clickCancel();
}

TEST_F(OpenPanelTest, OpenChoosesOnlyWhatTheModeAllows)
{
    struct ChoiceCase {
        const char* label;
        Options options;
        QStringList selected; // rows selected, in this order
        QString typed; // or a name typed instead
        QStringList chosen; // empty: the panel stays open
    };
    // Where several are chosen, the click order differs from the order by name: "beta" is clicked
    // before ".hiddendir" and must be returned first. A result sorted by name would fail.
    const ChoiceCase cases[] = {
        { "fileTakesAHiddenFile", kFile, { ".hidden" }, {}, { ".hidden" } },
        { "fileTakesATypedName", kFile, {}, "alpha.txt", { "alpha.txt" } },
        { "fileOrFolderTakesAFolder", kFileOrFolder, { "beta" }, {}, { "beta" } },
        { "fileOrFolderTakesAFile", kFileOrFolder, { ".hidden" }, {}, { ".hidden" } },
        { "folderTakesAHiddenFolder", kFolder, { ".hiddendir" }, {}, { ".hiddendir" } },
        { "folderRefusesATypedFile", kFolder, {}, "alpha.txt", {} },
        { "foldersTakesSeveralInOrder", kFolders, { "beta", ".hiddendir" }, {}, { "beta", ".hiddendir" } },
        { "filesAndFoldersInOrder", kFilesAndFolders, { "beta", ".hidden", "alpha.txt", ".hiddendir" }, {},
            { "beta", ".hidden", "alpha.txt", ".hiddendir" } },
        { "nothingChoosable", kNothing, { ".hidden" }, {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PanelDriver driver = begin(c.options);
        // A typed case has no rows to click; type() clears the selection first, so the name alone
        // decides.
        if (c.typed.isEmpty())
            ASSERT_TRUE(driver.select(c.selected));
        else
            driver.type(c.typed);
        driver.clickOpen();
        // click() does nothing on a disabled button, so a panel that stays open proves little by
        // itself. The slot is invoked by name because accept() is protected in QFileDialog.
        if (c.chosen.isEmpty()) {
            // Refused even where Qt's button would have let it through.
            QMetaObject::invokeMethod(driver.panel(), "accept");
            EXPECT_TRUE(driver.isOpen());
            EXPECT_FALSE(m_completed.has_value());
            driver.clickCancel();
        } else {
            // The panel must be closed and its completion run by the time the click returns; no
            // event loop runs in between.
            EXPECT_FALSE(driver.isOpen());
            ASSERT_TRUE(m_completed.has_value());
            EXPECT_EQ(m_completed->response, OpenPanel::Response::ok);
            EXPECT_EQ(m_completed->paths, inRoot(c.chosen));
        }
        m_completed.reset();
    }
}

TEST_F(OpenPanelTest, OpenOnAFolderThatCannotBeChosenEntersIt)
{
    PanelDriver driver = begin(kFile);
    // The mode takes files only, so Open on a selected folder moves the panel into it and
    // completes nothing.
    ASSERT_TRUE(driver.select({ ".hiddendir" }));
    driver.clickOpen();
    EXPECT_TRUE(driver.isOpen());
    EXPECT_FALSE(m_completed.has_value());
    EXPECT_EQ(QFile::encodeName(driver.panel()->directory().absolutePath()), at(".hiddendir"));
}

TEST_F(OpenPanelTest, IsDeletedOnceItsCompletionHasRun)
{
    PanelDriver driver = begin(kFile);
    // QPointer turns null when the dialog is destroyed, so it can be watched without touching a
    // dead object.
    QPointer<QFileDialog> panel = driver.panel();
    ASSERT_TRUE(driver.select({ "alpha.txt" }));
    driver.clickOpen();
    ASSERT_TRUE(m_completed.has_value());
    // Deletion may come later than the completion. waitUntil sends deferred deletes explicitly,
    // because processEvents alone may not deliver them here.
    EXPECT_TRUE(quorvel::test::waitUntil([&] { return panel.isNull(); }));
}

} // namespace
