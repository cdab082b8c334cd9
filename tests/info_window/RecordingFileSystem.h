// RecordingFileSystem: the default file system with a log of the writes made through it and chosen
// calls made to fail, for proving the order of an apply and its write-back. Test thread only.
#pragma once

#include "support/ForwardingFileSystem.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace quorvel::test {

class RecordingFileSystem final : public ForwardingFileSystem {
public:
    /// Each write, in the order made: "updateBasicAttributes", "updateFinderAttributes", "move"
    /// (tests add their own, such as "setOwner").
    mutable std::vector<std::string> writes;
    /// Operation name to the call numbers (1-based) that fail: the updates throw, move returns EIO.
    std::map<std::string, std::set<int>> failing;
    /// When set, moves are recorded and succeed without touching the disk.
    bool pretendMoves = false;
    /// When set, the root path is this folder.
    QByteArray rootFolder;
    /// Attributes of the first path are read from the second (an item at "/" without walking it).
    std::map<QByteArray, QByteArray> readsFrom;
    /// When set, no item's Finder view can be read (as for an item removed while it is shown).
    bool unreadableFinderAttributes = false;

    PathPtr rootPath() const override
    {
        if (rootFolder.isEmpty())
            return base().rootPath();
        return Path::make(shared_from_this(), FileUrl::fromPath(rootFolder));
    }
    std::shared_ptr<const BasicAttributeView> basicAttributes(const Path& p) const override
    {
        return base().basicAttributes(*readPath(p));
    }
    std::shared_ptr<const PosixFileAttributeView> posixAttributes(const Path& p) const override
    {
        return base().posixAttributes(*readPath(p));
    }
    std::shared_ptr<const AppleAttributeView> finderAttributes(const Path& p) const override
    {
        if (unreadableFinderAttributes)
            return nullptr;
        return base().finderAttributes(*readPath(p));
    }
    std::shared_ptr<const FullAttributeView> allAttributes(const Path& p) const override
    {
        return base().allAttributes(*readPath(p));
    }
    Status move(const Path& from, const Path& to) const override
    {
        if (fails("move"))
            return std::make_error_code(std::errc::io_error);
        if (pretendMoves)
            return {};
        return base().move(from, to);
    }
    void updateBasicAttributes(const Path& p, const BasicAttributeView& v) const override
    {
        throwIfFailing("updateBasicAttributes");
        base().updateBasicAttributes(p, v);
    }
    void updatePosixAttributes(const Path& p, const PosixFileAttributeView& v) const override
    {
        throwIfFailing("updatePosixAttributes");
        base().updatePosixAttributes(p, v);
    }
    void updateFinderAttributes(const Path& p, const AppleAttributeView& v) const override
    {
        throwIfFailing("updateFinderAttributes");
        base().updateFinderAttributes(p, v);
    }

    /// Records the write and says whether this call is one of the failing ones.
    bool fails(const std::string& operation) const
    {
        writes.push_back(operation);
        const int call = ++m_calls[operation];
        const auto chosen = failing.find(operation);
        return chosen != failing.end() && chosen->second.count(call) > 0;
    }

private:
    PathPtr readPath(const Path& p) const
    {
        const auto redirected = readsFrom.find(p.url().path());
        if (redirected == readsFrom.end())
            return std::make_shared<const Path>(p);
        return Path::make(shared_from_this(), FileUrl::fromPath(redirected->second));
    }

    void throwIfFailing(const std::string& operation) const
    {
        if (fails(operation))
            throw std::system_error(std::make_error_code(std::errc::io_error),
                operation + " call " + std::to_string(m_calls[operation]) + " refused");
    }

    mutable std::map<std::string, int> m_calls;
};

} // namespace quorvel::test
