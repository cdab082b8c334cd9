#include "utilities/MacMetadataWarnings.h"

#include "log/AppLog.h"
#include "platform/ExtendedAttributes.h"

#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace quorvel {

namespace {

// One view reads several attributes, each through the same broken file: one line per container and
// problem is enough. The memory is bounded; once full it starts afresh.
bool isFirstReport(const ExtendedAttributes::ContainerProblem& problem)
{
    static std::mutex mutex;
    static std::set<std::pair<QByteArray, std::string>> seen;
    constexpr std::size_t limit = 1000;
    const std::lock_guard lock(mutex);
    if (seen.size() >= limit)
        seen.clear();
    return seen.emplace(problem.container, problem.what).second;
}

void warn(const ExtendedAttributes::ContainerProblem& problem)
{
    if (isFirstReport(problem))
        APPLOG_WARNING("Malformed Mac metadata in {}: {}", problem.container.toStdString(), problem.what);
}

} // namespace

void installMacMetadataWarnings()
{
    ExtendedAttributes::setProblemReporter(&warn);
}

} // namespace quorvel
