// String tables: Qt translations looked up by table (the translation context) and key (the English
// text, which is also the fallback). The tables are compiled from resources/translations/*.ts into
// the binary under ":/translations". Lookups from any thread; installing happens on the main thread.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quorvel {

/// The table every lookup uses unless it names another.
inline constexpr char kDefaultStringTable[] = "Localizable";

/// The text for `key` in `table`; the key itself when the table has no entry for it (or when no
/// tables are installed). An empty key gives the empty text.
QString localized(const QString& key, const QString& table = QString::fromLatin1(kDefaultStringTable));

/// The text for `key` counted `n` times: the table's form for `n` (singular or plural, by the
/// language's rules), with "%Ln" replaced by `n` grouped as the locale groups it. The key itself
/// is the English plural; the English singular comes from the English tables, which are always there.
QString localizedCount(const QString& key, qint64 n, const QString& table = QString::fromLatin1(kDefaultStringTable));

/// The same form with "%Ln" left in, for a caller that writes the number its own way.
QString localizedCountForm(
    const QString& key, qint64 n, const QString& table = QString::fromLatin1(kDefaultStringTable));

/// Installs the string tables of the first language in `uiLanguages` (e.g. "de-DE", "de") that has
/// them, replacing tables this function installed before. English ("en...", "C") is the language of
/// the keys themselves: reaching it first installs nothing. Returns the name of the tables installed
/// ("de"), or none. Qt's own tables for that language (its dialogs and standard buttons) come
/// along when the system has them. Needs a QCoreApplication and the embedded resources
/// (initQuorvelResources()).
std::optional<QString> installStringTables(const QStringList& uiLanguages);

/// The same for the user's languages, QLocale().uiLanguages(); the application calls it at start.
std::optional<QString> installStringTablesForUserLocale();

} // namespace quorvel
