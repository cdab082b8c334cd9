// MacContainers: the containers Mac metadata lives in on Linux, built for tests from their
// published layouts and independent of the code under test: macOS's "._name" (with its ATTR
// block), netatalk's ".AppleDouble/name" and "org.netatalk.Metadata", Samba's AfpInfo and fork
// streams. Also a real "._name" written by OS X.
#pragma once

#include <QByteArray>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::test::mac {

inline void put32(QByteArray& b, qsizetype at, std::uint32_t v)
{
    b[at] = char(v >> 24);
    b[at + 1] = char(v >> 16);
    b[at + 2] = char(v >> 8);
    b[at + 3] = char(v);
}

inline void put16(QByteArray& b, qsizetype at, std::uint16_t v)
{
    b[at] = char(v >> 8);
    b[at + 1] = char(v);
}

inline std::uint32_t get32(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

inline QByteArray header(std::uint32_t magic, std::uint32_t version, const QByteArray& filler, int entries)
{
    QByteArray h(26, '\0');
    put32(h, 0, magic);
    put32(h, 4, version);
    h.replace(8, 16, filler.leftJustified(16, '\0').left(16));
    put16(h, 24, std::uint16_t(entries));
    return h;
}

struct TableEntry {
    std::uint32_t id;
    std::uint32_t offset;
    std::uint32_t length;
};

inline void putEntry(QByteArray& b, int index, const TableEntry& e)
{
    put32(b, 26 + 12 * index, e.id);
    put32(b, 30 + 12 * index, e.offset);
    put32(b, 34 + 12 * index, e.length);
}

/// The empty resource fork macOS writes into every new "._name": 286 bytes.
inline QByteArray placeholderFork()
{
    QByteArray f(286, '\0');
    put32(f, 0, 256);
    put32(f, 4, 256);
    put32(f, 12, 30);
    const QByteArray tag("This resource fork intentionally left blank   ");
    f.replace(16, tag.size(), tag);
    put32(f, 256, 256);
    put32(f, 260, 256);
    put32(f, 268, 30);
    put16(f, 280, 28);
    put16(f, 282, 30);
    put16(f, 284, 0xFFFF);
    return f;
}

struct Attr {
    QByteArray name;
    QByteArray value;
};

/// "._name" as macOS writes it: magic, version 2, "Mac OS X" filler, two entries; the FinderInfo
/// entry at 50 holds the 32 bytes, 2 pad bytes, the ATTR header at 84 (magic, debug tag, total
/// size, data start, data length, 3 reserved words, flags, count) and the attribute entries from
/// 120 (offset, length, flags, name length with the NUL, name, padded to 4 bytes), the values after
/// them and zeros up to 3810 (or the next 4096 step); the fork follows at the total size.
inline QByteArray macAppleDouble(
    const QByteArray& finderInfo, const std::vector<Attr>& attrs, const QByteArray& fork, std::uint32_t debugTag = 0)
{
    qsizetype dataStart = 120;
    qsizetype dataLength = 0;
    for (const auto& a : attrs) {
        dataStart += (11 + a.name.size() + 1 + 3) & ~qsizetype(3);
        dataLength += a.value.size();
    }
    qsizetype total = 3810;
    while (dataStart + dataLength > total)
        total += 4096;
    QByteArray file = header(0x00051607, 0x00020000, "Mac OS X        ", 2) + QByteArray(total - 26, '\0');
    putEntry(file, 0, { 9, 50, std::uint32_t(total - 50) });
    putEntry(file, 1, { 2, std::uint32_t(total), std::uint32_t(fork.size()) });
    file.replace(50, 32, finderInfo);
    file.replace(84, 4, "ATTR");
    put32(file, 88, debugTag);
    put32(file, 92, std::uint32_t(total));
    put32(file, 96, std::uint32_t(dataStart));
    put32(file, 100, std::uint32_t(dataLength));
    put16(file, 118, std::uint16_t(attrs.size()));
    qsizetype at = 120;
    qsizetype data = dataStart;
    for (const auto& a : attrs) {
        put32(file, at, std::uint32_t(data));
        put32(file, at + 4, std::uint32_t(a.value.size()));
        file[at + 10] = char(a.name.size() + 1);
        file.replace(at + 11, a.name.size(), a.name);
        file.replace(data, a.value.size(), a.value);
        at += (11 + a.name.size() + 1 + 3) & ~qsizetype(3);
        data += a.value.size();
    }
    return file + fork;
}

/// A "._name" with only the two entries and a bare 32-byte FinderInfo, as other tools (and
/// netatalk) write it.
inline QByteArray plainAppleDouble(const QByteArray& finderInfo, const QByteArray& fork)
{
    QByteArray file = header(0x00051607, 0x00020000, "Netatalk        ", 2) + QByteArray(24, '\0') + finderInfo + fork;
    putEntry(file, 0, { 9, 50, 32 });
    putEntry(file, 1, { 2, 82, std::uint32_t(fork.size()) });
    return file;
}

/// netatalk 2's ".AppleDouble/name": thirteen entries at the offsets of its ad:v2 layout, the
/// fork last at 741; the private ids are stored with netatalk's on-disk entry ids.
inline QByteArray netatalkAppleDouble(const QByteArray& finderInfo, const QByteArray& fork)
{
    const TableEntry entries[] = {
        { 3, 182, 0 },
        { 4, 437, 0 },
        { 8, 637, 16 },
        { 9, 653, 32 },
        { 15, 685, 4 },
        { 14, 689, 4 },
        { 13, 693, 0 },
        { 11, 705, 8 },
        { 0x80444556, 713, 8 },
        { 0x80494E4F, 721, 8 },
        { 0x8053594E, 729, 8 },
        { 0x8053567E, 737, 4 },
        { 2, 741, std::uint32_t(fork.size()) },
    };
    QByteArray file = header(0x00051607, 0x00020000, {}, 13) + QByteArray(741 - 26, '\0');
    for (int i = 0; i < 13; ++i)
        putEntry(file, i, entries[i]);
    put32(file, 637, 0x1B442169); // dates
    file.replace(653, 32, finderInfo);
    put32(file, 689, 0x000001A1);
    return file + fork;
}

/// netatalk's "org.netatalk.Metadata" attribute as in Samba's test fixture: 402 bytes, eight
/// entries (comment, dates, FinderInfo at 122, AFP file info, the private ids).
inline QByteArray netatalkMetadata(const QByteArray& finderInfo)
{
    const TableEntry entries[] = {
        { 4, 154, 0 },
        { 8, 354, 16 },
        { 9, 122, 32 },
        { 14, 370, 4 },
        { 0x80444556, 374, 8 },
        { 0x80494E4F, 382, 8 },
        { 0x8053594E, 390, 8 },
        { 0x8053567E, 398, 4 },
    };
    QByteArray blob = header(0x00051607, 0x00020000, {}, 8) + QByteArray(402 - 26, '\0');
    for (int i = 0; i < 8; ++i)
        putEntry(blob, i, entries[i]);
    blob.replace(122, 32, finderInfo);
    for (qsizetype at : { 354, 358, 366 })
        put32(blob, at, 0x1B442169);
    put32(blob, 362, 0x80000000);
    put32(blob, 370, 0x000001A1);
    put32(blob, 374, 0x00FD0000); // some device and inode numbers
    put32(blob, 382, 0xC1200800);
    return blob;
}

/// Samba's AfpInfo: "AFP\0", version 1, file id, backup date, FinderInfo at 16, ProDOS info,
/// reserved: 60 bytes.
inline QByteArray afpInfo(const QByteArray& finderInfo)
{
    QByteArray info(60, '\0');
    info.replace(0, 4, QByteArray("AFP\0", 4));
    put32(info, 4, 0x00010000);
    put32(info, 8, 0x1234);
    put32(info, 12, 0x80000000);
    info.replace(16, 32, finderInfo);
    return info;
}

/// The attribute value Samba's streams_xattr keeps for a stream: its bytes and one NUL.
inline QByteArray streamValue(const QByteArray& stream)
{
    return stream + '\0';
}

/// The first 188 bytes of the 4096-byte "._" file created on OS X that Samba's vfs_fruit tests
/// carry (osx_adouble_w_xattr): header, FinderInfo TEST/SLOW, the ATTR header and the entries of
/// "com.apple.metadata:_kMDItemUserTags" (91 bytes at 188) and "foo:bar" ("baz" at 279). The byte
/// before 188 is alignment padding that OS X left unzeroed.
inline QByteArray osxHeaderBytes()
{
    return QByteArray::fromHex("0005160700020000"
                               "4d6163204f532058"
                               "2020202020202020"
                               "0002000000090000"
                               "003200000eb00000"
                               "000200000ee20000"
                               "011e54455354534c"
                               "4f57000800000000"
                               "0000000000000000"
                               "0000000000000000"
                               "0000000041545452"
                               "53d4580c00000ee2"
                               "000000bc0000005e"
                               "0000000000000000"
                               "0000000000000002"
                               "000000bc0000005b"
                               "000024636f6d2e61"
                               "70706c652e6d6574"
                               "61646174613a5f6b"
                               "4d444974656d5573"
                               "6572546167730000"
                               "0000011700000003"
                               "000008666f6f3a62"
                               "61720066");
}

/// That whole OS X file, from its header bytes and the samples cut out of it.
inline QByteArray osxAppleDouble(const QByteArray& tags, const QByteArray& fork)
{
    QByteArray file = osxHeaderBytes() + tags + "baz";
    return file.leftJustified(3810, '\0') + fork;
}

/// Every FinderInfo and every resource fork of the corpus.
inline constexpr const char* finderInfoSamples[] = {
    "ara_Installer.finfo",
    "ara_RemoteAccess.finfo",
    "ara_RemoteAccessScript.finfo",
    "ara_SerialSwitch.finfo",
    "db_LArrow.finfo",
    "finfo_hide_extension.finfo",
    "finfo_yellow_label.finfo",
    "nsb_BobWhite.finfo",
    "nsb_ClipboardMagicianDA.finfo",
    "nsb_IconCR.finfo",
    "nsb_NSBasicProject.finfo",
    "samba_osx_adouble_w_xattr.finfo",
};

inline constexpr const char* forkSamples[] = {
    "ara_AppleModem2400.rsrc",
    "ara_Desktop.rsrc",
    "ara_Installer.rsrc",
    "ara_ReadMeSerialSwitch.rsrc",
    "ara_RemoteAccess.rsrc",
    "ara_RemoteAccessScript.rsrc",
    "ara_SerialSwitch.rsrc",
    "cp2_gshk_iigs_fork.rsrc",
    "db_DBP_MenuItem_proto.rsrc",
    "db_LArrow.rsrc",
    "db_README_emptyfork.rsrc",
    "db_extras2GC.rsrc",
    "nsb_BobWhite.rsrc",
    "nsb_ClipboardMagicianDA.rsrc",
    "nsb_ClipboardMagicianShell.rsrc",
    "nsb_IconCR.rsrc",
    "nsb_Juggler.rsrc",
    "nsb_MagicWand.rsrc",
    "nsb_MonacoForNewton.rsrc",
    "nsb_PMT20Stack.rsrc",
    "nsb_packageTemplates.rsrc",
    "samba_osx_adouble_w_xattr.rsrc",
};

// ---- putting a value into a container ------------------------------------------------------------

/// The places a value is put for a test, each laid out as its writer lays it out.
enum class Form { plainAttribute, afpInfo, afpResource, netatalkMetadata, macFile, plainLayoutFile, netatalkFile };

struct FormCase {
    const char* label;
    Form form;
};

inline constexpr FormCase finderInfoForms[] = {
    { "plainAttribute", Form::plainAttribute },
    { "sambaAfpInfo", Form::afpInfo },
    { "netatalkMetadata", Form::netatalkMetadata },
    { "macAppleDouble", Form::macFile },
    { "plainLayoutAppleDouble", Form::plainLayoutFile },
    { "netatalkAppleDouble", Form::netatalkFile },
};

inline constexpr FormCase forkForms[] = {
    { "plainAttribute", Form::plainAttribute },
    { "sambaAfpResource", Form::afpResource },
    { "macAppleDouble", Form::macFile },
    { "plainLayoutAppleDouble", Form::plainLayoutFile },
    { "netatalkAppleDouble", Form::netatalkFile },
};

inline bool isFileForm(Form form)
{
    return form == Form::macFile || form == Form::plainLayoutFile || form == Form::netatalkFile;
}

inline bool writeFile(const QByteArray& path, const QByteArray& contents)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, contents.constData(), size_t(contents.size())) == contents.size();
    return ::close(fd) == 0 && written;
}

/// Puts the value of "com.apple.FinderInfo" or "com.apple.ResourceFork" for an existing item (in a
/// folder of its own) into the form; false when the form cannot hold it here (ext4 keeps about
/// 4 KiB per attribute value).
inline bool placeValue(const QByteArray& item, Form form, std::string_view name, const QByteArray& value)
{
    const qsizetype slash = item.lastIndexOf('/');
    const QByteArray folder = item.left(slash + 1);
    const QByteArray itemName = item.mid(slash + 1);
    const bool isInfo = name == "com.apple.FinderInfo";
    const QByteArray info = isInfo ? value : QByteArray(32, '\0');
    const QByteArray fork = isInfo ? QByteArray() : value;
    const auto attribute = [&](const char* attributeName, const QByteArray& v) {
        return ::lsetxattr(item.constData(), attributeName, v.constData(), size_t(v.size()), 0) == 0;
    };
    switch (form) {
    case Form::plainAttribute:
        return attribute(("user." + std::string(name)).c_str(), value);
    case Form::afpInfo:
        return attribute("user.DosStream.AFP_AfpInfo:$DATA", streamValue(afpInfo(info)));
    case Form::afpResource:
        return attribute("user.DosStream.AFP_Resource:$DATA", streamValue(fork));
    case Form::netatalkMetadata:
        return attribute("user.org.netatalk.Metadata", netatalkMetadata(info));
    case Form::macFile:
        return writeFile(folder + "._" + itemName, macAppleDouble(info, {}, isInfo ? placeholderFork() : fork));
    case Form::plainLayoutFile:
        return writeFile(folder + "._" + itemName, plainAppleDouble(info, fork));
    case Form::netatalkFile:
        ::mkdir((folder + ".AppleDouble").constData(), 0755);
        return writeFile(folder + ".AppleDouble/" + itemName, netatalkAppleDouble(info, fork));
    }
    return false;
}

} // namespace quorvel::test::mac
