// FileSizeFormatter: the text of a FileSize for the Info Window's size fields and for copying a size
// ("4 KB (1,234 bytes used)"). A plain value; any thread, one at a time per instance.
#pragma once

#include "models/FileSize.h"

#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

namespace quorvel {

class FileSizeFormatter {
public:
    FileSizeFormatter() = default;

    /// Given for any object that is not a FileSize (none by default).
    const std::optional<QString>& nilReturnValue() const { return m_nilReturnValue; }
    void setNilReturnValue(std::optional<QString> value) { m_nilReturnValue = std::move(value); }

    /// Only the actual byte count ("1,234 bytes"); false by default.
    bool actualBytesOnly() const { return m_actualBytesOnly; }
    void setActualBytesOnly(bool value) { m_actualBytesOnly = value; }

    /// The locale of the numbers; none (the default) means the user's, QLocale() at each call.
    const std::optional<QLocale>& locale() const { return m_locale; }
    void setLocale(std::optional<QLocale> locale) { m_locale = std::move(locale); }

    /// The text of a FileSize held in the variant; nilReturnValue for anything else or nothing.
    std::optional<QString> string(const QVariant& forObjectValue) const;
    /// "Unknown File Size", "N bytes", or "<size text> (N bytes used)" of the allocated count.
    QString string(const FileSize& size) const;

    /// The object of a text is that text itself; always succeeds.
    bool getObjectValue(QVariant& objectValue, const QString& forString, QString* errorDescription = nullptr) const;

private:
    std::optional<QString> m_nilReturnValue;
    bool m_actualBytesOnly = false;
    std::optional<QLocale> m_locale;
};

} // namespace quorvel
