/*
 * Carries out opening, revealing, copying, moving and trashing for a list of paths, and tells the
 * user which items failed and why. Copy and move first ask for a folder; pairsInto() then compares
 * URLs to sort the items into pairs to process, refusals and items already in place. A failing
 * item does not stop the rest: failures are gathered per item and end in one alert through tell().
 * Moved and trashed items are also fired on the caller's store, ahead of that alert. Alerts are
 * posted to the main thread, whichever thread did the work.
 */
#include "app/FileCommands.h"

#include "app/ApplicationEvents.h"
#include "dispatch/Dispatch.h"
#include "log/AppLog.h"
#include "platform/DesktopFileManager.h"
#include "platform/StringTables.h"
#include "platform/Trash.h"
#include "platform/ui/DesktopOpener.h"
#include "store/Store.h"
#include "utilities/FileSystem.h"
#include "utilities/FileSystems.h"
#include "utilities/ui/Dialogs.h"

#include <QSet>

#include <unordered_set>

namespace quorvel::fileCommands {

namespace {

// The alert lists this many items itself; all of them are in its details.
constexpr int kListedInAlert = 10;

std::string urlText(const PathPtr& path)
{
    return path->url().toString().toStdString();
}

// Compares path bytes, and counts a folder as lying within itself.
bool liesWithin(const FileUrl& inner, const FileUrl& outer)
{
    if (inner == outer)
        return true;
    // The closing slash makes the match stop at a whole name: "/a/bc" starts with "/a/b" but not
    // with "/a/b/". The root already ends in a slash, and adding another would give "//", which no
    // ordinary path starts with.
    const QByteArray prefix = outer.isRoot() ? QByteArray("/") : outer.path() + '/';
    return inner.path().startsWith(prefix);
}

/// Shows the failure alert on the main thread, when there is anything to tell.
void tell(Operation operation, std::vector<Failure> failures)
{
    if (failures.empty())
        return;
    // The failures move into the closure because it may run after this function has returned.
    onMainThread(
        [operation, failures = std::move(failures)] { Alerts::show(nullptr, failureAlert(operation, failures)); });
}

QString intoItselfText()
{
    return localized(QStringLiteral("A folder cannot go into itself or a folder inside it."));
}

// A folder found to go into itself only by identity (a bind mount, another spelling) is told as
// the one whose path shows it.
QString reasonText(const std::error_code& error)
{
    return error == fileErrors::intoItself() ? intoItselfText() : QString::fromStdString(error.message());
}

// Each item a copy or move left out is a failure of its own, named with its reason.
void tellLeftOut(const std::vector<FileSystem::LeftOut>& leftOut, const QString& what, std::vector<Failure>& failures)
{
    for (const auto& item : leftOut) {
        APPLOG_ERROR("left out of a copy. item={} error={}", urlText(item.item), item.reason.message());
        failures.push_back({ item.item, what.arg(QString::fromStdString(item.reason.message())) });
    }
}

// Writes to the log only; the same refusals reach the user through the alert built from them
// later.
void logRefusals(const char* verb, const std::vector<Failure>& refused)
{
    for (const auto& r : refused)
        APPLOG_ERROR("refused to {} file. source={} reason={}", verb, urlText(r.item), r.reason.toStdString());
}

// Takes the refusals by value and appends the copy failures, so one alert covers both, refusals
// first.
void copyAndTell(const std::vector<Pair>& pairs, std::vector<Failure> refused)
{
    auto failures = doCopy(pairs);
    refused.insert(refused.end(), failures.begin(), failures.end());
    tell(Operation::copy, std::move(refused));
}

// Items already in the folder are passed over without a question, unlike in copy(), since moving
// them would change nothing.
void moveInto(const std::vector<PathPtr>& paths, const PathPtr& folder, const std::shared_ptr<Store>& store)
{
    const Pairs pairs = pairsInto(paths, folder);
    logRefusals("move", pairs.refused);
    // With no pairs left there are two cases. If nothing was refused, for example because all
    // items are already in the folder, a plain notice says so; otherwise the refusals are told as
    // failures.
    if (pairs.pairs.empty()) {
        if (pairs.refused.empty())
            onMainThread([alert = nothingToMoveAlert(folder)] { Alerts::show(nullptr, alert); });
        else
            tell(Operation::move, pairs.refused);
        return;
    }
    ItemsMoved moved;
    std::vector<Failure> failures = pairs.refused;
    const auto& fileSystem = FileSystems::default_();
    for (const Pair& pair : pairs.pairs) {
        std::vector<FileSystem::LeftOut> leftOut;
        const Status done = fileSystem->moveLeavingOut(*pair.source, *pair.destination, leftOut);
        if (done) {
            // Keyed by the path as the caller gave it, not the normalized source, so receivers of
            // the event can match it with the path they hold.
            moved.items.emplace(pair.given, pair.destination);
            continue;
        }
        APPLOG_ERROR("failed to move file. source={} destination={} error={}", urlText(pair.source),
            urlText(pair.destination), done.error().message());
        failures.push_back({ pair.given, reasonText(done.error()) });
        // Follows the item's own failure, so the alert names the item first and then the parts
        // that stayed behind.
        tellLeftOut(leftOut, localized(QStringLiteral("it stays where it was: %1")), failures);
    }
    // Fired even if other items failed, but not when nothing moved.
    if (!moved.items.empty())
        store->fire(std::move(moved));
    tell(Operation::move, std::move(failures));
}

} // namespace

// Sorts each source into exactly one list, or drops it as a duplicate. The order of the sources
// matters, because the first one to claim a name in the folder keeps it.
Pairs pairsInto(const std::vector<PathPtr>& sources, const PathPtr& folder)
{
    Pairs result;
    const PathPtr into = folder->normalize();
    std::unordered_set<FileUrl> seenSources;
    std::unordered_set<FileUrl> takenNames;
    for (const PathPtr& given : sources) {
        const PathPtr source = given->normalize();
        // Two spellings that normalize to the same URL count once, and the first spelling is the
        // one kept as given.
        if (!seenSources.insert(source->url()).second)
            continue;
        // Each absolute path lies within the root, so the into-itself test further down would
        // match too; testing here gives the root a reason of its own.
        if (source->url().isRoot()) {
            result.refused.push_back({ given, localized(QStringLiteral("The root folder cannot go into a folder.")) });
            continue;
        }
        PathPtr destination = into->appending(source->name());
        if (destination->url() == source->url()) {
            result.colliding.push_back(given);
            // The item in place reserves its name. With "/d/x" and then "/a/x" going into "/d",
            // the first is colliding and the second is refused, so it cannot replace the first.
            takenNames.insert(destination->url());
            continue;
        }
        // Moving "/a/b" into "/a/b/c" is caught here, as is moving "/a/b" into itself. This sees
        // only what the paths show; the file system reports other cases as
        // fileErrors::intoItself().
        if (liesWithin(into->url(), source->url())) {
            result.refused.push_back(
                { given, intoItselfText() });
            continue;
        }
        // Comes after the other refusals, so a refused item does not reserve a name. Of "/a/x" and
        // "/b/x" going into "/d", the first gets "/d/x" and the second is refused.
        if (!takenNames.insert(destination->url()).second) {
            result.refused.push_back(
                { given, localized(QStringLiteral("Another item of the same name already goes into that folder.")) });
            continue;
        }
        result.pairs.push_back({ given, source, std::move(destination) });
    }
    return result;
}

Alerts::Alert failureAlert(Operation operation, const std::vector<Failure>& failures)
{
    // Both tables are indexed by the numeric value of Operation, so their rows must keep the order
    // of that enum. QT_TR_NOOP only marks the texts for extraction; localized() looks them up when
    // the alert is built.
    static const char* const one[] = {
        QT_TR_NOOP("The item \"%1\" could not be opened."),
        QT_TR_NOOP("The item \"%1\" could not be shown in the file manager."),
        QT_TR_NOOP("The item \"%1\" could not be copied."),
        QT_TR_NOOP("The item \"%1\" could not be moved."),
        QT_TR_NOOP("The item \"%1\" could not be moved to the Trash."),
    };
    static const char* const several[] = {
        QT_TR_NOOP("%1 items could not be opened."),
        QT_TR_NOOP("%1 items could not be shown in the file manager."),
        QT_TR_NOOP("%1 items could not be copied."),
        QT_TR_NOOP("%1 items could not be moved."),
        QT_TR_NOOP("%1 items could not be moved to the Trash."),
    };
    const auto index = static_cast<int>(operation);
    return failureAlert(
        localized(QString::fromLatin1(one[index])), localized(QString::fromLatin1(several[index])), failures);
}

Alerts::Alert failureAlert(const QString& one, const QString& several, const std::vector<Failure>& failures)
{
    Alerts::Alert alert;
    alert.style = Alerts::Style::warning;
    // The placeholder in the singular text takes the item's name, the one in the plural text takes
    // the count. An empty list would read as zero items, which is why tell() returns early.
    alert.content.message = failures.size() == 1 ? QString(one).arg(failures.front().item->displayName())
                                                 : QString(several).arg(failures.size());
    QStringList listed;
    QStringList details;
    for (const auto& f : failures) {
        if (listed.size() < kListedInAlert)
            listed << QStringLiteral("\"%1\": %2").arg(f.item->displayName(), f.reason);
        details << QStringLiteral("%1: %2").arg(f.item->description(), f.reason);
    }
    // With 13 failures, ten are listed and the extra line counts 3 more, while the details hold
    // all 13. With exactly ten there is no extra line.
    if (failures.size() > std::size_t(kListedInAlert))
        listed << localizedCount(
            QStringLiteral("and %Ln more (see the details)"), qint64(failures.size()) - kListedInAlert);
    alert.content.informative = listed.join(QLatin1Char('\n'));
    alert.details = details.join(QLatin1Char('\n'));
    return alert;
}

Alerts::Alert collisionAlert()
{
    Alerts::Alert alert;
    alert.style = Alerts::Style::warning;
    alert.content.message = localized(QStringLiteral("At least one of the items copied would be copying over itself."));
    alert.content.informative = localized(
        QStringLiteral("You can skip those items and continue copying the rest, or cancel copying all items."));
    // The order is part of the contract with copy(), which takes button 0 as the wish to continue.
    alert.buttons = { localized(QStringLiteral("Continue Copying")), localized(QStringLiteral("Cancel")) };
    return alert;
}

Alerts::Alert nothingToMoveAlert(const PathPtr& folder)
{
    Alerts::Alert alert;
    alert.style = Alerts::Style::informational;
    alert.content.message
        = localized(QStringLiteral("No items needed to be moved to \"%1\".")).arg(folder->normalize()->displayName());
    return alert;
}

// Works through all pairs whatever fails. One pair can add several failures: one for each part
// left out, and one for the item itself.
std::vector<Failure> doCopy(const std::vector<Pair>& pairs)
{
    std::vector<Failure> failures;
    for (const Pair& pair : pairs) {
        std::vector<FileSystem::LeftOut> leftOut;
        const auto error = pair.source->fileSystem()->copyLeavingOut(*pair.source, *pair.destination, leftOut);
        // Reported before the error is looked at, because a copy that returns no error may still
        // have left parts out.
        tellLeftOut(leftOut, localized(QStringLiteral("it was left out of the copy: %1")), failures);
        // An empty result means success here, the reverse of the Status that moveLeavingOut()
        // returns, which is true on success.
        if (!error)
            continue;
        APPLOG_ERROR("failed to copy file. source={} destination={} error={}", urlText(pair.source),
            urlText(pair.destination), error->message());
        failures.push_back({ pair.given, reasonText(*error) });
    }
    return failures;
}

void open(const std::vector<PathPtr>& paths, const std::optional<QString>& application)
{
    // The paths and the application are captured by value, since the caller's references may be
    // gone when this runs.
    onMainThread([paths, application] {
        std::vector<Failure> failures;
        for (const auto& path : paths) {
            const auto error
                = application ? DesktopOpener::open(path->url(), *application) : DesktopOpener::open(path->url());
            if (!error)
                continue;
            APPLOG_ERROR("failed to open file. path={} error={}", urlText(path), error->toStdString());
            failures.push_back({ path, *error });
        }
        tell(Operation::open, std::move(failures));
    });
}

void reveal(const std::vector<PathPtr>& paths)
{
    if (paths.empty())
        return;
    // The file manager may take its time to answer (or never be there): never on the GUI thread.
    inBackground([paths] {
        QStringList uris;
        for (const auto& path : paths)
            uris << path->url().toString();
        // One request covers all the items; if it reports an error, all of them go through the
        // fallback below.
        const auto error = DesktopFileManager::showItems(uris);
        if (!error)
            return;
        APPLOG_WARNING("no file manager to show items, opening their folders. error={}", error->toStdString());
        onMainThread([paths] {
            std::vector<Failure> failures;
            QSet<QByteArray> opened;
            for (const auto& path : paths) {
                // The root has no parent, so it is opened itself.
                const PathPtr folder = path->parent() ? path->parent() : path;
                if (opened.contains(folder->url().path()))
                    continue;
                // Recorded before the attempt, so each folder is tried once: "/a/x", "/a/y" and
                // "/b/z" open "/a" and "/b". If "/a" fails, the alert names only "/a/x".
                opened.insert(folder->url().path());
                if (const auto failed = DesktopOpener::open(folder->url())) {
                    APPLOG_ERROR("failed to open folder. path={} error={}", urlText(folder), failed->toStdString());
                    failures.push_back({ path, *failed });
                }
            }
            tell(Operation::reveal, std::move(failures));
        });
    });
}

void copy(const std::vector<PathPtr>& paths)
{
    APPLOG_DEBUG("getting destination for copy operation. files={}", describe(paths).toStdString());
    Dialogs::chooseDirectory([paths](PathPtr folder) {
        Pairs pairs = pairsInto(paths, folder);
        logRefusals("copy", pairs.refused);
        // Without collisions the copy starts at once; otherwise nothing is copied until the user
        // has answered.
        if (pairs.colliding.empty()) {
            copyAndTell(pairs.pairs, std::move(pairs.refused));
            return;
        }
        onMainThread([pairs = std::move(pairs)] {
            Alerts::show(nullptr, collisionAlert(), [pairs](int button) {
                // Another button gives up the whole copy, including items that did not collide,
                // and the refusals are then found only in the log. The work goes to the background
                // because copying would hold up the thread that shows the alert.
                if (button == 0)
                    inBackground([pairs] { copyAndTell(pairs.pairs, pairs.refused); });
            });
        });
    }, localized(QStringLiteral("Copy To")));
}

void move(const std::vector<PathPtr>& paths, std::shared_ptr<Store> store)
{
    // The closure shares ownership of the store, which therefore still exists to receive the event
    // however long the user takes to choose a folder.
    Dialogs::chooseDirectory([paths, store = std::move(store)](PathPtr folder) { moveInto(paths, folder, store); },
        localized(QStringLiteral("Move To")));
}

void trash(const std::vector<PathPtr>& paths, std::shared_ptr<Store> store)
{
    APPLOG_INFO("recycling item. items={}", describe(paths).toStdString());
    inBackground([paths, store = std::move(store)] {
        // Paths travel as raw bytes, so file names that are not valid UTF-8 keep their exact
        // spelling.
        std::vector<QByteArray> raw;
        raw.reserve(paths.size());
        for (const auto& path : paths)
            raw.push_back(path->url().path());
        const Trash::Outcome outcome = Trash::moveToTrash(raw);

        ItemsTrashed trashed;
        for (const QByteArray& path : outcome.trashed)
            trashed.items.push_back(Path::fromUrl(FileUrl::fromPath(path)));
        // The event has room for a single error and carries the first; the alert gives each item
        // its own reason.
        if (!outcome.failures.empty())
            trashed.error = outcome.failures.front().error;
        std::vector<Failure> failures;
        for (const auto& f : outcome.failures) {
            const PathPtr path = Path::fromUrl(FileUrl::fromPath(f.path));
            APPLOG_ERROR("failed to move item to the trash. path={} error={}", urlText(path), f.reason.toStdString());
            failures.push_back({ path, f.reason });
        }
        // Fired even when nothing was trashed, unlike in moveInto(), so that receivers also learn
        // of the error.
        store->fire(std::move(trashed));
        tell(Operation::trash, std::move(failures));
    });
}

} // namespace quorvel::fileCommands
