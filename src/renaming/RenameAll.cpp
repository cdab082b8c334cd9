#include "renaming/RenameAll.h"

#include "log/AppLog.h"
#include "platform/StringTables.h"
#include "utilities/BatchRename.h"
#include "utilities/FileSystem.h"
#include "utilities/FileSystems.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace quorvel {

namespace {

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

struct Planned {
    PathPtr item;
    PathPtr parent; // set once the item goes to the batch
    std::optional<QString> refusal;
    qsizetype batchIndex = -1;
};

void logFailure(const PathPtr& item, const QString& reason)
{
    APPLOG_ERROR("failed to rename item: {}. error={}", item->description().toStdString(), reason.toStdString());
}

} // namespace

RenameRun renameAll(const RenamingStrategyPtr& strategy, const std::vector<PathPtr>& items, std::stop_token stop,
    RenameProgress progress)
{
    RenameRun run;
    if (!strategy)
        return run;

    std::vector<Planned> plan;
    plan.reserve(items.size());
    QList<BatchRename::Item> batch;
    // Every move, temporary names included, stays in the item's folder, so the folder says which
    // file system moves it.
    QHash<QByteArray, std::shared_ptr<const FileSystem>> fileSystems;

    for (const PathPtr& item : items) {
        Planned planned { item, nullptr, std::nullopt, -1 };
        if (!item) {
            continue;
        }
        const PathPtr parent = item->parent();
        if (!parent) {
            planned.refusal = localized(QStringLiteral("the root folder cannot be renamed"));
            plan.push_back(std::move(planned));
            continue;
        }
        const RenameResult result = strategy->apply(item->name());
        if (!result) {
            planned.refusal = result.reason.isEmpty() ? localized(QStringLiteral("the renaming rules gave no new name"))
                                                      : result.reason;
            plan.push_back(std::move(planned));
            continue;
        }
        if (*result.name == item->name()) {
            plan.push_back(std::move(planned)); // nothing to do
            continue;
        }
        planned.parent = parent;
        planned.batchIndex = batch.size();
        batch.append({ item->url().path(), *result.name });
        fileSystems.insert(folderOf(item->url().path()), item->fileSystem());
        plan.push_back(std::move(planned));
    }

    QList<BatchRename::ItemResult> results;
    if (!batch.isEmpty()) {
        BatchRename::Options options;
        // The strategy has already vouched for a name that hides the item (and warned about it in
        // the preview), so the batch does not refuse it a second time.
        options.allowHiding = true;
        options.progress = std::move(progress);
        // On the default file system the batch moves relative to each folder itself.
        const auto defaultOnly = std::all_of(fileSystems.cbegin(), fileSystems.cend(),
            [](const auto& fileSystem) { return fileSystem == FileSystems::default_(); });
        if (!defaultOnly)
            options.move = [&fileSystems](const QByteArray& from, const QByteArray& to) -> Status {
                const auto fileSystem = fileSystems.value(folderOf(from));
                if (!fileSystem)
                    return std::make_error_code(std::errc::invalid_argument);
                return fileSystem->move(
                    *Path::make(fileSystem, FileUrl::fromPath(from)), *Path::make(fileSystem, FileUrl::fromPath(to)));
            };
        results = BatchRename::run(batch, options, stop);
    }

    for (const Planned& planned : plan) {
        const QString name = planned.item->displayName();
        if (planned.refusal) {
            logFailure(planned.item, *planned.refusal);
            run.problems.append(QStringLiteral("%1: %2").arg(name, *planned.refusal));
            continue;
        }
        if (planned.batchIndex < 0)
            continue;
        const BatchRename::ItemResult& result = results.at(planned.batchIndex);
        // Also an item a failed step left under a temporary name: its window must follow it there.
        // `to` is where the batch left it, below a renamed folder too.
        if (result.moved())
            run.renamed.emplace_back(planned.item, Path::make(planned.item->fileSystem(), FileUrl::fromPath(result.to)));
        switch (result.outcome) {
        case BatchRename::Outcome::refused:
        case BatchRename::Outcome::failed:
            logFailure(planned.item, result.reason);
            run.problems.append(QStringLiteral("%1: %2").arg(name, result.reason));
            break;
        case BatchRename::Outcome::notRun:
            APPLOG_INFO("rename stopped before item: {}", planned.item->description().toStdString());
            run.problems.append(
                QStringLiteral("%1: %2").arg(name, localized(QStringLiteral("not renamed: the rename was stopped"))));
            break;
        case BatchRename::Outcome::renamed:
        case BatchRename::Outcome::skipped:
            break;
        }
    }
    return run;
}

} // namespace quorvel
