// Parts: results, cutting at character boundaries, case formats, the modification, apply's steps.
#include "renaming/BasicRenamingStrategy.h"

#include "renaming/GraphemeClusters.h"
#include "platform/StringTables.h"
#include "utilities/NameCheck.h"

#include <QLocale>

#include <unicode/locid.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <string>

namespace quorvel {

RenameResult RenameResult::renamed(QByteArray newName, QString warning)
{
    return RenameResult { std::move(newName), std::nullopt, std::move(warning) };
}

RenameResult RenameResult::failed(RenameFailure why, QString reason)
{
    return RenameResult { std::nullopt, why, std::move(reason) };
}

namespace {

constexpr int kMaxNameBytes = 255;

int utf8Bytes(const icu::UnicodeString& text, std::int32_t from, std::int32_t to)
{
    int bytes = 0;
    for (std::int32_t i = from; i < to; ++i) {
        const UChar u = text.charAt(i);
        if (U16_IS_LEAD(u) && i + 1 < to && U16_IS_TRAIL(text.charAt(i + 1))) {
            bytes += 4;
            ++i;
            continue;
        }
        bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : 3; // a lone surrogate is written as U+FFFD
    }
    return bytes;
}

// The first `characters` clusters of `text`, fewer when more would pass `maxBytes` in UTF-8:
// a cut never splits a character, and never leaves a name the file system cannot take.
icu::UnicodeString cut(const icu::UnicodeString& text, int characters, int maxBytes)
{
    const auto bounds = graphemeBoundaries(text);
    std::int32_t end = 0;
    int bytes = 0;
    for (std::size_t i = 0; i + 1 < bounds.size() && static_cast<int>(i) < characters; ++i) {
        bytes += utf8Bytes(text, bounds[i], bounds[i + 1]);
        if (bytes > maxBytes)
            break;
        end = bounds[i + 1];
    }
    return icu::UnicodeString(text, 0, end);
}

int characterCount(const icu::UnicodeString& text)
{
    return static_cast<int>(graphemeBoundaries(text).size()) - 1;
}

// Words are what whitespace separates, so "IMG_0001.JPG" is one word: "Img_0001.jpg".
icu::UnicodeString titled(const icu::UnicodeString& text, const icu::Locale& locale)
{
    icu::UnicodeString out;
    std::int32_t i = 0;
    while (i < text.length()) {
        std::int32_t j = i;
        const bool space = u_isUWhiteSpace(text.char32At(i));
        while (j < text.length() && static_cast<bool>(u_isUWhiteSpace(text.char32At(j))) == space)
            j = text.moveIndex32(j, 1);
        icu::UnicodeString run(text, i, j - i);
        if (!space)
            run.toTitle(nullptr, locale, U_TITLECASE_WHOLE_STRING);
        out += run;
        i = j;
    }
    return out;
}

icu::UnicodeString withCase(icu::UnicodeString text, CaseFormat format, const icu::Locale& locale)
{
    switch (format) {
    case CaseFormat::lower:
        return text.toLower(locale);
    case CaseFormat::upper:
        return text.toUpper(locale);
    case CaseFormat::title:
        return titled(text, locale);
    }
    return text;
}

// Replaces or drops whole clusters, so "e" never matches the e of an "é" written e + accent.
icu::UnicodeString replacedClusters(const icu::UnicodeString& base, const NameModification::ReplaceCharacters& r)
{
    QStringList clusters = graphemeClusters(fromIcu(base));
    const auto pairs = std::min(r.from.size(), r.to.size());
    for (qsizetype i = 0; i < pairs; ++i)
        std::replace(clusters.begin(), clusters.end(), r.from[i], r.to[i]);
    return toIcu(clusters.join(QString()));
}

icu::UnicodeString deletedClusters(const icu::UnicodeString& base, const NameModification::DeleteCharacters& d)
{
    QString kept;
    for (const QString& cluster : graphemeClusters(fromIcu(base)))
        if (!d.characters.contains(cluster))
            kept += cluster;
    return toIcu(kept);
}

} // namespace

BasicRenamingStrategy::BasicRenamingStrategy(Fields fields)
    : m_fields(std::move(fields))
{
    if (m_fields.locale.isEmpty())
        m_fields.locale = QLocale().name().toLatin1();
    if (const auto* replace = std::get_if<NameModification::Replace>(&m_fields.name.value)) {
        auto built = RegularExpression::literal(replace->text, replace->location, !m_fields.caseSensitive);
        if (auto* problem = std::get_if<QString>(&built))
            m_buildError = *problem;
        else
            m_expression = std::get<RegularExpressionPtr>(built);
        m_template = toIcu(RegularExpression::literalTemplate(replace->replacement));
        m_mode = replace->mode;
    } else if (const auto* regex = std::get_if<NameModification::Regex>(&m_fields.name.value)) {
        m_expression = regex->expression;
        m_template = toIcu(regex->replacementTemplate);
        m_mode = regex->mode;
        if (!m_expression)
            m_buildError = localized(QStringLiteral("There is no regular expression."));
        else
            m_buildError = m_expression->templateProblem(regex->replacementTemplate);
    }
}

std::optional<icu::UnicodeString> BasicRenamingStrategy::modified(
    const icu::UnicodeString& base, RenameBudget* budget, RenameResult& failure) const
{
    if (const auto* r = std::get_if<NameModification::ReplaceCharacters>(&m_fields.name.value))
        return replacedClusters(base, *r);
    if (const auto* d = std::get_if<NameModification::DeleteCharacters>(&m_fields.name.value))
        return deletedClusters(base, *d);
    if (!m_expression)
        return base;
    auto replaced = m_expression->replace(base, m_template, m_mode, budget);
    if (auto* text = std::get_if<icu::UnicodeString>(&replaced))
        return std::move(*text);
    failure = std::get<RenameResult>(std::move(replaced));
    return std::nullopt;
}

RenameResult BasicRenamingStrategy::apply(const QByteArray& to, RenameBudget* budget) const
{
    if (!QByteArrayView(to).isValidUtf8())
        return RenameResult::failed(
            RenameFailure::notUtf8, localized(QStringLiteral("The name is not valid UTF-8, so it is left as it is.")));
    if (m_buildError)
        return RenameResult::failed(RenameFailure::matchFailed, *m_buildError);

    const icu::UnicodeString name = toIcu(QString::fromUtf8(to));
    icu::UnicodeString result = m_fields.prefix ? toIcu(*m_fields.prefix) : icu::UnicodeString();

    // "README" and ".profile" have no extension; "notes." has an empty one.
    const std::int32_t dot = name.lastIndexOf(u'.');
    const bool keepsExtension = m_fields.preserveExtensions && dot > 0;
    const icu::UnicodeString extension = keepsExtension ? icu::UnicodeString(name, dot + 1) : icu::UnicodeString();
    const icu::UnicodeString base = keepsExtension ? icu::UnicodeString(name, 0, dot) : name;

    RenameResult failure;
    const auto changed = modified(base, budget, failure);
    if (!changed)
        return failure;
    result += *changed;
    if (m_fields.suffix)
        result += toIcu(*m_fields.suffix);

    // The case comes before the cut, so that the limits hold on the name as written ("ß" upper-
    // cases to "SS"). It takes the whole name, extension included, so that a word runs across the dot.
    icu::UnicodeString kept = extension;
    if (m_fields.caseFormat) {
        const icu::Locale locale(m_fields.locale.constData());
        if (keepsExtension) {
            icu::UnicodeString whole = result;
            whole += u'.';
            whole += extension;
            whole = withCase(std::move(whole), *m_fields.caseFormat, locale);
            const std::int32_t at = whole.lastIndexOf(u'.'); // no case mapping makes or takes a full stop
            result = icu::UnicodeString(whole, 0, at);
            kept = icu::UnicodeString(whole, at + 1);
        } else {
            result = withCase(std::move(result), *m_fields.caseFormat, locale);
        }
    }

    // The cut comes after prefix and suffix: the prefix counts against the limit, the suffix is
    // cut first. A room of 0 or less leaves the name whole.
    if (keepsExtension) {
        if (m_fields.maxLength) {
            const int room = *m_fields.maxLength - characterCount(kept) - 1;
            if (room > 0)
                result = cut(result, room, std::max(0, kMaxNameBytes - 1 - utf8Bytes(kept, 0, kept.length())));
        }
        result += u'.';
        result += kept;
    } else if (m_fields.maxLength) {
        result = cut(result, std::max(0, *m_fields.maxLength), kMaxNameBytes);
    }

    std::string bytes;
    result.toUTF8String(bytes);
    QByteArray newName(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (auto refused = refusedNameReason(newName))
        return RenameResult::failed(RenameFailure::refusedName, *refused);
    QString warning = nameWarningReason(newName, to).value_or(QString());
    return RenameResult::renamed(std::move(newName), std::move(warning));
}

} // namespace quorvel
