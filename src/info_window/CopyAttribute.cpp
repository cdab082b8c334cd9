/*
 * Produces clipboard text for one attribute of the shown item, and hands another item's type and
 * creator codes to the store as edits. CopyAttribute::run() reads most attributes on the spot and
 * passes the text to putOnClipboard(). A size goes through copySize() instead, which may answer
 * much later, so each request is numbered and compared with the clipboard's change counts before
 * it lands. The three clone commands share cloneCodes(), which asks for a source item and leaves
 * the firing of the event to the caller's function. The counters and the code chooser are
 * function-local statics, shared by all windows.
 */
#include "info_window/CopyAttribute.h"

#include "dispatch/Dispatch.h"
#include "formatters/FileSizeFormatter.h"
#include "info_window/InfoWindowEvent.h"
#include "info_window/InfoWindowState.h"
#include "info_window/TotalSizeJobs.h"
#include "log/AppLog.h"
#include "platform/StringTables.h"
#include "platform/ui/Alerts.h"
#include "store/Store.h"
#include "utilities/AttributeViews.h"
#include "utilities/DateExtensions.h"
#include "utilities/FileSystem.h"
#include "utilities/Files.h"
#include "utilities/HfsResourceFork.h"
#include "utilities/ui/Dialogs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdint>

namespace quorvel {

namespace {

std::optional<QString> dateText(const std::optional<Date>& date)
{
    if (!date)
        return std::nullopt;
    return dates::string(*date, dates::DateStyle::medium, dates::DateStyle::medium);
}

// An item without Finder attributes and one without a resource fork end the same way, with no
// text. Both version attributes come here, so the short and the long version copy the same string.
std::optional<QString> versionText(const Path& of)
{
    const auto finder = of.fileSystem()->finderAttributes(of);
    const auto fork = finder ? finder->resourceFork() : nullptr;
    if (!fork)
        return std::nullopt;
    return fork->version();
}

// As the Finder pane shows them: the data fork's size and the resource fork's, or that there is none.
std::optional<QString> forkSizesText(const Path& of)
{
    if (of.fileSystem()->isDirectory(of))
        return std::nullopt;
    const auto finder = of.fileSystem()->finderAttributes(of);
    if (!finder)
        return std::nullopt;
    const FileSizeFormatter sizes;
    const QString data = sizes.string(finder->dataSize());
    // The raw bytes decide whether there is a fork at all; an attribute that exists but is empty
    // counts as none.
    const auto forkBytes = finder->extendedAttribute(QByteArrayLiteral("com.apple.ResourceFork"));
    if (!forkBytes || forkBytes->isEmpty())
        return localized(QStringLiteral("Data fork: %1; no resource fork")).arg(data);
    // Without a parsed size the raw byte count stands in for both numbers: a fork of 300 bytes
    // gives FileSize { 300, 300 }.
    const auto resource = finder->resourceSize().value_or(FileSize { forkBytes->size(), forkBytes->size() });
    // The two-argument arg() fills both places in one pass, so nothing inside the first text is
    // taken for a place marker.
    return localized(QStringLiteral("Data fork: %1; resource fork: %2")).arg(data, sizes.string(resource));
}

std::optional<QString> sizeText(const FileSize& size)
{
    FileSizeFormatter formatter;
    formatter.setActualBytesOnly(true);
    const QString text = formatter.string(size);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// How many times the clipboard's contents have changed, by this program or another, and how many of
// those changes were sizes landing. Main thread.
struct ClipboardChanges {
    std::uint64_t all = 0;
    std::uint64_t bySizes = 0;
};

ClipboardChanges& clipboardChanges()
{
    // Counting starts with the first call, so the totals mean nothing by themselves; only
    // differences between two readings are used. askedNow() makes that call before any size can be
    // waiting.
    static ClipboardChanges changes;
    static const QMetaObject::Connection counting
        = QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, qApp, [](QClipboard::Mode mode) {
              // Changes of the mouse selection are left out; otherwise merely marking text would
              // stop a late size from landing.
              if (mode == QClipboard::Clipboard)
                  ++changes.all;
          });
    (void)counting;
    return changes;
}

// One Copy of a size, numbered in the order asked, with the clipboard's changes as it was asked.
struct SizeCopy {
    std::uint64_t number;
    ClipboardChanges asked;
};

// Number of the newest size put on the clipboard. 0 means none yet, since askedNow() hands out
// numbers from 1.
std::uint64_t& lastSizeLanded()
{
    static std::uint64_t number = 0;
    return number;
}

SizeCopy askedNow()
{
    static std::uint64_t asked = 0;
    // The counters are copied here, not referred to, so later changes can be measured against
    // them.
    return { ++asked, clipboardChanges() };
}

// A late size never replaces what was copied meanwhile, other than a size asked before it, nor one
// asked after it.
bool mayLand(const SizeCopy& copy)
{
    // Lands only if every change since the request came from a size. Asked at all 5 and bySizes 2,
    // then a size lands with two signals: 7 and 4, and 2 equals 2. Some other copy then makes all
    // 8, and 3 differs from 2, so it is dropped. The number test covers order: once request 2 has
    // landed, request 1 no longer may.
    const ClipboardChanges& now = clipboardChanges();
    return now.all - copy.asked.all == now.bySizes - copy.asked.bySizes && copy.number > lastSizeLanded();
}

void land(const SizeCopy& copy, const QString& text)
{
    ClipboardChanges& changes = clipboardChanges();
    // Taking the difference around the call counts however many signals the write raises, with no
    // fixed number assumed. This needs the main thread: from elsewhere putOnClipboard() would only
    // queue the write and the difference would miss it.
    const std::uint64_t before = changes.all;
    putOnClipboard(text);
    changes.bySizes += changes.all - before;
    lastSizeLanded() = copy.number;
}

void copySize(const PathPtr& path, const QPointer<QWidget>& window)
{
    // Numbered before the lookup, so that a size already known also outranks older requests still
    // being counted.
    const SizeCopy copy = askedNow();
    if (const auto known = knownSizes().value(path)) {
        // No mayLand() here: this is the newest request and it is answered within the same call.
        if (const auto text = sizeText(*known))
            land(copy, *text);
        return;
    }
    // The ticket lives until its answer arrives; dropping it any earlier would stop the count.
    auto ticket = std::make_shared<TotalSizeJobs::Ticket>();
    *ticket = TotalSizeJobs::shared().request(path, [path, ticket, window, copy](FileSize size) {
        // Stored even if the text is not wanted any more, so the next copy of this item needs no
        // count.
        knownSizes().setValue(path, size);
        // Nor does it land after its window closed.
        const bool stillWanted = window && window->isVisible() && mayLand(copy);
        if (const auto text = sizeText(size); text && stillWanted)
            land(copy, *text);
        // Resets the ticket inside the shared box, not the shared pointer. The callback holds that
        // box, so without this the ticket would last as long as the callback does.
        ticket->reset();
    });
}

using CodeReader = std::optional<QString> (AppleAttributeView::*)() const;

// Asks for the item to clone from; `fire` gets its Finder view, or the clone is dropped with a
// warning when the view cannot be read.
void cloneCodes(const std::shared_ptr<Store>& store, std::function<void(Store&, const AppleAttributeView&)> fire)
{
    // The store is held weakly while the user chooses, so an open panel does not keep a closed
    // window's store alive.
    Dialogs::PathCallback chosen = [weak = std::weak_ptr<Store>(store), fire = std::move(fire)](PathPtr source) {
        const auto store = weak.lock();
        if (!store || !source)
            return;
        const auto finder = source->fileSystem()->finderAttributes(*source);
        if (!finder) {
            APPLOG_WARNING("codes to copy could not be read; nothing copied. path={}",
                source->description().toStdString());
            const auto held = store->state(); // kept while read: another thread may reduce meanwhile
            const auto& s = stateAs<InfoWindowState>(*held);
            if (s.window)
                Alerts::beginSheet(s.window,
                    { localized(QStringLiteral("The codes of “%1” could not be read.")).arg(source->displayName()),
                        localized(QStringLiteral("The shown item's codes are left as they are.")) });
            return;
        }
        fire(*store, *finder);
    };
    if (const ChooseCodeSource& choose = chooseCodeSource())
        choose(std::move(chosen));
    else
        Dialogs::chooseFile(true, std::move(chosen), localized(QStringLiteral("Copy Codes From")));
}

// A missing code becomes an edit with an absent value, which clears the code, and not the lack of
// an edit. A source with type "TEXT" and no creator thus sets the one and clears the other.
FieldValue codeValue(const std::optional<QString>& code)
{
    return code ? FieldValue { FieldContent { *code } } : FieldValue {};
}

} // namespace

ChooseCodeSource& chooseCodeSource()
{
    // Returned by reference: assigning to it replaces the chooser for all three clone commands
    // from their next run on.
    static ChooseCodeSource choose;
    return choose;
}

std::optional<CopyableAttribute> copyableAttribute(int tag)
{
    // The upper bound is the last enumerator, and the values run without gaps, so the cast below
    // names a real case. A case added after hfsParent is refused until this bound moves with it.
    if (tag < 0 || tag > static_cast<int>(CopyableAttribute::hfsParent))
        return std::nullopt;
    return static_cast<CopyableAttribute>(tag);
}

void putOnClipboard(const QString& text)
{
    if (!isMainThread()) {
        // The text is captured by value, since the caller's string may be gone when the main
        // thread gets to it.
        onMainThread([text] { putOnClipboard(text); });
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Clearing and setting are separate steps, so one copy may signal more than one change; land()
    // allows for that.
    clipboard->clear(QClipboard::Clipboard);
    clipboard->setText(text, QClipboard::Clipboard);
}

std::optional<QString> CopyAttribute::colonPath(const Path& of)
{
    const auto volume = of.fileSystem()->volumeName(of);
    if (!volume)
        return std::nullopt;
    // With the volume "Disk", the path "/home/a:b/c" splits into "", "home", "a:b" and "c" and
    // gives "Disk:home:a/b:c". The root itself gives just "Disk".
    QStringList parts { *volume };
    for (const QByteArray& component : of.url().path().split('/')) {
        if (component.isEmpty())
            continue; // the root, and the gaps around it
        // ":" separates the parts here, so one inside a name is written as the other separator.
        parts << QString::fromUtf8(component).replace(QLatin1Char(':'), QLatin1Char('/'));
    }
    return parts.join(QLatin1Char(':'));
}

std::optional<QString> CopyAttribute::text(CopyableAttribute attribute, const Path& of)
{
    // Each case returns by itself. No text is an ordinary result here, and run() then leaves the
    // clipboard as it was.
    const auto& fs = *of.fileSystem();
    switch (attribute) {
    case CopyableAttribute::kindDescription: {
        const auto finder = fs.finderAttributes(of);
        return finder ? finder->kind() : std::nullopt;
    }
    case CopyableAttribute::shortVersion:
    case CopyableAttribute::longVersion:
        return versionText(of);
    case CopyableAttribute::sizeInfo:
        return std::nullopt; // a walk; run() counts it in the background
    case CopyableAttribute::forkSizes:
        return forkSizesText(of);
    case CopyableAttribute::createdDate:
    case CopyableAttribute::modifiedDate:
    case CopyableAttribute::accessedDate: {
        const auto dates = Files::dates(of);
        if (!dates)
            return std::nullopt;
        if (attribute == CopyableAttribute::createdDate)
            return dateText(dates->created);
        return dateText(attribute == CopyableAttribute::modifiedDate ? dates->modified : dates->accessed);
    }
    case CopyableAttribute::backupDate: {
        const auto finder = fs.finderAttributes(of);
        return finder ? dateText(finder->lastBackupDate()) : std::nullopt;
    }
    case CopyableAttribute::fileType:
    case CopyableAttribute::creator: {
        const auto finder = fs.finderAttributes(of);
        if (!finder)
            return std::nullopt;
        return attribute == CopyableAttribute::fileType ? finder->typeCode() : finder->creatorCode();
    }
    case CopyableAttribute::path:
        return of.description();
    case CopyableAttribute::hfsPath:
        return colonPath(of);
    case CopyableAttribute::parent: {
        const auto parent = of.parent();
        // An item without a parent is taken as the root and answers "/"; the colon form below
        // answers with the volume's name instead.
        return parent ? parent->description() : QStringLiteral("/");
    }
    case CopyableAttribute::hfsParent: {
        if (const auto parent = of.parent())
            return colonPath(*parent);
        return fs.volumeName(of);
    }
    }
    return std::nullopt;
}

void CopyAttribute::run(const StoreState& state, const std::shared_ptr<Store>&) const
{
    const auto& s = stateAs<InfoWindowState>(state);
    const PathPtr path = s.displayedPath();
    if (!path)
        return;
    // The size is the one attribute text() cannot give. Path and window are captured by value,
    // because the state reference need not outlast this call.
    if (attribute == CopyableAttribute::sizeInfo) {
        // A folder's size is a full walk: never on the GUI thread, and shared with the size field's.
        onMainThread([path, window = s.window] { copySize(path, window); });
        return;
    }
    if (const auto copied = text(attribute, *path))
        putOnClipboard(*copied);
}

void CloneFileType::run(const StoreState&, const std::shared_ptr<Store>& store) const
{
    cloneCodes(store, [](Store& s, const AppleAttributeView& from) {
        s.fire(InfoWindowEvent { FieldUpdated { EditableField::typeCode, codeValue(from.typeCode()) } });
    });
}

void CloneCreator::run(const StoreState&, const std::shared_ptr<Store>& store) const
{
    cloneCodes(store, [](Store& s, const AppleAttributeView& from) {
        s.fire(InfoWindowEvent { FieldUpdated { EditableField::creatorCode, codeValue(from.creatorCode()) } });
    });
}

// Both codes travel in a single event instead of two, so they arrive as one edit.
void CloneTypeAndCreator::run(const StoreState&, const std::shared_ptr<Store>& store) const
{
    cloneCodes(store, [](Store& s, const AppleAttributeView& from) {
        s.fire(InfoWindowEvent { FieldsUpdated { { { EditableField::creatorCode, codeValue(from.creatorCode()) },
            { EditableField::typeCode, codeValue(from.typeCode()) } } } });
    });
}

} // namespace quorvel
