/*
 * Builds immutable row snapshots from file metadata, for one path or for many through a small pool
 * of threads that share the single-path builder. The volume name is filled in before the source is
 * set, because the shown location is joined from both. Moving a row copies its snapshot and sets
 * the source again, without touching the disk. The icon name is worked out on first request, in a
 * block that moved copies share.
 */
#include "list_window/PathListItem.h"

#include "app/AppDelegate.h"
#include "log/AppLog.h"
#include "platform/ExtendedAttributes.h"
#include "platform/FileStatus.h"
#include "platform/Volumes.h"
#include "platform/Workspace.h"
#include "utilities/UrlExtendedAttributes.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace quorvel {

// Inputs of the icon lookup and its result. `once` guards only iconName; the other fields are
// written before the item is handed out and only read after that, so they need no lock.
struct PathListItem::Icon {
    std::once_flag once;
    QByteArray name;
    Workspace::ItemType type = Workspace::ItemType::other;
    bool isPackage = false;
    QString iconName;
};

namespace {

// One volume name per device: a folder of 100,000 files is one volume, read once.
std::optional<QString> volumeNameOn(std::uint64_t device, const QByteArray& path)
{
    static std::mutex mutex;
    static std::unordered_map<std::uint64_t, QString> names;
    {
        std::lock_guard lock(mutex);
        if (const auto found = names.find(device); found != names.end())
            return found->second;
    }
    // Read without the lock, so a slow volume does not hold up rows of other volumes. Two threads
    // may both read the same name; emplace keeps the first. A failed read is not stored, so the
    // next path on that device tries again.
    auto name = Volumes::volumeName(path);
    if (name) {
        std::lock_guard lock(mutex);
        names.emplace(device, *name);
    }
    return name;
}

QString parentPathText(const FileUrl& url)
{
    if (url.isRoot())
        return QString();
    return url.deletingLastComponent().displayPath();
}

Workspace::ItemType itemType(FileStatus::Type type)
{
    switch (type) {
    case FileStatus::Type::folder:
        return Workspace::ItemType::folder;
    case FileStatus::Type::symbolicLink:
        return Workspace::ItemType::symbolicLink;
    case FileStatus::Type::regular:
        return Workspace::ItemType::file;
    case FileStatus::Type::other:
        break;
    }
    return Workspace::ItemType::other;
}

} // namespace

// Needs a path that is not null and m_volumeName already set: the builders fill the name first,
// and movedTo has it from the copy.
void PathListItem::setSource(const PathPtr& path)
{
    m_source = path;
    m_nameBytes = path->name();
    m_name = QString::fromUtf8(m_nameBytes);
    // "Work" and /home/a/b.txt give "Work/home/a"; a volume without a label is named by its mount
    // point, and the root's "/" is not written twice.
    const QString parent = parentPathText(path->url());
    m_fullPath = m_volumeName.endsWith(QLatin1Char('/')) && parent.startsWith(QLatin1Char('/'))
        ? m_volumeName + parent.mid(1)
        : m_volumeName + parent;
}

PathListItemPtr PathListItem::make(const PathPtr& path)
{
    if (!path)
        return nullptr;
    const QByteArray& bytes = path->url().path();
    const auto status = FileStatus::of(bytes, FileStatus::Links::describe);
    if (!status)
        return nullptr;
    const auto volume = volumeNameOn(status->device, bytes);
    if (!volume)
        return nullptr;
    std::shared_ptr<PathListItem> item(new PathListItem);
    item->m_volumeName = *volume;
    item->setSource(path);
    // A link to a folder opens onto the folder's entries, as the folder test follows links.
    item->m_isExpandable = status->isFolder() || (status->isSymbolicLink() && [&bytes] {
        const auto target = FileStatus::of(bytes, FileStatus::Links::follow);
        return target && target->isFolder();
    }());
    item->m_isSymbolicLink = status->isSymbolicLink();
    item->m_creationDate = status->created;
    item->m_lastModifiedDate = status->modified;
    if (status->isFolder()) {
        item->m_byteCount = -1;
    } else if (status->isRegular()) {
        std::int64_t fork = 0;
        // Both optionals must hold a value, else the fork counts as 0 and the row is still built.
        // 1,000 bytes of content with a 200-byte fork show as 1,200.
        if (auto length = ExtendedAttributes::length(bytes, AttributeNames::resourceFork,
                ExtendedAttributes::Links::describe);
            length && *length)
            fork = **length;
        item->m_byteCount = status->size + fork;
    } else {
        item->m_byteCount = status->size;
    }
    item->m_icon = std::make_shared<Icon>();
    item->m_icon->name = item->m_nameBytes;
    item->m_icon->type = itemType(status->type);
    item->m_icon->isPackage = status->isFolder() && Workspace::isPackageExtension(path->url().pathExtension());
    return item;
}

std::vector<PathListItemPtr> PathListItem::makeAll(const std::vector<PathPtr>& paths, std::vector<PathPtr>* missing)
{
    // One slot per path: the threads write different elements, so no lock is needed, and the order
    // is kept. A null slot is a path without a row.
    std::vector<PathListItemPtr> built(paths.size());
    const std::size_t n = paths.size();
    // Chunks taken in turn by a few threads: statx and a getxattr per path are short waits on
    // the kernel, and a big list is built in a fraction of the time one thread takes.
    constexpr std::size_t chunk = 256;
    // Never more threads than chunks: 600 paths make (600 + 255) / 256 = 3 chunks, so at most 3
    // threads. hardware_concurrency may return 0, hence the max.
    const std::size_t threads = std::min<std::size_t>(
        std::max(1u, std::thread::hardware_concurrency()), (n + chunk - 1) / chunk);
    std::atomic<std::size_t> next { 0 };
    auto work = [&] {
        // Each fetch_add hands out one chunk: with 600 paths the starts are 0, 256 and 512, and
        // 768 ends the loop.
        for (std::size_t start; (start = next.fetch_add(chunk)) < n;) {
            for (std::size_t i = start; i < std::min(n, start + chunk); ++i)
                built[i] = make(paths[i]);
        }
    };
    if (threads <= 1) {
        work();
    } else {
        // The calling thread is one of the workers. Leaving this block joins the others, so every
        // slot is written before the loop below reads it.
        std::vector<std::jthread> pool;
        pool.reserve(threads - 1);
        for (std::size_t t = 1; t < threads; ++t)
            pool.emplace_back(work);
        work();
    }
    std::vector<PathListItemPtr> rows;
    rows.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (built[i]) {
            rows.push_back(std::move(built[i]));
            continue;
        }
        // A null path is dropped without a log entry and is not put in `missing`.
        if (!paths[i])
            continue;
        APPLOG_ERROR("expected item to exist but it was missing: {}", paths[i]->description().toStdString());
        AppDelegate::sendUsageEvent(QStringLiteral("nil PathListItem"), {});
        if (missing)
            missing->push_back(paths[i]);
    }
    return rows;
}

PathListItemPtr PathListItem::movedTo(const PathPtr& newPath) const
{
    std::shared_ptr<PathListItem> item(new PathListItem(*this));
    item->setSource(newPath);
    item->m_isStale = true;
    return item;
}

PathListItemPtr PathListItem::fromValues(const Values& values)
{
    std::shared_ptr<PathListItem> item(new PathListItem);
    item->m_volumeName = values.volumeName;
    item->setSource(values.source);
    item->m_isExpandable = values.isExpandable;
    item->m_creationDate = values.creationDate;
    item->m_lastModifiedDate = values.lastModifiedDate;
    item->m_byteCount = values.isExpandable ? -1 : values.byteCount;
    item->m_icon = std::make_shared<Icon>();
    // Uses up the flag with a fixed name, so iconName() never asks Workspace for this item.
    std::call_once(item->m_icon->once, [&] {
        item->m_icon->iconName = values.isExpandable ? QStringLiteral("folder") : QStringLiteral("text-x-generic");
    });
    return item;
}

const QString& PathListItem::iconName() const
{
    static const QString none;
    if (!m_icon)
        return none;
    // Callers that arrive during the lookup wait for it, so the string they get back no longer
    // changes.
    std::call_once(m_icon->once,
        [icon = m_icon.get()] { icon->iconName = Workspace::iconName(icon->name, icon->type, icon->isPackage); });
    return m_icon->iconName;
}

} // namespace quorvel
