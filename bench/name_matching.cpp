// bench_name_matching: times NameMatcher::matchesName over 1,000,000 typical file names (mostly
// ASCII, one in twenty with accents or other scripts) for the common name criteria; best of N.
// Prints nanoseconds per name and how many names matched.
//   bench_name_matching [--runs N] [--names N]
#include "find_window/search/NameMatcher.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace quorvel;

namespace {

// A fixed seed and plain arithmetic give the same names on each run, so times can be compared
// between builds. Names may repeat, which does no harm as they are only strings in memory.
std::vector<std::string> typicalNames(int count)
{
    static const char* const stems[] = { "IMG_", "report-", "Screenshot 2024-05-", "notes", "invoice_", "main",
        "README", "build", "DSC0", "track " };
    static const char* const extensions[] = { ".jpg", ".JPG", ".pdf", ".txt", ".cpp", ".h", ".png", ".mp3", "",
        ".tar.gz" };
    static const char* const other[] = { "Résumé ", "Café ", "日本語の", "Übersicht ", "Ελληνικά " };
    std::vector<std::string> names;
    names.reserve(count);
    unsigned seed = 12345;
    for (int i = 0; i < count; ++i) {
        // A linear congruential step; unsigned overflow wraps, which the method relies on.
        seed = seed * 1103515245u + 12345u;
        // The choice uses higher bits because the lowest bits of such a generator repeat after a
        // few steps. Names 0, 20, 40 and so on get a stem outside ASCII.
        std::string name = (i % 20 == 0) ? other[(seed >> 8) % 5] : stems[(seed >> 8) % 10];
        name += std::to_string(seed % 100000);
        name += extensions[(seed >> 16) % 10];
        names.push_back(std::move(name));
    }
    return names;
}

SearchDescriptor byName(NameSearchOption option, bool caseSensitive)
{
    SearchDescriptor criteria;
    criteria.name = SearchDescriptor::NameCriterion { caseSensitive, std::move(option), false };
    return criteria;
}

// Keeps the fastest pass, the one least disturbed by other work on the machine.
void time(const char* label, const NameMatcher& matcher, const std::vector<std::string>& names, int runs)
{
    double best = 1e30;
    std::size_t matched = 0;
    for (int r = 0; r < runs; ++r) {
        std::size_t hits = 0;
        const auto start = std::chrono::steady_clock::now();
        // The hits are counted and printed, so the compiler can't drop the calls as unused.
        for (const auto& name : names)
            hits += matcher.matchesName(name) == NameMatcher::Match::yes ? 1 : 0;
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, ns);
        matched = hits;
    }
    // The best time is for a whole pass: 50,000,000 ns over 1,000,000 names prints as 50.0.
    std::printf("%-34s %7.1f ns/name  (%zu of %zu matched)\n", label, best / double(names.size()), matched,
        names.size());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 3;
    int count = 1000000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--runs"))
            runs = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--names"))
            count = std::atoi(argv[i + 1]);
    }
    const auto names = typicalNames(count);
    using O = NameSearchOption;
    // The baseline: what the loop and the call cost without a criterion, to be taken off the lines
    // below.
    time("no criterion (the loop itself)", NameMatcher(SearchDescriptor {}), names, runs);
    time("contains, case-sensitive", NameMatcher(byName(O::contains({ "report" }, BooleanOperator::or_), true)),
        names, runs);
    // The capital R differs from the "report-" stem, so these names match only because case is
    // ignored.
    time("contains, ignoring case", NameMatcher(byName(O::contains({ "Report" }, BooleanOperator::or_), false)),
        names, runs);
    // Takes both ".jpg" and ".JPG", two of the ten extensions, so about twice as many names match
    // as in the case-sensitive run below.
    time("endsWith, ignoring case", NameMatcher(byName(O::endsWith({ ".jpg" }, BooleanOperator::or_), false)),
        names, runs);
    time("endsWith, case-sensitive", NameMatcher(byName(O::endsWith({ ".jpg" }, BooleanOperator::or_), true)),
        names, runs);
    auto compiled = RegularExpression::compile(QStringLiteral("^IMG_\\d+\\.jpe?g$"), true);
    // std::get throws if the pattern didn't compile, which ends the program rather than timing a
    // matcher without a pattern.
    time("regex ^IMG_\\d+\\.jpe?g$ (no case)",
        NameMatcher(byName(O::matches(std::get<RegularExpressionPtr>(compiled)), true)), names, runs);
    return 0;
}
