/*
 * Turns a field value into one line of log text: describe handles the absent value, then
 * std::visit picks the text overload for the type held.
 */
#include "info_window/FieldValue.h"

#include <QDateTime>
#include <QStringList>

namespace quorvel {

namespace {

std::string text(bool v)
{
    return v ? "true" : "false";
}
std::string text(const QString& v)
{
    return v.toStdString();
}
std::string text(FilePermissions v)
{
    // Octal, as permissions are usually written: a mask of 493 prints as 755.
    return QString::number(v.mask(), 8).toStdString();
}

// UTC with all nine digits: log readers compare dates to the nanosecond.
std::string text(const Date& v)
{
    // The fraction is padded on the left, so 5,000,000 ns prints as .005000000 and not .5000000.
    const auto seconds = QDateTime::fromSecsSinceEpoch(v.seconds(), Qt::UTC);
    return (seconds.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss."))
        + QString::number(v.nanosecondOfSecond()).rightJustified(9, QLatin1Char('0')) + QLatin1Char('Z'))
        .toStdString();
}

std::string text(const FinderTagSet& v)
{
    QStringList names;
    for (const auto& tag : v)
        names << tag.name;
    // Sorting by name makes the text independent of the set's own order.
    names.sort();
    return (QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']')).toStdString();
}

} // namespace

std::string describe(const FieldValue& value)
{
    if (!value)
        return "nil";
    return std::visit([](const auto& v) { return text(v); }, *value);
}

} // namespace quorvel
