/*
 * Translates tag lists between their stored bytes and entries or names. Reading drops empty names
 * and keeps going; writing user tags refuses the whole list when one entry would not read back the
 * same.
 */
#include "platform/TagList.h"

#include "platform/PropertyList.h"

namespace quorvel {

namespace {

bool isAsciiDigits(QStringView text)
{
    // Empty text passes, so "Red\n" gives the name "Red" without a label. Signs and spaces, which
    // toInt() would accept, fail: "Red\n-1" stays one name.
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

TagList::Entry TagList::parseEntry(const QString& text)
{
    const qsizetype newline = text.lastIndexOf(u'\n');
    if (newline < 0)
        return {text, std::nullopt};
    const QStringView suffix = QStringView(text).mid(newline + 1);
    if (!isAsciiDigits(suffix))
        return {text, std::nullopt};
    bool ok = false;
    const int label = suffix.toInt(&ok);
    // Digits too large for an int still end the name: "Red\n99999999999" gives "Red" with no
    // label.
    return {text.left(newline), ok ? std::optional<int>(label) : std::nullopt};
}

std::optional<QList<TagList::Entry>> TagList::parseUserTags(const QByteArray& plist)
{
    const auto texts = PropertyList::decodeStringArray(plist);
    if (!texts)
        return std::nullopt;
    QList<Entry> entries;
    for (const QString& text : *texts) {
        Entry entry = parseEntry(text);
        if (!entry.name.isEmpty())
            entries << std::move(entry);
    }
    return entries;
}

QStringList TagList::parseXdgTags(const QByteArray& text)
{
    QStringList names;
    for (const QString& part : QString::fromUtf8(text).split(u','))
        if (const QString name = part.trimmed(); !name.isEmpty())
            names << name;
    return names;
}

std::optional<QByteArray> TagList::encodeUserTags(const QList<Entry>& entries)
{
    QStringList texts;
    for (const Entry& entry : entries) {
        // A name "a\n6" without a label would be read back as "a" with label 6.
        if (entry.name.isEmpty() || entry.name.contains(u'\n') || (entry.label && *entry.label < 0))
            return std::nullopt;
        texts << (entry.label ? entry.name + u'\n' + QString::number(*entry.label) : entry.name);
    }
    return PropertyList::encodeBinaryStringArray(texts);
}

std::optional<QByteArray> TagList::encodeXdgTags(const QStringList& names)
{
    QStringList kept;
    for (const QString& name : names) {
        if (name.contains(u','))
            return std::nullopt;
        if (const QString trimmed = name.trimmed(); !trimmed.isEmpty())
            kept << trimmed;
    }
    // When no name is kept this is an empty value, distinct from the none returned for a comma.
    return kept.join(u',').toUtf8();
}

} // namespace quorvel
