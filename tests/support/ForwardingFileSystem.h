// ForwardingFileSystem: the default file system, operation by operation, for tests that count or
// fail a few chosen operations: derive, override those, and call base() for the real work.
#pragma once

#include "utilities/FileSystem.h"
#include "utilities/FileSystems.h"

namespace quorvel::test {

// Every operation passes its arguments to the default file system and returns the result
// unchanged, so a subclass alters just the operations it overrides. No state is kept here. The
// operations are const, so a subclass that counts calls needs a mutable or external counter.
class ForwardingFileSystem : public FileSystem {
public:
    QString separator() const override { return base().separator(); }
    PathPtr rootPath() const override { return base().rootPath(); }
    bool exists(const Path& p) const override { return base().exists(p); }
    void createFile(const Path& p) const override { base().createFile(p); }
    void createDirectory(const Path& p) const override { base().createDirectory(p); }
    bool isDirectory(const Path& p) const override { return base().isDirectory(p); }
    std::shared_ptr<const BasicAttributeView> basicAttributes(const Path& p) const override
    {
        return base().basicAttributes(p);
    }
    std::shared_ptr<const PosixFileAttributeView> posixAttributes(const Path& p) const override
    {
        return base().posixAttributes(p);
    }
    std::shared_ptr<const AppleAttributeView> finderAttributes(const Path& p) const override
    {
        return base().finderAttributes(p);
    }
    std::shared_ptr<const FullAttributeView> allAttributes(const Path& p) const override
    {
        return base().allAttributes(p);
    }
    std::optional<QString> volumeName(const Path& p) const override { return base().volumeName(p); }
    std::optional<QString> locationText(const Path& p) const override { return base().locationText(p); }
    // The work runs on another object: anything `base()` calls on itself during a copy does not
    // reach a subclass's overrides, so a counter sees only calls made on the subclass.
    std::optional<std::error_code> copy(const Path& from, const Path& to) const override
    {
        return base().copy(from, to);
    }
    Status move(const Path& from, const Path& to) const override { return base().move(from, to); }
    void updateBasicAttributes(const Path& p, const BasicAttributeView& v) const override
    {
        base().updateBasicAttributes(p, v);
    }
    void updatePosixAttributes(const Path& p, const PosixFileAttributeView& v) const override
    {
        base().updatePosixAttributes(p, v);
    }
    void updateFinderAttributes(const Path& p, const AppleAttributeView& v) const override
    {
        base().updateFinderAttributes(p, v);
    }
    // An empty optional and an empty list stay distinct on the way through.
    std::optional<std::vector<PathPtr>> contentsOf(const Path& d) const override { return base().contentsOf(d); }

protected:
    // Looks up the default on each call and takes no ownership, so `default_()` must point to a
    // file system that outlives the call.
    static const FileSystem& base() { return *FileSystems::default_(); }
};

} // namespace quorvel::test
