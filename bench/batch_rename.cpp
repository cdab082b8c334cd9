// bench_batch_rename: one batch rename of every "img_NNNNN.jpg" in a folder to "photo_NNNNN.jpg"
// (listing, the whole check before the first move, and the moves), as a whole process, so that
// bench/batch_rename.sh can time it beside another tool doing the same.
//   bench_batch_rename --make DIR N     DIR made afresh with N small files img_00001.jpg ...
//   bench_batch_rename DIR              the rename; prints how many were renamed
//   bench_batch_rename --chain DIR      every file to the next one's name (img_1 → img_2 ...), which
//                                       only works in the right order: last first
//   bench_batch_rename --cycle DIR      the same, the last to the first name: one cycle of all,
//                                       through temporary names
#include "platform/FileManager.h"
#include "utilities/BatchRename.h"

#include <cstdio>
#include <cstring>

using namespace quorvel;

namespace {

int make(const QByteArray& folder, int count)
{
    if (FileManager::exists(folder) && !FileManager::remove(folder)) {
        std::fprintf(stderr, "cannot clear %s\n", folder.constData());
        return 1;
    }
    if (!FileManager::createFolders(folder))
        return 1;
    for (int i = 1; i <= count; ++i) {
        const QByteArray name = "img_" + QByteArray::number(i).rightJustified(5, '0') + ".jpg";
        if (!FileManager::createFile(folder + '/' + name))
            return 1;
    }
    return 0;
}

enum class Pattern { prefix, chain, cycle };

int rename(const QByteArray& folder, Pattern pattern)
{
    const auto names = FileManager::list(folder);
    if (!names)
        return 1;
    QList<BatchRename::Item> items;
    items.reserve(names->size());
    for (const QByteArray& name : *names) {
        if (!name.startsWith("img_"))
            continue;
        QByteArray to;
        if (pattern != Pattern::prefix) {
            int n = name.mid(4, 5).toInt() + 1;
            if (pattern == Pattern::cycle && n > names->size())
                n = 1;
            to = "img_" + QByteArray::number(n).rightJustified(5, '0') + ".jpg";
        } else {
            to = "photo_" + name.mid(4);
        }
        items.append({folder + '/' + name, to});
    }
    const auto results = BatchRename::run(items);
    qsizetype renamed = 0;
    for (const auto& r : results)
        renamed += r.outcome == BatchRename::Outcome::renamed;
    std::printf("%lld of %lld renamed\n", static_cast<long long>(renamed), static_cast<long long>(items.size()));
    return renamed == items.size() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--make") == 0)
        return make(argv[2], std::atoi(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "--chain") == 0)
        return rename(argv[2], Pattern::chain);
    if (argc == 3 && std::strcmp(argv[1], "--cycle") == 0)
        return rename(argv[2], Pattern::cycle);
    if (argc == 2)
        return rename(argv[1], Pattern::prefix);
    std::fprintf(stderr, "usage: bench_batch_rename [--make DIR N | --chain DIR | --cycle DIR | DIR]\n");
    return 2;
}
