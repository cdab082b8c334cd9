// FileCommands: the global commands that act on files (open, reveal, properties, copy, move, trash), as
// GlobalCommands runs them once the paths are known. Each returns at once; panels and alerts are
// shown on the main thread, file work runs in the background, and every failure of an operation
// is told in one alert naming each item and why (as well as in the log).
// Copies and moves never replace anything: an existing destination fails that item.
#pragma once

#include "platform/ui/Alerts.h"
#include "utilities/Path.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quorvel {

class Store;

namespace fileCommands {

enum class Operation { open, reveal, copy, move, trash, properties };

struct Failure {
    PathPtr item;
    QString reason;
};

struct Pair {
    /// The source as it was given (ItemsMoved names it so).
    PathPtr given;
    /// The source with "." and ".." resolved, which the operation acts on.
    PathPtr source;
    /// The folder's path with the source's name appended, on the folder's file system.
    PathPtr destination;
};

/// What a copy or move of the sources into one folder does with each, in the sources' order.
/// URLs are compared once normalised; a source named twice is taken once.
struct Pairs {
    std::vector<Pair> pairs;
    /// Sources that already lie in the folder (their destination is themselves).
    std::vector<PathPtr> colliding;
    /// A folder into itself or below it, a second source of a name already going there, the root.
    std::vector<Failure> refused;
};

Pairs pairsInto(const std::vector<PathPtr>& sources, const PathPtr& folder);

/// The alert that tells every failure of one operation.
Alerts::Alert failureAlert(Operation operation, const std::vector<Failure>& failures);
/// One alert for every failure of one command, with headlines already localised: `one` names the
/// item ("%1"), `several` counts them ("%1"); the first items are listed, all are in the details.
Alerts::Alert failureAlert(const QString& one, const QString& several, const std::vector<Failure>& failures);
/// Asked before copying when some items already lie in the chosen folder.
Alerts::Alert collisionAlert();
/// Told when a move leaves nothing to do.
Alerts::Alert nothingToMoveAlert(const PathPtr& folder);

/// Copies each pair with the source's file system, logging and collecting each failure.
std::vector<Failure> doCopy(const std::vector<Pair>& pairs);

/// Each on the calling thread up to the point where it hops (see each).
void open(const std::vector<PathPtr>& paths, const std::optional<QString>& application);
void reveal(const std::vector<PathPtr>& paths);
/// The file manager's information window of each item, asked in the background.
void showProperties(const std::vector<PathPtr>& paths);
void copy(const std::vector<PathPtr>& paths);
void move(const std::vector<PathPtr>& paths, std::shared_ptr<Store> store);
void trash(const std::vector<PathPtr>& paths, std::shared_ptr<Store> store);

} // namespace fileCommands

} // namespace quorvel
