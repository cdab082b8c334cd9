/*
 * Wraps ICU's regular expressions for renaming: building a pattern, checking a replacement
 * template against it, and replacing matches in one name. compile and literal return either a
 * finished expression or a message for the user, and literal goes through compile, so both kinds
 * of search share one path afterwards. The compiled pattern does not change after that; whatever a
 * match alters lives in a matcher made for the call. ICU reports failures through a status code,
 * which is turned into words here, with running out of time kept apart from running out of the
 * shared budget.
 */
#include "renaming/RegularExpression.h"

#include "platform/StringTables.h"

#include <algorithm>

#include <unicode/regex.h>
#include <unicode/uchar.h>

namespace quorvel {

namespace {

// Copies the text, so the result does not depend on the QString staying alive.
icu::UnicodeString icuText(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), static_cast<std::int32_t>(text.size()));
}

// What is wrong with an expression, in words: ICU's U_REGEX_* codes are names for programmers.
QString regexProblem(const UErrorCode status)
{
    // The texts are clauses without a capital or a full stop, because the callers put them behind
    // a colon in their own sentence.
    switch (status) {
    case U_REGEX_RULE_SYNTAX:
        return localized(QStringLiteral("the text there is not valid expression syntax"));
    case U_REGEX_BAD_ESCAPE_SEQUENCE:
        return localized(QStringLiteral("a backslash is followed by a character it cannot escape"));
    case U_REGEX_PROPERTY_SYNTAX:
        return localized(QStringLiteral("a Unicode property such as \\p{L} is written wrongly"));
    case U_REGEX_UNIMPLEMENTED:
        return localized(QStringLiteral("it uses a feature that is not supported"));
    case U_REGEX_MISMATCHED_PAREN:
        return localized(QStringLiteral("its parentheses do not pair up"));
    case U_REGEX_NUMBER_TOO_BIG:
        return localized(QStringLiteral("a number in it is too large"));
    case U_REGEX_BAD_INTERVAL:
        return localized(QStringLiteral("a repeat count in braces such as {2,5} is written wrongly"));
    case U_REGEX_MAX_LT_MIN:
        return localized(QStringLiteral("a repeat count in braces has its largest number before its smallest"));
    case U_REGEX_INVALID_BACK_REF:
        return localized(QStringLiteral("it refers back to a group it does not have"));
    case U_REGEX_INVALID_FLAG:
        return localized(QStringLiteral("it sets a mode that does not exist"));
    case U_REGEX_LOOK_BEHIND_LIMIT:
        return localized(QStringLiteral("a look-behind can match text of any length"));
    case U_REGEX_SET_CONTAINS_STRING:
        return localized(QStringLiteral("a set in square brackets holds more than single characters"));
    case U_REGEX_OCTAL_TOO_BIG:
        return localized(QStringLiteral("an octal escape is larger than \\377"));
    case U_REGEX_MISSING_CLOSE_BRACKET:
        return localized(QStringLiteral("a \"[\" has no closing \"]\""));
    case U_REGEX_INVALID_RANGE:
        return localized(QStringLiteral("a range in square brackets runs backwards"));
    case U_REGEX_STACK_OVERFLOW:
    case U_MEMORY_ALLOCATION_ERROR:
        return localized(QStringLiteral("it needs more memory than it may use"));
    case U_REGEX_PATTERN_TOO_BIG:
        return localized(QStringLiteral("it is too long"));
    case U_REGEX_INVALID_CAPTURE_GROUP_NAME:
        return localized(QStringLiteral("a group name is not valid"));
    default:
        return localized(QStringLiteral("the expression engine cannot use it"));
    }
}

QString compileProblem(const UErrorCode status, const UParseError& where)
{
    // ICU's offset is just past the character it stopped at: counted from 1, that character.
    if (where.offset >= 0)
        return localized(QStringLiteral("The regular expression is not valid at character %1: %2."))
            .arg(QString::number(std::max(where.offset, 1)), regexProblem(status));
    // Reached when the offset is negative, which means that no position is known.
    return localized(QStringLiteral("The regular expression is not valid: %1.")).arg(regexProblem(status));
}

// The engine reports its work every time-limit step; the pass's budget pays for it.
struct MatchWork {
    // Must not be null: spendBudget uses it unchecked, so replace installs the callback only when
    // it has a budget.
    RenameBudget* budget;
    std::int32_t reported = 0;
};

// ICU hands over a running total, so only the growth since the last report is spent: totals of 1,
// 2 and 3 cost one step each. Returning false makes ICU abandon the match with
// U_REGEX_STOPPED_BY_CALLER, which matchFailure turns into budgetExhausted.
UBool spendBudget(const void* context, std::int32_t steps)
{
    auto* work = static_cast<MatchWork*>(const_cast<void*>(context));
    if (steps < work->reported) // a new match started counting afresh
        work->reported = 0;
    const bool left = work->budget->spend(steps - work->reported);
    work->reported = steps;
    return left;
}

RenameResult matchFailure(UErrorCode status)
{
    // A timeout concerns this name alone, while a stop by the caller means that the budget shared
    // with earlier names is used up. Callers can tell them apart by the failure code.
    switch (status) {
    case U_REGEX_TIME_OUT:
        return RenameResult::failed(
            RenameFailure::timedOut, localized(QStringLiteral("The regular expression took too long on this name.")));
    case U_REGEX_STOPPED_BY_CALLER:
        return RenameResult::failed(RenameFailure::budgetExhausted,
            localized(QStringLiteral("The regular expression took too long on the names before this one.")));
    default:
        return RenameResult::failed(RenameFailure::matchFailed,
            localized(QStringLiteral("The regular expression could not be applied: %1.")).arg(regexProblem(status)));
    }
}

} // namespace

RegularExpression::RegularExpression(QString pattern, std::unique_ptr<icu::RegexPattern> compiled)
    : m_pattern(std::move(pattern))
    , m_compiled(std::move(compiled))
{
}

// Deleting the pattern needs the full type of icu::RegexPattern, which unicode/regex.h provides
// here.
RegularExpression::~RegularExpression() = default;

std::variant<RegularExpressionPtr, QString> RegularExpression::compile(const QString& pattern, bool caseInsensitive)
{
    UErrorCode status = U_ZERO_ERROR;
    // Starts out negative, which compileProblem reads as having no position to report.
    UParseError where {};
    where.offset = -1;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icuText(pattern), caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, where, status));
    if (U_FAILURE(status) || !compiled)
        return compileProblem(status, where);
    return RegularExpressionPtr(new RegularExpression(pattern, std::move(compiled)));
}

std::variant<RegularExpressionPtr, QString> RegularExpression::literal(
    const QString& text, MatchLocation location, bool caseInsensitive)
{
    // Every code point but ASCII letters and digits as \x{...}: no character of the text can be
    // read as syntax, whatever it is.
    QString pattern;
    // With location beginning, the text "a.b" becomes ^a\x{2e}b.
    if (location == MatchLocation::beginning)
        pattern += QLatin1Char('^');
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x80 && QChar::isLetterOrNumber(c))
            pattern += QChar(c);
        else
            pattern += QStringLiteral("\\x{%1}").arg(static_cast<uint>(c), 0, 16);
    }
    if (location == MatchLocation::end)
        pattern += QStringLiteral("\\z"); // the very end: "$" would also match before a final newline
    return compile(pattern, caseInsensitive);
}

// Puts a backslash before the two characters that a template treats specially, so "a$1" becomes
// "a\$1" and is inserted as the text "a$1", not as a group.
QString RegularExpression::literalTemplate(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('$'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

// The count is read from a matcher. If none can be made it is 0, and templateProblem then refuses
// a reference such as "$1".
int RegularExpression::groupCount() const
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->matcher(status));
    return U_SUCCESS(status) ? matcher->groupCount() : 0;
}

// Null when ICU cannot make a matcher. The matcher refers to the compiled pattern, so it must not
// outlive this expression, and it has no text until the caller resets it to some.
std::unique_ptr<icu::RegexMatcher> RegularExpression::newMatcher() const
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->matcher(status));
    return U_SUCCESS(status) ? std::move(matcher) : nullptr;
}

// Returns nothing when the template can be used. BasicRenamingStrategy asks once, while it is
// being made, so a bad template is reported before a name is matched.
std::optional<QString> RegularExpression::templateProblem(const QString& replacementTemplate) const
{
    // The engine's own reading of a template: "\" quotes the next character; "$" takes a group
    // number (as many digits as still name a group, at least one) or "{name}".
    const auto text = icuText(replacementTemplate);
    const int groups = groupCount();
    int maxDigits = 1;
    for (int n = groups; n >= 10; n /= 10)
        ++maxDigits;
    for (std::int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        i = text.moveIndex32(i, 1);
        // The quoted character is stepped over whole, so the "$" of "\$" is not taken for a
        // reference. A backslash at the very end is let through.
        if (c == u'\\') {
            if (i < text.length())
                i = text.moveIndex32(i, 1);
            continue;
        }
        if (c != u'$')
            continue;
        if (i < text.length() && text.charAt(i) == u'{') {
            const std::int32_t close = text.indexOf(u'}', i);
            if (close < 0)
                return localized(QStringLiteral("A \"${\" in the template has no closing \"}\"."));
            const auto name = text.tempSubStringBetween(i + 1, close);
            // A fresh status for each name: ICU functions do nothing when handed one that already
            // holds a failure.
            UErrorCode status = U_ZERO_ERROR;
            m_compiled->groupNumberFromName(name, status);
            if (U_FAILURE(status))
                return localized(QStringLiteral("The template names the group \"%1\", which the expression lacks."))
                    .arg(replacementTemplate.mid(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        int group = 0;
        int digits = 0;
        while (i < text.length() && u_isdigit(text.char32At(i))) {
            const int value = u_charDigitValue(text.char32At(i));
            if (group * 10 + value > groups && digits >= maxDigits)
                break;
            group = group * 10 + value;
            ++digits;
            i = text.moveIndex32(i, 1);
        }
        // A "$" before a letter or at the end of the template lands here.
        if (digits == 0)
            return localized(QStringLiteral("A \"$\" in the template must be followed by a group number; write "
                                            "\"\\$\" for the sign itself."));
        // "$0" stands for the whole match and passes whatever the expression holds; "$4" with
        // three groups is refused.
        if (group > groups)
            return localized(QStringLiteral("The template refers to group %1, but the expression has %2."))
                .arg(group)
                .arg(groups);
    }
    return std::nullopt;
}

std::variant<icu::UnicodeString, RenameResult> RegularExpression::replace(const icu::UnicodeString& subject,
    const icu::UnicodeString& replacementTemplate, ReplacementMode mode, RenameBudget* budget,
    std::int32_t timeLimit) const
{
    // Once the budget is gone, the remaining names fail here without a matcher being made for
    // them.
    if (budget && budget->isExhausted())
        return matchFailure(U_REGEX_STOPPED_BY_CALLER);
    UErrorCode status = U_ZERO_ERROR;
    // A matcher per call: the pattern is shared between threads, a matcher never is.
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->matcher(status));
    if (U_FAILURE(status))
        return matchFailure(status);
    // The matcher refers to subject without copying it, so subject must stay unchanged until the
    // matcher is done.
    matcher->reset(subject);
    matcher->setTimeLimit(timeLimit, status);
    MatchWork work { budget };
    if (budget)
        matcher->setMatchCallback(&spendBudget, &work, status);

    int chosen = 1; // the match to replace, counting from 1; 0: every match
    if (mode == ReplacementMode::all) {
        chosen = 0;
    } else if (mode == ReplacementMode::last) {
        // The last match is known only after all have been counted, so this mode searches twice,
        // and the budget pays for both passes. For "a-b-c" with "-" becoming "_", the count is 2;
        // the second pass skips the first match and gives "a-b_c".
        chosen = 0;
        while (matcher->find(status) && U_SUCCESS(status))
            ++chosen;
        // find() returns false both when there are no more matches and when it fails; only the
        // status tells which.
        if (U_FAILURE(status))
            return matchFailure(status);
        if (chosen == 0)
            return subject;
        // Goes back to the start of the same text, so that the second pass meets the matches in
        // the same order.
        matcher->reset();
    }

    icu::UnicodeString out;
    int seen = 0;
    while (matcher->find(status) && U_SUCCESS(status)) {
        ++seen;
        // A skipped match does not move the append position, so its text is copied unchanged along
        // with what follows it.
        if (chosen != 0 && seen < chosen)
            continue;
        // Text before this match (and after the previous replaced one) is copied as it is.
        matcher->appendReplacement(out, replacementTemplate, status);
        // For first and last, one replacement is enough; for all, the loop runs until find() gives
        // up.
        if (U_FAILURE(status) || chosen != 0)
            break;
    }
    // Checked before the tail is added, so a search that broke off halfway yields a failure and
    // not a half-replaced name.
    if (U_FAILURE(status))
        return matchFailure(status);
    // Adds what follows the last replaced match. If nothing matched, that is the whole subject, so
    // the name comes back unchanged.
    matcher->appendTail(out);
    return out;
}

} // namespace quorvel
