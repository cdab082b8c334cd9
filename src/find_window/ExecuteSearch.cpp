#include "find_window/ExecuteSearch.h"

#include "dispatch/Dispatch.h"
#include "find_window/FindWindowState.h"
#include "find_window/search/NameMatcher.h"
#include "find_window/search/SearchFilter.h"
#include "log/AppLog.h"
#include "platform/CatalogWalk.h"
#include "platform/StringTables.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace quorvel {

QByteArray& ExecuteSearch::homeFolder()
{
    static QByteArray home = QFile::encodeName(QDir::homePath());
    return home;
}

namespace {

// The walk opens its root without following a link, so a home folder reached through one (a
// linked /home) is resolved first; one that cannot be resolved is walked as it is and reported
// unreadable.
QByteArray resolvedFolder(const QByteArray& folder)
{
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(folder.constData(), nullptr), &std::free);
    return resolved ? QByteArray(resolved.get()) : folder;
}

} // namespace

void ExecuteSearch::run(const StoreState& state, const std::shared_ptr<Store>& store) const
{
    const auto& s = stateAs<FindWindowState>(state);
    QByteArray root;
    if (s.location.isRoot())
        root = QByteArrayLiteral("/");
    else if (s.location.isHome())
        root = resolvedFolder(homeFolder());
    else
        return; // no root is defined for the other locations

    static std::atomic<std::uint64_t> nextId { 1 };
    ActiveSearch search;
    search.id = nextId++;
    search.task = std::make_shared<std::stop_source>();
    search.location = s.location;
    const auto matcher = std::make_shared<const NameMatcher>(s.criteria);
    CatalogWalk::Options options;
    options.maxResults = s.maxResults && *s.maxResults > 0 ? std::size_t(*s.maxResults) : 0;
    options.descendIntoPackages = s.criteria.includePackageContents;
    // The reducer stops the search that ran before, so its late events are ignored.
    store->fire(SearchStarted { search });

    inBackground([store, root, matcher, options, id = search.id, stop = search.task->get_token()] {
        // A folder that cannot be opened at all is a failure the person must hear of, not an
        // empty result.
        if (const int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
            ::close(fd);
        } else {
            const int error = errno;
            APPLOG_WARNING("the search could not open {}: {}", root.toStdString(), std::strerror(error));
            store->fire(SearchCompleted { id,
                localized(QStringLiteral("\"%1\" could not be searched: %2"))
                    .arg(QFile::decodeName(root), QString::fromStdString(std::system_category().message(error))) });
            return;
        }
        std::atomic<std::int64_t> timedOut { 0 };
        const CatalogFilter filter = searchFilter(matcher, timedOut);
        const CatalogChunkSink sink = [&store, id](CatalogChunk chunk) {
            if (!chunk || chunk->empty())
                return;
            auto paths = std::make_shared<std::vector<PathPtr>>();
            paths->reserve(chunk->size());
            for (const std::string_view bytes : *chunk)
                paths->push_back(Path::fromLocalPath(QByteArray(bytes.data(), qsizetype(bytes.size()))));
            // The count, not the paths: a million paths would fill the log.
            APPLOG_DEBUG("paths found: {}", paths->size());
            store->fire(SearchResultsUpdated { id, std::move(paths), true });
        };
        const CatalogSummary summary = CatalogWalk::search(root, filter, sink, options, stop);
        if (summary.unreadable > 0)
            APPLOG_WARNING("the search skipped {} folders that could not be read below {}", summary.unreadable,
                root.toStdString());
        if (const auto n = timedOut.load())
            APPLOG_WARNING("the regular expression gave up on {} names; they are not among the results", n);
        APPLOG_DEBUG("finished search");
        store->fire(SearchCompleted { id, std::nullopt });
    });
}

} // namespace quorvel
