/*
 * Builds name options, tests one name against an option, and hashes options. The factories wrap
 * their arguments in the matching variant case, test() hands the name as UTF-8 to a temporary
 * NameMatcher, and hash() mixes the case's index with its payload. Options that compare equal must
 * hash equal, so a field added to a case belongs in both.
 */
#include "find_window/search/SearchDescriptor.h"

#include "find_window/search/NameMatcher.h"

#include <QHash>

namespace quorvel {

namespace {

std::size_t combine(std::size_t seed, std::size_t value) { return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)); }

// Order counts, as it does in list equality, because each step mixes in the seed so far. An empty
// list gives 0.
std::size_t hashTerms(const QStringList& terms)
{
    std::size_t seed = terms.size();
    for (const QString& term : terms)
        seed = combine(seed, qHash(term));
    return seed;
}

} // namespace

NameSearchOption NameSearchOption::contains(QStringList terms, BooleanOperator joinUsing)
{
    return { Contains { std::move(terms), joinUsing } };
}

NameSearchOption NameSearchOption::startsWith(QStringList terms, BooleanOperator joinUsing)
{
    return { StartsWith { std::move(terms), joinUsing } };
}

NameSearchOption NameSearchOption::endsWith(QStringList terms, BooleanOperator joinUsing)
{
    return { EndsWith { std::move(terms), joinUsing } };
}

NameSearchOption NameSearchOption::is(QStringList terms) { return { Is { std::move(terms) } }; }

NameSearchOption NameSearchOption::matches(RegularExpressionPtr pattern) { return { Matches { std::move(pattern) } }; }

NameSearchOption NameSearchOption::length(std::uint64_t count) { return { Length { count } }; }

bool NameSearchOption::test(const QString& against, bool ignoringCase) const
{
    // The matcher is given a view of these bytes, so the array has to live until testOption
    // returns.
    const QByteArray name = against.toUtf8();
    return NameMatcher(*this, ignoringCase).testOption({ name.constData(), std::size_t(name.size()) })
        == NameMatcher::Match::yes;
}

std::size_t NameSearchOption::hash() const
{
    // The case index keeps contains "a" and startsWith "a" from sharing a hash merely because
    // their payloads agree.
    const std::size_t tag = value.index();
    const auto joined = [&](const QStringList& terms, BooleanOperator join) {
        return combine(combine(tag, hashTerms(terms)), static_cast<std::size_t>(join));
    };
    if (const auto* c = std::get_if<Contains>(&value))
        return joined(c->value, c->joinUsing);
    if (const auto* c = std::get_if<StartsWith>(&value))
        return joined(c->value, c->joinUsing);
    if (const auto* c = std::get_if<EndsWith>(&value))
        return joined(c->value, c->joinUsing);
    if (const auto* c = std::get_if<Is>(&value))
        return combine(tag, hashTerms(c->value));
    // Hashes the pointer, not the pattern's text, to agree with Matches equality.
    if (const auto* c = std::get_if<Matches>(&value))
        return combine(tag, std::hash<const void*> {}(c->pattern.get()));
    return combine(tag, std::hash<std::uint64_t> {}(std::get<Length>(value).count));
}

} // namespace quorvel
