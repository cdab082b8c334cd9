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
#include "platform/ui/SheetDialog.h"
#include "store/Store.h"
#include "utilities/BatchRename.h"
#include "utilities/FileSystem.h"
#include "utilities/FolderListing.h"
#include "utilities/MutableAttributes.h"
#include "utilities/ui/Dialogs.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <atomic>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace quorvel {

namespace {

using fileCommands::Failure;

std::string text(const PathPtr& path)
{
    return path->description().toStdString();
}

// The QPointer turns null once the window is deleted, so a background task can carry it along and
// leave it to the main thread to see whether the window is still there.
QPointer<QWidget> windowOf(const StoreState& state)
{
    return QPointer<QWidget>(stateAs<ListWindowState>(state).window());
}

std::vector<PathPtr> selectionOf(const StoreState& state)
{
    return stateAs<ListWindowState>(state).selectedItems();
}

// Cuts at the last slash: "/a/b" gives "/a". A slash at index 0, as in "/a", and no slash at all
// both give "/", so the result is never empty.
QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

/// One alert for every failure of one command: the headline names the item when there is one.
Alerts::Alert localizedFailureAlert(const char* one, const char* several, const std::vector<Failure>& failures)
{
    return fileCommands::failureAlert(
        localized(QString::fromUtf8(one)), localized(QString::fromUtf8(several)), failures);
}

/// Shows the alert over the window on the main thread; free-standing once the window has gone, so
/// that the failure still reaches the person.
void tell(const QPointer<QWidget>& window, Alerts::Alert alert)
{
    onMainThread([window, alert = std::move(alert)] { Alerts::show(window.data(), alert); });
}

// Moves stay in the item's folder (temporary names too), so the folder says which file system
// moves it.
std::function<Status(const QByteArray&, const QByteArray&)> movingWith(
    QHash<QByteArray, std::shared_ptr<const FileSystem>> fileSystems)
{
    return [fileSystems = std::move(fileSystems)](const QByteArray& from, const QByteArray& to) -> Status {
        // The key must come from folderOf, as it does where changeCase fills the table; a folder
        // that is not in the table fails with invalid_argument.
        const auto fileSystem = fileSystems.value(folderOf(from));
        if (!fileSystem)
            return std::make_error_code(std::errc::invalid_argument);
        return fileSystem->move(
            *Path::make(fileSystem, FileUrl::fromPath(from)), *Path::make(fileSystem, FileUrl::fromPath(to)));
    };
}

// ---- An item's "._name" ------------------------------------------------------------------------

// An item's "._name" moves with the item (FolderListing::withoutAppleDoubleCompanions leaves it
// out of what is renamed): renamed as well, it would be cut off from it, and its own rename would
// fail, the file being gone.

bool existsNoFollow(const QByteArray& path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

// The rows of "._name" files follow the items that took them along.
void addCompanionMoves(PathMap& moves)
{
    // A "._name" still there was left behind, unless another item's took its place (a swap).
    std::unordered_set<QByteArray> arrived;
    for (const auto& [from, to] : moves) {
        if (to)
            if (const auto after = AppleDoubleFile::besidePath(to->url().path()))
                arrived.insert(*after);
    }
    std::vector<std::pair<PathPtr, PathPtr>> companions;
    for (const auto& [from, to] : moves) {
        if (!from || !to)
            continue;
        const auto before = AppleDoubleFile::besidePath(from->url().path());
        const auto after = AppleDoubleFile::besidePath(to->url().path());
        if (!before || !after || !FileManager::appleDoublePath(to->url().path())
            || (existsNoFollow(*before) && !arrived.contains(*before)))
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
    // One component, extension included, and different from the present name, so an entry here
    // stands for a real move.
    QByteArray newName;
};

void changeCase(const std::vector<PathPtr>& selection, CaseFormat format, const std::shared_ptr<Store>& store,
    const QPointer<QWidget>& window)
{
    std::vector<CaseChange> changes;
    std::vector<Failure> failures;
    std::unordered_set<PathPtr, PathPtrHash, PathPtrEqual> seen;
    for (const PathPtr& item : FolderListing::withoutAppleDoubleCompanions(selection)) {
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
            localizedFailureAlert(QT_TR_NOOP("The name of \"%1\" could not be changed."),
                QT_TR_NOOP("The names of %1 items could not be changed."), failures));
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

// ---- Trash -------------------------------------------------------------------------------------

std::string_view view(const QByteArray& bytes)
{
    return { bytes.constData(), std::size_t(bytes.size()) };
}

// The path's bytes with "." and ".." resolved; most paths already are, and are not made again.
QByteArray standardPath(const PathPtr& path)
{
    if (!path)
        return {};
    const QByteArray& bytes = path->url().path();
    bool standard = bytes.startsWith('/');
    for (qsizetype from = 1; standard && from < bytes.size();) {
        qsizetype to = bytes.indexOf('/', from);
        if (to < 0)
            to = bytes.size();
        const QByteArrayView part(bytes.constData() + from, to - from);
        standard = !part.isEmpty() && part != "." && part != "..";
        from = to + 1;
    }
    return standard ? bytes : path->url().standardized().path();
}

std::vector<QByteArray> standardPaths(const std::vector<PathPtr>& paths)
{
    std::vector<QByteArray> standard;
    standard.reserve(paths.size());
    for (const PathPtr& p : paths)
        standard.push_back(standardPath(p));
    return standard;
}

// Standardised paths, asked whether a path lies inside one of them: one lookup for each of the
// path's folders, so that a question costs the path's depth, whatever the number of paths.
class StandardPathSet {
public:
    void insert(const QByteArray& path)
    {
        if (path.isEmpty())
            return;
        m_bytes.push_back(path); // keeps the bytes the view points into
        m_views.insert(view(path));
    }
    bool contains(std::string_view path) const { return m_views.contains(path); }
    /// One of the paths is a folder that holds `path`, at any depth.
    bool holds(std::string_view path) const
    {
        if (path.size() <= 1)
            return false; // the root is inside nothing
        for (std::size_t slash = path.rfind('/'); slash != std::string_view::npos; slash = path.rfind('/', slash - 1)) {
            if (m_views.contains(slash == 0 ? std::string_view("/") : path.substr(0, slash)))
                return true;
            if (slash == 0)
                break;
        }
        return false;
    }

private:
    std::vector<QByteArray> m_bytes;
    std::unordered_set<std::string_view> m_views;
};

// The indices of the standardised paths that lie inside no other of them, first occurrences only.
std::vector<std::size_t> outermost(const std::vector<QByteArray>& standard)
{
    StandardPathSet all;
    for (const QByteArray& p : standard)
        all.insert(p);
    std::vector<std::size_t> kept;
    std::unordered_set<std::string_view> seen;
    for (std::size_t i = 0; i < standard.size(); ++i) {
        if (standard[i].isEmpty() || !seen.insert(view(standard[i])).second || all.holds(view(standard[i])))
            continue;
        kept.push_back(i);
    }
    return kept;
}

// The items in the order the Trash takes them, each followed by its "._name" when that is asked
// for too: the Trash carries an item's "._name" along within one call, and a Stop falls between
// calls, never between an item and its "._name".
std::vector<std::vector<std::size_t>> trashCalls(const std::vector<QByteArray>& standard)
{
    std::unordered_map<std::string_view, std::size_t> at;
    for (std::size_t i = 0; i < standard.size(); ++i)
        at.emplace(view(standard[i]), i);
    constexpr std::size_t none = std::size_t(-1);
    std::vector<std::size_t> companion(standard.size(), none);
    std::vector<char> carried(standard.size(), 0);
    for (std::size_t i = 0; i < standard.size(); ++i) {
        const auto beside = AppleDoubleFile::besidePath(standard[i]);
        if (!beside)
            continue;
        if (const auto found = at.find(view(*beside)); found != at.end() && found->second != i) {
            companion[i] = found->second;
            carried[found->second] = 1;
        }
    }
    std::vector<std::vector<std::size_t>> calls;
    calls.reserve(standard.size());
    for (std::size_t i = 0; i < standard.size(); ++i) {
        if (carried[i])
            continue;
        std::vector<std::size_t>& call = calls.emplace_back(1, i);
        if (companion[i] != none)
            call.push_back(companion[i]);
    }
    return calls;
}

// One Trash command's count and Stop, shared by its worker and its sheet.
struct TrashRun {
    std::atomic<std::size_t> total { 0 };
    std::atomic<std::size_t> done { 0 };
    std::atomic<bool> stopped { false };
    std::atomic<bool> finished { false };
    QPointer<SheetDialog> sheet; // main thread only
};

// Shown only when the Trash takes a while: a sheet for a single item would flash.
constexpr int trashSheetDelayMs = 500;

QString countText(const TrashRun& run)
{
    return localized(QStringLiteral("%1 of %2")).arg(QLocale().toString(qulonglong(run.done.load())),
        QLocale().toString(qulonglong(run.total)));
}

void beginTrashSheet(const QPointer<QWidget>& window, const std::shared_ptr<TrashRun>& run)
{
    auto* sheet = new SheetDialog(window.data());
    sheet->setWindowTitle(localized(QStringLiteral("Moving to the Trash")));
    auto* layout = new QVBoxLayout(sheet);
    auto* headline = new QLabel(localized(QStringLiteral("Moving the items to the Trash…")), sheet);
    auto* bar = new QProgressBar(sheet);
    bar->setTextVisible(false);
    auto* count = new QLabel(sheet);
    count->setObjectName(QStringLiteral("trashCount"));
    layout->addWidget(headline);
    layout->addWidget(bar);
    layout->addWidget(count);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* stop = new QPushButton(localized(QStringLiteral("Stop")), sheet);
    buttons->addWidget(stop);
    layout->addLayout(buttons);
    // Stop, Escape and closing the sheet or the window stop before the next item; what went
    // already stays in the Trash.
    sheet->rejecting = [run, stop, count] {
        run->stopped = true;
        stop->setEnabled(false);
        count->setText(localized(QStringLiteral("Stopping…")));
    };
    QObject::connect(stop, &QPushButton::clicked, sheet, [sheet] { sheet->reject(); });
    auto* ticker = new QTimer(sheet);
    ticker->setInterval(100);
    auto tick = [run, bar, count] {
        bar->setRange(0, int(std::min<std::size_t>(run->total, INT_MAX)));
        bar->setValue(int(std::min<std::size_t>(run->done, INT_MAX)));
        if (!run->stopped)
            count->setText(countText(*run));
    };
    tick();
    QObject::connect(ticker, &QTimer::timeout, sheet, tick);
    ticker->start();
    sheet->resize(360, sheet->sizeHint().height());
    run->sheet = sheet;
    sheet->open();
}

void endTrashSheet(TrashRun& run)
{
    if (SheetDialog* sheet = run.sheet.data()) {
        sheet->rejecting = nullptr;
        sheet->done(0);
    }
    run.sheet = nullptr;
}

void trashSelection(const std::vector<PathPtr>& selection, const std::shared_ptr<Store>& store,
    const QPointer<QWidget>& window, const std::shared_ptr<TrashRun>& run)
{
    const std::vector<QByteArray> standard = standardPaths(selection);
    // An item inside a selected folder goes to the Trash with the folder, never on its own.
    const std::vector<std::size_t> request = outermost(standard);
    std::vector<QByteArray> requested;
    requested.reserve(request.size());
    for (const std::size_t i : request)
        requested.push_back(standard[i]);
    const auto calls = trashCalls(requested);
    run->total = request.size();

    const listCommands::Trasher trash = listCommands::trasher();
    std::vector<char> went(request.size(), 0);
    std::vector<Trash::Failure> problems;
    std::vector<QByteArray> raw;
    for (const auto& call : calls) {
        if (run->stopped)
            break;
        raw.clear();
        for (const std::size_t k : call)
            raw.push_back(selection[request[k]]->url().path());
        Trash::Outcome outcome = trash(raw);
        for (const QByteArray& path : outcome.trashed) {
            for (std::size_t c = 0; c < call.size(); ++c)
                if (raw[c] == path)
                    went[call[c]] = 1;
        }
        std::move(outcome.failures.begin(), outcome.failures.end(), std::back_inserter(problems));
        run->done += call.size();
    }

    // The rows of the items that went, and of those that went along inside a trashed folder.
    StandardPathSet goneFolders;
    std::vector<PathPtr> gone;
    for (std::size_t k = 0; k < request.size(); ++k) {
        if (went[k]) {
            gone.push_back(selection[request[k]]);
            goneFolders.insert(requested[k]);
        }
    }
    std::vector<PathPtr> removed;
    removed.reserve(gone.size());
    for (std::size_t i = 0; i < selection.size(); ++i) {
        if (!standard[i].isEmpty() && (goneFolders.contains(view(standard[i])) || goneFolders.holds(view(standard[i]))))
            removed.push_back(selection[i]);
    }
    // Rows nobody selected go too when what they name went: inside a trashed folder, or the
    // "._name" the Trash took along with its item.
    if (!gone.empty()) {
        const auto held = store->state();
        for (const ListRow& row : stateAs<ListWindowState>(*held).rows()) {
            const PathPtr& path = row.item->source();
            const QByteArray s = standardPath(path);
            if (s.isEmpty())
                continue;
            const qsizetype slash = s.lastIndexOf('/');
            const bool companionGone = s.mid(slash + 1, 2) == "._" && s.size() - slash - 1 > 2
                && goneFolders.contains(view(s.left(slash + 1) + s.mid(slash + 3))) && !existsNoFollow(s);
            if (goneFolders.contains(view(s)) || goneFolders.holds(view(s)) || companionGone)
                removed.push_back(path);
        }
    }

    std::vector<Failure> failures;
    for (const auto& f : problems) {
        const PathPtr path = Path::fromLocalPath(f.path);
        APPLOG_ERROR("failed to recycle items. item={} error={}", text(path), f.reason.toStdString());
        failures.push_back({ path, f.reason });
    }
    if (!gone.empty())
        APPLOG_DEBUG("recycled items successfully. items={}", describe(gone).toStdString());
    store->fire(ItemsRemovedEvent { std::move(removed) });
    run->finished = true; // before the hop: a sheet not yet begun is never begun
    onMainThread([window, run, failures = std::move(failures)] {
        endTrashSheet(*run);
        if (!failures.empty())
            Alerts::show(window.data(), fileCommands::failureAlert(fileCommands::Operation::trash, failures));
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
            localizedFailureAlert(QT_TR_NOOP("The creator code of \"%1\" could not be cleared."),
                QT_TR_NOOP("The creator codes of %1 items could not be cleared."), failures));
    else
        tell(window,
            localizedFailureAlert(QT_TR_NOOP("The type code of \"%1\" could not be cleared."),
                QT_TR_NOOP("The type codes of %1 items could not be cleared."), failures));
}

} // namespace

namespace listCommands {

// Splits at the last dot, converts the front and puts the rest back byte for byte. In
// "archive.tar.gz" that dot is at 11, so upper case turns "archive.tar" into "ARCHIVE.TAR" and the
// result is "ARCHIVE.TAR.gz". A dot at 0, as in ".profile", starts no extension.
RenameResult caseChangedName(const QByteArray& name, CaseFormat format)
{
    const qsizetype dot = name.lastIndexOf('.');
    // "notes." keeps its final "." on the base name: there is no extension to put back.
    const bool hasExtension = dot > 0 && dot + 1 < name.size();
    const QByteArray base = hasExtension ? name.left(dot) : name;
    // Reached by ".." itself and also by a name such as "..txt", whose last dot at 1 leaves "." as
    // the base.
    if (base == "." || base == "..")
        return RenameResult::renamed(name); // no letters, and no name of its own to convert
    BasicRenamingStrategy::Fields fields;
    // The extension is already off; the strategy must not spare a second one, such as the ".tar"
    // left in "archive.tar".
    fields.preserveExtensions = false;
    fields.caseFormat = format;
    const RenameResult converted = BasicRenamingStrategy(fields).apply(base);
    if (!converted)
        return converted;
    return RenameResult::renamed(hasExtension ? *converted.name + name.mid(dot) : *converted.name);
}

std::vector<PathPtr> withoutDescendants(const std::vector<PathPtr>& paths)
{
    std::vector<PathPtr> kept;
    for (const std::size_t i : outermost(standardPaths(paths)))
        kept.push_back(paths[i]);
    return kept;
}

Trasher& trasher()
{
    static Trasher trash = [](const std::vector<QByteArray>& paths) { return Trash::moveToTrash(paths); };
    return trash;
}

} // namespace listCommands

void SelectItemsToAdd::run(const StoreState&, const std::shared_ptr<Store>& store) const
{
    Dialogs::chooseFiles(true, true, [weakStore = std::weak_ptr<Store>(store)](std::vector<PathPtr> paths) {
        logChosen(paths);
        if (const auto target = weakStore.lock())
            target->fire(ItemsAddedEvent::built(std::move(paths)));
    }, localized(QStringLiteral("Add to List")));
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
    }, localized(QStringLiteral("Add Contents")));
}

void RemoveSelectedItems::run(const StoreState& state, const std::shared_ptr<Store>& store) const
{
    std::vector<PathPtr> selection = selectionOf(state);
    if (!trash) {
        store->fire(ItemsRemovedEvent { std::move(selection) });
        return;
    }
    const QPointer<QWidget> window = windowOf(state);
    auto run = std::make_shared<TrashRun>();
    inBackground([selection = std::move(selection), store, window, run] {
        trashSelection(selection, store, window, run);
    });
    if (window) {
        onMainThread([window, run] {
            if (!window)
                return;
            QTimer::singleShot(trashSheetDelayMs, window.data(), [window, run] {
                if (!run->finished && !run->stopped)
                    beginTrashSheet(window, run);
            });
        });
    }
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
    const std::vector<PathPtr> items = FolderListing::withoutAppleDoubleCompanions(selectionOf(state));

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
