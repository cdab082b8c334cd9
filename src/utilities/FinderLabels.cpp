/*
 * Builds the list of known tags by reading the synced preferences file, decoding its entries and
 * turning each named one into a tag with a colour looked up by label number. When the file cannot
 * be read or decoded, the system's own labels stand in. The custom-only filter runs last and
 * compares names alone. Colour lookups go through labelColor, which is where label numbers are
 * range-checked.
 */
#include "utilities/FinderLabels.h"

#include "log/AppLog.h"
#include "platform/LabelColors.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFile>

namespace quorvel {

namespace {

// The colour names by label number; index 0 (no label) has none.
const QStringList& labelColorNames()
{
    // The position is the label number, so the order must stay as it is and the empty first entry
    // must remain to keep Gray at 1.
    static const QStringList names{
        QString(), QStringLiteral("Gray"), QStringLiteral("Green"), QStringLiteral("Purple"),
        QStringLiteral("Blue"), QStringLiteral("Yellow"), QStringLiteral("Red"), QStringLiteral("Orange"),
    };
    return names;
}

std::optional<Color> labelColor(std::int64_t label)
{
    const auto& colors = LabelColors::fileLabelColors();
    const auto& names = labelColorNames();
    // Label numbers can come from the preferences file, so both lists are checked before at() is
    // called. With eight names, 7 gives Orange if the colour list reaches that far, and 8 gives no
    // colour.
    if (label < 0 || label >= colors.size() || label >= names.size())
        return std::nullopt;
    const auto i = static_cast<qsizetype>(label);
    return Color{LabelColors::hexString(colors.at(i)), names.at(i)};
}

std::string printed(const QStringList& names)
{
    return names.join(QStringLiteral(", ")).toStdString();
}

// For the log only: a tag named Work with label 6 prints as {n=Work, l=6}, and the label part is
// left out when there is none.
std::string printed(const QList<PropertyList::SyncedTag>& tags)
{
    QStringList parts;
    for (const auto& tag : tags) {
        QString part = QStringLiteral("{n=") + (tag.name ? *tag.name : QStringLiteral("(none)"));
        if (tag.label)
            part += QStringLiteral(", l=") + QString::number(*tag.label);
        parts << part + u'}';
    }
    return printed(parts);
}

QList<FinderTag> systemLabels()
{
    const auto& labels = LabelColors::fileLabels();
    QList<FinderTag> tags;
    // Stops at the shorter of the two lists, so each tag made here has a colour value within
    // range.
    for (qsizetype i = 0; i < labels.size() && i < LabelColors::fileLabelColors().size(); ++i)
        tags.append({labels.at(i), labelColor(i)});
    return tags;
}

QList<FinderTag> tagsFrom(const QList<PropertyList::SyncedTag>& entries)
{
    QList<FinderTag> tags;
    for (const auto& entry : entries)
        if (entry.name) // a tag needs a name to be matched against a file's tags
            tags.append({*entry.name, entry.label ? labelColor(*entry.label) : std::nullopt});
    return tags;
}

QList<FinderTag> withoutSystemLabels(const QList<FinderTag>& tags)
{
    QList<FinderTag> custom;
    // The name decides, case included; a tag that merely shares a colour with a system label is
    // kept.
    for (const FinderTag& tag : tags)
        if (!LabelColors::fileLabels().contains(tag.name))
            custom << tag;
    return custom;
}

} // namespace

QList<FinderTag> finderLabels(bool customOnly, const QByteArray& homeFolder)
{
    const QByteArray path = homeFolder + "/Library/SyncedPreferences/com.apple.finder.plist";
    APPLOG_DEBUG("trying to get labels. custom-only=[{}]", customOnly ? "true" : "false");
    const auto bytes = PropertyList::readFile(path);
    // A missing file and one that does not decode both end up as no entries and take the fallback
    // below. A file that decodes to an empty list does not: it gives an empty result.
    const auto entries = bytes ? PropertyList::decodeSyncedFinderTags(*bytes) : std::nullopt;
    if (!entries) {
        APPLOG_INFO("failed to read finder's plist for custom labels. looks like we are stuck with defaults. defaults=[{}]",
                    printed(LabelColors::fileLabels()));
        // The fallback consists of system labels, which are what custom-only leaves out, so
        // nothing remains to return in that case.
        return customOnly ? QList<FinderTag>{} : systemLabels();
    }
    APPLOG_DEBUG("extracted data from plist. labels=[{}]", printed(*entries));
    const QList<FinderTag> tags = tagsFrom(*entries);
    if (!customOnly)
        return tags;
    // Logged here, not in the helper, so that every line names this function as its call site.
    APPLOG_DEBUG("removing default labels from results. default-labels=[{}]", printed(LabelColors::fileLabels()));
    return withoutSystemLabels(tags);
}

QList<FinderTag> finderLabels(bool customOnly)
{
    // The path is handled as raw bytes, so the home folder is converted to the encoding used for
    // file names first.
    return finderLabels(customOnly, QFile::encodeName(QDir::homePath()));
}

std::optional<FinderTag> colorLabelTag(int label)
{
    // 0 means no label and is refused here, although labelColor would accept it as an index.
    if (label < 1 || label >= LabelColors::fileLabels().size())
        return std::nullopt;
    return FinderTag{LabelColors::fileLabels().at(label), labelColor(label)};
}

} // namespace quorvel
