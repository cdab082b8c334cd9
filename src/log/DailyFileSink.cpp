/*
 * Formats each line into a fixed buffer and appends that buffer to the day's file when it fills,
 * on flush, at rotation and on destruction. Before a line is stored, its time is compared with the
 * next local midnight, which brings a new file and the removal of expired ones, and its size with
 * the room left under the cap, which moves the full file aside. The private steps rely on the
 * caller holding the sink's lock or, in the destructor, being the last user. m_fd and m_used are
 * atomic because flushAfterCrash() reads them without that lock.
 */
#include "log/DailyFileSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace quorvel::AppLog {

namespace {

constexpr std::string_view namePrefix = "quorvel-";
constexpr std::string_view nameSuffix = ".log";
constexpr std::string_view earlierSuffix = ".earlier.log";
constexpr std::size_t dateLength = 10; // YYYY-MM-DD

std::tm localDay(DailyFileSink::TimePoint at)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
    std::tm day {};
    localtime_r(&seconds, &day);
    return day;
}

// The next local midnight; mktime settles days that are 23 or 25 hours long.
DailyFileSink::TimePoint nextMidnight(DailyFileSink::TimePoint now)
{
    std::tm day = localDay(now);
    // May give 32 January; mktime turns that into 1 February.
    day.tm_mday += 1;
    day.tm_hour = day.tm_min = day.tm_sec = 0;
    // Lets mktime work out whether summer time holds at that midnight, which may differ from now.
    day.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&day));
}

DailyFileSink::TimePoint modificationTime(const struct stat& st)
{
    return std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec)
        + std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(st.st_mtim.tv_nsec));
}

} // namespace

// Touches no file. m_nextRotation starts at the epoch, so a first line logged without open() still
// rotates and opens the day's file.
DailyFileSink::DailyFileSink(std::filesystem::path folder, int daysToKeep, std::uintmax_t maxFileBytes)
    : m_folder(std::move(folder))
    , m_keep(std::chrono::hours(24) * daysToKeep)
    , m_maxFileBytes(maxFileBytes)
    , m_buffer(std::make_unique<char[]>(bufferSize))
{
}

DailyFileSink::~DailyFileSink()
{
    writeOut();
    closeCurrent();
}

std::error_code DailyFileSink::open(TimePoint now)
{
    std::lock_guard lock(mutex_);
    rotate(now);
    return m_openError;
}

std::filesystem::path DailyFileSink::currentFile()
{
    std::lock_guard lock(mutex_);
    return m_current;
}

std::string DailyFileSink::fileName(TimePoint day)
{
    // tm_year counts from 1900 and tm_mon from 0, so January prints as 01.
    const std::tm local = localDay(day);
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return std::string(namePrefix) + date + std::string(nameSuffix);
}

std::string DailyFileSink::earlierFileName(TimePoint day)
{
    std::string name = fileName(day);
    return name.replace(name.size() - nameSuffix.size(), nameSuffix.size(), earlierSuffix);
}

bool DailyFileSink::isLogFileName(std::string_view name)
{
    const std::size_t dated = namePrefix.size() + dateLength;
    // The length test (8 + 10 characters) must come before the substr calls, which throw when the
    // start is past the end.
    if (!name.starts_with(namePrefix) || name.size() < dated)
        return false;
    const std::string_view suffix = name.substr(dated);
    if (suffix != nameSuffix && suffix != earlierSuffix)
        return false;
    const std::string_view date = name.substr(namePrefix.size(), dateLength);
    // Checks the shape only, digits with dashes at 4 and 7, not whether the day exists.
    for (std::size_t i = 0; i < date.size(); ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? date[i] != '-' : (date[i] < '0' || date[i] > '9'))
            return false;
    }
    return true;
}

void DailyFileSink::sink_it_(const spdlog::details::log_msg& msg)
{
    if (msg.time >= m_nextRotation)
        rotate(msg.time);
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    const std::size_t used = m_used.load(std::memory_order_relaxed);
    // Counts the bytes in the file, those waiting and this line. With a cap of 1000, 700 in the
    // file, 200 waiting and a line of 150 make 1050, so the 200 go to the old part and the line
    // opens the new one. The first test lets a line larger than the cap into an empty file instead
    // of setting an empty part aside.
    if (m_fileBytes + used > 0 && m_fileBytes + used + line.size() > m_maxFileBytes) {
        writeOut();
        startNewPart();
    } else if (used + line.size() > bufferSize)
        writeOut();
    // Such a line cannot fit the buffer. One of the branches above has already emptied it, so
    // writing directly keeps the order.
    if (line.size() > bufferSize) {
        writeAll(line.data(), line.size());
        return;
    }
    // Read again, because writeOut() may have set it to 0. The new count is stored after the copy,
    // so flushAfterCrash() does not count bytes that are not there yet.
    const std::size_t start = m_used.load(std::memory_order_relaxed);
    std::memcpy(m_buffer.get() + start, line.data(), line.size());
    m_used.store(start + line.size(), std::memory_order_release);
}

void DailyFileSink::flush_()
{
    writeOut();
}

void DailyFileSink::flushAfterCrash() noexcept
{
    const int fd = m_fd.load();
    std::size_t used = m_used.load(std::memory_order_acquire);
    const char* data = m_buffer.get();
    while (fd >= 0 && used > 0) {
        const ssize_t written = ::write(fd, data, used);
        if (written < 0 && errno == EINTR)
            continue;
        // Any other failure ends the loop, so a full disk cannot hold up the crash handler.
        if (written <= 0)
            break;
        data += written;
        used -= static_cast<std::size_t>(written);
    }
    m_used.store(0);
}

void DailyFileSink::rotate(TimePoint now)
{
    // Pending lines belong to the old day, so they are written before its file is closed.
    writeOut();
    closeCurrent();
    removeExpired(now);
    // Kept so that startNewPart() names the earlier part after the day of the file, not the moment
    // it filled.
    m_day = now;
    m_current = m_folder / fileName(now);
    m_nextRotation = nextMidnight(now);
    openCurrent();
}

void DailyFileSink::removeExpired(TimePoint now)
{
    // Paths are gathered first and unlinked afterwards, so the folder does not change under the
    // iterator.
    std::vector<std::filesystem::path> expired;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(m_folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (!isLogFileName(it->path().filename().native()))
            continue;
        struct stat st { };
        // Age runs from the last write: with 3 days to keep, a file last written 73 hours ago goes
        // and one of 71 hours stays. lstat and S_ISREG leave symbolic links alone.
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - modificationTime(st) > m_keep)
            expired.push_back(it->path());
    }
    for (const auto& path : expired)
        ::unlink(path.c_str());
}

void DailyFileSink::openCurrent()
{
    int fd;
    do
        fd = ::open(m_current.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    m_openError = fd < 0 ? std::error_code(errno, std::generic_category()) : std::error_code();
    m_fileBytes = 0;
    if (fd >= 0) {
        ::fchmod(fd, 0600); // the umask must not leave a file we cannot reopen, nor one others can read
        struct stat st { };
        // After a restart on the same day the file already has content, which must count towards
        // the cap.
        if (::fstat(fd, &st) == 0)
            m_fileBytes = static_cast<std::uintmax_t>(st.st_size);
    }
    m_fd.store(fd);
}

void DailyFileSink::closeCurrent()
{
    // The slot is emptied before the close, so a crash handler that starts in between finds -1 and
    // not a closed descriptor.
    const int fd = m_fd.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}

void DailyFileSink::writeOut()
{
    const std::size_t used = m_used.load(std::memory_order_relaxed);
    if (used == 0)
        return;
    // The folder may have been removed or the disk may have been full: try again, else drop the lines.
    if (m_fd.load() < 0 && !m_current.empty())
        openCurrent();
    writeAll(m_buffer.get(), used);
    // Reset only after the write: a crash in between repeats lines instead of losing them.
    m_used.store(0, std::memory_order_release);
}

void DailyFileSink::startNewPart()
{
    // rename replaces an earlier part already there, so a day holds at most two files.
    closeCurrent();
    ::rename(m_current.c_str(), (m_folder / earlierFileName(m_day)).c_str());
    openCurrent();
}

void DailyFileSink::writeAll(const char* data, std::size_t size)
{
    m_fileBytes += size;
    const int fd = m_fd.load();
    while (fd >= 0 && size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

} // namespace quorvel::AppLog
