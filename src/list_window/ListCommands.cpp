#include "list_window/ListCommands.h"

#include "app/ApplicationEvents.h"
#include "app/FileCommands.h"
#include "renaming/BasicRenamingStrategy.h"
#include "renaming/RenameAll.h"
#include "rename_dialog/RenameThroughSheet.h"
#include "dispatch/Dispatch.h"
#include "list_window/ListWindowState.h"
#include "log/AppLog.h"
#include "platform/AppleDoubleFile.h"
#include "platform/FileManager.h"
#include "platform/StringTables.h"
#include "platform/Trash.h"
#include "platform/ui/Alerts.h"
#include "store/Store.h"
#include "utilities/BatchRename.h"
#include "utilities/FileSystem.h"
#include "utilities/FolderListing.h"
#include "utilities/MutableAttributes.h"
#include "utilities/ui/Dialogs.h"

#include <QHash>
#include <QPointer>

#include <sys/stat.h>

#include <unordered_set>

namespace quorvel {

namespace {

using fileCommands::Failure;

std::string text(const PathPtr& path)
{
    return path->description().toStdString();
}

QPointer<QWidget> windowOf(const StoreState& state)
{
    return QPointer<QWidget>(stateAs<ListWindowState>(state).window());
}

std::vector<PathPtr> selectionOf(const StoreState& state)
{
    return stateAs<ListWindowState>(state).selectedItems();
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

/// One alert for every failure of one command: the headline names the item when there is one.
Alerts::Alert localizedFailureAlert(const QString& one, const QString& several, const std::vector<Failure>& failures)
{
    return fileCommands::failureAlert(localized(one), localized(several), failures);
}

/// Shows the alert over the window on the main thread; free-standing once the window has gone, so
/// that the failure still reaches the person.
void tell(const QPointer<QWidget>& window, Alerts::Alert alert)
{
    onMainThread([window, alert = std::move(alert)] { Alerts::show(window.data(), alert); });
}

bool liesInside(const QByteArray& inner, const QByteArray& outer)
{
    const QByteArray prefix = outer == "/" ? outer : outer + '/';
    return inner.size() > prefix.size() && inner.startsWith(prefix);
}

// Moves stay in the item's folder (temporary names too), so the folder says which file system
// moves it.
std::function<Status(const QByteArray&, const QByteArray&)> movingWith(
    QHash<QByteArray, std::shared_ptr<const FileSystem>> fileSystems)
{
    return [fileSystems = std::move(fileSystems)](const QByteArray& from, const QByteArray& to) -> Status {
        const auto fileSystem = fileSystems.value(folderOf(from));
        if (!fileSystem)
            return std::make_error_code(std::errc::invalid_argument);
        return fileSystem->move(
            *Path::make(fileSystem, FileUrl::fromPath(from)), *Path::make(fileSystem, FileUrl::fromPath(to)));
    };
}

// ---- An item's "._name" ------------------------------------------------------------------------

// An item's "._name" moves with the item: renamed as well, it would be cut off from it, and its own
// rename would fail, the file being gone.
std::vector<PathPtr> withoutCompanionsOfItems(const std::vector<PathPtr>& items)
{
    return FolderListing::withoutAppleDoubleCompanions(items);
}

bool existsNoFollow(const QByteArray& path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

// The rows of "._name" files follow the items that took them along.
void addCompanionMoves(PathMap& moves)
{
    std::vector<std::pair<PathPtr, PathPtr>> companions;
    for (const auto& [from, to] : moves) {
        if (!from || !to)
            continue;
        const auto before = AppleDoubleFile::besidePath(from->url().path());
        const auto after = AppleDoubleFile::besidePath(to->url().path());
        if (!before || !after || !FileManager::appleDoublePath(to->url().path()) || existsNoFollow(*before))
            continue;
        companions.emplace_back(
            Path::make(from->fileSystem(), FileUrl::fromPath(*before)), Path::make(to->fileSystem(), FileUrl::fromPath(*after)));
    }
    for (auto& companion : companions)
        moves.insert(std::move(companion)); // a move of its own comes first
}

// ---- Adding ------------------------------------------------------------------------------------

void logChosen(const std::vector<PathPtr>& paths)
{
    APPLOG_DEBUG("passing msg to event loop. message={}", describe(paths).toStdString());
}

// ---- Case --------------------------------------------------------------------------------------

struct CaseChange {
    PathPtr item;
    PathPtr parent;
    QByteArray newName;
};

void changeCase(const std::vector<PathPtr>& selection, CaseFormat format, const std::shared_ptr<Store>& store,
    const QPointer<QWidget>& window)
{
    std::vector<CaseChange> changes;
    std::vector<Failure> failures;
    std::unordered_set<PathPtr, PathPtrHash, PathPtrEqual> seen;
    for (const PathPtr& item : withoutCompanionsOfItems(selection)) {
        if (!item || !seen.insert(item).second)
            continue;
        const PathPtr parent = item->parent();
        if (!parent)
            continue;
        const RenameResult result = listCommands::caseChangedName(item->name(), format);
        if (!result) {
            APPLOG_WARNING("failed to change item name: {} -> {}. error={}", text(item), item->name().toStdString(),
                result.reason.toStdString());
            failures.push_back({ item, result.reason });
            continue;
        }
        // A name already in that case is left alone: no move onto itself.
        if (*result.name != item->name())
            changes.push_back({ item, parent, *result.name });
    }

    ItemsRenamed renamed;
    if (!changes.empty()) {
        QList<BatchRename::Item> batch;
        QHash<QByteArray, std::shared_ptr<const FileSystem>> fileSystems;
        for (const CaseChange& c : changes) {
            batch.append({ c.item->url().path(), c.newName });
            fileSystems.insert(folderOf(c.item->url().path()), c.item->fileSystem());
        }
        BatchRename::Options options;
        options.move = movingWith(std::move(fileSystems));
        // Items inside a folder renamed too move first, and their new paths follow the folder's.
        const auto results = BatchRename::run(batch, options);
        for (qsizetype i = 0; i < results.size(); ++i) {
            const auto& r = results[i];
            const CaseChange& c = changes[std::size_t(i)];
            if (r.moved())
                renamed.changes[c.item] = Path::make(c.parent->fileSystem(), FileUrl::fromPath(r.to));
            if (r.outcome == BatchRename::Outcome::refused || r.outcome == BatchRename::Outcome::failed) {
                APPLOG_WARNING("failed to change item name: {} -> {}. error={}", text(c.item), c.newName.toStdString(),
                    r.reason.toStdString());
                failures.push_back({ c.item, r.reason });
            }
        }
    }
    addCompanionMoves(renamed.changes);
    store->fire(std::move(renamed));
    if (!failures.empty())
        tell(window,
            localizedFailureAlert(QStringLiteral("The name of \"%1\" could not be changed."),
                QStringLiteral("The names of %1 items could not be changed."), failures));
}

// ---- Rename ------------------------------------------------------------------------------------

// The batch's new paths are final, below renamed folders too: the rows take them as they are.
ItemsMoved movedTo(const std::vector<std::pair<PathPtr, PathPtr>>& renamed)
{
    ItemsMoved moved;
    for (const auto& [from, to] : renamed)
        moved.items[from] = to;
    addCompanionMoves(moved.items);
    return moved;
}

void tellRenameFailed(const QPointer<QWidget>& window, const QStringList& problems)
{
    onMainThread([window, problems] {
        Alerts::beginSheet(window.data(),
            { localized(QStringLiteral("Some items could not be renamed.")), problems.join(QLatin1Char('\n')) });
    });
}

// ---- Codes -------------------------------------------------------------------------------------

enum class Code { creator, type };

void clearCodes(const std::vector<PathPtr>& selection, Code code, const std::shared_ptr<Store>& store,
    const QPointer<QWidget>& window)
{
    const char* what = code == Code::creator ? "creator" : "type";
    std::vector<Failure> failures;
    for (const PathPtr& item : selection) {
        if (!item)
            continue;
        const FileSystem& fs = *item->fileSystem();
        // A folder has no codes of its own to clear.
        if (fs.isDirectory(*item))
            continue;
        QString problem;
        try {
            const auto view = fs.finderAttributes(*item);
            if (!view) {
                problem = localized(QStringLiteral("The item cannot be read."));
            } else {
                MutableAppleAttributes values(*view);
                const bool present
                    = code == Code::creator ? values.creatorCode().has_value() : values.typeCode().has_value();
                if (!present)
                    continue; // nothing to write
                if (code == Code::creator)
                    values.setCreatorCode(std::nullopt);
                else
                    values.setTypeCode(std::nullopt);
                fs.updateFinderAttributes(*item, values);
            }
        } catch (const std::exception& e) {
            problem = QString::fromUtf8(e.what());
        }
        if (problem.isEmpty())
            continue;
        APPLOG_WARNING("failed to clear {} code for {}. error={}", what, text(item), problem.toStdString());
        failures.push_back({ item, problem });
    }
    store->fire(LoadedDataInvalidated {});
    if (failures.empty())
        return;
    if (code == Code::creator)
        tell(window,
            localizedFailureAlert(QStringLiteral("The creator code of \"%1\" could not be cleared."),
                QStringLiteral("The creator codes of %1 items could not be cleared."), failures));
    else
        tell(window,
            localizedFailureAlert(QStringLiteral("The type code of \"%1\" could not be cleared."),
                QStringLiteral("The type codes of %1 items could not be cleared."), failures));
}

} // namespace

namespace listCommands {

RenameResult caseChangedName(const QByteArray& name, CaseFormat format)
{
    const qsizetype dot = name.lastIndexOf('.');
    // "notes." keeps its final "." on the base name: there is no extension to put back.
    const bool hasExtension = dot > 0 && dot + 1 < name.size();
    const QByteArray base = hasExtension ? name.left(dot) : name;
    if (base == "." || base == "..")
        return RenameResult::renamed(name); // no letters, and no name of its own to convert
    BasicRenamingStrategy::Fields fields;
    fields.preserveExtensions = false;
    fields.caseFormat = format;
    const RenameResult converted = BasicRenamingStrategy(fields).apply(base);
    if (!converted)
        return converted;
    return RenameResult::renamed(hasExtension ? *converted.name + name.mid(dot) : *converted.name);
}

std::vector<PathPtr> withoutDescendants(const std::vector<PathPtr>& paths)
{
    std::vector<QByteArray> normalized;
    normalized.reserve(paths.size());
    for (const PathPtr& p : paths)
        normalized.push_back(p ? p->normalize()->url().path() : QByteArray());
    std::vector<PathPtr> kept;
    std::unordered_set<QByteArray> seen;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!paths[i] || !seen.insert(normalized[i]).second)
            continue;
        bool inside = false;
        for (std::size_t j = 0; j < paths.size() && !inside; ++j)
            inside = paths[j] && liesInside(normalized[i], normalized[j]);
        if (!inside)
            kept.push_back(paths[i]);
    }
    return kept;
}

} // namespace listCommands

void SelectItemsToAdd::run(const StoreState&, const std::shared_ptr<Store>& store) const
{
    Dialogs::chooseFiles(true, true, [weakStore = std::weak_ptr<Store>(store)](std::vector<PathPtr> paths) {
        logChosen(paths);
        if (const auto target = weakStore.lock())
            target->fire(ItemsAddedEvent::built(std::move(paths)));
    });
}

void SelectContainersToAdd::run(const StoreState&, const std::shared_ptr<Store>& store) const
{
    Dialogs::chooseFiles(true, false, [weakStore = std::weak_ptr<Store>(store)](std::vector<PathPtr> folders) {
        logChosen(folders);
        std::vector<PathPtr> entries;
        for (const PathPtr& folder : folders) {
            const auto& fs = *folder->fileSystem();
            if (!fs.isDirectory(*folder))
                continue;
            if (auto contents = FolderListing::contents(*folder))
                entries.insert(entries.end(), contents->begin(), contents->end());
        }
        if (const auto target = weakStore.lock())
            target->fire(ItemsAddedEvent::built(std::move(entries)));
    });
}

void RemoveSelectedItems::run(const StoreState& state, const std::shared_ptr<Store>& store) const
{
    std::vector<PathPtr> selection = selectionOf(state);
    if (!trash) {
        store->fire(ItemsRemovedEvent { std::move(selection) });
        return;
    }
    inBackground([selection = std::move(selection), store, window = windowOf(state)] {
        // An item inside a selected folder goes to the Trash with the folder, never on its own.
        const std::vector<PathPtr> request = listCommands::withoutDescendants(selection);
        std::vector<QByteArray> raw;
        raw.reserve(request.size());
        for (const PathPtr& path : request)
            raw.push_back(path->url().path());
        const Trash::Outcome outcome = Trash::moveToTrash(raw);

        std::unordered_set<QByteArray> trashed(outcome.trashed.begin(), outcome.trashed.end());
        std::vector<PathPtr> gone;
        std::vector<QByteArray> goneFolders;
        for (const PathPtr& path : request) {
            if (trashed.contains(path->url().path())) {
                gone.push_back(path);
                goneFolders.push_back(path->normalize()->url().path());
            }
        }
        // The rows of items that went along inside a trashed folder go too.
        std::vector<PathPtr> removed;
        for (const PathPtr& path : selection) {
            if (!path)
                continue;
            const QByteArray p = path->normalize()->url().path();
            for (const QByteArray& folder : goneFolders) {
                if (p == folder || liesInside(p, folder)) {
                    removed.push_back(path);
                    break;
                }
            }
        }

        std::vector<Failure> failures;
        for (const auto& f : outcome.failures) {
            const PathPtr path = Path::fromLocalPath(f.path);
            APPLOG_ERROR("failed to recycle items. item={} error={}", text(path), f.reason.toStdString());
            failures.push_back({ path, f.reason });
        }
        if (!gone.empty())
            APPLOG_DEBUG("recycled items successfully. items={}", describe(gone).toStdString());
        store->fire(ItemsRemovedEvent { std::move(removed) });
        if (!failures.empty())
            tell(window, fileCommands::failureAlert(fileCommands::Operation::trash, failures));
    });
}

void ChangeCaseFormat::run(const StoreState& state, const std::shared_ptr<Store>& store) const
{
    inBackground([selection = selectionOf(state), format = caseFormat, store, window = windowOf(state)] {
        changeCase(selection, format, store, window);
    });
}

void RenameItems::run(const StoreState& state, const std::shared_ptr<Store>& store) const
{
    const QPointer<QWidget> window = windowOf(state);
    const std::vector<PathPtr> items = withoutCompanionsOfItems(selectionOf(state));

    renameThroughSheet(window, items, store, [window](const RenameRun& run, const std::shared_ptr<Store>& target) {
        target->fire(movedTo(run.renamed));
        if (!run.succeeded())
            tellRenameFailed(window, run.problems);
    });
}

void ClearCreatorCommand::run(const StoreState& state, const std::shared_ptr<Store>& store) const
{
    inBackground([selection = selectionOf(state), store, window = windowOf(state)] {
        clearCodes(selection, Code::creator, store, window);
    });
}

void ClearTypeCommand::run(const StoreState& state, const std::shared_ptr<Store>& store) const
{
    inBackground([selection = selectionOf(state), store, window = windowOf(state)] {
        clearCodes(selection, Code::type, store, window);
    });
}

} // namespace quorvel
