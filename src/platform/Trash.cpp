// GIO first: its headers name struct members "signals", which Qt's headers define as a keyword.
#include <gio/gio.h>

#include "platform/Trash.h"

#include "platform/FileManager.h"
#include "platform/StringTables.h"

#include <QSet>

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

/// One item to the Trash; the failure, or none.
std::optional<Trash::Failure> trashOne(const QByteArray& path)
{
    if (path.contains('\0'))
        return Trash::Failure { path, std::make_error_code(std::errc::invalid_argument),
            localized(QStringLiteral("the path holds a NUL byte")) };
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
