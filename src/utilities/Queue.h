// Queue: a first-in, first-out list over one growing array, compacted once its dead front slots are
// more than a quarter of a long array. One thread at a time (no lock).
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace quorvel {

template <class T> class Queue {
public:
    bool isEmpty() const { return count() == 0; }
    std::size_t count() const { return m_array.size() - m_head; }

    void enqueue(T element) { m_array.emplace_back(std::move(element)); }

    /// The front element, removed; none when the queue is empty.
    std::optional<T> dequeue()
    {
        if (m_head >= m_array.size() || !m_array[m_head])
            return std::nullopt;
        std::optional<T> element = std::exchange(m_array[m_head], std::nullopt);
        ++m_head;
        // Compacting only a long array, and only once the dead part is sizeable, keeps dequeue
        // amortised O(1).
        if (m_array.size() > 50 && double(m_head) / double(m_array.size()) > 0.25) {
            m_array.erase(m_array.begin(), m_array.begin() + static_cast<std::ptrdiff_t>(m_head));
            m_head = 0;
        }
        return element;
    }

    /// The front element, left in place; none when the queue is empty.
    std::optional<T> front() const { return count() > 0 ? m_array[m_head] : std::nullopt; }

    /// Slots held, dead front slots included: what compaction shrinks.
    std::size_t slotCount() const { return m_array.size(); }

private:
    std::vector<std::optional<T>> m_array;
    std::size_t m_head = 0;
};

} // namespace quorvel
