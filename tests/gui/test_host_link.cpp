// The link to the host program: which servers are tried, in which order,
// what is sent, and the poke after the location setup. The fake host runs
// its servers on a thread of its own, as a real host is another process.

#include "platform/qt/host_link.h"

#include "windows/OrvanHOR.h"
#include "clock/clock_model.h"
#include "gui_fixture.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <gtest/gtest.h>

#include <map>

namespace {

using sarvelo::platform::HostLink;
using sarvelo::platform::HostLinkTopics;

enum class Answer { Accept, Refuse, Silent };

// Local servers named like host applications; each records the lines it
// receives ("QZLM4: LINK QZLM DDEINPUT") and answers a LINK line as told.
class FakeHost {
public:
    FakeHost(const QString& directory, const std::map<QString, Answer>& servers)
    {
        m_context.moveToThread(&m_thread);
        m_thread.start();
        // The servers are made on the host's thread, where they answer.
        QMetaObject::invokeMethod(
            &m_context,
            [&] {
                for (const auto& [name, answer] : servers) {
                    auto* server = new QLocalServer(&m_context);
                    EXPECT_TRUE(server->listen(directory + "/" + name)) << name.toStdString();
                    QObject::connect(server, &QLocalServer::newConnection, server,
                                     [this, server, name = name, answer = answer] {
                                         while (QLocalSocket* c = server->nextPendingConnection())
                                             Serve(c, name, answer);
                                     });
                }
            },
            Qt::BlockingQueuedConnection);
    }
    ~FakeHost()
    {
        QMetaObject::invokeMethod(
            &m_context, [this] { qDeleteAll(m_context.children()); },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    QStringList Lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }

private:
    void Serve(QLocalSocket* client, const QString& name, Answer answer)
    {
        QObject::connect(client, &QLocalSocket::readyRead, client, [this, client, name, answer] {
            while (client->canReadLine()) {
                const QString line = QString::fromUtf8(client->readLine()).trimmed();
                {
                    QMutexLocker lock(&m_mutex);
                    m_lines << name + ": " + line;
                }
                if (line.startsWith("LINK") && answer != Answer::Silent)
                    client->write(answer == Answer::Accept ? "OK\n" : "NO\n");
            }
        });
    }

    QThread m_thread;
    QObject m_context;
    mutable QMutex m_mutex;
    QStringList m_lines;
};

const char* const kAllHosts[] = {"QZLM32RX5000", "QL32RX5000", "QZLM4", "QZLM32",
                                  "MELK",         "QL",         "QZLM"};

std::map<QString, Answer> AllHosts(Answer answer)
{
    std::map<QString, Answer> servers;
    for (const char* name : kAllHosts)
        servers[name] = answer;
    return servers;
}

TEST(HostLink, TopicOrderByCallingProgram)
{
    struct Row {
        std::string calling;
        std::vector<std::string> topics;
    } rows[] = {
        {"", {"QZLM4|QZLM", "QZLM32|QZLM", "MELK|QZLM", "QL|QZLM", "QZLM|QZLM"}},
        {"QL32RX5000",
         {"QL32RX5000|QZLM", "QZLM4|QZLM", "QZLM32|QZLM", "MELK|QZLM", "QL|QZLM", "QZLM|QZLM"}},
        {"QZLM32RX5000",
         {"QZLM32RX5000|QZLM", "QZLM4|QZLM", "QZLM32|QZLM", "MELK|QZLM", "QL|QZLM", "QZLM|QZLM"}},
        {"ql32rx5000", {"QZLM4|QZLM", "QZLM32|QZLM", "MELK|QZLM", "QL|QZLM", "QZLM|QZLM"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(HostLinkTopics(row.calling), row.topics) << row.calling;
}

// Every host refuses, so every attempt is made: the fake host sees them in order.
TEST(HostLink, AttemptsReachTheHostsInOrder)
{
    struct Row {
        std::string calling;
        QStringList seen;
    } rows[] = {
        {"",
         {"QZLM4", "QZLM32", "MELK", "QL", "QZLM"}},
        {"QL32RX5000",
         {"QL32RX5000", "QZLM4", "QZLM32", "MELK", "QL", "QZLM"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.calling);
        QTemporaryDir dir;
        FakeHost host(dir.path(), AllHosts(Answer::Refuse));
        HostLink link(dir.path());
        EXPECT_FALSE(link.Open(row.calling, 1000, 10000));
        EXPECT_FALSE(link.IsLinked());
        QStringList expected;
        for (const QString& name : row.seen)
            expected << name + ": LINK QZLM DDEINPUT";
        EXPECT_EQ(host.Lines(), expected);
        EXPECT_FALSE(link.Poke("GETORVANINI"));
    }
}

TEST(HostLink, StopsAtTheFirstHostThatAccepts)
{
    QTemporaryDir dir;
    // QZLM4 hangs (the attempt times out), QZLM32 is absent, MELK accepts.
    FakeHost host(dir.path(), {{"QZLM4", Answer::Silent},
                               {"MELK", Answer::Accept},
                               {"QL", Answer::Accept},
                               {"QZLM", Answer::Accept}});
    HostLink link(dir.path());
    EXPECT_TRUE(link.Open("", 100, 1000));
    EXPECT_EQ(link.LinkedTopic(), "MELK|QZLM");
    EXPECT_EQ(host.Lines(), QStringList({"QZLM4: LINK QZLM DDEINPUT", "MELK: LINK QZLM DDEINPUT"}));
}

TEST(HostLink, NoHostNoLink)
{
    QTemporaryDir dir;
    HostLink link(dir.path());
    EXPECT_FALSE(link.Open("QZLM32RX5000"));
    EXPECT_EQ(link.LinkedTopic(), "");
}

// The window links at load and pokes "GETORVANINI" once the setup closes.
TEST(HostLink, WindowPokesAfterSetup)
{
    sarvelo::testing::ClockTree tree;
    tree.WriteSettings(sarvelo::testing::SettingsText(tree.ephem, "[PROGRAM]\nCALLING=QL32RX5000\n"));
    QTemporaryDir hostDir;
    FakeHost host(hostDir.path(), AllHosts(Answer::Accept));
    auto context = tree.LoadContext();
    sarvelo::windows::OrvanHOROptions options;
    options.instanceServerName = sarvelo::testing::UniqueInstanceName();
    options.hostServerDirectory = hostDir.path();
    sarvelo::clock::ClockModel clock(*context);
    sarvelo::windows::OrvanHOR window(clock, options);

    EXPECT_EQ(host.Lines(), QStringList({"QL32RX5000: LINK QZLM DDEINPUT"}));
    // The setup dialog is closed by its close box: the poke follows all the same.
    sarvelo::testing::OnNextModal([](QWidget* setup) { setup->close(); });
    window.HSetup_Click();
    EXPECT_EQ(window.DDEQZLM, "GETORVANINI");
    ASSERT_TRUE(sarvelo::testing::WaitUntil([&] { return host.Lines().size() == 2; }));
    EXPECT_EQ(host.Lines().at(1), "QL32RX5000: POKE DDEINPUT GETORVANINI");
}

} // namespace
