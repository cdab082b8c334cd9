// TempTree: a fixture over a real temporary folder, with helpers that make files, folders, links,
// times and extended attributes (creating parents as they go). Main thread of the test.
#pragma once

#include "support/DatePrinter.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace quorvel::test {

class TempTree : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The temporary folder's absolute path, without a trailing slash.
    const QByteArray& root() const { return m_root; }
    /// root() + "/" + relative.
    QByteArray at(const QByteArray& relative) const { return m_root + '/' + relative; }

    QByteArray makeFile(const QByteArray& relative, const QByteArray& contents = {});
    QByteArray makeFolder(const QByteArray& relative);
    QByteArray makeLink(const QByteArray& relative, const QByteArray& target);
    void setXattr(const QByteArray& path, const char* fullName, const QByteArray& value);
    std::optional<QByteArray> xattr(const QByteArray& path, const char* fullName) const;
    void setTimes(const QByteArray& path, std::int64_t atimeNs, std::int64_t mtimeNs);
    void setMode(const QByteArray& path, unsigned mode);

    /// `base` + "/l0/l1/.../l<levels-1>": a path far below the first folders a walk reads.
    static QByteArray deepBelow(const QByteArray& base, int levels)
    {
        QByteArray path = base;
        for (int level = 0; level < levels; ++level)
            path += "/l" + QByteArray::number(level);
        return path;
    }

    static QByteArray readAll(const QByteArray& path);
    static bool existsNoFollow(const QByteArray& path);

    /// True when the temporary folder's file system keeps user extended attributes.
    bool hasUserXattrs() const { return m_userXattrs; }

private:
    QTemporaryDir m_dir;
    QByteArray m_root;
    bool m_userXattrs = false;
};

/// Skips the test with a message when the file system keeps no user extended attributes.
#define REQUIRE_USER_XATTRS()                                                                        \
    do {                                                                                             \
        if (!hasUserXattrs())                                                                        \
            GTEST_SKIP() << "the temporary folder's file system keeps no user extended attributes"; \
    } while (0)

/// One real Mac metadata sample's bytes from tests/data/mac-metadata; a missing one fails the test.
std::optional<QByteArray> corpusSample(const char* name);
/// A fixture file of tests/data ("mountinfo/odd-names.txt"); a missing one fails the test.
std::optional<QByteArray> testDataFile(const QByteArray& relative);

} // namespace quorvel::test
