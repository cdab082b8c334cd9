/*
 * Lists the account and group names found in the given files, leaving out those that begin with an
 * underscore. Both functions take the same path: read the raw names, decode them as UTF-8, pass
 * them by the log, then filter.
 */
#include "utilities/LocalUsers.h"

#include "log/AppLog.h"

namespace quorvel {

namespace {

QStringList decoded(const std::vector<QByteArray>& names)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(names.size()));
    for (const auto& name : names)
        texts << QString::fromUtf8(name);
    return texts;
}

QStringList withoutServiceNames(const std::vector<QString>& names)
{
    QStringList kept;
    for (const auto& name : names)
        if (!name.startsWith(QLatin1Char('_')))
            kept << name;
    return kept;
}

// The path is added because the system's error text does not say which file failed.
std::string describeError(const QByteArray& path, const std::error_code& error)
{
    return path.toStdString() + ": " + error.message();
}

} // namespace

std::optional<QStringList> allUsers(const QByteArray& passwdPath)
{
    const auto names = LocalAccounts::userNames(passwdPath);
    // None means the file could not be read; an empty list means it was read but no name passed
    // the filter.
    if (!names) {
        APPLOG_ERROR("failed to read OpenDirectory for users. error=[{}]", describeError(passwdPath, names.error()));
        return std::nullopt;
    }
    // Logging comes before filtering, so names about to be dropped are offered to the log too.
    return withoutServiceNames(peek(decoded(*names),
        [](const QString& name) { APPLOG_VERBOSE("filtering username. name=[{}]", name.toStdString()); }));
}

std::optional<QStringList> allGroups(const QByteArray& groupPath)
{
    const auto names = LocalAccounts::groupNames(groupPath);
    if (!names) {
        APPLOG_ERROR("failed to read OpenDirectory for groups. error=[{}]", describeError(groupPath, names.error()));
        return std::nullopt;
    }
    return withoutServiceNames(peek(decoded(*names),
        [](const QString& name) { APPLOG_VERBOSE("filtering group name. name=[{}]", name.toStdString()); }));
}

} // namespace quorvel
