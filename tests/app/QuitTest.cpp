// The application itself, run as a person runs it and ended as a session ends it.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

namespace {

using quorvel::test::waitUntil;

TEST(Quit, WithAnInfoWindowOpenTheWindowsCloseBeforeTheApplicationGoes)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString file = home.filePath("shown.txt");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the program starts.
    std::ofstream(file.toStdString()) << "x";

    QProcess app;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUORVEL_LOG_LEVEL", "debug"); // the terminal shows "windowDidLoad" only when asked
    // Each XDG directory becomes a folder of the same name under the temporary home, which keeps
    // the run away from the user's own settings and data.
    for (const char* dir : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
        env.insert(dir, home.filePath(dir));
    app.setProcessEnvironment(env);
    // Both output streams arrive in one, so the searches below cover stdout and stderr alike.
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(QStringLiteral(QUORVEL_BINARY), { file });
    ASSERT_TRUE(app.waitForStarted());

    QByteArray output;
    // The wait also ends when the process dies, so a failed start is reported at once with its
    // output instead of after a timeout. The next assertion tells the two endings apart.
    const bool shown = waitUntil([&] {
        output += app.readAll();
        return output.contains("windowDidLoad") || app.state() == QProcess::NotRunning;
    });
    ASSERT_TRUE(shown && app.state() == QProcess::Running) << output.toStdString();

    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(60'000)) << output.toStdString();
    // Text written between the last read and the exit is still in the pipe, and the faults looked
    // for below would appear there.
    output += app.readAll();
    // Had SIGTERM killed the process by its default action, Qt would report CrashExit; NormalExit
    // means the program handled the signal and returned.
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    for (const char* fault : { "dropped", "QBasicTimer", "QObject::", "Sanitizer", "runtime error" })
        EXPECT_FALSE(output.contains(fault)) << fault << " in:\n" << output.toStdString();
}

// Without a graphical session the program says so in one line and ends with 1, instead of Qt's
// abort; with no display set at all, and with one that cannot be reached.
TEST(Launch, WithoutAGraphicalSessionOneLineSaysSoAndTheStatusIs1)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // A null display leaves DISPLAY unset; otherwise its value is put in after the removal below.
    const struct {
        const char* label;
        const char* display;
    } cases[] = { { "no display", nullptr }, { "a display nobody serves", ":987" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QProcess app;
        auto env = QProcessEnvironment::systemEnvironment();
        // An inherited platform or Wayland setting could let the program start after all, so all
        // three are removed.
        for (const char* name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" })
            env.remove(name);
        if (c.display)
            env.insert("DISPLAY", c.display);
        for (const char* dir : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
            env.insert(dir, home.filePath(dir));
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(QUORVEL_BINARY), { home.path() });
        ASSERT_TRUE(app.waitForFinished(30'000));
        const QByteArray errors = app.readAllStandardError();
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 1);
        // The reason in the parentheses may differ between the cases, so only the start is fixed.
        // Exactly one newline proves that nothing else was printed to stderr.
        EXPECT_TRUE(errors.startsWith("quorvel: no graphical session (")) << errors.toStdString();
        EXPECT_EQ(errors.count('\n'), 1) << errors.toStdString();
    }
}

} // namespace
