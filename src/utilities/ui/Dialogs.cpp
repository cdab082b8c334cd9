/*
 * Opens a panel on the main thread and turns the chosen URLs into paths for the caller's callback.
 * The single-file call answers directly from the panel's handler, while the other two share a
 * helper that passes the URLs to a background thread. A cancelled or empty choice ends in the
 * handler, before any callback.
 */
#include "utilities/ui/Dialogs.h"

#include "dispatch/Dispatch.h"
#include "platform/ui/OpenPanel.h"

namespace quorvel {

namespace {

// The background half of chooseDirectory and chooseFiles: the URLs were captured on the GUI
// thread as the panel closed; only they cross over, never the panel.
void beginHandingOffToBackground(
    const OpenPanel::Options& options, std::function<void(const std::vector<FileUrl>&)> handOff)
{
    OpenPanel::begin(
        options, [handOff = std::move(handOff)](OpenPanel::Response response, const std::vector<FileUrl>& urls) {
            // Dropping an empty list here is what lets chooseDirectory take the front URL
            // unchecked.
            if (response != OpenPanel::Response::ok || urls.empty())
                return;
            // Both captures are copies: the URL list is only a reference to the handler's
            // argument, and the background job can outlast the handler.
            inBackground([handOff, urls] { handOff(urls); });
        });
}

} // namespace

void Dialogs::chooseFile(bool allowDirectories, PathCallback callback, const QString& title)
{
    // Panels are widgets: called elsewhere, hop rather than make one on the wrong thread.
    if (!isMainThread()) {
        // Calls the same function again, which then passes the thread test and opens the panel.
        // Everything is captured by value, as the caller may have returned by then.
        onMainThread([allowDirectories, callback = std::move(callback), title] {
            chooseFile(allowDirectories, callback, title);
        });
        return;
    }
    OpenPanel::Options options;
    options.title = title;
    options.canChooseFiles = true;
    options.canChooseDirectories = allowDirectories;
    options.allowsMultipleSelection = false;
    // The handler owns the callback, so it does not depend on this call's locals when the panel
    // closes.
    OpenPanel::begin(
        options, [callback = std::move(callback)](OpenPanel::Response response, const std::vector<FileUrl>& urls) {
            if (response != OpenPanel::Response::ok || urls.empty())
                return;
            callback(Path::fromUrl(urls.front()));
        });
}

void Dialogs::chooseDirectory(PathCallback callback, const QString& title)
{
    onMainThread([callback = std::move(callback), title] {
        OpenPanel::Options options;
        options.title = title;
        options.canChooseFiles = false;
        options.canChooseDirectories = true;
        options.allowsMultipleSelection = false;
        beginHandingOffToBackground(
            options, [callback](const std::vector<FileUrl>& urls) { callback(Path::fromUrl(urls.front())); });
    });
}

void Dialogs::chooseFiles(bool allowDirectories, bool allowFiles, PathsCallback callback, const QString& title)
{
    onMainThread([allowDirectories, allowFiles, callback = std::move(callback), title] {
        OpenPanel::Options options;
        options.title = title;
        options.canChooseFiles = allowFiles;
        options.canChooseDirectories = allowDirectories;
        options.allowsMultipleSelection = true;
        // The conversion to paths happens inside the hand-off, so a long selection is worked
        // through off the main thread.
        beginHandingOffToBackground(options, [callback](const std::vector<FileUrl>& urls) {
            std::vector<PathPtr> paths;
            paths.reserve(urls.size());
            for (const FileUrl& url : urls)
                paths.push_back(Path::fromUrl(url));
            callback(std::move(paths));
        });
    });
}

} // namespace quorvel
