// One clock per user: a second start asks the first to come forward and
// leaves at once, writing nothing.

#include "platform/qt/single_instance.h"

#include "windows/OrvanHOR.h"
#include "session/clock_context.h"
#include "clock/clock_model.h"
#include "gui_fixture.h"

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using sarvelo::platform::InstanceServerName;
using sarvelo::platform::SingleInstance;
using sarvelo::testing::ClockTree;
using sarvelo::testing::Exists;
using sarvelo::testing::ReadAll;
using sarvelo::testing::WaitUntil;

TEST(SingleInstance, ServerNameFromTitleAndUser)
{
    EXPECT_EQ(InstanceServerName("Sarvelo 2.1"), QString("Sarvelo_2.1-%1").arg(::getuid()));
    EXPECT_EQ(InstanceServerName("a/b:c"), QString("a_b_c-%1").arg(::getuid()));
}

// The real program started a second time, on another settings file: it
// says in one line which settings the running clock uses and exits 0, the
// first window is restored from minimized, and no INI file is written.
TEST(SingleInstance, SecondStartRaisesTheFirstAndLeaves)
{
    const QString program = QStringLiteral(SARVELO_BINARY_DIR "/sarvelo");
    ASSERT_TRUE(QFileInfo::exists(program));
    ClockTree tree;
    const std::string text = sarvelo::testing::SettingsText(tree.ephem, "[Other]\nx=1\n");
    tree.WriteSettings(text);
    const std::string otherSettings = tree.root + "other settings.ini";
    const std::string otherText = sarvelo::testing::SettingsText(tree.ephem, "[NC]\nTipo=-1\n");
    sarvelo::testing::WriteAll(otherSettings, otherText);
    auto context = tree.LoadContext();
    // The first instance listens under the program's own name (the tests'
    // TMPDIR keeps it apart from a clock the user runs).
    sarvelo::clock::ClockModel clock(*context);
    sarvelo::windows::OrvanHOR first(clock);
    ASSERT_FALSE(first.IsDuplicateInstance());
    first.showMinimized();
    ASSERT_TRUE(first.isMinimized());

    QProcess second;
    second.start(program, {"--settings", QString::fromStdString(otherSettings)});
    ASSERT_TRUE(second.waitForStarted());
    ASSERT_TRUE(WaitUntil([&] { return second.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.readAllStandardError().toStdString(),
              "sarvelo: already running with " + tree.settings + "; raised its window\n");

    EXPECT_TRUE(WaitUntil([&] { return !first.isMinimized(); }));
    EXPECT_TRUE(first.isVisible());
    EXPECT_EQ(ReadAll(tree.settings), text);
    EXPECT_EQ(ReadAll(otherSettings), otherText);
    EXPECT_FALSE(Exists(tree.ephem + "OrvanSV2.INI"));
    EXPECT_FALSE(Exists(tree.root + "cfg/OrvanSV2.INI"));
}

TEST(SingleInstance, IgnoresOtherRequests)
{
    SingleInstance first(QStringLiteral("sarvelo-test-ignore"));
    ASSERT_FALSE(first.AnotherInstanceRaised());
    ASSERT_TRUE(first.IsListening());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);

    for (const char* request : {"HELLO\n", "RESTORE please\n", "\n"}) {
        SCOPED_TRACE(request);
        QLocalSocket client;
        client.connectToServer(QStringLiteral("sarvelo-test-ignore"));
        ASSERT_TRUE(client.waitForConnected(1000));
        client.write(request);
        client.flush();
        ASSERT_TRUE(WaitUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }));
        EXPECT_TRUE(client.readAll().isEmpty());
    }
    EXPECT_EQ(raised.count(), 0);

    SingleInstance second(QStringLiteral("sarvelo-test-ignore"));
    // The first answers only from its event loop, so the second cannot
    // wait for the answer here; the request still arrives.
    EXPECT_TRUE(second.AnotherInstanceRaised(200));
    EXPECT_FALSE(second.IsListening());
    EXPECT_TRUE(WaitUntil([&] { return raised.count() == 1; }));
}

// A crashed instance leaves its socket file; the next start takes over.
TEST(SingleInstance, StaleSocketIsReplaced)
{
    const QString name = QStringLiteral("sarvelo-test-stale");
    const QByteArray path = (QDir::tempPath() + "/" + name).toLocal8Bit();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
    ::unlink(path.constData());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd); // bound, never listened: the file stays with nobody behind it

    SingleInstance instance(name);
    EXPECT_FALSE(instance.AnotherInstanceRaised(200));
    EXPECT_TRUE(instance.IsListening());
}

} // namespace

namespace {

// A logout (SIGTERM) or Ctrl+C (SIGINT) closes the running program the way
// Exit does: placement and settings written, foreign lines kept, status 0.
TEST(QuitSignals, CloseTheProgramLikeExit)
{
    const QString program = QStringLiteral(SARVELO_BINARY_DIR "/sarvelo");
    const QString socket = QDir::tempPath() + "/" + InstanceServerName("Sarvelo 2.1");
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        ClockTree tree;
        tree.WriteSettings(sarvelo::testing::SettingsText(tree.ephem, "[Host]\nmine=1\n"));
        ASSERT_FALSE(QFileInfo::exists(socket));
        QProcess clock;
        clock.start(program, {"--settings", QString::fromStdString(tree.settings)});
        ASSERT_TRUE(clock.waitForStarted());
        // Listening means the window has loaded.
        ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(socket); }, 20000));
        ASSERT_EQ(::kill(static_cast<pid_t>(clock.processId()), signalNumber), 0);
        ASSERT_TRUE(WaitUntil([&] { return clock.state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(clock.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(clock.exitCode(), 0);
        EXPECT_NE(ReadAll(tree.ephem + "OrvanSV2.INI").find("[Size]"), std::string::npos);
        const std::string settings = ReadAll(tree.settings);
        EXPECT_NE(settings.find("[Host]\nmine=1\n"), std::string::npos);
        EXPECT_NE(settings.find("Tipo= 0"), std::string::npos);
        EXPECT_FALSE(QFileInfo::exists(socket));
    }
}

} // namespace
