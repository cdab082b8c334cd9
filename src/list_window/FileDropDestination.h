// FileDropDestination: the part of a List Window that takes files dragged onto it and hands their
// URLs to its delegate (the window's controller) on a background thread. It knows nothing of paths
// or of the list. Main thread only, except the delegate's call.
#pragma once

#include "platform/FileUrl.h"

#include <QByteArray>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace quorvel {

class FileDropDelegate {
public:
    virtual ~FileDropDelegate() = default;
    /// The dropped files, in the drop's order. Called on a background thread.
    virtual void dropped(std::vector<FileUrl> files) = 0;
};

class FileDropDestination : public QWidget {
public:
    explicit FileDropDestination(QWidget* parent = nullptr);
    ~FileDropDestination() override;

    /// Held weakly: a delegate that is gone by the time a drop is handed on is not called.
    void setDelegate(std::weak_ptr<FileDropDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::weak_ptr<FileDropDelegate>& delegate() const { return m_delegate; }

    /// The file URLs of a "text/uri-list" (RFC 2483), in order, read from the raw bytes so that
    /// names which are not UTF-8 keep their bytes. Comments and blank lines are skipped; a line that
    /// is not a file URL on this machine is skipped with a warning.
    static std::vector<FileUrl> parseUriList(const QByteArray& list);

    /// What a drag offering `offered` is taken as: a copy, else a link; never a move, which would
    /// have the source delete what it dragged. None: the drag is refused.
    static std::optional<Qt::DropAction> acceptedAction(Qt::DropActions offered);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::weak_ptr<FileDropDelegate> m_delegate;
    // Cleared when the widget goes, so that a drop still on its way is dropped with it.
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
};

} // namespace quorvel
