#include "list_window/FileDropDestination.h"

#include "dispatch/Dispatch.h"
#include "log/AppLog.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace quorvel {

namespace {

constexpr const char* uriListType = "text/uri-list";

// A sender that puts raw bytes (not UTF-8, spaces) in a line instead of escaping them still means
// those bytes: escape them, so that the text handed to the URL parser is ASCII and loses nothing.
QString escapedLine(const QByteArray& line)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(line.size());
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte < 0x7F) {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
    return QString::fromLatin1(out);
}

// What a refused line was, for the log: its scheme, or that it has none.
QString entryType(const QString& line)
{
    const qsizetype colon = line.indexOf(u':');
    const QString scheme = line.left(colon);
    if (colon <= 0 || scheme.contains(u'/'))
        return QStringLiteral("text without a scheme");
    if (scheme.compare(u"file", Qt::CaseInsensitive) == 0)
        return QStringLiteral("file URL naming no local path (another host, or a NUL byte)");
    return scheme + QStringLiteral(" URL");
}

template <class Event> void acceptIfFiles(Event* event)
{
    const auto action = FileDropDestination::acceptedAction(event->possibleActions());
    if (!action || !event->mimeData() || !event->mimeData()->hasFormat(uriListType)) {
        event->ignore();
        return;
    }
    event->setDropAction(*action);
    event->accept();
}

} // namespace

FileDropDestination::FileDropDestination(QWidget* parent)
    : QWidget(parent)
{
    APPLOG_DEBUG("registering for modern pasteboard types...");
    setAcceptDrops(true);
}

FileDropDestination::~FileDropDestination()
{
    m_alive->store(false);
}

std::vector<FileUrl> FileDropDestination::parseUriList(const QByteArray& list)
{
    std::vector<FileUrl> files;
    for (QByteArray line : list.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QString text = escapedLine(line);
        if (auto url = FileUrl::fromUrlText(text))
            files.push_back(std::move(*url));
        else
            APPLOG_WARNING("unsupported entry type. type={}", entryType(text).toStdString());
    }
    return files;
}

std::optional<Qt::DropAction> FileDropDestination::acceptedAction(Qt::DropActions offered)
{
    if (offered & Qt::CopyAction)
        return Qt::CopyAction;
    if (offered & Qt::LinkAction)
        return Qt::LinkAction;
    return std::nullopt;
}

void FileDropDestination::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && event->mimeData()->hasFormat(uriListType))
        APPLOG_DEBUG("dragging entered view.");
    acceptIfFiles(event);
}

void FileDropDestination::dragMoveEvent(QDragMoveEvent* event)
{
    acceptIfFiles(event);
}

void FileDropDestination::dropEvent(QDropEvent* event)
{
    APPLOG_DEBUG("drag operation triggered.");
    const auto action = acceptedAction(event->possibleActions());
    if (!action) {
        APPLOG_DEBUG("drop refused: the source offers neither a copy nor a link");
        event->ignore();
        return;
    }
    const QMimeData* data = event->mimeData();
    std::vector<FileUrl> files = data ? parseUriList(data->data(uriListType)) : std::vector<FileUrl>{};
    if (files.empty()) {
        APPLOG_DEBUG("no files dropped");
        event->ignore();
        return;
    }
    event->setDropAction(*action);
    event->accept();
    // The widget must not be touched off this thread: the task holds the delegate weakly and the
    // widget's token, never the widget.
    inBackground([delegate = m_delegate, alive = m_alive, files = std::move(files)]() mutable {
        if (!alive->load())
            return;
        if (const auto target = delegate.lock())
            target->dropped(std::move(files));
    });
}

} // namespace quorvel
