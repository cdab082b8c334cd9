// bench_list_window: times the List Window's rows and outline model in a 1000x800 QTreeView with
// uniform row heights, each step until the rows are painted, over a folder of 100,000 empty files
// (scattered modification dates) and a nested tree made in a temporary folder and walked once
// first (warm cache). Prints each step's wall time against its goal, the resident memory after it
// and the peak (getrusage). Then, in real List Windows: the Trash command over every row, with a
// Trash of the benchmark's own that takes each item at once (so the window's own work is timed),
// and the resident memory before a window of a large generated tree opens and after it closes.
// Not a test. Run with QT_QPA_PLATFORM=offscreen.
//   bench_list_window [--files N] [--runs N] [--large-files N (0: no memory step)] [--only trash|memory]
#ifdef QUORVEL_JEMALLOC
#include "MallocConf.h"
#endif
#include "app/AppDelegate.h"
#include "list_window/ListCommands.h"
#include "list_window/ListWindow.h"
#include "list_window/ListWindowDataSource2.h"
#include "list_window/ListWindowState.h"
#include "platform/Trash.h"
#include "utilities/FileSystem.h"
#include "utilities/ui/OutlineSelection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#ifdef QUORVEL_JEMALLOC
#include <jemalloc/jemalloc.h>
#endif

using namespace quorvel;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ru_maxrss is in kilobytes on Linux, so 2048 gives 2.0 MB. The figure never falls, so the peak
// printed after a step covers all steps before it too.
double peakMb()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Takes the second field of statm, the resident pages, and multiplies it by the page size: 25,600
// pages of 4096 bytes are 100 MB. If the file can't be opened or read as two numbers, the result
// is 0, not an error.
double residentMb()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A time equal to the goal counts as met. A missed goal changes only the printed word, not the
// exit status.
void report(const char* what, double ms, double goalMs)
{
    std::printf("%-58s %9.1f ms  (goal %5.0f ms %s)  rss %6.1f MB  peak %6.1f MB\n", what, ms, goalMs,
        ms <= goalMs ? "met   " : "MISSED", residentMb(), peakMb());
    // Flushed at once, so each finished step can be seen while the next one runs, even through a
    // pipe.
    std::fflush(stdout);
}

bool makeFile(const std::string& path, std::int64_t mtime)
{
    // O_EXCL makes a name that already exists an error, so a repeated name can't quietly leave
    // fewer files than were asked for.
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Access time and modification time are set alike, in whole seconds, through the still open
    // descriptor.
    const timespec times[2] = { { mtime, 0 }, { mtime, 0 } };
    const bool ok = ::futimens(fd, times) == 0;
    ::close(fd);
    return ok;
}

// Names of a few shapes, so that the collator and the numeric mode have work to do; dates over
// ten years in no order.
bool makeFlatFolder(const std::string& folder, int count, std::mt19937& random)
{
    // A folder that is already there fails too, so the files are made only in a folder new from
    // this call.
    if (::mkdir(folder.c_str(), 0755) != 0)
        return false;
    static const char* const shapes[] = { "Report %d.txt", "photo_%d.JPG", "notes-%d.md", "Invoice %d (copy).pdf",
        "track %d.flac" };
    std::uniform_int_distribution<std::int64_t> when(1'400'000'000, 1'715'000'000);
    char name[64];
    for (int i = 0; i < count; ++i) {
        // The shape goes by i % 5 and the number is i itself: 0 gives "Report 0.txt", 7 gives
        // "notes-7.md". As i is in each name, no two names are the same, which makeFile needs.
        std::snprintf(name, sizeof name, shapes[i % 5], i);
        if (!makeFile(folder + '/' + name, when(random)))
            return false;
    }
    return true;
}

// 10 folders of 10 folders of 100 files.
bool makeNestedTree(const std::string& root, std::mt19937& random)
{
    if (::mkdir(root.c_str(), 0755) != 0)
        return false;
    std::uniform_int_distribution<std::int64_t> when(1'400'000'000, 1'715'000'000);
    for (int a = 0; a < 10; ++a) {
        const std::string top = root + "/Folder " + std::to_string(a);
        if (::mkdir(top.c_str(), 0755) != 0)
            return false;
        for (int b = 0; b < 10; ++b) {
            const std::string sub = top + "/Sub " + std::to_string(b);
            if (::mkdir(sub.c_str(), 0755) != 0)
                return false;
            for (int c = 0; c < 100; ++c) {
                if (!makeFile(sub + "/file " + std::to_string(c) + ".txt", when(random)))
                    return false;
            }
        }
    }
    return true;
}

// Every entry below `path`, stat'ed once: the cache is warm before anything is timed.
std::size_t walk(const std::string& path)
{
    // Counts what lies below the path, not the path itself. With the default 100,000 files the
    // whole root gives 1 + 100,000 for the flat folder and 1 + 10 + 100 + 10,000 for the nested
    // tree, 110,112 in all.
    std::size_t count = 0;
    DIR* dir = ::opendir(path.c_str());
    // A folder that can't be opened adds nothing and doesn't stop the walk.
    if (!dir)
        return 0;
    while (const dirent* entry = ::readdir(dir)) {
        // Without this the recursion would go into the folder itself and its parent again and
        // again.
        if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, ".."))
            continue;
        const std::string child = path + '/' + entry->d_name;
        struct stat st {};
        // lstat doesn't follow symbolic links, so a link to a folder is counted as one entry and
        // not walked into.
        if (::lstat(child.c_str(), &st) != 0)
            continue;
        ++count;
        if (S_ISDIR(st.st_mode))
            count += walk(child);
    }
    ::closedir(dir);
    return count;
}

// A failed listing comes back as an empty vector, so the caller can't tell it from an empty
// folder; the path count that main prints shows it.
std::vector<PathPtr> entriesOf(const std::string& folder)
{
    const auto path = Path::fromLocalPath(QByteArray::fromStdString(folder));
    auto entries = path->fileSystem()->contentsOf(*path);
    return entries ? *entries : std::vector<PathPtr>();
}

// The model in its view, as the window shows it.
struct Outline {
    // Declared before the view so that it is destroyed after it: the view holds a plain pointer to
    // the model.
    ListWindowDataSource2 model;
    QTreeView view;
    // Held as the base type that reduce() returns. An event doesn't alter the state in place; the
    // pointer is replaced by the one to the new state.
    std::shared_ptr<const StoreState> state = std::make_shared<const ListWindowState>();

    Outline()
    {
        view.setUniformRowHeights(true);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setModel(&model);
        // The view keeps its own record of what is open. These two connections pass each change on
        // to the model, so expand() on the view is enough to keep both in step.
        QObject::connect(&view, &QTreeView::expanded, &model, [this](const QModelIndex& i) { model.setExpanded(i, true); });
        QObject::connect(&view, &QTreeView::collapsed, &model, [this](const QModelIndex& i) { model.setExpanded(i, false); });
        view.resize(1000, 800);
        view.show();
        // A view that isn't exposed in time is only reported and the run goes on, but its paint
        // times then mean little.
        if (!QTest::qWaitForWindowExposed(&view))
            std::fprintf(stderr, "the view was never exposed\n");
        // The first layout and paint are done here, so they don't fall into the first step that is
        // timed.
        painted();
    }

    // The cast is unchecked: it holds as long as the state began as a ListWindowState and each
    // reduce() gives one back. The reference is good only until state is replaced.
    const ListWindowState& list() const { return static_cast<const ListWindowState&>(*state); }

    template <class E>
    void reduce(E event)
    {
        // The reducer makes the new state first, then the model is brought up to it. Steps that
        // time the two halves apart do the same two calls themselves, in this order.
        state = state->reduce(BoxedEvent<E>(std::move(event)));
        model.apply(list());
    }

    // The delayed layout, then one synchronous paint of the viewport.
    void painted()
    {
        // The first call lets the view do its queued layout, so that the repaint shows the new
        // rows; repaint() paints before it returns, where update() would only queue it. The last
        // call takes up whatever the paint itself has posted.
        QCoreApplication::processEvents();
        view.viewport()->repaint();
        QCoreApplication::processEvents();
    }

    // Searches the top-level rows one by one. An invalid index comes back when no row has the
    // name, and model calls that take a parent read that as the root, so callers must ask for a
    // name that is there.
    QModelIndex topRow(const QString& name) const
    {
        for (int r = 0; r < model.rowCount(); ++r) {
            const QModelIndex i = model.index(r, 0);
            if (model.itemAt(i)->name() == name)
                return i;
        }
        return {};
    }
};

// Runs the event loop until `done`, with a timer every 5 ms; the longest gap between its ticks
// (and between the last tick and the end) is the GUI thread's longest stall.
template <class Done>
double runUntil(Done done, double& longestGapMs, int timeoutMs = 30000)
{
    // The condition is asked only on a tick, so the time returned can run up to about 5 ms past
    // the moment it came true. A timeout ends the loop in the same way, and only the time returned
    // tells the two apart.
    QEventLoop loop;
    QTimer ticker;
    ticker.setInterval(5);
    ticker.setTimerType(Qt::PreciseTimer);
    // The first gap is counted from here. Work done before runUntil is called is in no gap.
    auto last = Clock::now();
    longestGapMs = 0;
    const auto start = Clock::now();
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        const auto now = Clock::now();
        // Ticks can't arrive while the GUI thread is busy, so ticks at 5, 10 and 72 ms give a
        // longest gap of 62 ms. An idle loop still shows about 5 ms, the interval itself.
        longestGapMs = std::max(longestGapMs, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        if (done() || msSince(start) > timeoutMs)
            loop.quit();
    });
    ticker.start();
    loop.exec();
    return msSince(start);
}


// Folders of 1,000 files each, `count` files in all, under `root`.
bool makeLargeTree(const std::string& root, int count)
{
    if (::mkdir(root.c_str(), 0755) != 0)
        return false;
    std::string folder;
    for (int i = 0; i < count; ++i) {
        if (i % 1000 == 0) {
            folder = root + "/Folder " + std::to_string(i / 1000);
            if (::mkdir(folder.c_str(), 0755) != 0)
                return false;
        }
        if (!makeFile(folder + "/item " + std::to_string(i) + ".dat", 1'600'000'000 + i))
            return false;
    }
    return true;
}

// Every entry below `folder`, each folder before its entries, as a search hands them on.
std::vector<PathPtr> everythingIn(const std::string& folder)
{
    std::vector<PathPtr> all;
    std::vector<PathPtr> pending { Path::fromLocalPath(QByteArray::fromStdString(folder)) };
    while (!pending.empty()) {
        const PathPtr next = pending.back();
        pending.pop_back();
        const auto& fs = *next->fileSystem();
        if (auto entries = fs.contentsOf(*next)) {
            for (const auto& entry : *entries) {
                all.push_back(entry);
                if (fs.isDirectory(*entry))
                    pending.push_back(entry);
            }
        }
    }
    return all;
}

void closeAlerts()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            box->done(0);
}

// A List Window as the program opens one, its rows added and painted.
std::shared_ptr<ListWindow> openListWindow(std::vector<PathPtr> paths)
{
    auto window = ListWindow::create();
    window->showWindow();
    if (!QTest::qWaitForWindowExposed(window->window()))
        std::fprintf(stderr, "the window was never exposed\n");
    const int expected = int(paths.size());
    window->core()->fire(ItemsAddedEvent::built(std::move(paths)));
    double stall = 0;
    runUntil([&] { return window->model()->rowCount() == expected; }, stall, 120000);
    window->window()->repaint();
    return window;
}

// Closes the window as the person does and lets go of it; its last holds go with the events.
void closeListWindow(std::shared_ptr<ListWindow>& window)
{
    window->window()->close();
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// 6. The Trash command over every row of a window: the flat folder's files and the nested tree's
// folders with everything in them as rows of their own, so that the items inside selected folders
// are pruned. The benchmark's Trash takes each item at once, or refuses every `failEvery`-th.
void benchTrash(const std::vector<PathPtr>& rows, int runs)
{
    for (const int failEvery : { 0, 100 }) {
        std::vector<double> totals, stalls;
        std::size_t calls = 0, left = 0;
        for (int r = 0; r < runs; ++r) {
            auto window = openListWindow(rows);
            window->window()->findChild<QTreeView*>()->selectAll();
            double stall = 0;
            runUntil([&] { return stateAs<ListWindowState>(*window->core()->state()).selectedItems().size() == rows.size(); },
                stall);
            std::atomic<std::size_t> called { 0 };
            listCommands::trasher() = [failEvery, &called](const std::vector<QByteArray>& items) {
                Trash::Outcome outcome;
                if (failEvery && ++called % failEvery == 0) {
                    for (const auto& item : items)
                        outcome.failures.push_back({ item, std::make_error_code(std::errc::permission_denied),
                            QStringLiteral("Permission denied") });
                } else {
                    called += failEvery ? 0 : 1;
                    outcome.trashed = items;
                }
                return outcome;
            };
            const int before = window->model()->rowCount();
            const auto start = Clock::now();
            window->core()->perform(RemoveSelectedItems { true });
            // Until the rows have gone and, when some could not, the alert is up.
            runUntil([&] {
                if (window->model()->rowCount() == before)
                    return false;
                if (!failEvery)
                    return true;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (qobject_cast<QMessageBox*>(w) && w->isVisible())
                        return true;
                return false;
            }, stall, 120000);
            window->window()->repaint();
            QCoreApplication::processEvents();
            totals.push_back(msSince(start));
            stalls.push_back(stall);
            calls = called;
            left = std::size_t(window->model()->rowCount());
            closeAlerts();
            closeListWindow(window);
        }
        std::printf("  (%zu Trash calls; %zu rows left; runs %.1f to %.1f ms; longest GUI-thread stall %.1f ms)\n",
            calls, left, *std::min_element(totals.begin(), totals.end()), *std::max_element(totals.begin(), totals.end()),
            *std::max_element(stalls.begin(), stalls.end()));
        report(qPrintable(QStringLiteral("6%1. trash all %2 rows%3, median of %4")
                              .arg(failEvery ? "b" : "a")
                              .arg(rows.size())
                              .arg(failEvery ? QStringLiteral(", 1 in %1 refused").arg(failEvery) : QString())
                              .arg(runs)),
            median(totals), 1000);
    }
    listCommands::trasher() = [](const std::vector<QByteArray>& items) { return Trash::moveToTrash(items); };
}

// 7. A window of every entry of a large tree, opened and closed twice: the memory it took goes
// back to the system within a few seconds of closing.
void benchMemory(const std::string& large, int files)
{
    auto start = Clock::now();
    if (!makeLargeTree(large, files)) {
        std::printf("cannot make the tree %s\n", large.c_str());
        return;
    }
    std::printf("made %d files in %d folders (%zu entries walked) in %.0f ms\n", files, (files + 999) / 1000, walk(large),
        msSince(start));
    const double before = residentMb();
    for (int round = 1; round <= 2; ++round) {
        auto window = openListWindow(everythingIn(large));
        const int rows = window->model()->rowCount();
        const double open = residentMb();
        closeListWindow(window);
        double stall = 0;
        start = Clock::now();
        double after = residentMb();
        std::vector<std::pair<double, double>> samples;
        for (const double at : { 100.0, 1000.0, 3000.0, 5000.0 }) {
            runUntil([&] { return msSince(start) >= at; }, stall);
            after = residentMb();
            samples.emplace_back(at, after);
        }
        std::printf("7%c. a window of %d rows: rss before %.1f MB, open %.1f MB, after closing", round == 1 ? 'a' : 'b',
            rows, before, open);
        for (const auto& [at, mb] : samples)
            std::printf(" %.1fs %.1f MB", at / 1000, mb);
        std::printf("\n");
        const double kept = after - before;
        std::printf("%-58s %9.1f MB  (goal %5.0f MB %s)  rss %6.1f MB  peak %6.1f MB\n",
            round == 1 ? "7a. kept 5 s after closing the window" : "7b. kept 5 s after closing a second one", kept, 50.0,
            kept <= 50 ? "met   " : "MISSED", residentMb(), peakMb());
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef QUORVEL_JEMALLOC
    startReturningFreedMemory(); // as the program does once its first window is painted
#endif
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    AppDelegate::setUsageSink([](const QString&, const QMap<QString, QString>&) {});
    // The global store the windows announce themselves to, as in the program.
    AppDelegate delegate(AppDelegate::LaunchServices::none());
    int files = 100000;
    int runs = 3;
    int largeFiles = 500000;
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--files"))
            files = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--runs"))
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--large-files"))
            largeFiles = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--only"))
            only = argv[i + 1];
    }

#ifdef QUORVEL_JEMALLOC
    // As jemalloc took the program's settings.
    bool background = false;
    ssize_t decayMs = 0;
    std::size_t size = sizeof background;
    mallctl("opt.background_thread", &background, &size, nullptr, 0);
    size = sizeof decayMs;
    mallctl("opt.dirty_decay_ms", &decayMs, &size, nullptr, 0);
    std::printf("allocator: jemalloc, background thread %s, dirty pages purged over %zd ms\n",
        background ? "on" : "off", decayMs);
#else
    std::printf("allocator: the C library's\n");
#endif
    QTemporaryDir temp(QDir::tempPath() + QStringLiteral("/quorvel-bench-list-XXXXXX"));
    if (!temp.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const std::string root = temp.path().toStdString();
    const std::string flat = root + "/Many Files";
    const std::string nested = root + "/Nested";
    std::mt19937 random(42);
    auto start = Clock::now();
    if (!makeFlatFolder(flat, files, random) || !makeNestedTree(nested, random)) {
        std::fprintf(stderr, "cannot make the folders under %s\n", root.c_str());
        return 1;
    }
    const std::size_t walked = walk(root);
    std::printf("made %d files and a nested tree (%zu entries in all) in %.0f ms; rss %.1f MB\n", files, walked,
        msSince(start), residentMb());

    // Paths as the window receives them (a drop, a search result): made before timing.
    const std::vector<PathPtr> paths = entriesOf(flat);
    const std::vector<PathPtr> nestedFolders = entriesOf(nested);
    std::printf("listed %zu paths; rss %.1f MB  peak %.1f MB\n\n", paths.size(), residentMb(), peakMb());

    if (only == "memory") {
        benchMemory(root + "/Large", largeFiles);
        return 0;
    }
    if (only == "trash") {
        std::vector<PathPtr> rows = paths;
        const auto inside = everythingIn(nested);
        rows.insert(rows.end(), inside.begin(), inside.end());
        benchTrash(rows, runs);
        return 0;
    }

    const QString count = QString::number(paths.size());
    {
        Outline outline;

        // 1. Adding the paths: rows built, placed by the reducer, inserted, painted.
        start = Clock::now();
        auto event = ItemsAddedEvent::built(paths);
        const double built = msSince(start);
        outline.reduce(std::move(event));
        const double applied = msSince(start);
        outline.painted();
        const double all = msSince(start);
        std::printf("  (rows built %.1f ms, reduced and applied %.1f ms, painted %.1f ms)\n", built,
            applied - built, all - applied);
        report(qPrintable(QStringLiteral("1. add %1 paths until painted").arg(count)), all, 1000);
        if (outline.model.rowCount() != int(paths.size()))
            std::printf("   only %d rows\n", outline.model.rowCount());

        // 2. Sorting, each order best of `runs` (the orders take turns, so each sort moves rows).
        struct Sort {
            const char* column;
            bool ascending;
            double best = 1e9, reduced = 0, applied = 0, painted = 0;
        };
        Sort sorts[] = { { "name", true }, { "modified_timestamp", true }, { "name", false },
            { "modified_timestamp", false } };
        for (int r = 0; r < runs; ++r) {
            for (auto& sort : sorts) {
                start = Clock::now();
                outline.state = outline.state->reduce(
                    BoxedEvent(ListSortRequested { QString::fromLatin1(sort.column), sort.ascending }));
                const double reduced = msSince(start);
                outline.model.apply(outline.list());
                const double applied = msSince(start);
                outline.painted();
                const double all = msSince(start);
                if (all < sort.best)
                    sort = { sort.column, sort.ascending, all, reduced, applied - reduced, all - applied };
            }
        }
        for (const auto& sort : sorts) {
            std::printf("  (reduced %.1f ms, applied %.1f ms, painted %.1f ms)\n", sort.reduced, sort.applied,
                sort.painted);
            report(qPrintable(QStringLiteral("2. sort by %1 %2, best of %3")
                                  .arg(QLatin1String(sort.column),
                                      sort.ascending ? QStringLiteral("ascending") : QStringLiteral("descending"))
                                  .arg(runs)),
                sort.best, 300);
        }

        // 3. Select all, then the selected rows' paths in visible order, as the window reads them
        // on each selection change (OutlineSelection walks the selection's ranges).
        start = Clock::now();
        auto* selection = outline.view.selectionModel();
        const QModelIndex first = outline.model.index(0, 0);
        const QModelIndex last = outline.model.index(outline.model.rowCount() - 1, outline.model.columnCount() - 1);
        selection->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const double selected = msSince(start);
        std::vector<PathPtr> chosen;
        for (const auto& index : OutlineSelection::selectedRows(outline.view)) {
            if (const auto item = outline.model.itemAt(index))
                chosen.push_back(item->source());
        }
        const double read = msSince(start);
        outline.painted();
        const double shown = msSince(start);
        std::printf("  (select %.1f ms, %zu paths read %.1f ms, painted %.1f ms)\n", selected, chosen.size(),
            read - selected, shown - read);
        report("3. select all, read the paths in order, painted", shown, 100);
        // selectedRows() of the selection model, for comparison: it asks isRowSelected of every row.
        start = Clock::now();
        const QModelIndexList qtRows = selection->selectedRows();
        std::printf("  (QItemSelectionModel::selectedRows: %lld rows in %.1f ms, not used)\n",
            static_cast<long long>(qtRows.size()), msSince(start));
        selection->clear();
        outline.painted();

    }
    // 5. Removing half the rows, each way `runs` times on a fresh outline sorted by date (so that
    // the rows' order is not the order they were made in); the median, and the spread.
    for (const bool everyOther : { true, false }) {
        std::vector<double> totals;
        double reducedSum = 0, appliedSum = 0, paintedSum = 0;
        int left = 0;
        std::size_t removing = 0;
        for (int r = 0; r < runs; ++r) {
            Outline outline;
            outline.reduce(ItemsAddedEvent::built(paths));
            outline.state = outline.state->reduce(BoxedEvent(ListSortRequested { QStringLiteral("modified_timestamp"), true }));
            outline.model.apply(outline.list());
            outline.painted();
            std::vector<PathPtr> gone;
            const auto& rows = outline.list().rows();
            for (std::size_t i = 0; i < (everyOther ? rows.size() : rows.size() / 2); i += everyOther ? 2 : 1)
                gone.push_back(rows[i].item->source());
            removing = gone.size();
            start = Clock::now();
            outline.state = outline.state->reduce(BoxedEvent(ItemsRemovedEvent { std::move(gone) }));
            const double reduced = msSince(start);
            outline.model.apply(outline.list());
            const double applied = msSince(start);
            outline.painted();
            const double all = msSince(start);
            reducedSum += reduced;
            appliedSum += applied - reduced;
            paintedSum += all - applied;
            totals.push_back(all);
            left = outline.model.rowCount();
        }
        std::sort(totals.begin(), totals.end());
        std::printf("  (mean reduced %.1f ms, applied %.1f ms, painted %.1f ms; %d rows left; runs %.1f to %.1f ms)\n",
            reducedSum / runs, appliedSum / runs, paintedSum / runs, left, totals.front(), totals.back());
        report(qPrintable(QStringLiteral("5%1. remove %2, %3 of %4, median of %5")
                              .arg(everyOther ? "a" : "b", everyOther ? "every other row" : "the first half")
                              .arg(removing)
                              .arg(count)
                              .arg(runs)),
            totals[totals.size() / 2], 100);
    }
    {
        // 4. Expanding the folder of many files, its row at the top level among the nested
        // tree's folders.
        Outline outline;
        std::vector<PathPtr> top = nestedFolders;
        top.push_back(Path::fromLocalPath(QByteArray::fromStdString(flat)));
        outline.reduce(ItemsAddedEvent::built(top));
        outline.painted();
        const QModelIndex folder = outline.topRow(QStringLiteral("Many Files"));
        bool inserted = false;
        QObject::connect(&outline.model, &QAbstractItemModel::rowsInserted, &outline.model,
            [&](const QModelIndex& parent, int, int) { inserted = inserted || parent == folder; });
        double longest = 0;
        start = Clock::now();
        outline.view.expand(folder);
        if (outline.model.canFetchMore(folder))
            outline.model.fetchMore(folder);
        runUntil([&] { return inserted; }, longest);
        const double listed = msSince(start);
        outline.painted();
        const double all = msSince(start);
        std::printf("  (listed and inserted %.1f ms, painted %.1f ms; %d rows below it, %d visible)\n", listed,
            all - listed, outline.model.rowCount(folder), outline.model.visibleRowCount());
        report(qPrintable(QStringLiteral("4. expand a folder of %1 until painted").arg(count)), all, 500);
        // The paint after the insertion is a stall too.
        report("4. longest GUI-thread stall meanwhile (to the insertion)", longest, 50);
        start = Clock::now();
        outline.painted();
        std::printf("  (one more paint %.1f ms)\n", msSince(start));

        // The nested tree: its ten folders and their hundred, each listed in the background.
        int pending = 0;
        QObject::connect(&outline.model, &QAbstractItemModel::rowsInserted, &outline.model,
            [&](const QModelIndex& parent, int, int) {
                if (parent.isValid() && parent.parent().isValid())
                    --pending;
            });
        start = Clock::now();
        for (const auto& path : nestedFolders) {
            const QModelIndex i = outline.topRow(path->displayName());
            outline.view.expand(i);
            if (outline.model.canFetchMore(i))
                outline.model.fetchMore(i);
        }
        runUntil([&] {
            for (const auto& path : nestedFolders) {
                const QModelIndex i = outline.topRow(path->displayName());
                if (outline.model.rowCount(i) == 0)
                    return false;
            }
            return true;
        }, longest);
        for (const auto& path : nestedFolders) {
            const QModelIndex i = outline.topRow(path->displayName());
            for (int r = 0; r < outline.model.rowCount(i); ++r) {
                const QModelIndex sub = outline.model.index(r, 0, i);
                ++pending;
                outline.view.expand(sub);
                if (outline.model.canFetchMore(sub))
                    outline.model.fetchMore(sub);
            }
        }
        double longestSub = 0;
        runUntil([&] { return pending <= 0; }, longestSub);
        outline.painted();
        const double all2 = msSince(start);
        std::printf("  (%d rows visible)\n", outline.model.visibleRowCount());
        report("4b. expand the nested tree's 110 folders until painted", all2, 500);
        report("4b. longest GUI-thread stall meanwhile", std::max(longest, longestSub), 50);
    }
    {
        std::vector<PathPtr> rows = paths;
        const auto inside = everythingIn(nested);
        rows.insert(rows.end(), inside.begin(), inside.end());
        benchTrash(rows, runs);
    }
    if (largeFiles > 0)
        benchMemory(root + "/Large", largeFiles);
    std::printf("\npeak resident %.1f MB\n", peakMb());
    return 0;
}
