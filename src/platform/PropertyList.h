// PropertyList: the platform's property-list reader and writer (libplist), for the few shapes the
// file layer keeps: one text (the Finder comment), a list of texts (tag lists), and the tag list of
// the Finder's synced preferences. Stateless; any thread. Bytes are outside input: every answer
// for bad bytes is "none", never a crash.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace quorvel {

class PropertyList {
public:
    /// Larger inputs are refused unread.
    static constexpr qsizetype maxInputSize = 16 * 1024 * 1024;

    /// One dictionary of the synced preferences' tag list: "n" when it holds text, "l" when it
    /// holds an integer; a key of another type reads as absent.
    struct SyncedTag {
        std::optional<QString> name;
        std::optional<std::int64_t> label;
        friend bool operator==(const SyncedTag&, const SyncedTag&) = default;
    };

    /// The text when the top-level object of a property list (binary or XML) is a string;
    /// none for anything else.
    static std::optional<QString> decodeText(const QByteArray& bytes);
    /// A binary property list ("bplist00") holding the text; none when the text cannot be stored
    /// faithfully (it holds U+0000 or a lone surrogate). The empty text is a valid value.
    static std::optional<QByteArray> encodeBinaryText(const QString& text);

    /// The texts when the top-level object is an array of strings only; none otherwise.
    static std::optional<QStringList> decodeStringArray(const QByteArray& bytes);
    /// A binary property list holding an array of the texts; none as for encodeBinaryText.
    static std::optional<QByteArray> encodeBinaryStringArray(const QStringList& texts);

    /// A regular file's bytes, read whole (links followed); none when it cannot be read or is
    /// larger than maxInputSize.
    static std::optional<QByteArray> readFile(const QByteArray& path);

    /// The entries at "values" -> "FinderTagDict" -> "value" -> "FinderTags", in order; none when
    /// the top level is not a dictionary, a key is missing or not a dictionary, or the value is not
    /// an array of dictionaries (a single non-dictionary element makes the whole list none).
    static std::optional<QList<SyncedTag>> decodeSyncedFinderTags(const QByteArray& bytes);
};

} // namespace quorvel
