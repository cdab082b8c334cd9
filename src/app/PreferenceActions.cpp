/*
 * Translates the two preferences between their stored text and their enums, saves them, and turns
 * an action into a global command. Reading goes from setting through the parsers, which accept any
 * text and fall back to a default, so a missing or unknown value needs no handling by callers.
 * Saving goes the other way through nameOf and undoes itself when the write fails. Both execute
 * functions end in performGlobal, which needs the application delegate to exist.
 */
#include "app/PreferenceActions.h"

#include "app/AppDelegate.h"
#include "app/GlobalCommands.h"
#include "log/AppLog.h"

#include <QCoreApplication>
#include <QSettings>

#include <optional>
#include <utility>
#include <vector>

namespace quorvel {

namespace {

// A missing key yields an invalid QVariant and so an empty string, which matches no name and gives
// the parsers' default.
QString setting(const char* key)
{
    return QSettings().value(QLatin1String(key)).toString();
}

// The actions are global commands performed on the global store, as the main menu's are.
void performGlobal(GlobalCommands command)
{
    const AppDelegate* delegate = AppDelegate::shared();
    if (!delegate) {
        APPLOG_ERROR("no application delegate; the preference action is dropped");
        return;
    }
    delegate->store()->perform(std::move(command));
}

} // namespace

// The comparison is exact, including case: "rename" gives rename, while "Rename" gives info.
DropAction dropActionFrom(const QString& text)
{
    if (text == QLatin1String("list"))
        return DropAction::list;
    if (text == QLatin1String("rename"))
        return DropAction::rename;
    return DropAction::info;
}

StartupAction startupActionFrom(const QString& text)
{
    if (text == QLatin1String("newList"))
        return StartupAction::newList;
    if (text == QLatin1String("find"))
        return StartupAction::find;
    return StartupAction::none;
}

// Must stay the inverse of dropActionFrom. If a name changes in only one of the two, a saved
// choice silently reads back as info.
QString nameOf(DropAction action)
{
    switch (action) {
    case DropAction::list: return QStringLiteral("list");
    case DropAction::rename: return QStringLiteral("rename");
    case DropAction::info: break;
    }
    return QStringLiteral("info");
}

// The same pairing holds with startupActionFrom: newList is stored as "newList" and reads back as
// newList, and a mismatch would read back as none.
QString nameOf(StartupAction action)
{
    switch (action) {
    case StartupAction::newList: return QStringLiteral("newList");
    case StartupAction::find: return QStringLiteral("find");
    case StartupAction::none: break;
    }
    return QStringLiteral("none");
}

std::optional<QString> savePreferences(std::optional<StartupAction> startup, std::optional<DropAction> drop)
{
    QSettings settings;
    // What each key held, to put back when the write fails.
    std::vector<std::pair<QString, std::optional<QVariant>>> previous;
    const auto set = [&](const char* key, const QString& value) {
        const QString name = QLatin1String(key);
        // The old value has to be recorded before setValue, or the rollback would restore the new
        // one. An empty optional marks a key that did not exist, which differs from one holding an
        // empty value.
        previous.emplace_back(name, settings.contains(name) ? std::optional(settings.value(name)) : std::nullopt);
        settings.setValue(name, value);
    };
    if (startup)
        set(PreferenceKeys::startupAction, nameOf(*startup));
    if (drop)
        set(PreferenceKeys::dropAction, nameOf(*drop));
    // setValue changes only the cached settings; the write happens in sync, so the status tells
    // about it only afterwards.
    settings.sync();
    if (settings.status() == QSettings::NoError) {
        APPLOG_DEBUG("preferences saved. startupAction={} dropAction={} file={}",
                     startup ? nameOf(*startup).toStdString() : "(unchanged)",
                     drop ? nameOf(*drop).toStdString() : "(unchanged)", settings.fileName().toStdString());
        return std::nullopt;
    }
    const char* why = settings.status() == QSettings::AccessError ? "the settings file cannot be written"
                                                                   : "the settings file is not in a readable format";
    APPLOG_ERROR("failed to save preferences. file={} reason={}", settings.fileName().toStdString(), why);
    // Qt keeps the values that failed in its cache for the whole process, and the next sync anywhere
    // would write them unasked: the previous values go back in their place.
    for (const auto& [name, value] : previous) {
        // Suppose startupAction was absent and dropAction held "list": after a failed save the
        // first is removed again and the second returns to "list".
        if (value)
            settings.setValue(name, *value);
        else
            settings.remove(name);
    }
    // The log above gets a fixed English reason; the caller gets a translated sentence naming the
    // file.
    return settings.status() == QSettings::AccessError
        ? QCoreApplication::translate("Localizable", "The settings file %1 cannot be written.").arg(settings.fileName())
        : QCoreApplication::translate("Localizable", "The settings file %1 is damaged and was not changed.")
              .arg(settings.fileName());
}

// Both read the settings anew at each call, so a saved change counts from the next call on.
DropAction currentDropAction() { return dropActionFrom(setting(PreferenceKeys::dropAction)); }
StartupAction currentStartupAction() { return startupActionFrom(setting(PreferenceKeys::startupAction)); }

// The paths are passed as a list that is present even when empty, so info and list never fall back
// to a selection or a chooser from here.
void execute(DropAction action, const std::vector<PathPtr>& withPaths)
{
    switch (action) {
    case DropAction::info: return performGlobal(GlobalCommands::fileInfo(withPaths));
    case DropAction::list: return performGlobal(GlobalCommands::list(withPaths));
    case DropAction::rename: return performGlobal(GlobalCommands::rename(withPaths));
    }
}

void execute(StartupAction action)
{
    switch (action) {
    case StartupAction::none: return;
    // No paths are given, so the list command uses the global state's selection if it has one and
    // otherwise opens an empty window.
    case StartupAction::newList: return performGlobal(GlobalCommands::list());
    case StartupAction::find: return performGlobal(GlobalCommands::showSearch());
    }
}

} // namespace quorvel
