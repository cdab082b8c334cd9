/*
 * Chooses one translation table for a list of languages and looks texts up through
 * QCoreApplication. Each install first drops the translator of the previous call, then walks the
 * languages in order until one is English or has a table that loads. The installed translator is
 * shared state, kept so that the next install can remove it.
 */
#include "platform/StringTables.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace quorvel {

namespace {

// The one translator this module installed; owned by the application object.
QPointer<QTranslator>& installedTranslator()
{
    // Turns null when the application deletes the translator, so a later removal never touches a
    // dangling pointer.
    static QPointer<QTranslator> translator;
    return translator;
}

bool isEnglish(const QString& language)
{
    return language == QLatin1String("C") || language == QLatin1String("en")
        || language.startsWith(QLatin1String("en_"));
}

// "zh_Hant_TW" is tried as itself, then "zh_Hant", then "zh".
QStringList tableNameCandidates(QString language)
{
    QStringList names;
    while (!language.isEmpty()) {
        names.append(language);
        const auto cut = language.lastIndexOf(QLatin1Char('_'));
        // With no underscore left cut is -1, and left(-1) would return the whole string and loop
        // forever.
        language = cut > 0 ? language.left(cut) : QString();
    }
    return names;
}

void removeInstalledTranslator()
{
    if (auto& translator = installedTranslator()) {
        QCoreApplication::removeTranslator(translator);
        delete translator.data();
    }
}

} // namespace

QString localized(const QString& key, const QString& table)
{
    if (key.isEmpty())
        return key;
    // translate() hands back the key itself when no installed table has an entry for it.
    return QCoreApplication::translate(table.toUtf8().constData(), key.toUtf8().constData());
}

std::optional<QString> installStringTables(const QStringList& uiLanguages)
{
    // Comes before every early return, so a call that installs nothing leaves the English keys
    // showing, not the previous language.
    removeInstalledTranslator();
    auto* app = QCoreApplication::instance();
    if (!app)
        return std::nullopt;
    for (const auto& entry : uiLanguages) {
        const QString language = QString(entry).replace(QLatin1Char('-'), QLatin1Char('_'));
        // Ends the whole search: for "en-US", "de" the result is none even when German tables
        // exist.
        if (isEnglish(language))
            return std::nullopt;
        for (const auto& name : tableNameCandidates(language)) {
            const QString fileName = QStringLiteral(":/translations/quorvel_%1.qm").arg(name);
            if (!QFile::exists(fileName))
                continue;
            auto* translator = new QTranslator(app);
            if (!translator->load(fileName)) {
                delete translator;
                continue;
            }
            QCoreApplication::installTranslator(translator);
            installedTranslator() = translator;
            return name;
        }
    }
    return std::nullopt;
}

std::optional<QString> installStringTablesForUserLocale()
{
    return installStringTables(QLocale().uiLanguages());
}

} // namespace quorvel
