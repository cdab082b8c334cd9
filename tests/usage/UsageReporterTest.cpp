/*
 * Drives UsageReporter from outside: tests start reporters on folders in a temporary tree, then
 * judge them by the files they leave, the requests a loopback server receives and the captured log
 * lines. The server lives on the test's own thread, so it answers only while waitFor runs the
 * event loop. The fixtures build on each other: UsageReporterTest supplies options, settings and
 * spool readers, UploadTest adds an endpoint, and CrashTest forks a child that dies under a
 * reporter. A crash report spans two runs, written by the dying child and turned into a spool
 * entry by the next start.
 */
#include "usage/UsageReporter.h"

#include "support/LogCapture.h"
#include "support/TempTree.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace quorvel {
namespace {

using Service = UsageReporter::Service;

// A made-up value of the application secret's form; the real one lives only in the settings.
const QString secret = QStringLiteral("0123456789abcdef0123456789abcdef");

// Runs the event loop until the predicate holds; false when the time ran out.
bool waitFor(const std::function<bool()>& done, int ms = 10'000)
{
    QDeadlineTimer deadline(ms);
    QTimer tick; // wakes the loop so that predicates on things other than events are seen
    tick.start(5);
    // The condition is tested before the deadline, so one that comes true in the last round still
    // counts.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Blocks until some event comes, at the latest the next 5 ms tick. Without the timer a
        // quiet loop could sleep past the deadline, and a child process that exited would go
        // unnoticed.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The smallest HTTP/1.1 server that takes one POST per connection, on 127.0.0.1 only.
class LoopbackHttpServer {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        std::map<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    LoopbackHttpServer()
    {
        // Port 0 lets the system pick a free port, so test processes running side by side do not
        // collide; url() reads back the number chosen.
        EXPECT_TRUE(m_server.listen(QHostAddress(QHostAddress::LocalHost), 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One signal may stand for several waiting connections, so the loop empties the queue.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // The socket is also the context object, so the handler is disconnected when the
                // socket is deleted.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString url(const char* path = "/v1/entries") const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QLatin1String(path));
    }
    // Applies to replies sent from now on, which lets a test switch between failure and success
    // from one upload to the next.
    void setStatus(int status) { m_status = status; }
    // Hold no reference to an element across a further request: the vector may move its elements
    // when it grows.
    const std::vector<Request>& requests() const { return m_requests; }

private:
    // Runs for each piece that TCP delivers. It returns early until the headers and the whole body
    // are in, then records the request, answers it and closes the connection.
    void read(QTcpSocket* socket)
    {
        // Each connection gathers its own bytes, so pieces of two requests cannot mix.
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        Request request;
        // Splitting at the line feed leaves a carriage return at the end of a line, which
        // trimmed() takes off.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        // Index 0 is the request line. Only the first colon divides a header, so a Host value with
        // a port keeps its own colon.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        // A missing header reads as empty and so as length 0: such a request is complete once the
        // blank line is in.
        const qsizetype length = request.headers["content-length"].toLongLong();
        // The 4 is the length of the separator after the headers. With headerEnd at 100 and a
        // length of 20, the request is complete at 124 bytes.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        // The body is copied out before the erase, which destroys the array that buffer refers to.
        request.body = buffer.mid(headerEnd + 4, length);
        m_buffers.erase(socket);
        // Recorded before the reply goes out, so a client that has its answer finds the request
        // already in requests().
        m_requests.push_back(std::move(request));
        socket->write(QStringLiteral("HTTP/1.1 %1 Status\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
                          .arg(m_status)
                          .toLatin1());
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    std::map<QTcpSocket*, QByteArray> m_buffers;
    std::vector<Request> m_requests;
    int m_status = 200;
};

// A line that does not parse as an object becomes an empty object, so it still counts in the size
// and shows up as a missing name. Empty lines, such as the one after the last line feed, are
// skipped.
std::vector<QJsonObject> jsonLines(const QByteArray& text)
{
    std::vector<QJsonObject> objects;
    for (const QByteArray& line : text.split('\n'))
        if (!line.isEmpty())
            objects.push_back(QJsonDocument::fromJson(line).object());
    return objects;
}

class UsageReporterTest : public test::TempTree {
protected:
    // Whatever a test did, the secret is in no log line and in no file the reporter wrote.
    void TearDown() override
    {
        for (const auto& line : m_log.lines())
            EXPECT_EQ(line.find(secret.toStdString()), std::string::npos) << line;
        // Hidden files are searched too, and the search has to come before the base class deletes
        // the tree.
        QDirIterator files(QString::fromUtf8(root()), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            EXPECT_FALSE(readAll(QFile::encodeName(path)).contains(secret.toLatin1())) << path.toStdString();
        }
        TempTree::TearDown();
    }

    QString stateFolder(const char* name = "state") const { return QString::fromUtf8(at(name)); }

    // The setting callback looks into this fixture's m_settings at the time of the call, so a test
    // fills the map before the reporter asks. The callback holds a pointer to the fixture, so a
    // reporter must not outlive its test.
    UsageReporter::Options options(const char* folder = "state")
    {
        UsageReporter::Options o;
        o.stateFolder = stateFolder(folder);
        o.installCrashHandlers = false;
        o.setting = [this](const QString& key) { return m_settings.value(key); };
        return o;
    }

    // Every spooled file, oldest first.
    static QStringList spoolFiles(const QString& state)
    {
        // Sorted by name within each folder; usage files come before crash files whatever their
        // age.
        QStringList files;
        for (const char* sub : {"/usage", "/crashes"}) {
            const QDir dir(state + QLatin1String(sub));
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
                files << dir.filePath(name);
        }
        return files;
    }
    static std::vector<QJsonObject> spooledEvents(const QString& state)
    {
        // Joins the files in name order and keeps the order of lines within each, which the order
        // checks in the tests rely on.
        const QDir dir(state + QLatin1String("/usage"));
        std::vector<QJsonObject> events;
        for (const QString& name : dir.entryList({QStringLiteral("*.jsonl")}, QDir::Files, QDir::Name))
            for (const QJsonObject& event : jsonLines(readAll(QFile::encodeName(dir.filePath(name)))))
                events.push_back(event);
        return events;
    }
    static qint64 spoolBytes(const QString& state)
    {
        qint64 total = 0;
        for (const QString& file : spoolFiles(state))
            total += QFileInfo(file).size();
        return total;
    }

    test::LogCapture m_log;
    QMap<QString, QVariant> m_settings;
};

TEST(UsageReporterFolder, DefaultStateFolderFollowsXdgStateHome)
{
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    // qgetenv gives an empty array for an unset variable as well as for an empty one, so this flag
    // is needed to restore the right state.
    const bool wasSet = qEnvironmentVariableIsSet("XDG_STATE_HOME");
    const QString fallback = QDir::homePath() + QLatin1String("/.local/state/org.quorvel.Quorvel");
    // The first two rows want the same answer: a trailing slash must not double the separator.
    const struct {
        const char* value; // nullptr: unset
        QString want;
    } cases[] = {
        {"/srv/state", QStringLiteral("/srv/state/org.quorvel.Quorvel")},
        {"/srv/state/", QStringLiteral("/srv/state/org.quorvel.Quorvel")},
        {nullptr, fallback},
        {"", fallback},
        {"relative/state", fallback}, // the XDG rules ignore relative paths
    };
    // The check in the loop is non-fatal, so a wrong answer still reaches the restoration below
    // and later tests see the old environment.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            qputenv("XDG_STATE_HOME", c.value);
        else
            qunsetenv("XDG_STATE_HOME");
        EXPECT_EQ(UsageReporter::defaultStateFolder(), c.want);
    }
    if (wasSet)
        qputenv("XDG_STATE_HOME", saved);
    else
        qunsetenv("XDG_STATE_HOME");
}

TEST_F(UsageReporterTest, SpoolFoldersAndFilesArePrivate)
{
    makeFolder("state/usage");
    setMode(at("state/usage"), 0755); // left open by someone: closed again at start
    // The folder lies inside the one the second reporter uses, so the modes below cover folders
    // that existed before a start and folders made by it.
    UsageReporter reporter(options("state/deeper"));
    reporter.start(secret, {Service::crashReports, Service::usageEvents});
    reporter.trackEvent(QStringLiteral("Window Opened"), {{QStringLiteral("controller"), QStringLiteral("InfoWindow")}});

    UsageReporter other(options());
    other.start(secret, {Service::usageEvents});
    for (const char* folder : {"state", "state/usage", "state/crashes", "state/deeper", "state/deeper/usage", "state/deeper/crashes"}) {
        SCOPED_TRACE(folder);
        struct stat st {};
        ASSERT_EQ(::stat(at(folder).constData(), &st), 0);
        // The mask takes in the set-id and sticky bits as well, so the mode must be 0700 exactly.
        EXPECT_EQ(st.st_mode & 07777, 0700u);
    }
    const QStringList files = spoolFiles(stateFolder("state/deeper"));
    ASSERT_EQ(files.size(), 1);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(files[0]).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    const auto events = spooledEvents(stateFolder("state/deeper"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["type"].toString(), "event");
    EXPECT_EQ(events[0]["name"].toString(), "Window Opened");
    EXPECT_EQ(events[0]["properties"].toObject()["controller"].toString(), "InfoWindow");
    EXPECT_TRUE(QDateTime::fromString(events[0]["time"].toString(), Qt::ISODateWithMs).isValid());
}

TEST_F(UsageReporterTest, EventsFromEightThreadsAreAllSpooled)
{
    UsageReporter reporter(options());
    reporter.start(secret, {Service::crashReports, Service::usageEvents});
    constexpr int threads = 8;
    constexpr int perThread = 300;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&reporter, t] {
            for (int n = 0; n < perThread; ++n)
                reporter.trackEvent(QStringLiteral("Tick"), {{QStringLiteral("thread"), QString::number(t)},
                                                              {QStringLiteral("n"), QString::number(n)}});
        });
    // The writers must be finished before the spool is read, and joined before a failed assertion
    // can leave the test.
    for (auto& w : workers)
        w.join();

    // 8 threads times 300 events give 2400 distinct pairs. The insert result catches an event
    // written twice, the final size one that was lost.
    std::set<std::pair<int, int>> seen;
    for (const QJsonObject& event : spooledEvents(stateFolder())) {
        ASSERT_EQ(event["name"].toString(), "Tick"); // an interleaved line would not parse
        const QJsonObject p = event["properties"].toObject();
        EXPECT_TRUE(seen.insert({p["thread"].toString().toInt(), p["n"].toString().toInt()}).second);
    }
    EXPECT_EQ(seen.size(), size_t(threads * perThread));
}

TEST_F(UsageReporterTest, CapDropsOldestFirstAcrossRuns)
{
    // Spread over a run's 200 events this is about 20 bytes each, less than the type and name
    // fields alone take, so each run has to drop some.
    constexpr qint64 cap = 4096;
    const auto numbers = [&] {
        std::vector<int> ns;
        for (const QJsonObject& e : spooledEvents(stateFolder()))
            ns.push_back(e["properties"].toObject()["n"].toString().toInt());
        return ns;
    };
    // Checks that the spool fits the cap, that the newest event survived and that the numbers run
    // without a gap from the oldest survivor, so drops came off the old end only. Number notBefore
    // itself must be gone. A failed assertion leaves only this lambda, not the test.
    const auto expectNewestRunEndingAt = [&](int last, int notBefore) {
        const std::vector<int> ns = numbers();
        ASSERT_FALSE(ns.empty());
        EXPECT_LE(spoolBytes(stateFolder()), cap);
        EXPECT_EQ(ns.back(), last);
        EXPECT_GT(ns.front(), notBefore);
        for (size_t i = 1; i < ns.size(); ++i)
            ASSERT_EQ(ns[i], ns[i - 1] + 1) << "a gap: something newer went before something older";
    };
    auto o = options();
    o.spoolCapBytes = cap;
    {
        // The block destroys this reporter before the second one opens the same folder.
        UsageReporter first(o);
        first.start(secret, {Service::usageEvents});
        for (int n = 0; n < 200; ++n)
            first.trackEvent(QStringLiteral("Numbered"), {{QStringLiteral("n"), QString::number(n)}});
        expectNewestRunEndingAt(199, 0);
    }
    // A later run counts what the earlier one left against the same cap.
    UsageReporter second(o);
    second.start(secret, {Service::usageEvents});
    for (int n = 200; n < 400; ++n)
        second.trackEvent(QStringLiteral("Numbered"), {{QStringLiteral("n"), QString::number(n)}});
    // A first number above 200 means that the earlier run's events, 0 to 199, are all gone, and
    // event 200 with them.
    expectNewestRunEndingAt(399, 200);
}

TEST_F(UsageReporterTest, EventsAreDroppedBeforeStartAndWithoutTheService)
{
    UsageReporter early(options("early"));
    early.trackEvent(QStringLiteral("Too early"));
    EXPECT_FALSE(QFileInfo::exists(stateFolder("early"))) << "nothing touches the disk before start";

    UsageReporter crashesOnly(options("crashes-only"));
    crashesOnly.start(secret, {Service::crashReports});
    // The service choice is applied when an event is tracked: no file appears at all, rather than
    // one that is never sent.
    crashesOnly.trackEvent(QStringLiteral("Not wanted"));
    EXPECT_TRUE(spoolFiles(stateFolder("crashes-only")).isEmpty());
}

TEST_F(UsageReporterTest, NoUploadWithoutAnEndpointAndAWellFormedSecretOrOverPlainHttpElsewhere)
{
    LoopbackHttpServer server;
    // The malformed secret has the right length and differs from the good one only in letter case.
    // UploadTest sends over plain http to the loopback address, while the rows here expect http to
    // be refused for another address and even for a host name.
    const struct {
        const char* why;
        QString endpoint;
        QString secret;
        const char* logged;
    } cases[] = {
        {"no endpoint", {}, secret, "no endpoint or no application secret"},
        {"no secret", server.url(), {}, "no endpoint or no application secret"},
        {"malformed secret", server.url(), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"), "not 32 lowercase"},
        {"plain http to another host", QStringLiteral("http://192.0.2.7:8080/entries"), secret, "plain http is refused"},
        {"plain http to a host name", QStringLiteral("http://localhost:%1/").arg(server.url().section(':', 2).toInt()),
         secret, "plain http is refused"},
        {"another scheme", QStringLiteral("ftp://127.0.0.1/entries"), secret, "must be an https URL"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        m_settings[QString::fromLatin1(UsageReporter::endpointKey)] = c.endpoint;
        // A folder per case keeps the count below at one event, whatever the earlier cases left.
        const QByteArray folder = "state" + QByteArray::number(n++);
        UsageReporter reporter(options(folder.constData()));
        reporter.start(c.secret, {Service::usageEvents});
        reporter.trackEvent(QStringLiteral("Kept"));
        EXPECT_FALSE(reporter.uploadNow());
        QCoreApplication::processEvents();
        EXPECT_TRUE(server.requests().empty());
        // Refusal blocks only the sending; the event is still spooled.
        EXPECT_EQ(spooledEvents(stateFolder(folder.constData())).size(), 1u);
        EXPECT_TRUE(m_log.contains(c.logged));
    }
}

class UploadTest : public UsageReporterTest {
protected:
    void SetUp() override
    {
        UsageReporterTest::SetUp();
        // The server member is already listening when SetUp runs, so its port is known here,
        // before a test makes its reporter.
        m_settings[QString::fromLatin1(UsageReporter::endpointKey)] = m_server.url();
    }
    // True means that an upload ran to its end and reached the server as exactly one request. It
    // says nothing of the status, so an upload answered with HTTP 500 also gives true. False can
    // also mean that uploadNow() had nothing to start.
    bool uploadAndWait(UsageReporter& reporter)
    {
        const size_t before = m_server.requests().size();
        if (!reporter.uploadNow())
            return false;
        return waitFor([&] { return !reporter.isUploading(); }) && m_server.requests().size() == before + 1;
    }
    LoopbackHttpServer m_server;
};

TEST_F(UploadTest, SendsTheEventsWithTheSecretAndDeletesWhatWasAccepted)
{
    UsageReporter reporter(options());
    reporter.start(secret, {Service::crashReports, Service::usageEvents});
    for (const char* controller : {"InfoWindow", "ListWindow", "FindWindow"})
        reporter.trackEvent(QStringLiteral("Window Opened"), {{QStringLiteral("controller"), QLatin1String(controller)}});

    ASSERT_TRUE(reporter.uploadNow());
    // The server shares this thread and has had no chance to answer, so this event falls between
    // the start of the upload and the deletion that follows the reply.
    reporter.trackEvent(QStringLiteral("While sending")); // not in this body: it must survive the deletion
    ASSERT_TRUE(waitFor([&] { return !reporter.isUploading(); }));

    ASSERT_EQ(m_server.requests().size(), 1u);
    const auto& request = m_server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/entries");
    EXPECT_EQ(request.headers.at("x-quorvel-secret"), secret.toLatin1());
    EXPECT_EQ(request.headers.at("content-type"), "application/x-ndjson");
    const auto sent = jsonLines(request.body);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0]["name"].toString(), "Window Opened");
    EXPECT_EQ(sent[0]["properties"].toObject()["controller"].toString(), "InfoWindow");
    EXPECT_EQ(sent[2]["properties"].toObject()["controller"].toString(), "FindWindow");

    const auto left = spooledEvents(stateFolder());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["name"].toString(), "While sending");

    ASSERT_TRUE(uploadAndWait(reporter));
    // The second body holds just the late event, so the three accepted ones were not sent again.
    EXPECT_EQ(jsonLines(m_server.requests()[1].body).size(), 1u);
    EXPECT_TRUE(spoolFiles(stateFolder()).isEmpty());
    EXPECT_FALSE(reporter.uploadNow()) << "nothing left to send";
}

TEST_F(UploadTest, AFailureKeepsTheEntriesAndBacksOffUpToTheCap)
{
    auto o = options();
    o.maxBackoff = 5s;
    UsageReporter reporter(o);
    reporter.setUploadInterval(1s);
    reporter.start(secret, {Service::usageEvents});
    reporter.trackEvent(QStringLiteral("Kept"));
    EXPECT_EQ(reporter.nextUploadDelay(), 1000ms);

    m_server.setStatus(500);
    // The delay doubles from the 1 s interval with each failure: 2 s, 4 s, then 8 s is cut to the
    // 5 s cap and stays there.
    for (const auto want : {2000ms, 4000ms, 5000ms, 5000ms}) {
        ASSERT_TRUE(uploadAndWait(reporter));
        EXPECT_EQ(reporter.nextUploadDelay(), want);
        EXPECT_EQ(spooledEvents(stateFolder()).size(), 1u);
    }
    EXPECT_TRUE(m_log.contains("usage upload failed (HTTP 500)"));

    // Not the server's default 200, so another success status has to count as acceptance too. The
    // delay then drops straight back to the interval instead of shrinking step by step.
    m_server.setStatus(204);
    ASSERT_TRUE(uploadAndWait(reporter));
    EXPECT_EQ(reporter.nextUploadDelay(), 1000ms);
    EXPECT_TRUE(spooledEvents(stateFolder()).empty());
    for (const auto& request : m_server.requests())
        EXPECT_EQ(jsonLines(request.body).size(), 1u) << "the same entry each time, once";
}

TEST_F(UploadTest, UploadsOnItsOwnAtTheInterval)
{
    UsageReporter reporter(options());
    reporter.setUploadInterval(1s);
    reporter.start(secret, {Service::usageEvents});
    reporter.trackEvent(QStringLiteral("Scheduled"));
    // Both conditions are needed: the server records the request before it replies, so a recorded
    // request alone does not mean that the reporter has dealt with the answer and emptied the
    // spool.
    ASSERT_TRUE(waitFor([&] { return !m_server.requests().empty() && !reporter.isUploading(); }));
    EXPECT_EQ(jsonLines(m_server.requests()[0].body).at(0)["name"].toString(), "Scheduled");
    EXPECT_TRUE(spoolFiles(stateFolder()).isEmpty());
}

TEST_F(UploadTest, LinesThatAreNotJsonObjectsAreLeftOutAndCleanedUp)
{
    // What an earlier run left: a stray line, a torn last line, a crash entry that is no object.
    makeFile("state/usage/events-0000000000001-1-000001.jsonl",
             "not json\n{\"type\":\"event\",\"name\":\"Old\"}\n[1,2]\n{\"type\":\"event\",\"na");
    makeFile("state/crashes/crash-0000000000002-1.json", "\x00\x01garbage");
    UsageReporter reporter(options());
    reporter.start(secret, {Service::crashReports, Service::usageEvents});
    reporter.trackEvent(QStringLiteral("New"));

    ASSERT_TRUE(uploadAndWait(reporter));
    const auto sent = jsonLines(m_server.requests()[0].body);
    // Of the four lines in the old usage file only the second is a whole object; with the new
    // event that makes two.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["name"].toString(), "Old");
    EXPECT_EQ(sent[1]["name"].toString(), "New");
    // The skipped input must be gone as well, not only what was sent.
    EXPECT_TRUE(spoolFiles(stateFolder()).isEmpty());
}

// Each case crashes a child process that started a reporter with crash reports on.
struct CrashCase {
    const char* name;
    // A plain function pointer, to which the lambdas in the table convert because they capture
    // nothing.
    void (*crash)();
    // The signal the child must die of and the report must name.
    int signal;
    const char* reason; // expected in the report, or nullptr
};

// Volatile, so the compiler has to keep the check in recurse() and cannot assume that the
// recursion never ends.
volatile bool keepRecursing = true;

[[gnu::noinline]] int recurse(volatile char* previous)
{
    // At more than 2 KiB a call, a stack of 8 MiB is used up in fewer than 4096 calls. The
    // volatile write below makes each call really touch its frame.
    volatile char frame[2048];
    frame[0] = previous != nullptr ? previous[0] : 1;
    if (!keepRecursing)
        return frame[0];
    return recurse(frame) + frame[1]; // not a tail call
}

void writeToProtectedPage()
{
    // With PROT_NONE the write causes a genuine page fault, where raise() only sends the signal.
    // Should the mapping fail, the function returns and the child ends with status 99, which the
    // test reports.
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED)
        *static_cast<volatile int*>(page) = 1;
}

// The table calls this on a thread of its own: an exception that leaves a thread's function ends
// in std::terminate and, by default, abort(), hence SIGABRT.
[[noreturn, gnu::noinline]] void throwOne()
{
    throw std::runtime_error("nobody catches this");
}

// Where the reason is nullptr, the test demands a report without a reason line. The stack overflow
// row needs a handler that can run although the ordinary stack is used up.
const CrashCase crashCases[] = {
    {"raised SIGSEGV", [] { ::raise(SIGSEGV); }, SIGSEGV, nullptr},
    {"write to a page with no access", [] { writeToProtectedPage(); }, SIGSEGV, nullptr},
    {"stack overflow", [] { recurse(nullptr); }, SIGSEGV, nullptr},
    {"abort", [] { std::abort(); }, SIGABRT, nullptr},
    {"uncaught exception", [] { std::thread([] { throwOne(); }).join(); }, SIGABRT, "uncaught exception std::runtime_error"},
    {"raised SIGBUS", [] { ::raise(SIGBUS); }, SIGBUS, nullptr},
    {"raised SIGILL", [] { ::raise(SIGILL); }, SIGILL, nullptr},
    {"raised SIGFPE", [] { ::raise(SIGFPE); }, SIGFPE, nullptr},
};

// Each row of crashCases runs as a test with its own temporary tree, so exactly one report can be
// expected in it.
class CrashTest : public UsageReporterTest, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(CrashTest, WritesAReportDiesOfTheSameSignalAndTheNextStartSpoolsIt)
{
    const CrashCase& c = GetParam();
    const QString state = stateFolder();

    // Both processes use the same temporary tree. The child leaves by its crash or by _exit(99),
    // so no TearDown runs there that would delete the tree under the parent; status 99 means that
    // crash() came back.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child never returns into the test runner, whatever happens.
        [&]() noexcept {
            ::alarm(30); // a child stuck on a lock dies instead of hanging the test
            // Soft and hard limit are both zero, so these intended crashes leave no core files.
            const struct rlimit noCore {0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            auto o = options();
            // On in the child only: signal handlers belong to the whole process, and those of the
            // test runner must stay as they are.
            o.installCrashHandlers = true;
            UsageReporter reporter(o);
            reporter.start(secret, {Service::crashReports});
            // The reporter is still in scope here, so the crash happens during its lifetime and
            // not after its destructor.
            c.crash();
        }();
        ::_exit(99);
    }
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child runs, so waitFor can poll it under a
    // deadline. On success the child is reaped and status is set; otherwise it is killed and
    // reaped here, leaving no zombie behind.
    if (!waitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 30'000)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the child did not die";
    }
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's own handler was there first: after our report the child dies its way.
    EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 99))
        << "status " << status;
#else
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
    // Death by the signal itself, not an exit code, shows that writing the report did not swallow
    // the crash.
    EXPECT_EQ(WTERMSIG(status), c.signal);
#endif

    const QStringList reports = QDir(state + QLatin1String("/crashes")).entryList({QStringLiteral("*.crash")}, QDir::Files);
    ASSERT_EQ(reports.size(), 1);
    const QString reportPath = state + QLatin1String("/crashes/") + reports[0];
    const QByteArray report = readAll(QFile::encodeName(reportPath));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(reportPath).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // The leading line feed and the trailing space pin the whole number, so that 7 does not match
    // 71.
    EXPECT_TRUE(report.contains(QStringLiteral("\nsignal: %1 ").arg(c.signal).toLatin1())) << report.constData();
    EXPECT_TRUE(report.contains("\nbacktrace:\n"));
    EXPECT_GE(report.count("[0x"), 3) << "frames of the backtrace";
    // This is the last line of a report, so finding it at the end shows that the text was not cut
    // short.
    EXPECT_TRUE(report.endsWith("end of report\n"));
    if (c.reason) {
        EXPECT_TRUE(report.contains(QByteArray("\nreason: ") + c.reason)) << report.constData();
    } else {
        EXPECT_FALSE(report.contains("\nreason: ")) << report.constData();
    }

    // These options leave the crash handlers off: picking up an earlier run's report needs only
    // the crash service.
    UsageReporter next(options());
    next.start(secret, {Service::crashReports, Service::usageEvents});
    EXPECT_FALSE(QFileInfo::exists(reportPath)) << "moved, not copied";
    const QStringList spooled = QDir(state + QLatin1String("/crashes")).entryList({QStringLiteral("crash-*.json")}, QDir::Files);
    ASSERT_EQ(spooled.size(), 1);
    // completeBaseName() drops just the last suffix, so a report named 12-34.crash would become
    // crash-12-34.json.
    EXPECT_EQ(spooled[0], QLatin1String("crash-") + QFileInfo(reports[0]).completeBaseName() + QLatin1String(".json"));
    const QJsonObject entry = QJsonDocument::fromJson(readAll(QFile::encodeName(state + QLatin1String("/crashes/") + spooled[0]))).object();
    EXPECT_EQ(entry["type"].toString(), "crash");
    EXPECT_EQ(entry["signal"].toInt(), c.signal);
    EXPECT_TRUE(entry["complete"].toBool());
    EXPECT_GE(entry["backtrace"].toArray().size(), 3);
    EXPECT_TRUE(QDateTime::fromString(entry["time"].toString(), Qt::ISODateWithMs).isValid());
    if (c.reason) {
        EXPECT_EQ(entry["reason"].toString(), QLatin1String(c.reason));
    }
    EXPECT_TRUE(m_log.contains("moved into the usage spool"));
}

// GoogleTest accepts only letters, digits and underscores here, so "raised SIGBUS" becomes
// raised_SIGBUS. Names in the table must stay distinct after this replacement, as two equal test
// names are refused.
INSTANTIATE_TEST_SUITE_P(Crashes, CrashTest, ::testing::ValuesIn(crashCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

} // namespace
} // namespace quorvel
