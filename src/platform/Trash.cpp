// GIO first: its headers name struct members "signals", which Qt's headers define as a keyword.
#include <gio/gio.h>

#include "platform/Trash.h"

#include "platform/FileManager.h"
#include "platform/StringTables.h"

#include <QSet>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace quorvel {

namespace {

int errnoFor(int gioCode)
{
    switch (gioCode) {
    case G_IO_ERROR_NOT_FOUND: return ENOENT;
    case G_IO_ERROR_EXISTS: return EEXIST;
    case G_IO_ERROR_IS_DIRECTORY: return EISDIR;
    case G_IO_ERROR_NOT_DIRECTORY: return ENOTDIR;
    case G_IO_ERROR_NOT_EMPTY: return ENOTEMPTY;
    case G_IO_ERROR_FILENAME_TOO_LONG: return ENAMETOOLONG;
    case G_IO_ERROR_INVALID_FILENAME: return EINVAL;
    case G_IO_ERROR_TOO_MANY_LINKS: return ELOOP;
    case G_IO_ERROR_NO_SPACE: return ENOSPC;
    case G_IO_ERROR_INVALID_ARGUMENT: return EINVAL;
    case G_IO_ERROR_PERMISSION_DENIED: return EACCES;
    case G_IO_ERROR_NOT_SUPPORTED: return ENOTSUP;
    case G_IO_ERROR_READ_ONLY: return EROFS;
    case G_IO_ERROR_BUSY: return EBUSY;
    case G_IO_ERROR_CANCELLED: return ECANCELED;
    default: return EIO;
    }
}

struct ErrorFree {
    void operator()(GError* e) const { g_error_free(e); }
};

QByteArray parentOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

bool isUserId(const QByteArray& name)
{
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the item is a trash folder or lies in one: the home trash (by identity, however the
// path reaches it), or a volume's ".Trash-<uid>" or ".Trash/<uid>". Trashing such an item again
// would record the Trash as its origin and orphan the record of where it came from.
bool isInTrash(const QByteArray& path)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(parentOf(path).constData(), nullptr), &std::free);
    if (!real)
        return false; // the Trash says what is wrong with the path
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    const QByteArray home = QByteArray(g_get_user_data_dir()) + "/Trash";
    struct stat homeTrash {};
    const bool hasHomeTrash = ::stat(home.constData(), &homeTrash) == 0;
    QByteArray at = QByteArray(real.get()) == "/" ? "/" + name : QByteArray(real.get()) + '/' + name;
    for (QByteArray inner;; inner = at.mid(at.lastIndexOf('/') + 1), at = parentOf(at)) {
        const QByteArray last = at.mid(at.lastIndexOf('/') + 1);
        if ((last.startsWith(".Trash-") && isUserId(last.mid(7))) || (last == ".Trash" && isUserId(inner)))
            return true;
        struct stat st;
        if (hasHomeTrash && ::lstat(at.constData(), &st) == 0 && st.st_dev == homeTrash.st_dev
            && st.st_ino == homeTrash.st_ino)
            return true;
        if (at == "/")
            return false;
    }
}

/// One item to the Trash; the failure, or none.
std::optional<Trash::Failure> trashOne(const QByteArray& path)
{
    if (path.contains('\0'))
        return Trash::Failure { path, std::make_error_code(std::errc::invalid_argument),
            localized(QStringLiteral("the path holds a NUL byte")) };
    if (isInTrash(path))
        return Trash::Failure { path, std::make_error_code(std::errc::invalid_argument),
            localized(QStringLiteral("it is in the Trash already")) };
    // The local VFS directly: a path is a local file whatever GIO modules are installed.
    GFile* file = g_vfs_get_file_for_path(g_vfs_get_local(), path.constData());
    GError* raw = nullptr;
    const bool done = g_file_trash(file, nullptr, &raw);
    g_object_unref(file);
    if (done)
        return std::nullopt;
    std::unique_ptr<GError, ErrorFree> error(raw);
    const int code = error && error->domain == G_IO_ERROR ? errnoFor(error->code) : EIO;
    const QString reason
        = error ? QString::fromUtf8(error->message) : localized(QStringLiteral("the Trash refused it"));
    return Trash::Failure{path, std::error_code(code, std::generic_category()), reason};
}

} // namespace

Trash::Outcome Trash::moveToTrash(const std::vector<QByteArray>& paths, const Progress& progress)
{
    Outcome outcome;
    QSet<QByteArray> carried; // "._name" files that went with their items
    std::size_t done = 0;
    for (const QByteArray& path : paths) {
        if (carried.contains(path)) {
            outcome.trashed.push_back(path);
        } else {
            // Found before the item goes, while the "._name" is certainly still its own.
            const auto companion = FileManager::appleDoublePath(path);
            if (auto failure = trashOne(path)) {
                outcome.failures.push_back(std::move(*failure));
            } else {
                outcome.trashed.push_back(path);
                if (companion) {
                    if (auto stayed = trashOne(*companion)) {
                        stayed->reason
                            = localized(QStringLiteral("its item went to the Trash, but this AppleDouble file "
                                                       "stayed: %1"))
                                  .arg(stayed->reason);
                        outcome.failures.push_back(std::move(*stayed));
                    } else {
                        carried.insert(*companion);
                    }
                }
            }
        }
        if (progress)
            progress(++done, paths.size());
    }
    return outcome;
}

} // namespace quorvel
