// The two user defaults and what they do: "dropAction" for files handed to the application and
// "startupAction" for a launch without files. Read with QSettings; main thread.
#pragma once

#include "utilities/Path.h"

#include <QString>

#include <optional>
#include <vector>

namespace quorvel {

enum class DropAction { info, list, rename };
enum class StartupAction { none, newList, find };

namespace PreferenceKeys {
inline constexpr const char* dropAction = "dropAction";
inline constexpr const char* startupAction = "startupAction";
} // namespace PreferenceKeys

/// "info", "list" or "rename"; anything else, or nothing, is info.
DropAction dropActionFrom(const QString& text);
/// "none", "newList" or "find"; anything else, or nothing, is none.
StartupAction startupActionFrom(const QString& text);
QString nameOf(DropAction action);
QString nameOf(StartupAction action);

/// Writes the actions that are given (a missing one leaves its key alone) and syncs at once. On
/// failure (a read-only or full config folder) logs it and returns what to tell the person.
std::optional<QString> savePreferences(std::optional<StartupAction> startup, std::optional<DropAction> drop);

DropAction currentDropAction();
StartupAction currentStartupAction();

void execute(DropAction action, const std::vector<PathPtr>& withPaths);
void execute(StartupAction action);

} // namespace quorvel
