// WeakReference: holds one shared object without keeping it alive; reads as none once it is gone.
// A value type; safe to read on any thread (as std::weak_ptr is).
#pragma once

#include <memory>

namespace quorvel {

template <class T> class WeakReference {
public:
    explicit WeakReference(const std::shared_ptr<T>& withValue)
        : m_value(withValue)
    {
    }

    /// The object while someone else keeps it alive, else empty.
    std::shared_ptr<T> value() const { return m_value.lock(); }

private:
    std::weak_ptr<T> m_value;
};

} // namespace quorvel
