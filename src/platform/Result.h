// Result<T>: a value or the OS error that prevented it. Any thread.
// The platform layer returns errors as values; the layer above decides whether to throw.
#pragma once

#include <cerrno>
#include <system_error>
#include <utility>
#include <variant>

namespace quorvel {

/// The error left in errno by the call that just failed.
inline std::error_code lastError(int err = errno)
{
    return std::error_code(err, std::generic_category());
}

inline std::error_code errorOf(std::errc e)
{
    return std::make_error_code(e);
}

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_v(std::move(value)) {}
    Result(std::error_code error) : m_v(error) {}

    explicit operator bool() const { return std::holds_alternative<T>(m_v); }
    bool ok() const { return static_cast<bool>(*this); }

    const T& value() const& { return std::get<T>(m_v); }
    T& value() & { return std::get<T>(m_v); }
    T&& value() && { return std::get<T>(std::move(m_v)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }

    /// The error; an empty code on success.
    std::error_code error() const
    {
        if (const auto* e = std::get_if<std::error_code>(&m_v))
            return *e;
        return {};
    }

    /// The value, or throws std::system_error carrying the error.
    const T& valueOrThrow(const char* what = "") const
    {
        if (!ok())
            throw std::system_error(error(), what);
        return value();
    }

private:
    std::variant<T, std::error_code> m_v;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(std::error_code error) : m_error(error) {}

    explicit operator bool() const { return !m_error; }
    bool ok() const { return !m_error; }
    std::error_code error() const { return m_error; }

    void throwIfFailed(const char* what = "") const
    {
        if (m_error)
            throw std::system_error(m_error, what);
    }

private:
    std::error_code m_error;
};

using Status = Result<void>;

} // namespace quorvel
