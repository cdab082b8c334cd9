/*
 * Checks how localized strings are looked up, how counted texts pick their form, and which
 * language gets installed for a list of UI languages. The tests work on state shared by the whole
 * process, the installed tables and the default QLocale, so a test that changes the locale puts it
 * back. StringTablesTest cases start with German installed by their fixture;
 * StringTablesInstallTest cases have no fixture and call initQuorvelResources themselves before
 * they install anything.
 */
#include "StringTableFixture.h"

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Where `expected` equals `key`, the case covers the fallback to the key.
struct LookupCase {
    const char* label;
    QString key;
    QString table;
    QString expected;
};

class StringTablesTest : public GermanTables { };

TEST_F(StringTablesTest, LooksUpByTableAndKeyAndFallsBackToTheKey)
{
    // "Close" has a different German text in each table, so these rows fail if the table argument
    // is ignored.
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

TEST_F(StringTablesTest, QtsOwnTextsComeInTheSameLanguage)
{
    // The file dialog's own labels, from the system's Qt tables (qt6-translations-l10n).
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Suchen in:"));
    EXPECT_EQ(localized("Cancel"), QStringLiteral("Abbrechen")) << "ours still come first";
    installStringTables({ QStringLiteral("en") });
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Look in:") << "and go with ours";
}

TEST_F(StringTablesTest, CountedTextsTakeTheFormOfTheirNumber)
{
    const struct {
        qint64 n;
        const char* german;
        const char* english;
    } cases[] = {
        { 0, "%1 Objekte", "%1 items" },
        { 1, "%1 Objekt", "%1 item" },
        { 2, "%1 Objekte", "%1 items" },
        { 5'000'000'001, "%1 Objekte", "%1 items" }, // beyond int, still plural
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        // Formatted once for both languages, because digits follow the default locale and not the
        // installed tables. Cut to 32 bits, 5'000'000'001 would read 705032705, so the number in
        // the text also shows that the full value got through.
        const QString number = QLocale().toString(c.n);
        installStringTables({ QStringLiteral("de") });
        EXPECT_EQ(localizedCount(QStringLiteral("%Ln items"), c.n), QString::fromUtf8(c.german).arg(number));
        installStringTables({ QStringLiteral("en") });
        EXPECT_EQ(localizedCount(QStringLiteral("%Ln items"), c.n), QString::fromUtf8(c.english).arg(number));
    }
    const QLocale previous;
    // The loop left English installed, so a German locale here gives English words with German
    // grouping: "2.000 items".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(localizedCount(QStringLiteral("%Ln items"), 2000), "2.000 items") << "grouped as the locale groups";
    EXPECT_EQ(localizedCount(QStringLiteral("No such key %Ln"), 2), "No such key 2") << "a key without forms is itself";
    QLocale::setDefault(previous);
}

TEST(StringTablesInstallTest, TablesAreEmbeddedInTheBinary)
{
    initQuorvelResources();
    // The ":/" prefix makes Qt look among the compiled-in resources, not on disk.
    EXPECT_TRUE(QFile::exists(":/translations/quorvel_de.qm"));
}

// `installed` is empty both when English is reached first and when no listed language has tables.
struct LanguageCase {
    const char* label;
    QStringList uiLanguages;
    std::optional<QString> installed;
};

TEST(StringTablesInstallTest, InstallsTheFirstLanguageThatHasTablesAndStopsAtEnglish)
{
    initQuorvelResources();
    // The list is read in order of preference: "fr-FR" and "fr" are passed over until "de-DE"
    // matches, while "en-US" ends the search although "de-DE" follows it.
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
        // German goes in before each case, so a case that installs nothing must also remove it to
        // make "Cancel" come back untranslated.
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
    installStringTables({ "de" });
    // Had the second German install been added on top of the first, removing one would leave the
    // other, and "Cancel" would still read "Abbrechen".
    installStringTables({ "en" });
    EXPECT_EQ(localized("Cancel"), "Cancel");
}

TEST(StringTablesInstallTest, FollowsTheUserLocale)
{
    initQuorvelResources();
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
