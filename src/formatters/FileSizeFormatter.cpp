#include "formatters/FileSizeFormatter.h"

#include "formatters/SizeRepresentation.h"
#include "platform/StringTables.h"

namespace quorvel {

namespace {

// A byte count with the locale's grouping; grouped even where the locale's options omit it (the
// C locale does), as a decimal-style number always is.
QString groupedCount(std::int64_t count, QLocale locale)
{
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(qlonglong(count));
}

} // namespace

std::optional<QString> FileSizeFormatter::string(const QVariant& forObjectValue) const
{
    if (forObjectValue.metaType() != QMetaType::fromType<FileSize>())
        return m_nilReturnValue;
    return string(forObjectValue.value<FileSize>());
}

QString FileSizeFormatter::string(const FileSize& size) const
{
    if (size == FileSize::Unknown)
        return localized(QStringLiteral("Unknown File Size"));
    const QLocale locale = m_locale.value_or(QLocale());
    const QString actual = groupedCount(size.actual, locale);
    if (m_actualBytesOnly)
        return localizedCountForm(QStringLiteral("%Ln bytes"), size.actual).replace(QLatin1String("%Ln"), actual);
    return localizedCountForm(QStringLiteral("%1 (%Ln bytes used)"), size.actual)
        .replace(QLatin1String("%Ln"), actual)
        .arg(toSizeRepresentation(size.allocated, locale));
}

bool FileSizeFormatter::getObjectValue(QVariant& objectValue, const QString& forString, QString*) const
{
    objectValue = forString;
    return true;
}

} // namespace quorvel
