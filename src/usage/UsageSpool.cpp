/*
 * Keeps events and crash reports as files, indexed in m_entries by stamp, and deletes the oldest
 * when the counted total passes the cap. Nothing is stored or handed out until open() has
 * succeeded. Events are appended to one current file, while each crash report gets its own.
 * takeBatch() closes the current file and returns the oldest contents with their paths, which the
 * caller passes to remove() when done with them. One mutex guards the index, the total and the
 * current file; addEntry(), openCurrent(), closeCurrent() and dropOldestWhileOverCap() expect it
 * to be held.
 */
#include "usage/UsageSpool.h"

#include "platform/Errors.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {

namespace {

constexpr qint64 minChunk = 256;
constexpr qint64 maxChunk = 128 * 1024;

// Missing folders on the way are made 0700, as the XDG base directory rules ask; our own folder
// is forced to 0700 even when it already exists.
Result<void> makePrivateFolder(const QString& path, bool own)
{
    const QByteArray bytes = QFile::encodeName(path);
    const int slash = bytes.lastIndexOf('/');
    if (slash > 0) {
        struct stat parent {};
        if (::stat(bytes.left(slash).constData(), &parent) != 0) {
            auto made = makePrivateFolder(QFile::decodeName(bytes.left(slash)), false);
            if (!made)
                return made;
        }
    }
    // EEXIST is no error here: the folder may be there already, or another process may just have
    // made it. The stat() below tells a folder from a file of that name.
    if (::mkdir(bytes.constData(), 0700) != 0 && errno != EEXIST)
        return lastError();
    struct stat st {};
    if (::stat(bytes.constData(), &st) != 0)
        return lastError();
    if (!S_ISDIR(st.st_mode))
        return errorOf(std::errc::not_a_directory);
    if (own && (st.st_mode & 07777) != 0700 && ::chmod(bytes.constData(), 0700) != 0)
        return lastError();
    return {};
}

// The name without its "events-" or "crash-" prefix: the stamp, so that keys sort oldest first.
QString keyOf(const QString& fileName)
{
    // events-1700000000000-4242-000001.jsonl gives 1700000000000-4242-000001.jsonl, and crash
    // files are cut the same way, so both kinds share one order by time.
    const qsizetype dash = fileName.indexOf(QLatin1Char('-'));
    return dash < 0 ? fileName : fileName.mid(dash + 1);
}

bool isJsonObject(const QByteArray& text, QByteArray* compact)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    *compact = doc.toJson(QJsonDocument::Compact);
    return true;
}

} // namespace

// A chunk is a sixteenth of the cap within fixed bounds, so dropping one file loses only a small
// part of a large spool: a cap of 1048576 gives 65536, while a cap of 16000 gives 1000.
UsageSpool::UsageSpool(QString stateFolder, qint64 capBytes)
    : m_folder(std::move(stateFolder)),
      m_cap(std::max<qint64>(capBytes, 1)),
      m_chunk(std::clamp<qint64>(m_cap / 16, minChunk, maxChunk))
{
}

UsageSpool::~UsageSpool()
{
    std::lock_guard lock(m_mutex);
    closeCurrent();
}

Result<void> UsageSpool::open()
{
    std::lock_guard lock(m_mutex);
    if (m_open)
        return {};
    for (const QString& folder : {m_folder, usageFolder(), crashFolder()}) {
        auto made = makePrivateFolder(folder, true);
        if (!made)
            return made;
    }
    // Files of earlier runs join the index, so they count towards the cap and get uploaded. A
    // .json.part file left by an interrupted write does not match.
    const struct {
        QString folder;
        const char* pattern;
    } kinds[] = {{usageFolder(), "events-*.jsonl"}, {crashFolder(), "crash-*.json"}};
    for (const auto& kind : kinds) {
        const QFileInfoList found = QDir(kind.folder).entryInfoList({QLatin1String(kind.pattern)}, QDir::Files | QDir::Hidden);
        for (const QFileInfo& info : found)
            addEntry(info.absoluteFilePath(), info.size());
    }
    m_open = true;
    dropOldestWhileOverCap();
    return {};
}

QString UsageSpool::stamp()
{
    // Padding to 13 digits makes text order equal to time order. The process id keeps apart two
    // processes that ask in the same millisecond.
    return QStringLiteral("%1-%2").arg(QDateTime::currentMSecsSinceEpoch(), 13, 10, QLatin1Char('0')).arg(::getpid());
}

void UsageSpool::addEntry(const QString& path, qint64 size)
{
    Entry& entry = m_entries[keyOf(QFileInfo(path).fileName())];
    m_total -= entry.size;
    entry = Entry{path, size};
    m_total += size;
}

bool UsageSpool::openCurrent()
{
    // The sequence number keeps names apart when two files are opened in one millisecond; O_EXCL
    // fails on an existing file rather than appending to it.
    const QString name = QStringLiteral("events-%1-%2.jsonl").arg(stamp()).arg(++m_sequence, 6, 10, QLatin1Char('0'));
    const QString path = usageFolder() + QLatin1Char('/') + name;
    const int fd = errors::retryingEintr([&] {
        return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    });
    if (fd < 0)
        return false;
    m_currentFd = fd;
    m_currentKey = keyOf(name);
    m_entries[m_currentKey] = Entry{path, 0};
    return true;
}

void UsageSpool::closeCurrent()
{
    if (m_currentFd >= 0)
        ::close(m_currentFd);
    m_currentFd = -1;
    m_currentKey.clear();
}

bool UsageSpool::appendEvent(const QByteArray& jsonLine)
{
    const QByteArray line = jsonLine + '\n';
    std::lock_guard lock(m_mutex);
    // A line larger than the whole cap is refused, as making room for it would empty the spool,
    // the line included.
    if (!m_open || line.size() > m_cap)
        return false;
    if (m_currentFd >= 0) {
        const Entry& current = m_entries[m_currentKey];
        // With a chunk of 65536 and 65000 bytes used, a line of 500 still fits and one of 600
        // starts a new file. The size > 0 test lets a line longer than a chunk go into an empty
        // file.
        if (current.size > 0 && current.size + line.size() > m_chunk)
            closeCurrent();
    }
    if (m_currentFd < 0 && !openCurrent())
        return false;

    qint64 written = 0;
    while (written < line.size()) {
        const ssize_t n = errors::retryingEintr([&] {
            return ::write(m_currentFd, line.constData() + written, static_cast<size_t>(line.size() - written));
        });
        if (n <= 0)
            break;
        written += n;
    }
    m_entries[m_currentKey].size += written;
    m_total += written;
    const bool whole = written == line.size();
    if (!whole)
        closeCurrent(); // a torn line stays behind; the upload leaves it out
    dropOldestWhileOverCap();
    return whole;
}

bool UsageSpool::addCrashReport(const QString& stamp, const QByteArray& json)
{
    const QString path = crashFolder() + QStringLiteral("/crash-%1.json").arg(stamp);
    const QString part = path + QLatin1String(".part");
    std::lock_guard lock(m_mutex);
    if (!m_open || json.size() > m_cap)
        return false;
    // Written under another name and renamed when done, so the .json name does not appear on a
    // half-written report. The permissions are narrowed before any content goes in.
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const bool written = file.write(json) == json.size();
    file.close();
    if (!written || ::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(part);
        return false;
    }
    addEntry(path, json.size());
    dropOldestWhileOverCap();
    return true;
}

void UsageSpool::dropOldestWhileOverCap()
{
    while (m_total > m_cap && !m_entries.empty()) {
        const auto oldest = m_entries.begin();
        // Closing the current file before it is unlinked makes the next event open a new one
        // instead of writing to a deleted file.
        if (oldest->first == m_currentKey)
            closeCurrent();
        ::unlink(QFile::encodeName(oldest->second.path).constData());
        m_total -= oldest->second.size;
        m_entries.erase(oldest);
    }
}

UsageSpool::Batch UsageSpool::takeBatch(qint64 maxBytes)
{
    std::vector<Entry> candidates;
    {
        std::lock_guard lock(m_mutex);
        if (!m_open)
            return {};
        // A closed file gets no more lines, so remove() cannot later delete events that were not
        // in the batch.
        closeCurrent();
        qint64 planned = 0;
        for (const auto& [key, entry] : m_entries) {
            // The first file is taken whatever its size, or one larger than maxBytes would block
            // the spool for good. With 262144 allowed, four files of 65536 fit exactly and a fifth
            // ends the batch.
            if (!candidates.empty() && planned + entry.size > maxBytes)
                break;
            candidates.push_back(entry);
            planned += entry.size;
        }
    }

    // Read without the lock: events keep coming meanwhile, into a new file.
    Batch batch;
    for (const Entry& entry : candidates) {
        QFile file(entry.path);
        if (!file.open(QIODevice::ReadOnly))
            continue; // dropped by the cap meanwhile
        const QByteArray contents = file.read(std::max<qint64>(entry.size, 0));
        // Listed even if nothing in it parses, so that the caller can remove it.
        batch.files.push_back(entry.path);
        const bool lines = entry.path.endsWith(QLatin1String(".jsonl"));
        const QList<QByteArray> parts = lines ? contents.split('\n') : QList<QByteArray>{contents};
        for (const QByteArray& part : parts) {
            QByteArray compact;
            if (part.trimmed().isEmpty() || !isJsonObject(part, &compact))
                continue;
            batch.body += compact + '\n';
            ++batch.entries;
        }
    }
    return batch;
}

void UsageSpool::remove(const std::vector<QString>& files)
{
    std::lock_guard lock(m_mutex);
    for (const QString& path : files) {
        const auto found = m_entries.find(keyOf(QFileInfo(path).fileName()));
        // The cap may have dropped the file since the batch was taken; its size has then been
        // subtracted already.
        if (found == m_entries.end() || found->second.path != path)
            continue;
        if (found->first == m_currentKey)
            closeCurrent();
        ::unlink(QFile::encodeName(path).constData());
        m_total -= found->second.size;
        m_entries.erase(found);
    }
}

qint64 UsageSpool::totalBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_total;
}

} // namespace quorvel
