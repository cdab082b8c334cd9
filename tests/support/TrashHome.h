// TrashHome: a home folder of the test process's own, so that the Trash (whose home trash GIO finds
// once per process, from $HOME and $XDG_DATA_HOME) is a temporary folder and never the machine's.
// Items to trash are made inside it, on the home folder's file system, so that they go to the home
// trash wherever the temporary folder lives. Each test starts with an empty trash and a fresh
// folder of items. Main thread of the test.
#pragma once

#include "platform/FileManager.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::test {

class TrashHome : public ::testing::Test {
protected:
    /// Sets the process's home once, before anything asks GIO for it.
    static const QByteArray& home()
    {
        static const QByteArray path = [] {
            // Removed with everything in it when the process exits.
            static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quorvel-trash-XXXXXX"));
            const QByteArray h = dir.isValid() ? QFile::encodeName(dir.path()) : QByteArray();
            if (!h.isEmpty()) {
                qputenv("HOME", h);
                qputenv("XDG_DATA_HOME", h + "/.local/share");
            }
            return h;
        }();
        return path;
    }

    void SetUp() override
    {
        ASSERT_FALSE(home().isEmpty());
        ASSERT_TRUE(clearTrash());
        static int run = 0;
        m_items = home() + "/items-" + QByteArray::number(++run);
        ASSERT_TRUE(FileManager::createFolders(m_items));
    }

    // By raw bytes: the temporary folder's own clean-up cannot remove names that are not UTF-8.
    void TearDown() override
    {
        (void)FileManager::remove(m_items);
        (void)clearTrash();
    }

    /// The home trash, $XDG_DATA_HOME/Trash.
    static QByteArray trashFolder() { return home() + "/.local/share/Trash"; }
    /// The folder the test makes its items in.
    const QByteArray& items() const { return m_items; }
    QByteArray item(const QByteArray& name) const { return m_items + '/' + name; }

    QByteArray makeFile(const QByteArray& name, const QByteArray& contents = "data") const
    {
        const QByteArray path = item(name);
        const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
        EXPECT_GE(fd, 0) << path.toStdString();
        if (fd >= 0) {
            EXPECT_EQ(::write(fd, contents.constData(), contents.size()), contents.size());
            ::close(fd);
        }
        return path;
    }

    static bool existsNoFollow(const QByteArray& path)
    {
        struct stat st;
        return ::lstat(path.constData(), &st) == 0;
    }

    /// The names in the trash's "files" folder.
    static QList<QByteArray> trashedNames()
    {
        auto names = FileManager::list(trashFolder() + "/files");
        return names ? *names : QList<QByteArray>();
    }

private:
    static bool clearTrash()
    {
        for (const char* sub : {"/files", "/info"}) {
            const QByteArray folder = trashFolder() + sub;
            if (!FileManager::exists(folder))
                continue;
            auto names = FileManager::list(folder);
            if (!names)
                return false;
            for (const QByteArray& name : *names) {
                // Removing an item takes its "._name" along, which may come later in the list.
                const Status removed = FileManager::remove(folder + '/' + name);
                if (!removed && removed.error() != std::errc::no_such_file_or_directory)
                    return false;
            }
        }
        return true;
    }

    QByteArray m_items;
};

} // namespace quorvel::test
