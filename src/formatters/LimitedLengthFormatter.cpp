#include "formatters/LimitedLengthFormatter.h"

#include <QTextBoundaryFinder>

namespace quorvel {

std::optional<QString> LimitedLengthFormatter::string(const QVariant& forObjectValue) const
{
    if (forObjectValue.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return string(forObjectValue.toString());
}

QString LimitedLengthFormatter::string(const QString& text) const
{
    if (m_maxLength <= 0)
        return QString();
    // Cut at a grapheme boundary: never half a surrogate pair or a letter without its accent.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (int kept = 0; kept < m_maxLength; ++kept) {
        if (finder.toNextBoundary() < 0)
            return text;
    }
    return finder.position() >= text.size() ? text : text.left(finder.position());
}

bool LimitedLengthFormatter::getObjectValue(QVariant& objectValue, const QString& forString, QString*) const
{
    objectValue = forString;
    return true;
}

} // namespace quorvel
