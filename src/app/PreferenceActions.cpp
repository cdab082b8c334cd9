#include "app/PreferenceActions.h"

#include "app/WindowOpeners.h"
#include "log/AppLog.h"

#include <QSettings>

namespace quorvel {

namespace {

QString setting(const char* key)
{
    return QSettings().value(QLatin1String(key)).toString();
}

void openOrLog(const WindowOpeners::PathsOpener& opener, const char* window, const std::vector<PathPtr>& paths)
{
    if (opener) {
        opener(paths);
        return;
    }
    APPLOG_INFO("no {} window in this build yet. would open paths={}", window, describe(paths).toStdString());
}

void openOrLog(const WindowOpeners::Opener& opener, const char* window)
{
    if (opener) {
        opener();
        return;
    }
    APPLOG_INFO("no {} window in this build yet.", window);
}

} // namespace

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

QString nameOf(DropAction action)
{
    switch (action) {
    case DropAction::list: return QStringLiteral("list");
    case DropAction::rename: return QStringLiteral("rename");
    case DropAction::info: break;
    }
    return QStringLiteral("info");
}

QString nameOf(StartupAction action)
{
    switch (action) {
    case StartupAction::newList: return QStringLiteral("newList");
    case StartupAction::find: return QStringLiteral("find");
    case StartupAction::none: break;
    }
    return QStringLiteral("none");
}

DropAction currentDropAction() { return dropActionFrom(setting(PreferenceKeys::dropAction)); }
StartupAction currentStartupAction() { return startupActionFrom(setting(PreferenceKeys::startupAction)); }

void execute(DropAction action, const std::vector<PathPtr>& withPaths)
{
    const auto& openers = WindowOpeners::shared();
    switch (action) {
    case DropAction::info: return openOrLog(openers.info, "info", withPaths);
    case DropAction::list: return openOrLog(openers.list, "list", withPaths);
    case DropAction::rename: return openOrLog(openers.rename, "rename", withPaths);
    }
}

void execute(StartupAction action)
{
    const auto& openers = WindowOpeners::shared();
    switch (action) {
    case StartupAction::none: return;
    case StartupAction::newList: return openOrLog(openers.list ? WindowOpeners::Opener([&] { openers.list({}); })
                                                               : WindowOpeners::Opener(), "list");
    case StartupAction::find: return openOrLog(openers.find, "find");
    }
}

} // namespace quorvel
