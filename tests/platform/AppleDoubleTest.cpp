// Reading Mac metadata from every container it lives in on Linux, with the real samples: the plain
// attribute, Samba's and netatalk's forms, macOS's "._name", netatalk's ".AppleDouble/name"; and
// broken containers, which read as absent and are reported.
#include "platform/AppleDouble.h"
#include "platform/ExtendedAttributes.h"

#include "support/MacContainers.h"
#include "support/TempTree.h"

#include <sys/xattr.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace quorvel {
namespace {

namespace mac = test::mac;
using test::corpusSample;

// Names as macOS has them. On Linux the plain attribute carries the same name behind "user.".
constexpr std::string_view kFinderInfo = "com.apple.FinderInfo";
constexpr std::string_view kFork = "com.apple.ResourceFork";
constexpr std::string_view kTags = "com.apple.metadata:_kMDItemUserTags";

// The problems ExtendedAttributes reports while a test runs.
class ReportedProblems {
public:
    // The list is emptied before the reporter is set, so problems left by an earlier object are
    // not taken for this one's. List and reporter are shared by the whole process, so one object
    // at a time may be alive.
    ReportedProblems()
    {
        const std::lock_guard lock(s_mutex);
        s_seen.clear();
        ExtendedAttributes::setProblemReporter(&collect);
    }
    ~ReportedProblems() { ExtendedAttributes::setProblemReporter(nullptr); }
    // A copy would take the reporter away when it is destroyed, while the first object still
    // counts on it.
    ReportedProblems(const ReportedProblems&) = delete;
    ReportedProblems& operator=(const ReportedProblems&) = delete;

    bool mention(const QByteArray& container) const
    {
        const std::lock_guard lock(s_mutex);
        // A prefix is enough: for a value in an attribute the reported container goes on after the
        // item's path with " [" and the attribute's name.
        for (const auto& p : s_seen)
            if (p.container.startsWith(container))
                return true;
        return false;
    }
    std::size_t count() const
    {
        const std::lock_guard lock(s_mutex);
        return s_seen.size();
    }

private:
    static void collect(const ExtendedAttributes::ContainerProblem& problem)
    {
        // The callback is a static function without an object to write to, which is why the list
        // and its lock are static too.
        const std::lock_guard lock(s_mutex);
        s_seen.push_back(problem);
    }
    static inline std::mutex s_mutex;
    static inline std::vector<ExtendedAttributes::ContainerProblem> s_seen;
};

using mac::Form;

class AppleDoubleTest : public test::TempTree {
protected:
    // A new item in its own folder, with the value put in the form; its path, or empty when the
    // form cannot hold the value here.
    QByteArray itemWith(const QByteArray& folder, Form form, std::string_view name, const QByteArray& value)
    {
        // The folder keeps items apart. Two calls with the same folder name the same item, which
        // is how a test puts values into two places at once.
        const QByteArray item = makeFile(folder + "/item", "data");
        return mac::placeValue(item, form, name, value) ? item : QByteArray();
    }

    // What the item gives for the name through every reader of this layer.
    static void expectReads(const QByteArray& item, std::string_view name, const std::optional<QByteArray>& expected)
    {
        // Asks get, length and names under both link modes, which must agree for an item that is
        // no link. A fatal assertion here leaves this function alone; the calling test goes on
        // with its next step.
        for (auto links : { ExtendedAttributes::Links::follow, ExtendedAttributes::Links::describe }) {
            const auto value = ExtendedAttributes::get(item, name, links);
            ASSERT_TRUE(value) << value.error().message();
            // Two layers: the outer result says whether reading worked, the inner optional whether
            // there is a value. Absence is a success that holds nullopt, so a broken container
            // must not turn into an error.
            EXPECT_EQ(*value, expected);
            const auto length = ExtendedAttributes::length(item, name, links);
            ASSERT_TRUE(length);
            // An empty value has length 0, which differs from nullopt for no value.
            EXPECT_EQ(*length, expected ? std::optional<std::int64_t>(expected->size()) : std::nullopt);
            const auto names = ExtendedAttributes::names(item, links);
            ASSERT_TRUE(names);
            EXPECT_EQ(names->contains(QByteArray(name.data(), qsizetype(name.size()))), expected.has_value());
        }
    }
};

// ---- every sample from every container --------------------------------------------------------

TEST_F(AppleDoubleTest, EveryFinderInfoReadsFromEveryContainerAsFromThePlainAttribute)
{
    REQUIRE_USER_XATTRS();
    for (const char* sample : mac::finderInfoSamples) {
        const auto info = corpusSample(sample);
        ASSERT_TRUE(info) << sample;
        for (const auto& form : mac::finderInfoForms) {
            SCOPED_TRACE(std::string(sample) + " in " + form.label);
            // Sample and form together name the folder, so no item carries values from another
            // round of the loops.
            const QByteArray item = itemWith(QByteArray(sample) + "-" + form.label, form.form, kFinderInfo, *info);
            ASSERT_FALSE(item.isEmpty());
            expectReads(item, kFinderInfo, *info);
        }
    }
}

// macOS shows no fork for an empty fork entry nor for the placeholder fork it writes into every
// new "._name" (the Samba fixture's fork is that placeholder): containers other than the plain
// attribute follow it.
TEST_F(AppleDoubleTest, EveryForkReadsFromEveryContainerAsFromThePlainAttribute)
{
    REQUIRE_USER_XATTRS();
    // Counts the forks that can live in files alone, so that the test fails if the big samples are
    // quietly left out of the loops.
    int bigForksInFiles = 0;
    for (const char* sample : mac::forkSamples) {
        const auto fork = corpusSample(sample);
        ASSERT_TRUE(fork) << sample;
        for (const auto& form : mac::forkForms) {
            SCOPED_TRACE(std::string(sample) + " in " + form.label);
            const QByteArray item = itemWith(QByteArray(sample) + "-" + form.label, form.form, kFork, *fork);
            // A form may turn a fork down for its size and for no other reason: a smaller fork
            // that cannot be placed is a failure.
            if (item.isEmpty()) {
                EXPECT_GT(fork->size(), 3000) << "only forks too big for an attribute are left out";
                continue;
            }
            // An empty fork shows as a value of length 0 from the plain attribute and as no value
            // from the other forms. The placeholder is hidden in the file forms alone; in a Samba
            // stream the same bytes are a fork like others.
            const bool hidden = form.form != Form::plainAttribute
                && (fork->isEmpty() || (mac::isFileForm(form.form) && *fork == mac::placeholderFork()));
            expectReads(item, kFork, hidden ? std::nullopt : std::optional(*fork));
            // Adds 1 when both conditions hold. 65536 bytes is the most Linux takes for one
            // attribute value, so a longer fork needs a file.
            bigForksInFiles += mac::isFileForm(form.form) && fork->size() > 65536;
        }
    }
    // Installer, RemoteAccess, BobWhite, MagicWand, PMT20Stack, packageTemplates: in three file forms.
    EXPECT_EQ(bigForksInFiles, 6 * 3);
}

TEST_F(AppleDoubleTest, TheSambaFixtureForkIsThePlaceholderMacOsWrites)
{
    const auto fork = corpusSample("samba_osx_adouble_w_xattr.rsrc");
    if (!fork)
        FAIL() << "a Mac metadata sample is missing from tests/data/mac-metadata";
    // Ties the placeholder built by the test support to bytes from a real file, since other tests
    // compare against the built one.
    EXPECT_EQ(*fork, mac::placeholderFork());
    // A 286-byte fork with other system data is a real (empty) fork and shows.
    const auto other = corpusSample("ara_ReadMeSerialSwitch.rsrc");
    ASSERT_TRUE(other);
    const QByteArray item = makeFile("item");
    // The Finder info is all zero and there are no attributes, so the fork is the one value this
    // file has to show.
    makeFile("._item", mac::macAppleDouble(QByteArray(32, '\0'), {}, *other));
    expectReads(item, kFork, *other);
}

// ---- the file OS X wrote ------------------------------------------------------------------------

TEST_F(AppleDoubleTest, TheFileOsXWroteReadsAsOsXReadsIt)
{
    const auto tags = corpusSample("samba_osx_adouble_w_xattr_german.UserTags.plist");
    const auto info = corpusSample("samba_osx_adouble_w_xattr.finfo");
    const auto fork = corpusSample("samba_osx_adouble_w_xattr.rsrc");
    if (!tags || !info || !fork)
        FAIL() << "a Mac metadata sample is missing from tests/data/mac-metadata";
    const QByteArray osx = mac::osxAppleDouble(*tags, *fork);
    ASSERT_EQ(osx.size(), 4096);

    // The builder lays a file out as OS X did, but for the padding byte OS X left unzeroed.
    QByteArray zeroPadded = osx;
    // The attribute entries start at byte 120. The first takes 11 fixed bytes and a name of 36
    // with its NUL, 47 in all, padded to 48. The second starts at 168 and takes 11 + 8 = 19 bytes,
    // so byte 187 is its one byte of padding.
    zeroPadded[187] = '\0';
    EXPECT_EQ(mac::macAppleDouble(
                  *info, { { "com.apple.metadata:_kMDItemUserTags", *tags }, { "foo:bar", "baz" } }, *fork, 0x53D4580C),
        zeroPadded);

    // The result is a variant: a layout when the container is sound, something else when it is
    // broken. That is why the alternative is checked before std::get.
    const auto parsed = AppleDouble::parse(osx, osx.size());
    ASSERT_TRUE(std::holds_alternative<AppleDouble>(parsed));
    const auto& layout = std::get<AppleDouble>(parsed);
    // Fatal, because the next line indexes the second attribute.
    ASSERT_EQ(layout.attributes().size(), 2u);
    EXPECT_EQ(layout.attributes()[1].name, "foo:bar");
    // The parser lists "foo:bar" too; leaving out names that do not start with "com.apple." is up
    // to ExtendedAttributes. The fork is not listed, being the placeholder.
    EXPECT_EQ(layout.names(AppleDouble::readerOver(osx)),
        (QList<QByteArray> { "com.apple.FinderInfo", "com.apple.metadata:_kMDItemUserTags", "foo:bar" }));

    const QByteArray item = makeFile("item");
    makeFile("._item", osx);
    expectReads(item, kFinderInfo, *info);
    expectReads(item, kTags, *tags);
    expectReads(item, kFork, std::nullopt);
    expectReads(item, "foo:bar", std::nullopt); // names outside "com.apple." keep the plain attribute alone
}

TEST_F(AppleDoubleTest, AttributeValuesBeyondTheFirst64KiBAreRead)
{
    const auto big = corpusSample("nsb_packageTemplates.rsrc");
    if (!big)
        FAIL() << "a Mac metadata sample is missing from tests/data/mac-metadata";
    const QByteArray comment("bplist00_\x10\x0fmore than 64 KiB");
    const QByteArray item = makeFile("item");
    // The big value comes first and fills more than 64 KiB by itself, so the small one after it is
    // found only if reading goes on beyond that point.
    makeFile("._item",
        mac::macAppleDouble(QByteArray(32, '\0'), { { "com.apple.big", *big }, { "com.apple.after", comment } },
            mac::placeholderFork()));
    expectReads(item, "com.apple.big", *big);
    expectReads(item, "com.apple.after", comment);
    expectReads(item, kFinderInfo, std::nullopt); // all zero: none, as macOS has it
}

// ---- order and links ----------------------------------------------------------------------------

TEST_F(AppleDoubleTest, TheFirstPlaceThatHoldsTheValueAnswers)
{
    REQUIRE_USER_XATTRS();
    const QByteArray first = QByteArray("TEXTttxt").leftJustified(32, '\0');
    const QByteArray second = QByteArray("APPLaplt").leftJustified(32, '\0');
    struct Order {
        const char* label;
        Form before;
        Form after;
    };
    // Each case sets two neighbouring places against each other. Chained, the four give the whole
    // order: plain attribute, Samba's AFP info, netatalk's attribute, "._name",
    // ".AppleDouble/name".
    const Order orders[] = {
        { "plainBeforeAfpInfo", Form::plainAttribute, Form::afpInfo },
        { "afpInfoBeforeNetatalk", Form::afpInfo, Form::netatalkMetadata },
        { "netatalkMetadataBeforeAppleDouble", Form::netatalkMetadata, Form::macFile },
        { "appleDoubleBeforeNetatalkFile", Form::macFile, Form::netatalkFile },
    };
    for (const auto& o : orders) {
        SCOPED_TRACE(o.label);
        const QByteArray folder = o.label;
        // The place that should lose is filled first and with a different value, so neither the
        // order of writing nor equal bytes can make the case pass.
        itemWith(folder, o.after, kFinderInfo, second);
        const QByteArray item = itemWith(folder, o.before, kFinderInfo, first);
        expectReads(item, kFinderInfo, first);
    }
}

TEST_F(AppleDoubleTest, AFollowedLinkReadsItsTargetsAppleDoubleFile)
{
    const QByteArray info = QByteArray("TEXTttxt").leftJustified(32, '\0');
    makeFile("target", "x");
    makeFile("._target", mac::macAppleDouble(info, {}, mac::placeholderFork()));
    // The link lies in another folder than its target, so a search for "._" files beside the link
    // instead of the target would find nothing.
    const QByteArray link = makeLink("sub/link", "../target");
    EXPECT_EQ(*ExtendedAttributes::get(link, kFinderInfo, ExtendedAttributes::Links::follow).value(), info);
    // Described as itself, the link has no metadata: the target's value must not leak through.
    EXPECT_FALSE(ExtendedAttributes::get(link, kFinderInfo, ExtendedAttributes::Links::describe).value());
}

TEST_F(AppleDoubleTest, AFolderReadsNetatalksParentFile)
{
    // The length is given because the bytes start with NUL, where a plain C string would end. Only
    // bytes 8 and 9 set the value apart from all zero, which would read as none.
    const QByteArray info = QByteArray("\0\0\0\0\0\0\0\0\x40\0", 10).leftJustified(32, '\0');
    const QByteArray folder = makeFolder("folder");
    // A folder's file lies inside the folder, not beside it as a file's does.
    makeFile("folder/.AppleDouble/.Parent", mac::netatalkAppleDouble(info, {}));
    expectReads(folder, kFinderInfo, info);
}

TEST_F(AppleDoubleTest, AppleDoubleFilesHaveNoAppleDoubleFiles)
{
    const QByteArray inner = makeFile("._item", mac::macAppleDouble(QByteArray(32, 'x'), {}, {}));
    // Both files hold sound Finder info, so a value read here would mean that "._item" was treated
    // as an ordinary item with a "._" file of its own.
    makeFile("._._item", mac::macAppleDouble(QByteArray(32, 'y'), {}, {}));
    expectReads(inner, kFinderInfo, std::nullopt);
}

// ---- broken containers --------------------------------------------------------------------------

QByteArray littleEndian(QByteArray file)
{
    // Turns round the header's numbers: magic at 0, version at 4, the 16-bit entry count at 24,
    // then six 32-bit words from 26 to 49, three for each of two entries. A count of 2, bytes 00
    // 02, becomes 02 00, which is 512 when read as big-endian.
    const auto swap32 = [&](qsizetype at) { std::reverse(file.begin() + at, file.begin() + at + 4); };
    swap32(0);
    swap32(4);
    std::swap(file[24], file[25]);
    for (qsizetype at = 26; at < 50; at += 4)
        swap32(at);
    return file;
}

// One damaged container. The label also names the folder the case runs in, so it has to be unique.
struct BrokenCase {
    const char* label;
    QByteArray file;
    bool finderInfoSurvives; // a broken ATTR block still leaves FinderInfo and fork
};

std::vector<BrokenCase> brokenCases(const QByteArray& info, const QByteArray& tags)
{
    const QByteArray good = mac::macAppleDouble(info, { { "com.apple.metadata:_kMDItemUserTags", tags } }, {});
    // Overwrites 32 bits in a fresh copy of the good file, so a case has this one fault. The
    // header takes 26 bytes and each entry 12: id, offset, length. Entry 0 has its offset at 30
    // and its length at 34, entry 1 has its offset at 42. The attribute header's total is at 92,
    // its data length at 100, its count at 118.
    const auto patched = [&](qsizetype at, std::uint32_t v) {
        QByteArray b = good;
        mac::put32(b, at, v);
        return b;
    };
    // Apart from its magic this file is sound: 26 bytes of header and 12 for one entry put the
    // data at 38, where the entry points, with the full 600 bytes there. So the magic must be what
    // rejects it.
    QByteArray single = mac::header(0x00051600, 0x00020000, {}, 1) + QByteArray(12, '\0') + QByteArray(600, '\x11');
    mac::putEntry(single, 0, { 2, 38, 600 });
    QByteArray overlapping = good;
    // Finder info starts at byte 50, so a fork at 60 to 69 lies inside it.
    mac::putEntry(overlapping, 1, { 2, 60, 10 });
    // A second attribute whose value starts inside the first one's.
    QByteArray overlappingValues = mac::macAppleDouble(
        info, { { "com.apple.metadata:_kMDItemUserTags", tags }, { "com.apple.other", "other value" } }, {});
    // The first attribute's entry is at 120 and takes 48 bytes, so the second one's is at 168.
    // Both begin with the value's offset; 4 bytes past the first one's start is still within its
    // value.
    mac::put32(overlappingValues, 168, mac::get32(overlappingValues, 120) + 4);
    // Faults in the main header cost all values, faults in the attribute header or its entries the
    // attributes alone. The wrapping cases need sums wider than 32 bits: offset 50 plus length
    // 0xFFFFFFF0 gives 34 in 32 bits and would seem to end inside the file. Writing 0x0000FFFF at
    // 116 clears the flags and sets the count to 65535. The value offset 0x78 is 120, where the
    // entries themselves begin.
    return {
        { "empty", QByteArray(), false },
        { "garbage", QByteArray("This is not a resource fork, nor anything else.").repeated(10), false },
        { "appleSingle", single, false },
        { "littleEndian", littleEndian(good), false },
        { "versionOne", patched(4, 0x00010000), false },
        { "noEntries", QByteArray(good).replace(24, 2, QByteArray(2, '\0')), false },
        { "sixteenEntries", QByteArray(good).replace(24, 2, QByteArray("\0\x10", 2)), false },
        { "entryPastTheEnd", good.left(100), false },
        { "offsetThatWrapsIn32Bits", patched(30, 0xFFFFFFF0), false },
        { "lengthThatWrapsIn32Bits", patched(34, 0xFFFFFFF0), false },
        { "entryInsideTheHeader", patched(42, 10), false },
        { "overlappingEntries", overlapping, false },
        { "attrTotalBeyondItsEntry", patched(92, 0x00100000), true },
        { "attrDataBeyondItsTotal", patched(100, 0x0000FFFF), true },
        { "attrValueBeyondItsTotal", patched(124, 0x00010000), true },
        { "attrEntriesBeyondTheBlock", patched(116, 0x0000FFFF), true },
        { "attrValueOverItsEntries", patched(120, 0x00000078), true },
        { "attrValuesThatOverlap", overlappingValues, true },
    };
}

TEST_F(AppleDoubleTest, BrokenAppleDoubleFilesReadAsAbsentAndAreReported)
{
    const QByteArray info = QByteArray("TEXTttxt").leftJustified(32, '\0');
    const QByteArray tags("bplist00\xa1\x01Wtagtext", 18);
    for (const auto& c : brokenCases(info, tags)) {
        SCOPED_TRACE(c.label);
        const QByteArray folder = makeFolder(c.label);
        const QByteArray item = makeFile(QByteArray(c.label) + "/item");
        makeFile(QByteArray(c.label) + "/._item", c.file);
        // Made anew for each case, after the files and before the reads, so a report from the case
        // before cannot satisfy this one.
        const ReportedProblems problems;
        expectReads(item, kFinderInfo, c.finderInfoSurvives ? std::optional(info) : std::nullopt);
        expectReads(item, kTags, std::nullopt);
        // The good file was built with an empty fork, so no fork is expected even where the rest
        // survives.
        expectReads(item, kFork, std::nullopt);
        EXPECT_TRUE(problems.mention(folder + "/._item"));
    }
}

TEST_F(AppleDoubleTest, ABrokenAppleDoubleFileDoesNotHideTheNextPlace)
{
    const QByteArray info = QByteArray("TEXTttxt").leftJustified(32, '\0');
    const QByteArray item = makeFile("item");
    // "._item" is asked before ".AppleDouble/item", so the search has to get past the broken file
    // and still report it.
    makeFile("._item", "not an AppleDouble file");
    makeFile(".AppleDouble/item", mac::netatalkAppleDouble(info, {}));
    const ReportedProblems problems;
    expectReads(item, kFinderInfo, info);
    EXPECT_TRUE(problems.mention(at("._item")));
}

TEST_F(AppleDoubleTest, BrokenShareFormsReadAsAbsentAndAreReported)
{
    REQUIRE_USER_XATTRS();
    const QByteArray info = QByteArray("TEXTttxt").leftJustified(32, '\0');
    QByteArray wrongSignature = mac::afpInfo(info);
    wrongSignature[0] = 'X';
    struct Case {
        const char* label;
        const char* attribute;
        QByteArray value;
    };
    // The two cut values end in the middle of the Finder info. In AFP info it takes bytes 16 to 47
    // and 40 bytes are kept; in netatalk's metadata it takes 122 to 153 and 140 are kept. A reader
    // that checks just where the value starts would return a short one.
    const Case cases[] = {
        { "afpInfoSignature", "user.DosStream.AFP_AfpInfo:$DATA", mac::streamValue(wrongSignature) },
        { "afpInfoShort", "user.DosStream.AFP_AfpInfo:$DATA", mac::afpInfo(info).left(40) },
        { "netatalkGarbage", "user.org.netatalk.Metadata", "garbage garbage garbage garbage" },
        { "netatalkTruncated", "user.org.netatalk.Metadata", mac::netatalkMetadata(info).left(140) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QByteArray item = makeFile(QByteArray(c.label) + "/item");
        setXattr(item, c.attribute, c.value);
        const ReportedProblems problems;
        expectReads(item, kFinderInfo, std::nullopt);
        EXPECT_TRUE(problems.mention(item + " [user."));
    }
}

// The parser over cut-down and bit-flipped real containers: never a crash, never a read outside.
TEST_F(AppleDoubleTest, EveryPrefixAndFlippedByteOfARealFileParsesCleanly)
{
    const auto tags = corpusSample("samba_osx_adouble_w_xattr_german.UserTags.plist");
    const auto fork = corpusSample("samba_osx_adouble_w_xattr.rsrc");
    if (!tags || !fork)
        FAIL() << "a Mac metadata sample is missing from tests/data/mac-metadata";
    const QByteArray osx = mac::osxAppleDouble(*tags, *fork).left(400);
    // Runs from the empty file to all 400 bytes. Either outcome of the parse is accepted; what
    // counts is that it returns.
    for (qsizetype size = 0; size <= osx.size(); ++size) {
        const QByteArray cut = osx.left(size);
        const auto parsed = AppleDouble::parse(cut, cut.size());
        if (const auto* layout = std::get_if<AppleDouble>(&parsed))
            (void)layout->names(AppleDouble::readerOver(cut));
    }
    // The first 200 bytes take in the header, the Finder info and both attribute entries, the
    // second of which ends at 188.
    for (qsizetype at = 0; at < 200; ++at) {
        QByteArray flipped = osx;
        flipped[at] = char(~flipped[at]);
        const auto parsed = AppleDouble::parse(flipped, flipped.size());
        if (const auto* layout = std::get_if<AppleDouble>(&parsed)) {
            for (const auto& a : layout->attributes())
                EXPECT_LE(a.offset + a.length, flipped.size());
        }
    }
}

} // namespace
} // namespace quorvel
