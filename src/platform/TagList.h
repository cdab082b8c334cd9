// TagList: the Finder tags kept on an item, as bytes. "com.apple.metadata:_kMDItemUserTags" holds a
// property-list array of "name\nlabel-number" texts (the "\n" and the number are optional);
// "user.xdg.tags" holds plain UTF-8 names separated by commas. Pure functions; any thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvel {

class TagList {
public:
    struct Entry {
        QString name;
        std::optional<int> label; ///< the Finder's label number, as stored (not range-checked)
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    /// The entries of a user-tags property list, in stored order; entries with an empty name are
    /// dropped. None when the bytes are not a property-list array of strings.
    static std::optional<QList<Entry>> parseUserTags(const QByteArray& plist);
    /// One stored text: a trailing "\n" followed by decimal digits (or by nothing) is the label
    /// part; a "\n" followed by anything else belongs to the name.
    static Entry parseEntry(const QString& text);

    /// The names of "user.xdg.tags": split at commas, blanks trimmed, empty names dropped.
    static QStringList parseXdgTags(const QByteArray& text);

    /// A binary property list of the entries; none when a name is empty or holds "\n", a label is
    /// negative, or the text cannot be stored.
    static std::optional<QByteArray> encodeUserTags(const QList<Entry>& entries);
    /// The comma-separated UTF-8 form of the names (trimmed, empty ones dropped); none when a name
    /// holds a comma, which the form cannot carry.
    static std::optional<QByteArray> encodeXdgTags(const QStringList& names);
};

} // namespace quorvel
