// bench_rename_preview: times the Rename dialog's preview pass over 10,000 names with a regular
// expression and a case format (best of N). Prints the time of one pass and the items renamed.
//   bench_rename_preview [--runs N] [--names N]
#include "renaming/RenameDialogState.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace quorvel;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    int names = 10000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--runs"))
            runs = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--names"))
            names = std::atoi(argv[i + 1]);
    }
    std::vector<PathPtr> items;
    items.reserve(names);
    for (int i = 0; i < names; ++i)
        items.push_back(Path::fromLocalPath(QByteArray("/photos/2024/IMG_") + QByteArray::number(i) + " holiday.JPG"));

    std::shared_ptr<const StoreState> state = std::make_shared<const RenameDialogState>(items);
    for (const auto& e :
        std::initializer_list<RenameDialogEvent> { NameChangeModeUpdated { { ChangeMode::Kind::regex } },
            ReplacementValueUpdated { "Photo-$1" }, CaseFormatChanged { CaseFormat::title } })
        state = state->reduce(BoxedEvent<RenameDialogEvent>(e));

    double best = 1e9;
    std::size_t renamed = 0;
    for (int r = 0; r < runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        // Each keystroke in the pattern field is one such pass.
        const auto next = state->reduce(BoxedEvent<RenameDialogEvent>(PatternUpdated { "^IMG_(\\d+)" }));
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, ms);
        renamed = stateAs<RenameDialogState>(*next).renames().size();
    }
    std::printf("preview of %d names (regex, title case): %.1f ms, %zu renamed\n", names, best, renamed);

    // A pathological pattern: each match stops at its time limit and the pass at its budget, so a
    // keystroke never waits for the engine to give up on its own.
    std::vector<PathPtr> hard;
    hard.reserve(names);
    for (int i = 0; i < names; ++i)
        hard.push_back(Path::fromLocalPath(QByteArray("/photos/") + QByteArray(28, 'a') + "!" + QByteArray::number(i)));
    std::shared_ptr<const StoreState> hardState = std::make_shared<const RenameDialogState>(hard);
    for (const auto& e : std::initializer_list<RenameDialogEvent> {
             NameChangeModeUpdated { { ChangeMode::Kind::regex } }, ReplacementValueUpdated { "b" } })
        hardState = hardState->reduce(BoxedEvent<RenameDialogEvent>(e));
    double worst = 0;
    for (int r = 0; r < runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        const auto next = hardState->reduce(BoxedEvent<RenameDialogEvent>(PatternUpdated { "(a+)+$" }));
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, ms);
        (void)stateAs<RenameDialogState>(*next).isValid();
    }
    std::printf("keystroke with (a+)+$ over %d names: %.1f ms at worst\n", names, worst);
    return renamed == static_cast<std::size_t>(names) ? 0 : 1;
}
