// NoBirthFileSystem: the default file system without creation dates, as FAT over FUSE or NFS.
#pragma once

#include "support/ForwardingFileSystem.h"
#include "utilities/AttributeViews.h"

#include <memory>

namespace quorvel::test {

// Takes the base file system's attribute view in basicAttributes() and wraps it in a View, which
// answers creationDate() with nullopt and passes its other overrides on to the wrapped view.
// Callers thus see the real modification date, kind and size with just the creation date gone. The
// View shares ownership of what it wraps, so it can outlive the call.
class NoBirthFileSystem final : public ForwardingFileSystem {
public:
    class View final : public BasicAttributeView {
    public:
        explicit View(std::shared_ptr<const BasicAttributeView> base)
            : m_base(std::move(base))
        {
        }
        std::optional<Date> creationDate() const override { return std::nullopt; }
        Date lastModifiedDate() const override { return m_base->lastModifiedDate(); }
        Date lastAccessedDate() const override { return m_base->lastAccessedDate(); }
        bool isDirectory() const override { return m_base->isDirectory(); }
        bool isSymbolicLink() const override { return m_base->isSymbolicLink(); }
        bool isRegularFile() const override { return m_base->isRegularFile(); }
        bool isOther() const override { return m_base->isOther(); }
        bool isInvisible() const override { return m_base->isInvisible(); }
        bool isExtensionHidden() const override { return m_base->isExtensionHidden(); }
        FileSize totalSize() const override { return m_base->totalSize(); }

    private:
        std::shared_ptr<const BasicAttributeView> m_base;
    };

    std::shared_ptr<const BasicAttributeView> basicAttributes(const Path& p) const override
    {
        auto view = base().basicAttributes(p);
        // Null must stay null: a View around it would dereference null at the first forwarded
        // call.
        return view ? std::make_shared<View>(view) : nullptr;
    }
};

} // namespace quorvel::test
