// AppleDoubleFile: an AppleDouble container kept as a file, macOS's "._name" beside an item or
// netatalk's ".AppleDouble/name". Reads one value without loading the whole file; an edit writes
// the whole new container to a new file in the same folder and renames it over the old one, so a
// crash never leaves half a file; edits of one file wait for each other, in this process and in
// others, so none undoes another. Stateless; any thread. Errors are values; nothing here logs.
#pragma once

#include "platform/AppleDouble.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QList>

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string_view>

namespace quorvel {

class AppleDoubleFile {
public:
    /// "._name" in the item's folder; none for the root, "." and "..", and for names that begin
    /// with "._" (an AppleDouble file has none of its own). A path without a folder is relative.
    static std::optional<QByteArray> besidePath(const QByteArray& itemPath);
    /// netatalk's "folder/.AppleDouble/name"; a folder's own is "folder/.AppleDouble/.Parent".
    static std::optional<QByteArray> netatalkPath(const QByteArray& itemPath, bool isFolder);

    struct Reading {
        enum class State {
            none, // no such file (or not a regular file), or the value is not in it
            found,
            broken, // the file is no sound container: see problem
            failed, // the file could not be read: see error
        };
        State state = State::none;
        std::int64_t length = 0; // found
        QByteArray value; // found, when the value was asked for
        QList<QByteArray> names; // every name macOS shows, when they were asked for
        std::optional<AppleDouble::Problem> problem;
        std::error_code error;
    };
    enum class Want { length, value, names };

    /// The value macOS shows under `name` (ignored for Want::names), or every name.
    static Reading read(const QByteArray& filePath, std::string_view name, Want want);

    /// Gets the container's bytes and gives the new ones.
    using Change = std::function<Result<QByteArray>(const QByteArray& container)>;
    /// Applies the change to the file. A missing file fails with ENOENT unless `modeForNew` is
    /// given: then the change starts from the empty container macOS creates, and a new file gets
    /// that mode. When the result holds nothing the file is removed (or never made).
    static Status edit(
        const QByteArray& filePath, const Change& change, std::optional<mode_t> modeForNew = std::nullopt);
};

} // namespace quorvel
