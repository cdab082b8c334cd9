// What the Find Window's tests share: a recorder that takes the place of the state's delivery, and
// small helpers to make result chunks and to wait for the background work to settle.
#pragma once

#include "find_window/FindWindowState.h"

#include "support/WaitUntil.h"

#include <QThreadPool>

#include <mutex>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace quorvel::test {

struct Delivery {
    ResultAction action;
    std::vector<PathPtr> results;
};

/// Replaces FindWindowState::deliver() while it lives and keeps what is handed to it.
class DeliveryRecorder {
public:
    DeliveryRecorder()
        : m_saved(FindWindowState::deliver())
    {
        FindWindowState::deliver() = [this](ResultAction action, std::vector<PathPtr> results) {
            std::lock_guard lock(m_mutex);
            m_deliveries.push_back({ action, std::move(results) });
        };
    }
    ~DeliveryRecorder()
    {
        settle();
        FindWindowState::deliver() = m_saved;
    }
    DeliveryRecorder(const DeliveryRecorder&) = delete;
    DeliveryRecorder& operator=(const DeliveryRecorder&) = delete;

    std::vector<Delivery> deliveries() const
    {
        std::lock_guard lock(m_mutex);
        return m_deliveries;
    }
    bool waitForDeliveries(std::size_t n) const
    {
        return waitUntil([&] { return deliveries().size() >= n; });
    }
    /// Lets every background job run to its end, so that "nothing was delivered" means it. The
    /// main thread keeps turning meanwhile: a job may wait for it.
    static void settle()
    {
        waitUntil([] {
            drainMainThread();
            return QThreadPool::globalInstance()->waitForDone(10);
        });
        drainMainThread();
    }

private:
    FindWindowState::Deliver m_saved;
    mutable std::mutex m_mutex;
    std::vector<Delivery> m_deliveries;
};

/// `count` paths "/r/<first>" .. "/r/<first + count - 1>".
inline PathChunk chunkOf(int first, int count)
{
    auto paths = std::make_shared<std::vector<PathPtr>>();
    for (int i = first; i < first + count; ++i)
        paths->push_back(Path::fromLocalPath("/r/" + QByteArray::number(i)));
    return paths;
}

inline std::vector<QString> descriptions(const std::vector<PathPtr>& paths)
{
    std::vector<QString> texts;
    for (const auto& p : paths)
        texts.push_back(p->description());
    return texts;
}

} // namespace quorvel::test
