#include "platform/StringTables.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <climits>
#include <mutex>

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

// Qt's own texts (file dialogs, standard buttons) in the same language, when the system has them.
QPointer<QTranslator>& qtTranslator()
{
    static QPointer<QTranslator> translator;
    return translator;
}

// Guards the translator above for counted lookups, which ask it directly from any thread.
std::recursive_mutex& translatorMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

// The English singular and plural forms of the counted texts; never installed, asked last. Loaded
// on first use once the embedded resources are there; call with translatorMutex() held.
const QTranslator* englishForms()
{
    static QTranslator* forms = nullptr;
    static const QString fileName = QStringLiteral(":/translations/quorvel_en.qm");
    if (!forms && QFile::exists(fileName)) {
        auto* translator = new QTranslator;
        if (translator->load(fileName))
            forms = translator;
        else
            delete translator;
    }
    return forms;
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

void removeInstalledTranslators()
{
    for (auto* installed : { &installedTranslator(), &qtTranslator() }) {
        if (auto& translator = *installed) {
            QCoreApplication::removeTranslator(translator);
            delete translator.data();
        }
    }
}

// Qt's tables for `name` ("de"), installed before ours so that ours are asked first.
void installQtTables(const QString& name)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_") + name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    qtTranslator() = translator;
}

} // namespace

QString localized(const QString& key, const QString& table)
{
    if (key.isEmpty())
        return key;
    // translate() hands back the key itself when no installed table has an entry for it.
    return QCoreApplication::translate(table.toUtf8().constData(), key.toUtf8().constData());
}

QString localizedCountForm(const QString& key, qint64 n, const QString& table)
{
    if (key.isEmpty())
        return key;
    // Plural rules look at the last few digits only: a count beyond int keeps its last nine.
    const int count = n < 0 ? 0 : n <= INT_MAX ? int(n) : int(1'000'000'000 + n % 1'000'000'000);
    const QByteArray context = table.toUtf8();
    const QByteArray source = key.toUtf8();
    {
        const std::lock_guard lock(translatorMutex());
        if (const auto& translator = installedTranslator()) {
            const QString form = translator->translate(context.constData(), source.constData(), nullptr, count);
            if (!form.isEmpty())
                return form;
        }
        if (const auto* english = englishForms()) {
            const QString form = english->translate(context.constData(), source.constData(), nullptr, count);
            if (!form.isEmpty())
                return form;
        }
    }
    return key;
}

QString localizedCount(const QString& key, qint64 n, const QString& table)
{
    return localizedCountForm(key, n, table).replace(QLatin1String("%Ln"), QLocale().toString(n));
}

std::optional<QString> installStringTables(const QStringList& uiLanguages)
{
    const std::lock_guard lock(translatorMutex());
    removeInstalledTranslators();
    auto* app = QCoreApplication::instance();
    if (!app)
        return std::nullopt;
    for (const auto& entry : uiLanguages) {
        const QString language = QString(entry).replace(QLatin1Char('-'), QLatin1Char('_'));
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
            installQtTables(name);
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
