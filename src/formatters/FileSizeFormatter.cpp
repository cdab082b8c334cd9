#include "formatters/FileSizeFormatter.h"

#include "formatters/SizeRepresentation.h"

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
        return QStringLiteral("Unknown File Size");
    const QLocale locale = m_locale.value_or(QLocale());
    const QString actual = groupedCount(size.actual, locale);
    if (m_actualBytesOnly)
        return QStringLiteral("%1 bytes").arg(actual);
    return QStringLiteral("%1 (%2 bytes used)").arg(toSizeRepresentation(size.allocated, locale), actual);
}

bool FileSizeFormatter::getObjectValue(QVariant& objectValue, const QString& forString, QString*) const
{
    objectValue = forString;
    return true;
}

} // namespace quorvel
