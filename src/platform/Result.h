// Result<T>: a value or the OS error that prevented it. Any thread.
// The platform layer returns errors as values; the layer above decides whether to throw.
#pragma once

#include <cerrno>
#include <string>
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

// Errors the file operations add to the system's. Each says more than its errno would, and still
// compares equal to the errno condition it stands for (code == std::errc::permission_denied).
namespace fileErrors {

enum class Kind : int { originalKept = 1, nulInPath = 2, dateNotKept = 3, intoItself = 4, changedWhileCopied = 5, keptChanging = 6, noPlaceForMetadata = 7,
    itemsLeftOut = 8, nameNotAllowed = 9 };

class Category final : public std::error_category {
public:
    const char* name() const noexcept override { return "quorvel.files"; }
    // A value is the errno it stands for, its kind above, and for originalKept the kind of its
    // reason above that.
    std::string message(int value) const override
    {
        switch (static_cast<Kind>((value >> 16) & 0xff)) {
        case Kind::originalKept:
            return "copied, the original could not be removed: " + reasonText(value);
        case Kind::dateNotKept:
            return "the file system did not keep the date (it may not store dates that far out, or none at all)";
        case Kind::intoItself:
            return "a folder cannot go into itself or a folder inside it";
        case Kind::changedWhileCopied:
            return "it changed while it was copied";
        case Kind::noPlaceForMetadata:
            return "its Mac metadata cannot go beside it: the \"._\" file of its name is not Mac metadata";
        case Kind::itemsLeftOut:
            return "some items in it could not be made there and stay where they were";
        case Kind::keptChanging:
            return "another writer kept the file busy; try again";
        case Kind::nameNotAllowed:
            return "the volume there does not allow this name (FAT and exFAT refuse characters such as "
                   "? : * \" < > | \\ and bytes that are not UTF-8)";
        case Kind::nulInPath:
            break;
        }
        return "the path holds a NUL byte";
    }
    std::error_condition default_error_condition(int value) const noexcept override
    {
        return std::error_condition(value & 0xffff, std::generic_category());
    }

private:
    std::string reasonText(int value) const
    {
        const int reasonKind = (value >> 24) & 0x7f;
        return reasonKind ? message((reasonKind << 16) | (value & 0xffff))
                          : std::generic_category().message(value & 0xffff);
    }
};

inline const Category& category()
{
    static const Category instance;
    return instance;
}

inline std::error_code codeOf(Kind kind, int err)
{
    return std::error_code((static_cast<int>(kind) << 16) | err, category());
}

/// A move across file systems whose copy is whole and in place, but whose source could not be
/// removed afterwards (`reason`, an errno code): both places now hold the item.
inline std::error_code originalKept(std::error_code reason)
{
    const int reasonKind = reason.category() == category() ? (reason.value() >> 16) & 0x7f : 0;
    return std::error_code(
        (reasonKind << 24) | (static_cast<int>(Kind::originalKept) << 16) | (reason.value() & 0xffff), category());
}

inline bool isOriginalKept(const std::error_code& e)
{
    return e.category() == category() && ((e.value() >> 16) & 0xff) == static_cast<int>(Kind::originalKept);
}

/// A folder asked to go into itself or into a folder inside it, however the destination names it
/// (a bind mount, another spelling on a case-folding volume) (EINVAL).
inline std::error_code intoItself()
{
    return codeOf(Kind::intoItself, EINVAL);
}

/// Items that appeared in a source, or changed, while it was copied: a move leaves them (ENOTEMPTY).
inline std::error_code changedWhileCopied()
{
    return codeOf(Kind::changedWhileCopied, ENOTEMPTY);
}

/// A path that holds a NUL byte, which no system call can take whole (EINVAL).
inline std::error_code nulInPath()
{
    return codeOf(Kind::nulInPath, EINVAL);
}

/// A date the file system took without error but did not store as asked (ERANGE): the kernel
/// clamps dates outside its range, and some file systems keep none.
inline std::error_code dateNotKept()
{
    return codeOf(Kind::dateNotKept, ERANGE);
}

/// A file that others held or kept replacing for as long as we waited to change it (EAGAIN).
inline std::error_code keptChanging()
{
    return codeOf(Kind::keptChanging, EAGAIN);
}

/// An item whose Mac metadata the destination keeps only in its "._name", where a file of that
/// name is something else (EBADMSG).
inline std::error_code noPlaceForMetadata()
{
    return codeOf(Kind::noPlaceForMetadata, EBADMSG);
}

/// Items of a folder moved across file systems that the destination could not hold: they stay
/// where they were (ENOTEMPTY).
inline std::error_code itemsLeftOut()
{
    return codeOf(Kind::itemsLeftOut, ENOTEMPTY);
}

/// A name the destination volume refuses where it takes others (EINVAL): exFAT through FUSE says
/// ENOENT, FAT EPERM or EINVAL, and bytes that are not UTF-8 give EILSEQ.
inline std::error_code nameNotAllowed()
{
    return codeOf(Kind::nameNotAllowed, EINVAL);
}

/// The errno code behind one of these errors; any other code as it is.
inline std::error_code reasonOf(const std::error_code& e)
{
    if (e.category() != category())
        return e;
    if (const int reasonKind = (e.value() >> 24) & 0x7f)
        return std::error_code((reasonKind << 16) | (e.value() & 0xffff), category());
    return std::error_code(e.value() & 0xffff, std::generic_category());
}

} // namespace fileErrors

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
