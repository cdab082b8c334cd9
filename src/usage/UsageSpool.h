// UsageSpool: the on-disk queue of usage events and crash reports waiting for upload, capped in total
// size with the oldest entries dropped first. Thread-safe: every member may be called from any thread.
#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <mutex>
#include <vector>

namespace quorvel {

/// Layout under the state folder (each folder mode 0700, each file 0600):
///   usage/events-<ms>-<pid>-<n>.jsonl   one JSON object per line, appended as events come
///   crashes/crash-<ms>-<pid>.json       one crash report each
///   crashes/<ms>-<pid>.crash            a report the crash handler wrote, not yet in the spool
/// <ms> is the milliseconds since the epoch, zero-padded, so that names sort oldest first.
class UsageSpool {
public:
    UsageSpool(QString stateFolder, qint64 capBytes);
    ~UsageSpool();
    UsageSpool(const UsageSpool&) = delete;
    UsageSpool& operator=(const UsageSpool&) = delete;

    /// Creates the folders (0700) and takes stock of the entries a previous run left.
    Result<void> open();

    QString usageFolder() const { return m_folder + QLatin1String("/usage"); }
    QString crashFolder() const { return m_folder + QLatin1String("/crashes"); }

    /// Appends one event line (a compact JSON object, no newline). False when it was not kept: the
    /// spool is not open, the line alone is bigger than the cap, or the disk refused it.
    bool appendEvent(const QByteArray& jsonLine);
    /// Adds one crash report entry (a JSON object) under the name crash-<stamp>.json.
    bool addCrashReport(const QString& stamp, const QByteArray& json);

    struct Batch {
        std::vector<QString> files; // what to remove once the server has taken the body
        QByteArray body;            // one JSON object per line, oldest first
        int entries = 0;
    };
    /// The oldest entries, whole files, up to about `maxBytes` (at least one file). The file events
    /// were going into is closed first, so that nothing is appended to what is being sent. Lines
    /// that are not JSON objects (a torn write, a stranger's file) are left out of the body.
    Batch takeBatch(qint64 maxBytes);
    /// Removes files of a batch; ones the cap already dropped are skipped.
    void remove(const std::vector<QString>& files);

    qint64 totalBytes() const;
    /// Milliseconds since the epoch, 13 digits, then the process id: the start of every name.
    static QString stamp();

private:
    struct Entry {
        QString path;
        qint64 size = 0;
    };
    void addEntry(const QString& path, qint64 size);
    void dropOldestWhileOverCap();
    void closeCurrent();
    bool openCurrent();

    const QString m_folder;
    const qint64 m_cap;
    const qint64 m_chunk; // an events file is closed once it reaches this size

    mutable std::mutex m_mutex;
    bool m_open = false;
    std::map<QString, Entry> m_entries; // by name without the prefix: oldest first
    qint64 m_total = 0;
    int m_currentFd = -1;
    QString m_currentKey;
    int m_sequence = 0;
};

} // namespace quorvel
