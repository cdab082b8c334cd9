// Extended attributes by macOS name. Parts:
//   1. The plain "user." attribute calls, with the size race retried
//   2. The places a "com.apple.*" value may live in, and probing one of them
//   3. Writing and removing where the value lives
//   4. get, length, set, remove, names
#include "platform/ExtendedAttributes.h"

#include "platform/AppleDouble.h"
#include "platform/AppleDoubleFile.h"
#include "platform/Errors.h"
#include "platform/FileStatus.h"
#include "platform/ShareStreams.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace quorvel {

namespace {

using Links = ExtendedAttributes::Links;

constexpr std::string_view userPrefix = "user.";
constexpr std::string_view applePrefix = "com.apple.";
constexpr std::string_view xdgPrefix = "xdg.";

// Atomic because it is shared by all threads that use attributes; while it is null, problems are
// dropped.
std::atomic<ExtendedAttributes::ProblemReporter> problemReporter { nullptr };

void report(const QByteArray& container, const std::string& what)
{
    // Loaded once into a local, so that a reporter cleared by another thread between the test and
    // the call cannot leave a null pointer to call.
    if (const auto reporter = problemReporter.load())
        reporter({ container, what });
}

// ---- 1. Plain attributes ---------------------------------------------------------------------

ssize_t getRaw(const QByteArray& path, const std::string& name, void* buf, size_t size, Links links)
{
    // The l-variant acts on a symbolic link itself, the other on what the link leads to. A size of
    // 0 only asks for the length, which readSized and lengthPlain build on.
    return errors::retryingEintr([&] {
        return links == Links::follow ? ::getxattr(path.constData(), name.c_str(), buf, size)
                                      : ::lgetxattr(path.constData(), name.c_str(), buf, size);
    });
}

ssize_t listRaw(const QByteArray& path, char* buf, size_t size, Links links)
{
    return errors::retryingEintr([&] {
        return links == Links::follow ? ::listxattr(path.constData(), buf, size)
                                      : ::llistxattr(path.constData(), buf, size);
    });
}

// Asks for the size, then reads; when the value grew in between (ERANGE), asks again.
template <class Read> Result<std::optional<QByteArray>> readSized(Read&& read)
{
    // Bounded, so that a value which keeps growing under us ends in ERANGE instead of an endless
    // loop.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        // An absent attribute is an answer (nullopt), not an error; callers then go on to look in
        // the other places.
        if (size < 0)
            return errors::isNoAttribute(errno) ? Result<std::optional<QByteArray>>(std::nullopt)
                                                : Result<std::optional<QByteArray>>(lastError());
        QByteArray buf(static_cast<qsizetype>(size), '\0');
        const ssize_t got = read(buf.data(), buf.size());
        if (got >= 0) {
            buf.resize(static_cast<qsizetype>(got)); // what the read returned, not what was asked
            return std::optional<QByteArray>(std::move(buf));
        }
        // Only ERANGE goes round again. A value removed between the two calls counts as absent,
        // just as if it had been missing from the start.
        if (errno != ERANGE)
            return errors::isNoAttribute(errno) ? Result<std::optional<QByteArray>>(std::nullopt)
                                                : Result<std::optional<QByteArray>>(lastError());
    }
    return lastError(ERANGE);
}

// Three outcomes that callers tell apart: a value, nullopt for a missing attribute, and an error,
// among which "unsupported" still allows a search elsewhere.
Result<std::optional<QByteArray>> getPlain(const QByteArray& path, const std::string& full, Links links)
{
    return readSized(
        [&](char* buf, qsizetype size) { return getRaw(path, full, buf, static_cast<size_t>(size), links); });
}

// Asks with no buffer, so the kernel reports the size without copying the value.
Result<std::optional<std::int64_t>> lengthPlain(const QByteArray& path, const std::string& full, Links links)
{
    const ssize_t size = getRaw(path, full, nullptr, 0, links);
    if (size >= 0)
        return std::optional<std::int64_t>(size);
    if (errors::isNoAttribute(errno))
        return std::optional<std::int64_t>();
    return lastError();
}

// Flags of 0 create the attribute or replace it, whichever applies.
Status setPlain(const QByteArray& path, const std::string& full, const QByteArray& bytes, Links links)
{
    const int r = errors::retryingEintr([&] {
        const auto size = static_cast<size_t>(bytes.size());
        return links == Links::follow ? ::setxattr(path.constData(), full.c_str(), bytes.constData(), size, 0)
                                      : ::lsetxattr(path.constData(), full.c_str(), bytes.constData(), size, 0);
    });
    return r == 0 ? Status() : Status(lastError());
}

// Unlike the reading calls, this reports a missing attribute as the error ENODATA; callers sort
// that case out themselves.
Status removePlain(const QByteArray& path, const std::string& full, Links links)
{
    const int r = errors::retryingEintr([&] {
        return links == Links::follow ? ::removexattr(path.constData(), full.c_str())
                                      : ::lremovexattr(path.constData(), full.c_str());
    });
    return r == 0 ? Status() : Status(lastError());
}

// The bare prefix with nothing after it does not count as a name, hence the strict comparison of
// sizes.
bool isAppleName(std::string_view name)
{
    return name.size() > applePrefix.size() && name.substr(0, applePrefix.size()) == applePrefix;
}

// The desktop's copies of the Mac comment and tags follow them into "._name" where they go there,
// so they are looked for there as well.
bool isDesktopCopy(std::string_view name)
{
    return name.size() > xdgPrefix.size() && name.substr(0, xdgPrefix.size()) == xdgPrefix;
}

// Gates every search beyond the plain attribute: for other names the plain call's answer is final.
bool mayLiveElsewhere(std::string_view name)
{
    return isAppleName(name) || isDesktopCopy(name);
}

bool isUnsupported(const std::error_code& e)
{
    return e && errors::isUnsupported(e.value());
}

// ---- 2. The places ---------------------------------------------------------------------------

enum class Place { afpInfo, afpResource, netatalkMetadata, besideFile, netatalkFile };

// What one call works on. It keeps a reference to the caller's path and an unsynchronised cache,
// so it is built on the stack for a single call and must not outlive that path.
class Item {
public:
    Item(const QByteArray& path, Links links, bool userXattrs)
        : path(path)
        , links(links)
        , userXattrs(userXattrs)
    {
    }

    const QByteArray& path;
    const Links links;
    const bool userXattrs; // false when the plain call said the file system keeps none

    // The item whose folder holds its AppleDouble files: a followed link's target. Looked up once.
    const QByteArray& base() const
    {
        // Resolved on first use only, so a call that ends in a share attribute pays for no lookup.
        if (!m_base)
            m_base = resolved();
        return *m_base;
    }

private:
    QByteArray resolved() const
    {
        struct stat st;
        // Only a followed link has another base. With /a/link leading to /b/file, the files are
        // looked for in /b; when the link itself is meant, they are looked for in /a. An item that
        // cannot be examined keeps its own path.
        if (links != Links::follow || ::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        // realpath allocates with malloc, so free must release the result. It returns null for a
        // dangling link, and then the link's own path is used.
        const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.constData(), nullptr), &std::free);
        return real ? QByteArray(real.get()) : path;
    }

    mutable std::optional<QByteArray> m_base;
};

// The order is the precedence: get and length return the first place that holds the value, and set
// changes that one. The share forms are themselves "user." attributes, so they are left out when
// the file system keeps none. A FinderInfo can thus have four places, a resource fork three and
// any other name just the two files.
std::vector<Place> placesFor(std::string_view name, bool userXattrs)
{
    std::vector<Place> places;
    if (userXattrs && name == AppleDouble::finderInfoName)
        places = { Place::afpInfo, Place::netatalkMetadata };
    else if (userXattrs && name == AppleDouble::resourceForkName)
        places = { Place::afpResource };
    places.push_back(Place::besideFile);
    places.push_back(Place::netatalkFile);
    return places;
}

// For the share places only: a place that is neither of the first two gets the netatalk metadata
// name, so a file place must not be passed in.
std::string shareName(Place place)
{
    const std::string_view name = place == Place::afpInfo ? ShareStreams::afpInfoStream
        : place == Place::afpResource                     ? ShareStreams::afpResourceStream
                                                          : ShareStreams::netatalkMetadata;
    return ExtendedAttributes::linuxName(name);
}

// Gives nullopt when the item can have no such file, which callers treat as a place to skip.
std::optional<QByteArray> containerFile(Place place, const Item& item)
{
    const QByteArray base = item.base();
    if (place == Place::besideFile)
        return AppleDoubleFile::besidePath(base);
    struct stat st;
    // The base is already resolved, so lstat is enough here. Folders have their netatalk file at
    // another path than files do; an item that cannot be examined is taken for a file.
    const bool isFolder = ::lstat(base.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    return AppleDoubleFile::netatalkPath(base, isFolder);
}

// The default state means "not here". A length probe relies on `length` alone. `file` is filled in
// even when the value was not found, so `found` must be checked, not `file`.
struct Probe {
    bool found = false;
    QByteArray value;
    std::int64_t length = 0;
    std::optional<QByteArray> file; // for the file places
};

Probe foundValue(QByteArray value)
{
    Probe p;
    p.found = true;
    // Taken before the move below, which leaves the parameter without its bytes.
    p.length = value.size();
    p.value = std::move(value);
    return p;
}

// A label for problem reports, in the form "path [attribute]"; it is not a path that can be
// opened.
QByteArray shareContainer(const Item& item, Place place)
{
    return item.path + " [" + QByteArray::fromStdString(shareName(place)) + "]";
}

// The share forms are small attributes: read whole.
Probe probeShare(Place place, const Item& item)
{
    const auto raw = getPlain(item.path, shareName(place), item.links);
    // A read error counts as absence here, so that one unreadable form does not keep the search
    // from reaching the next place.
    if (!raw || !raw->has_value())
        return {};
    const QByteArray& value = **raw;
    if (place == Place::afpResource) {
        QByteArray fork = ShareStreams::streamBytes(value);
        // An empty fork is taken as no fork, and the search goes on to the files.
        return fork.isEmpty() ? Probe() : foundValue(std::move(fork));
    }
    if (place == Place::afpInfo) {
        const auto info = ShareStreams::finderInfoOf(value);
        if (!info)
            report(shareContainer(item, place), "not an AfpInfo stream");
        // A FinderInfo of nothing but zero bytes counts as absent; a single other byte makes it a
        // value. This is what makes removal work when editShare clears the info in place but must
        // keep the attribute for its other fields.
        return info && info->count('\0') != info->size() ? foundValue(*info) : Probe();
    }
    // The attribute holds a whole AppleDouble container. Parsing yields either the container's
    // layout or a problem, and a damaged one is reported and passed over rather than failing the
    // call.
    const auto parsed = AppleDouble::parse(value, value.size());
    if (const auto* problem = std::get_if<AppleDouble::Problem>(&parsed)) {
        report(shareContainer(item, place), AppleDouble::describe(*problem));
        return {};
    }
    // Asks for the FinderInfo without being told the name, because placesFor lists this place for
    // that name alone. The span is an offset and length within `value`, so the bytes are copied
    // out.
    const auto span = std::get<AppleDouble>(parsed).find(AppleDouble::finderInfoName, AppleDouble::readerOver(value));
    return span ? foundValue(value.mid(span->offset, span->length)) : Probe();
}

Probe probeFile(Place place, const Item& item, std::string_view name, AppleDoubleFile::Want want)
{
    Probe p;
    // Kept in the probe so that writeAt edits the very file that was read, without working out its
    // path again.
    p.file = containerFile(place, item);
    if (!p.file)
        return p;
    const auto r = AppleDoubleFile::read(*p.file, name, want);
    // A problem is reported but does not decide the outcome: `found` follows the state alone.
    if (r.problem)
        report(*p.file, AppleDouble::describe(*r.problem));
    // A file that cannot be read is reported and then counts as not holding the value, so the
    // search continues.
    if (r.state == AppleDoubleFile::Reading::State::failed)
        report(*p.file, "cannot be read: " + r.error.message());
    p.found = r.state == AppleDoubleFile::Reading::State::found;
    p.value = r.value;
    p.length = r.length;
    return p;
}

// The wanted part matters to files only; share forms are read whole either way.
Probe probe(Place place, const Item& item, std::string_view name, AppleDoubleFile::Want want)
{
    if (place == Place::besideFile || place == Place::netatalkFile)
        return probeFile(place, item, name, want);
    return probeShare(place, item);
}

// ---- 3. Writing and removing where the value lives -------------------------------------------

Status requireFinderInfoSize(const QByteArray& bytes)
{
    return bytes.size() == AppleDouble::finderInfoSize ? Status() : Status(errorOf(std::errc::invalid_argument));
}

// Null `bytes` removes the value. The resource fork has its attribute to itself, while FinderInfo
// shares one with other fields and has to be read, changed and written back.
Status editShare(Place place, const Item& item, const QByteArray* bytes)
{
    const std::string full = shareName(place);
    if (place == Place::afpResource)
        return bytes ? setPlain(item.path, full, ShareStreams::attributeValue(*bytes), item.links)
                     : removePlain(item.path, full, item.links);
    const auto raw = getPlain(item.path, full, item.links);
    if (!raw)
        return raw.error();
    // The attribute went away after the probe found it. There is nothing left to change, so this
    // answers as the kernel would.
    if (!raw->has_value())
        return lastError(ENODATA);
    // Removal is written as a FinderInfo of zeros, so the container keeps its layout and its other
    // fields.
    const QByteArray info = bytes ? *bytes : QByteArray(AppleDouble::finderInfoSize, '\0');
    // Checked before anything is written: a FinderInfo has a fixed size, and another length is
    // refused as invalid.
    if (const Status size = requireFinderInfoSize(info); !size)
        return size;
    if (place == Place::afpInfo) {
        const QByteArray next = ShareStreams::withFinderInfo(**raw, info);
        // Only a removal may drop the whole attribute, and only when no other field in it still
        // holds anything.
        if (!bytes && ShareStreams::holdsNothing(next))
            return removePlain(item.path, full, item.links);
        return setPlain(item.path, full, next, item.links);
    }
    // netatalk's header also keeps its ids and dates: it stays, only the FinderInfo is cleared.
    const auto next = AppleDouble::withValue(**raw, AppleDouble::finderInfoName, info);
    return next ? setPlain(item.path, full, *next, item.links) : Status(next.error());
}

// A value kept in a file beside the item is still the item's: a locked (immutable) item refuses
// its change as the kernel refuses a change of the item's own attributes.
Status refuseWhenLocked(const Item& item)
{
    // Asks about the resolved base, so for a followed link it is the target's lock that counts. If
    // the status cannot be read, nothing is refused here and the edit itself gives the outcome.
    const auto status = FileStatus::of(item.base(), FileStatus::Links::describe);
    return status && status->immutable ? Status(errorOf(std::errc::operation_not_permitted)) : Status();
}

// Changes one entry by deriving the next container from the current one, so the other entries
// survive. `modeForNew` is given only where the file may have to be created; a file that was just
// found passes none.
Status editFile(
    const QByteArray& file, std::string_view name, const QByteArray* bytes, std::optional<mode_t> modeForNew)
{
    const std::string key(name);
    return AppleDoubleFile::edit(
        file,
        [&](const QByteArray& container) {
            return bytes ? AppleDouble::withValue(container, key, *bytes) : AppleDouble::withoutValue(container, key);
        },
        modeForNew);
}

// `bytes` null removes.
Status writeAt(Place place, const Item& item, const Probe& found, std::string_view name, const QByteArray* bytes)
{
    // `found` must come from a successful probe of this same place, since its file is dereferenced
    // below. The lock check is for files only: for attributes the kernel makes it.
    if (place == Place::besideFile || place == Place::netatalkFile) {
        if (const Status locked = refuseWhenLocked(item); !locked)
            return locked;
        return editFile(*found.file, name, bytes, std::nullopt);
    }
    return editShare(place, item, bytes);
}

// A value found nowhere, on a file system that cannot keep it as an attribute: "._name", made as
// macOS makes it, with the item's read and write bits.
Status writeBeside(const Item& item, std::string_view name, const QByteArray& bytes, std::error_code why)
{
    const QByteArray base = item.base();
    const auto file = AppleDoubleFile::besidePath(base);
    // With no file beside the item possible, the caller gets the original refusal, which says why
    // the value could not be stored.
    if (!file)
        return why;
    if (const Status locked = refuseWhenLocked(item); !locked)
        return locked;
    struct stat st;
    // The mask drops execute and special bits: an item of 0755 gives 0644, one of 0600 stays 0600,
    // so a private item's values stay private. 0644 serves when the item cannot be examined.
    const mode_t mode = ::stat(base.constData(), &st) == 0 ? (st.st_mode & 0666) : 0644;
    return editFile(*file, name, &bytes, mode);
}

// Besides lacking support, a file system may refuse a value for its size, with E2BIG or ENOSPC.
// All of these send a value to "._name"; other errors, such as a denied permission, go back to the
// caller.
bool cannotHoldAsAttribute(const std::error_code& e)
{
    return isUnsupported(e) || e == std::errc::argument_list_too_long || e == std::errc::no_space_on_device;
}

} // namespace

// ---- 4. The calls -----------------------------------------------------------------------------

std::string ExtendedAttributes::linuxName(std::string_view name)
{
    std::string full(userPrefix);
    full.append(name);
    return full;
}

// Replaces the reporter for the whole process; null turns reporting off.
void ExtendedAttributes::setProblemReporter(ProblemReporter reporter)
{
    problemReporter.store(reporter);
}

Result<std::optional<QByteArray>> ExtendedAttributes::get(const QByteArray& path, std::string_view name, Links links)
{
    auto plain = getPlain(path, linuxName(name), links);
    // The plain attribute wins over every other place. The search goes on only for a name that may
    // live elsewhere, and only when the attribute is missing or unsupported; any other error is
    // returned, so it is not mistaken for "no value".
    if ((plain && plain->has_value()) || !mayLiveElsewhere(name) || (!plain && !isUnsupported(plain.error())))
        return plain;
    // `ok` is also true for a merely missing attribute, so the share forms are skipped only when
    // the file system keeps no attributes.
    const Item item { path, links, plain.ok() };
    for (const Place place : placesFor(name, item.userXattrs)) {
        Probe p = probe(place, item, name, AppleDoubleFile::Want::value);
        if (p.found)
            return std::optional<QByteArray>(std::move(p.value));
    }
    return std::optional<QByteArray>();
}

Result<std::optional<std::int64_t>> ExtendedAttributes::length(
    const QByteArray& path, std::string_view name, Links links)
{
    auto plain = lengthPlain(path, linuxName(name), links);
    // The same test and the same order of places as in get, so both speak of the same value.
    if ((plain && plain->has_value()) || !mayLiveElsewhere(name) || (!plain && !isUnsupported(plain.error())))
        return plain;
    const Item item { path, links, plain.ok() };
    for (const Place place : placesFor(name, item.userXattrs)) {
        const Probe p = probe(place, item, name, AppleDoubleFile::Want::length);
        if (p.found)
            return std::optional<std::int64_t>(p.length);
    }
    return std::optional<std::int64_t>();
}

Status ExtendedAttributes::set(const QByteArray& path, std::string_view name, const QByteArray& bytes, Links links)
{
    const std::string full = linuxName(name);
    if (!isAppleName(name)) // a desktop copy goes beside the item only with its original: setAlongside
        return setPlain(path, full, bytes, links);
    const auto plain = lengthPlain(path, full, links);
    // The value already lives in the plain attribute and is replaced there, as long as the new one
    // fits.
    if (plain && plain->has_value()) {
        const Status done = setPlain(path, full, bytes, links);
        if (done || !cannotHoldAsAttribute(done.error()))
            return done;
        // Grown too big for an attribute: it moves into "._name", and the old value goes.
        const Item item { path, links, true };
        // The new value is written before the old one is removed, so a failure here loses nothing.
        // The removal is still needed: get looks at the plain attribute first and would go on
        // returning the old value.
        if (const Status moved = writeBeside(item, name, bytes, done.error()); !moved)
            return moved;
        return removePlain(path, full, links);
    }
    if (!plain && !isUnsupported(plain.error()))
        return plain.error();
    const Item item { path, links, plain.ok() };
    // A value that exists elsewhere is changed where it is. Writing a plain attribute instead
    // would leave two differing values.
    for (const Place place : placesFor(name, item.userXattrs)) {
        const Probe p = probe(place, item, name, AppleDoubleFile::Want::length);
        if (p.found)
            return writeAt(place, item, p, name, &bytes);
    }
    // Holds the "unsupported" error when there are no attributes at all; otherwise it is replaced
    // below by the refusal of the write. Either way writeBeside has a real error to return.
    std::error_code why = plain.error();
    if (item.userXattrs) {
        const Status done = setPlain(path, full, bytes, links);
        if (done || !cannotHoldAsAttribute(done.error()))
            return done;
        why = done.error();
    }
    return writeBeside(item, name, bytes, why);
}

// Stores `name` wherever `companion` lives, so that the two stay together. Fails with ENODATA when
// the companion is found nowhere, and then writes nothing.
Status ExtendedAttributes::setAlongside(
    const QByteArray& path, std::string_view companion, std::string_view name, const QByteArray& bytes, Links links)
{
    const std::string full = linuxName(name);
    // The companion is looked up, not the name being written.
    const auto plain = lengthPlain(path, linuxName(companion), links);
    if (plain && plain->has_value())
        return setPlain(path, full, bytes, links);
    if (!plain && !isUnsupported(plain.error()))
        return plain.error();
    const Item item { path, links, plain.ok() };
    // Share forms are not tried: each holds one fixed kind of value and has no room for another
    // name.
    for (const Place place : { Place::besideFile, Place::netatalkFile }) {
        const Probe p = probe(place, item, companion, AppleDoubleFile::Want::length);
        if (!p.found)
            continue;
        if (const Status done = writeAt(place, item, p, name, &bytes); !done)
            return done;
        if (item.userXattrs) { // an older copy of its own would show instead
            const Status removed = removePlain(path, full, links);
            // Having no older copy is the usual case and no failure.
            if (!removed && !errors::isNoAttribute(removed.error().value()))
                return removed.error();
        }
        return {};
    }
    return lastError(ENODATA);
}

Status ExtendedAttributes::remove(const QByteArray& path, std::string_view name, Links links)
{
    const std::string full = linuxName(name);
    // Tried without looking first: the error tells a missing attribute from an unsupported one,
    // and both still leave the other places to clear.
    const Status plain = removePlain(path, full, links);
    if (!mayLiveElsewhere(name)
        || (!plain && !errors::isNoAttribute(plain.error().value()) && !isUnsupported(plain.error())))
        return plain;
    bool removed = plain.ok();
    // Unsupported attributes rule out the share forms; ENODATA does not, since the same file
    // system may still hold the value in one of them.
    const Item item { path, links, !isUnsupported(plain.error()) };
    // Out of every place, so that no older copy shows once this one is gone.
    for (const Place place : placesFor(name, item.userXattrs)) {
        const Probe p = probe(place, item, name, AppleDoubleFile::Want::length);
        if (!p.found)
            continue;
        // Stops at the first failure. What was removed before it stays removed, so a repeated call
        // carries on from there.
        if (const Status done = writeAt(place, item, p, name, nullptr); !done)
            return done;
        removed = true;
    }
    // Succeeds if at least one place held the value; otherwise ENODATA, as for a plain attribute
    // that is missing.
    return removed ? Status() : Status(lastError(ENODATA));
}

Result<QList<QByteArray>> ExtendedAttributes::names(const QByteArray& path, Links links)
{
    auto raw
        = readSized([&](char* buf, qsizetype size) { return listRaw(path, buf, static_cast<size_t>(size), links); });
    // Without attribute support the list starts empty and is filled from the files alone.
    if (!raw && !isUnsupported(raw.error()))
        return raw.error();
    QList<QByteArray> result;
    if (raw && raw.value()) {
        // The kernel ends each name with a zero byte: "user.a", "security.b" split into those two
        // and an empty last piece. Only "a" is kept, as the others lack the prefix.
        for (const QByteArray& entry : raw.value()->split('\0')) {
            if (entry.startsWith(userPrefix.data()) && entry.size() > static_cast<qsizetype>(userPrefix.size()))
                result.append(entry.mid(static_cast<qsizetype>(userPrefix.size())));
        }
    }
    const Item item { path, links, raw.ok() };
    // Whether the share attribute is already in the list, compared without its "user." prefix;
    // this saves a system call for each form the item does not have.
    const auto listed = [&](Place place) {
        return result.contains(QByteArray::fromStdString(shareName(place)).mid(userPrefix.size()));
    };
    // Share forms appear under their raw names, so the macOS name is added when one of them really
    // holds a value. The probe matters: an AfpInfo whose FinderInfo is all zeros adds no name.
    for (const std::string_view own : { AppleDouble::finderInfoName, AppleDouble::resourceForkName }) {
        const QByteArray key(own.data(), static_cast<qsizetype>(own.size()));
        if (result.contains(key))
            continue;
        for (const Place place : placesFor(own, item.userXattrs)) {
            if (place != Place::besideFile && place != Place::netatalkFile && listed(place)
                && probe(place, item, own, AppleDoubleFile::Want::length).found) {
                result.append(key);
                // One place is enough; going on could list the same name twice.
                break;
            }
        }
    }
    for (const Place place : { Place::besideFile, Place::netatalkFile }) {
        const auto file = containerFile(place, item);
        if (!file)
            continue;
        const auto r = AppleDoubleFile::read(*file, {}, AppleDoubleFile::Want::names);
        if (r.problem)
            report(*file, AppleDouble::describe(*r.problem));
        // An unreadable file is reported but does not fail the call; the names gathered so far are
        // still returned.
        if (r.state == AppleDoubleFile::Reading::State::failed)
            report(*file, "cannot be read: " + r.error.message());
        for (const QByteArray& name : r.names) {
            // Only names that get would look for outside the plain attributes are listed, so the
            // list promises nothing that get ignores. A name found in several places is listed
            // once.
            if (mayLiveElsewhere(std::string_view(name.constData(), name.size())) && !result.contains(name))
                result.append(name);
        }
    }
    return result;
}

} // namespace quorvel
