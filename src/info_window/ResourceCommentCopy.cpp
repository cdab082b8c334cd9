/*
 * Copies an old comment from a resource fork into the item's Finder comment. offer filters on the
 * calling thread and marks the item as tried, then a background task checks ownership and volume,
 * takes the item's write lock and calls the writer. After a successful write the task asks the
 * store for a repaint. The task holds copies and shared pointers rather than this object, so it
 * can finish after its owner is gone.
 */
#include "info_window/ResourceCommentCopy.h"

#include "dispatch/Dispatch.h"
#include "info_window/InfoWindowEvent.h"
#include "info_window/ItemWriteLocks.h"
#include "log/AppLog.h"
#include "platform/FileStatus.h"
#include "utilities/AttributeWriteBack.h"
#include "utilities/Files.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace quorvel {

namespace {

bool isValidUtf8(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).toUtf8() == bytes; // undecodable bytes come back as U+FFFD
}

// Unasked writes go only where the user could make them himself without surprise: his own item,
// on a volume mounted for writing (a read-only mount is never touched, not even tried).
std::optional<std::string> refusalToWrite(const Path& item)
{
    const QByteArray& path = item.url().path();
    const auto status = FileStatus::of(path);
    if (!status)
        return "cannot read the item: " + status.error().message();
    // The effective user is compared, as that is the identity the write would run under.
    if (status->uid != ::geteuid())
        return "the item belongs to another user";
    struct statvfs volume {};
    if (::statvfs(path.constData(), &volume) != 0)
        return "cannot read the volume: " + std::error_code(errno, std::generic_category()).message();
    if (volume.f_flag & ST_RDONLY)
        return "the volume is read-only";
    return std::nullopt;
}

void writeIfAbsent(const Path& item, const QString& comment)
{
    // Called with the item's write lock held, so no other writer that takes this lock can slip in
    // between the check and the write.
    if (Files::comment(item))
        return; // set meanwhile, by the user or another program: theirs stays
    writeFinderComment(item.url(), comment);
}

} // namespace

ResourceCommentCopy::ResourceCommentCopy(std::weak_ptr<Store> store)
    : m_store(std::move(store))
    , m_writer(writeIfAbsent)
    , m_running(std::make_shared<std::atomic<int>>(0))
{
}

void ResourceCommentCopy::setWriter(Writer writer)
{
    m_writer = writer ? std::move(writer) : Writer(writeIfAbsent);
}

int ResourceCommentCopy::running() const
{
    return m_running->load();
}

std::optional<QString> ResourceCommentCopy::attachedComment(const HfsResourceFork& fork)
{
    const auto comments = fork.resources(QStringLiteral("CEKI"));
    // Only the first "CEKI" resource is considered; if it is not UTF-8, later ones are not tried.
    if (comments.empty() || !isValidUtf8(comments.front()))
        return std::nullopt;
    return QString::fromUtf8(comments.front());
}

void ResourceCommentCopy::offer(
    const PathPtr& item, const HfsResourceFork& fork, const std::optional<QString>& shownComment)
{
    // Returns before the item is marked as tried, so an item that loses its comment later can
    // still qualify.
    if (!item || shownComment)
        return;
    const auto comment = attachedComment(fork);
    // insert reports false for a path already in the set. Marking happens before the outcome is
    // known, which is why a refused or failed copy is not repeated.
    if (!comment || !m_tried.insert(item->url().path()).second)
        return;
    // Counted before the task is queued, so running() includes copies that have not begun.
    ++*m_running;
    inBackground([item, text = *comment, writer = m_writer, store = m_store, running = m_running] {
        bool written = false;
        if (const auto refused = refusalToWrite(*item)) {
            APPLOG_DEBUG("not copying the attached comment. path={} reason={}", item->description().toStdString(),
                *refused);
        } else {
            const auto held = ItemWriteLocks::lock(*item);
            APPLOG_INFO("copying attached comments to finder metadata since attached comments are no longer "
                        "supported. path={}",
                item->description().toStdString());
            try {
                writer(*item, text);
                written = true;
            } catch (const std::exception& e) {
                APPLOG_WARNING("failed to copy the attached comment. path={} error={}",
                    item->description().toStdString(), e.what());
            }
        }
        // The write lock ended with the block above, so the event is fired without it.
        if (const auto s = store.lock(); s && written)
            s->fire(InfoWindowEvent { InterfaceInvalidated {} });
        // Comes last, so a count of zero means the events have been fired too.
        --*running;
    });
}

} // namespace quorvel
