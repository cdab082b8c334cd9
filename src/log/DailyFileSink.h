// DailyFileSink: one log file per local day in a folder; files older than the days to keep are removed
// when the sink opens and at each day's rotation. A day's file that reaches the size cap becomes the
// day's earlier part (replacing the one before, so the oldest lines go first) and a new file starts. Any thread (spdlog's sink lock); lines are buffered
// and reach the file on flush, when the buffer fills, or through flushAfterCrash().
#pragma once

#include <spdlog/details/log_msg.h>
#include <spdlog/sinks/base_sink.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

namespace quorvel::AppLog {

class DailyFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    DailyFileSink(std::filesystem::path folder, int daysToKeep, std::uintmax_t maxFileBytes = UINTMAX_MAX);
    ~DailyFileSink() override; // writes what is pending

    /// Removes expired files and opens the file of `now`'s day; the OS error when it cannot be opened.
    std::error_code open(TimePoint now = std::chrono::system_clock::now());

    /// Writes the pending lines with write(2) alone and takes no lock, so a crash handler may call it.
    /// Best effort: a line being added by another thread at that moment may be cut or repeated.
    void flushAfterCrash() noexcept;

    const std::filesystem::path& folder() const { return m_folder; }
    /// The file being written; empty before open().
    std::filesystem::path currentFile();

    /// "quorvel-YYYY-MM-DD.log" for the local day of `day`.
    static std::string fileName(TimePoint day);
    /// "quorvel-YYYY-MM-DD.earlier.log": the part of the day before the file reached its cap.
    static std::string earlierFileName(TimePoint day);
    /// True for the names fileName() and earlierFileName() give; expiry never touches any other file.
    static bool isLogFileName(std::string_view name);

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override;

private:
    static constexpr std::size_t bufferSize = 64 * 1024;

    void rotate(TimePoint now);
    void removeExpired(TimePoint now);
    void openCurrent();
    void closeCurrent();
    void writeOut();
    void writeAll(const char* data, std::size_t size);
    void startNewPart();

    const std::filesystem::path m_folder;
    const std::chrono::hours m_keep;
    const std::uintmax_t m_maxFileBytes;
    std::uintmax_t m_fileBytes = 0;
    TimePoint m_day {};
    std::filesystem::path m_current;
    TimePoint m_nextRotation {};
    std::error_code m_openError;
    // Fixed storage, so that flushAfterCrash never reads memory that a reallocation has freed.
    const std::unique_ptr<char[]> m_buffer;
    std::atomic<std::size_t> m_used { 0 };
    std::atomic<int> m_fd { -1 };
};

} // namespace quorvel::AppLog
