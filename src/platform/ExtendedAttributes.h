// ExtendedAttributes: an item's extended attributes by their macOS name ("com.apple.FinderInfo"),
// kept on Linux as the "user." attribute of that name. Stateless; any thread.
// Absent (ENODATA) is a value, not an error; ENOTSUP and EPERM are errors, except that a
// "com.apple.*" name (or the desktop's "xdg.*" copy of one) on a file system without user
// attributes is read from (and written to) "._name" instead.
//
// Where a "com.apple.*" attribute is not kept as a "user." attribute, the places Linux really keeps
// Mac metadata stand in, read in this order, the first that holds the value answering (see
// DESIGN.md, "Where the macOS attributes live on Linux"):
//   1. "user.com.apple.X";
//   2. the file-share forms: Samba's AfpInfo stream (FinderInfo) and AFP_Resource stream (the
//      fork), netatalk's "user.org.netatalk.Metadata" (FinderInfo); see ShareStreams.h;
//   3. the AppleDouble file "._name" in the item's folder (FinderInfo, fork, the ATTR block);
//   4. netatalk's ".AppleDouble/name".
// These fallbacks run only when the plain attribute is absent. Writing and removing go where the
// value was found (removing takes it out of every place that holds it); a value found nowhere goes
// to the "user." attribute, or, where the file system keeps no user attributes (or none that big),
// into "._name" as macOS writes it; so does a value grown too big for its attribute. A locked
// (immutable) item refuses changes to the values kept beside it. Other names keep the plain
// attribute alone.
#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

class ExtendedAttributes {
public:
    enum class Links { follow, describe };

    /// The Linux name for a macOS attribute name: "user." + name.
    static std::string linuxName(std::string_view name);

    /// The value's bytes; none when the item has no such attribute. A broken container holds none.
    static Result<std::optional<QByteArray>> get(
        const QByteArray& path, std::string_view name, Links links = Links::follow);
    /// The value's length in bytes, agreeing with get(); none when absent.
    static Result<std::optional<std::int64_t>> length(
        const QByteArray& path, std::string_view name, Links links = Links::follow);
    /// Creates the attribute or replaces its whole value. A FinderInfo written into a container
    /// must be 32 bytes (EINVAL); a broken container is never rewritten (EBADMSG).
    static Status set(
        const QByteArray& path, std::string_view name, const QByteArray& bytes, Links links = Links::follow);
    /// Writes `name` into the place that holds `companion`: the item's own attributes, or the
    /// AppleDouble file it lives in (then any own attribute `name` goes). ENODATA when `companion`
    /// is nowhere.
    static Status setAlongside(const QByteArray& path, std::string_view companion, std::string_view name,
        const QByteArray& bytes, Links links = Links::follow);
    /// Removes the attribute; ENODATA when it was not there. An AppleDouble file left holding
    /// nothing is removed with it.
    static Status remove(const QByteArray& path, std::string_view name, Links links = Links::follow);
    /// The macOS names of the item's "user." attributes, then the "com.apple.*" names that get()
    /// finds elsewhere: exactly the names get() answers for (besides the raw share attributes).
    static Result<QList<QByteArray>> names(const QByteArray& path, Links links = Links::follow);

    /// A container of Mac metadata found broken or unreadable: which one (a file's path, or an
    /// item's path and the attribute in brackets) and what is wrong.
    struct ContainerProblem {
        QByteArray container;
        std::string what;
    };
    /// Called, on the thread of the call, for each problem; this layer does not log, the layer
    /// above turns them into warnings. None by default.
    using ProblemReporter = void (*)(const ContainerProblem& problem);
    static void setProblemReporter(ProblemReporter reporter);
};

} // namespace quorvel
