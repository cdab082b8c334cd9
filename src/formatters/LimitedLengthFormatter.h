// LimitedLengthFormatter: shows at most a fixed number of characters of a text. A plain value; any
// thread, one at a time per instance. Made only with a length: it has no default.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace quorvel {

class LimitedLengthFormatter {
public:
    explicit LimitedLengthFormatter(int maxLength)
        : m_maxLength(maxLength)
    {
    }

    /// Characters kept, counted as people see them (a letter with its accents, an emoji, is one).
    /// Zero or less keeps nothing.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int maxLength) { m_maxLength = maxLength; }

    /// The text in the variant cut to maxLength characters; none when it holds no QString.
    std::optional<QString> string(const QVariant& forObjectValue) const;
    QString string(const QString& text) const;

    /// The object of a text is that text itself; always succeeds.
    bool getObjectValue(QVariant& objectValue, const QString& forString, QString* errorDescription = nullptr) const;

private:
    int m_maxLength;
};

} // namespace quorvel
