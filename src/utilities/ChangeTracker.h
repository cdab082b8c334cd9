// ChangeTracker: a value beside the one it started with, telling whether it has been changed.
// A value type; one thread at a time.
#pragma once

#include <optional>
#include <utility>

namespace quorvel {

template <class T> class ChangeTracker {
public:
    /// Both the original and the current value start as the given one.
    explicit ChangeTracker(std::optional<T> withInitialValue = std::nullopt)
        : m_originalValue(withInitialValue)
        , m_value(std::move(withInitialValue))
    {
    }

    const std::optional<T>& value() const { return m_value; }
    std::optional<T>& value() { return m_value; }
    void setValue(std::optional<T> value) { m_value = std::move(value); }

    const std::optional<T>& originalValue() const { return m_originalValue; }

    /// Whether the value differs from the original by equality: changing it back counts as unmodified.
    bool isModified() const { return m_value != m_originalValue; }

private:
    std::optional<T> m_originalValue;
    std::optional<T> m_value;
};

} // namespace quorvel
