/*
 * Tests the lookup by table and key, and the choice of the language whose tables get installed. A
 * lookup without an entry returns the key, so with no tables installed the English keys serve as
 * the texts. The installed tables are shared by the whole process, so the install tests, which
 * lack the fixture's TearDown(), remove the German ones themselves.
 */
#include "StringTableFixture.h"

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

struct LookupCase {
    const char* label;
    QString key;
    QString table;
    QString expected;
};

class StringTablesTest : public GermanTables { };

TEST_F(StringTablesTest, LooksUpByTableAndKeyAndFallsBackToTheKey)
{
    // The same key may have different entries in different tables, and a miss does not search the
    // other table: "Quit Quorvel" exists in MainMenu, yet asking Localizable returns the key.
    const LookupCase cases[] = {
        { "entryInDefaultTable", "Cancel", kLocalizable, QStringLiteral("Abbrechen") },
        { "sameKeyInDefaultTable", "Close", kLocalizable, QStringLiteral("Schließen") },
        { "sameKeyInOtherTable", "Close", kMainMenu, QStringLiteral("Fenster schließen") },
        { "entryOnlyInOtherTable", "Quit Quorvel", kLocalizable, "Quit Quorvel" },
        { "entryOnlyInDefaultTable", "Cancel", kMainMenu, "Cancel" },
        { "noEntryAnywhere", "Nothing Here", kLocalizable, "Nothing Here" },
        { "unknownTable", "Close", "NoSuchTable", "Close" },
        { "nonAsciiKeyWithoutEntry", QStringLiteral("Grüße"), kLocalizable, QStringLiteral("Grüße") },
        { "emptyKey", "", kLocalizable, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(localized(c.key, c.table), c.expected);
    }
    EXPECT_EQ(localized("Cancel"), QStringLiteral("Abbrechen")) << "the default table is Localizable";
}

TEST(StringTablesInstallTest, TablesAreEmbeddedInTheBinary)
{
    initQuorvelResources();
    // The ":/" prefix names a Qt resource, so the file is found in the binary and not on disk.
    EXPECT_TRUE(QFile::exists(":/translations/quorvel_de.qm"));
}

// An absent result means that no tables are installed and the keys are shown as they are.
struct LanguageCase {
    const char* label;
    QStringList uiLanguages;
    std::optional<QString> installed;
};

TEST(StringTablesInstallTest, InstallsTheFirstLanguageThatHasTablesAndStopsAtEnglish)
{
    initQuorvelResources();
    // The list is tried in order. "fr-FR" and "fr" have no tables, so "de-DE" is reached and gives
    // "de", whereas "en-US" ends the search before "de-DE" gets its turn.
    const LanguageCase cases[] = {
        { "language", { "de" }, "de" },
        { "languageWithRegion", { "de-DE", "de" }, "de" },
        { "regionWithoutOwnTables", { "de-AT" }, "de" },
        { "firstHasNoTables", { "fr-FR", "fr", "de-DE" }, "de" },
        { "englishFirst", { "en-US", "en", "de-DE" }, std::nullopt },
        { "cLocale", { "C" }, std::nullopt },
        { "noTablesAtAll", { "fr-FR", "ja" }, std::nullopt },
        { "noLanguages", {}, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts each case with German installed, so that a case without a result has something to
        // remove.
        installStringTables({ "de" });
        EXPECT_EQ(installStringTables(c.uiLanguages), c.installed);
        // Whatever was installed before is gone when nothing is installed now.
        EXPECT_EQ(localized("Cancel"), c.installed ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel"));
    }
    installStringTables({ "en" });
}

TEST(StringTablesInstallTest, InstallingAgainReplacesTheTablesInsteadOfStackingThem)
{
    initQuorvelResources();
    installStringTables({ "de" });
    // If the second call added tables instead of replacing them, one German set could outlast the
    // switch to English and still answer "Abbrechen".
    installStringTables({ "de" });
    installStringTables({ "en" });
    EXPECT_EQ(localized("Cancel"), "Cancel");
}

TEST(StringTablesInstallTest, FollowsTheUserLocale)
{
    initQuorvelResources();
    // A default-constructed QLocale copies the current default. It is restored at the end, which
    // is reached even after a failed check because EXPECT does not leave the test.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(installStringTablesForUserLocale(), QStringLiteral("de"));
    EXPECT_EQ(localized("Cancel"), QStringLiteral("Abbrechen"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(installStringTablesForUserLocale(), std::nullopt);
    EXPECT_EQ(localized("Cancel"), "Cancel");
    QLocale::setDefault(previous);
}

} // namespace
} // namespace quorvel::test
