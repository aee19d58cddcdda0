// Reminders end to end: the scheduler on a clock model whose present the
// test moves (no waiting for minutes), notifications through a private
// session bus to a notification server of the test's own, and the memory of
// what was sent across a restart.

#include "clock/reminder_scheduler.h"

#include "clock/clock_model.h"
#include "core/datetime.h"
#include "ephemeris/prompts.h"
#include "platform/qt/desktop_notifications.h"
#include "session/clock_context.h"
#include "settings/chart_request.h"
#include "settings/settings_file.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using sarvelo::aspects::Event;
using sarvelo::aspects::EventKind;
using sarvelo::clock::ClockModel;
using sarvelo::clock::Reminder;
using sarvelo::clock::ReminderNotice;
using sarvelo::clock::ReminderScheduler;
using sarvelo::core::DateTimeValue;

constexpr double kMinute = 1.0 / 1440.0;
constexpr double kSecond = 1.0 / 86400.0;

class NoAnswers final : public sarvelo::ephemeris::UserPrompts {
public:
    void Message(const std::string&) override {}
    std::optional<std::string> Input(const std::string&) override { return std::nullopt; }
};

/// A session bus of the test's own, ended with the test.
class PrivateBus {
public:
    PrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        m_process.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                 QStringLiteral("--print-address=1")});
        if (!m_process.waitForStarted(5000))
            return;
        QElapsedTimer waited;
        waited.start();
        while (!m_process.canReadLine() && waited.elapsed() < 5000)
            m_process.waitForReadyRead(100);
        address = QString::fromUtf8(m_process.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
    QString address;

private:
    QProcess m_process;
};

/// The desktop's notification service as far as the clock uses it: records
/// each Notify call.
class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString app, icon, summary, body;
        QVariantMap hints;
        double utc = 0; ///< the test clock when it came
    };
    std::vector<Call> calls;
    std::function<double()> clock;

public slots:
    uint Notify(const QString& app, uint, const QString& icon, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int)
    {
        calls.push_back({app, icon, summary, body, hints, clock ? clock() : 0});
        return static_cast<uint>(calls.size());
    }
};

/// New York with summer time, every aspect and the Moon's, on the build's
/// data; the present is `base` plus the real time elapsed since, so the
/// scheduler's real timers fire at the test clock's instants, and a sleep is
/// a jump of `base`.
struct RemindingClock {
    RemindingClock(const std::string& settingsPath, double startUtc, const std::string& ncLines)
    {
        std::ofstream(settingsPath) << "[EPHEM]\nDirectory=" SARVELO_BUILD_EPHEM_DIR "\n[SETUP]\nGMT=-5\n"
                                       "[DAY LIGHT SAVINGS]\nVALUE=1\n[LONGITUDE]\nDEGREE=74\nMINUTES=1\n"
                                       "DIRECTION=W\n[LATITUDE]\nDEGREE=40\nMINUTES=43\nDIRECTION=N\n"
                                       "[OPTIONS HOR]\nVALUE= 1023\n[NC]\nTipo=0\n"
                                    << ncLines;
        context = std::make_unique<sarvelo::session::ClockContext>(settingsPath, std::make_unique<NoAnswers>());
        EXPECT_EQ(sarvelo::settings::LoadSettings(settingsPath, "", context->settings),
                  sarvelo::settings::LoadStatus::Ok);
        base = startUtc;
        since.start();
        context->UtcNow = [this] { return Now(); };
        model = std::make_unique<ClockModel>(*context);
        model->RunDaySearches();
    }
    double Now() const { return base + static_cast<double>(since.elapsed()) * kSecond / 1000.0; }
    /// Moves the present to `utc` from now on.
    void Set(double utc)
    {
        base = utc;
        since.restart();
    }
    /// A scheduler giving its notices to `notifier`, started.
    std::unique_ptr<ReminderScheduler> Scheduler(sarvelo::platform::DesktopNotifier& notifier)
    {
        auto s = std::make_unique<ReminderScheduler>(*model);
        s->SetDelivery([&notifier](const ReminderNotice& n) {
            notifier.Notify(QString::fromStdString(n.summary), QString::fromStdString(n.body));
        });
        s->SetWatchdogInterval(100);
        s->Start();
        return s;
    }

    double base = 0;
    QElapsedTimer since;
    std::unique_ptr<sarvelo::session::ClockContext> context;
    std::unique_ptr<ClockModel> model;
};

class Reminders : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed (make test installs it)";
        ASSERT_FALSE(bus.address.isEmpty()) << "the private session bus did not start";
        static int n = 0;
        const QString suffix = QString::number(++n);
        serverBus.emplace(QDBusConnection::connectToBus(bus.address, QStringLiteral("server") + suffix));
        clientBus.emplace(QDBusConnection::connectToBus(bus.address, QStringLiteral("client") + suffix));
        ASSERT_TRUE(serverBus->isConnected());
        ASSERT_TRUE(clientBus->isConnected());
        notifier = std::make_unique<sarvelo::platform::DesktopNotifier>(*clientBus);
        settingsPath = dir.filePath(QStringLiteral("ORVANS.INI")).toStdString();
    }
    void TearDown() override
    {
        if (serverBus) {
            serverBus->unregisterService(QStringLiteral("org.freedesktop.Notifications"));
            QDBusConnection::disconnectFromBus(serverBus->name());
            QDBusConnection::disconnectFromBus(clientBus->name());
        }
    }
    void Serve()
    {
        ASSERT_TRUE(serverBus->registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                              QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(serverBus->registerService(QStringLiteral("org.freedesktop.Notifications")));
    }
    /// The calls whose summary begins with `what`.
    int CallsAbout(const std::string& what) const
    {
        int n = 0;
        for (const auto& call : server.calls)
            n += call.summary.startsWith(QString::fromStdString(what)) ? 1 : 0;
        return n;
    }

    PrivateBus bus;
    std::optional<QDBusConnection> serverBus, clientBus;
    NotificationServer server;
    std::unique_ptr<sarvelo::platform::DesktopNotifier> notifier;
    QTemporaryDir dir;
    std::string settingsPath;
};

// Local midnight: the settings' clock is five hours west with its summer hour, UTC-4.
const double kDayStartUtc = DateTimeValue(2026, 12, 12, 4, 0, 0);

// The day of the tests (2026-12-12 on the New York clock) and the first aspect of it
// that no other aspect follows within five minutes, from the model's own
// search.
const Reminder* LoneAspect(const ReminderScheduler& s)
{
    const auto& known = s.Known();
    for (std::size_t i = 0; i < known.size(); ++i) {
        const Reminder& r = known[i];
        if (r.kind != sarvelo::settings::kRemindAspect)
            continue;
        const bool alone = (i == 0 || r.eventUtc - known[i - 1].eventUtc > 5 * kMinute)
                        && (i + 1 == known.size() || known[i + 1].eventUtc - r.eventUtc > 5 * kMinute);
        if (alone && r.eventUtc > kDayStartUtc + 5.0 / 24.0)
            return &r;
    }
    return nullptr;
}


TEST_F(Reminders, FireOnceAtTheirMinuteAndNotAgainAfterARestart)
{
    Serve();
    RemindingClock clock(settingsPath, kDayStartUtc + kMinute, "RemindKinds=aspect\nRemindMinutes=10\n");
    server.clock = [&clock] { return clock.Now(); };
    auto scheduler = clock.Scheduler(*notifier);
    const Reminder* found = LoneAspect(*scheduler);
    ASSERT_NE(found, nullptr);
    const Reminder aspect = *found;
    // Found by the model's search, not one of the scheduler's own.
    EXPECT_EQ(scheduler->SearchCount(), 0);
    const bool inModelDay = std::any_of(
        clock.model->DayEvents().events.begin(), clock.model->DayEvents().events.end(),
        [&](const Event& e) { return e.kind == EventKind::Aspect && std::fabs(e.utc - aspect.eventUtc) < kSecond; });
    EXPECT_TRUE(inModelDay);

    const double remindAt = aspect.eventUtc - 10 * kMinute;
    clock.Set(remindAt - 1.5 * kSecond);
    scheduler->Reschedule();
    EXPECT_NEAR(scheduler->ArmedForUtc(), remindAt, kSecond);
    EXPECT_EQ(CallsAbout(aspect.what), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return CallsAbout(aspect.what) > 0; }, 5000));
    const NotificationServer::Call call = server.calls.back();
    EXPECT_GE(call.utc, remindAt);
    EXPECT_LT(call.utc, remindAt + 2 * kSecond);
    EXPECT_EQ(call.summary.toStdString(), aspect.what + " in 10 min");
    EXPECT_EQ(call.app, QStringLiteral("Sarvelo"));
    // The desktop entry's and the icon's reverse-DNS name.
    EXPECT_EQ(call.icon, QStringLiteral("org.example.sarvelo"));
    EXPECT_EQ(call.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("org.example.sarvelo"));
    const double local = sarvelo::settings::ClockZoneOf(clock.context->settings).LocalOf(aspect.eventUtc);
    const auto c = sarvelo::core::CivilFromValue(local);
    EXPECT_TRUE(call.body.startsWith(QStringLiteral("Exact at %1:%2:%3 on Dec 12")
                                         .arg(c.hour, 2, 10, QLatin1Char('0'))
                                         .arg(c.minute, 2, 10, QLatin1Char('0'))
                                         .arg(c.second, 2, 10, QLatin1Char('0'))))
        << call.body.toStdString();
    EXPECT_FALSE(call.body.contains(QStringLiteral("missed")));

    // Once: not on the watchdog's next looks, nor on a reschedule.
    QTest::qWait(400);
    scheduler->Reschedule();
    QTest::qWait(200);
    EXPECT_EQ(CallsAbout(aspect.what), 1);

    // A restart on the same settings file, the event still ahead: nothing.
    scheduler.reset();
    RemindingClock again(settingsPath, remindAt + 3 * kMinute, "RemindKinds=aspect\nRemindMinutes=10\n");
    auto restarted = again.Scheduler(*notifier);
    QTest::qWait(500);
    EXPECT_EQ(CallsAbout(aspect.what), 1);

    // It is the file beside the settings that remembers: without it the
    // restarted clock gives the reminder, with the minutes left.
    restarted.reset();
    const std::string sent = sarvelo::clock::SentReminders::PathBeside(settingsPath);
    ASSERT_TRUE(QFile::remove(QString::fromStdString(sent)));
    RemindingClock forgetful(settingsPath, remindAt + 3 * kMinute, "RemindKinds=aspect\nRemindMinutes=10\n");
    auto third = forgetful.Scheduler(*notifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return CallsAbout(aspect.what) == 2; }, 3000));
    EXPECT_EQ(server.calls.back().summary.toStdString(), aspect.what + " in 7 min");
}

TEST_F(Reminders, ADueMomentSleptThroughComesOnceLateSayingWhen)
{
    Serve();
    RemindingClock clock(settingsPath, kDayStartUtc + kMinute, "RemindKinds=aspect\nRemindMinutes=10\n");
    auto scheduler = clock.Scheduler(*notifier);
    const Reminder* found = LoneAspect(*scheduler);
    ASSERT_NE(found, nullptr);
    const Reminder aspect = *found;
    const double remindAt = aspect.eventUtc - 10 * kMinute;
    clock.Set(remindAt - 30 * kSecond);
    scheduler->Reschedule();
    QTest::qWait(200);
    EXPECT_EQ(CallsAbout(aspect.what), 0);

    // Asleep for 40 minutes: the timer armed for 30 s knows nothing of it;
    // the jump is seen and the reminder comes once, marked.
    clock.Set(remindAt + 40 * kMinute);
    ASSERT_TRUE(QTest::qWaitFor([&] { return CallsAbout(aspect.what) > 0; }, 3000));
    const QString missedAt = QString::fromStdString(sarvelo::core::FormatHhMm(
        sarvelo::settings::ClockZoneOf(clock.context->settings).LocalOf(remindAt)));
    EXPECT_TRUE(server.calls.back().body.endsWith(QStringLiteral(" (missed at %1)").arg(missedAt)))
        << server.calls.back().body.toStdString();
    EXPECT_EQ(server.calls.back().summary.toStdString(), aspect.what + " 30 min ago");
    QTest::qWait(500);
    scheduler->Reschedule();
    QTest::qWait(200);
    EXPECT_EQ(CallsAbout(aspect.what), 1);
}

// Only the kinds chosen are announced: the aspect's reminder moment passes
// in silence under other kinds, though the other kinds' own come.
// The minutes a summary counts are the whole minutes left; reminders within
// a minute of each other are one, listing each event.
TEST(ReminderText, WholeMinutesLeftAndOneNoticeForOneMoment)
{
    const double at = DateTimeValue(2026, 12, 12, 19, 0, 0);
    const Reminder mars{sarvelo::settings::kRemindAspect, at, "aspect 5 5 1", "Mars square Sun"};
    const struct {
        double secondsBefore;
        const char* want;
    } rows[] = {
        {7 * 60 + 8, "Mars square Sun in 7 min"},  {7 * 60 + 50, "Mars square Sun in 7 min"},
        {600 - 1.5, "Mars square Sun in 10 min"}, {600 - 20, "Mars square Sun in 9 min"},
        {61, "Mars square Sun in 1 min"},         {59, "Mars square Sun now"},
        {-25 * 60 - 10, "Mars square Sun 25 min ago"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(sarvelo::clock::ReminderSummary(mars, at - row.secondsBefore * kSecond), row.want)
            << row.secondsBefore;

    const std::vector<Reminder> day = {
        {sarvelo::settings::kRemindAspect, at, "aspect 5 2 7", "Moon square Saturn"},
        {sarvelo::settings::kRemindVoid, at + 0.3 * kSecond, "void-start 1", "Moon void of course"},
        {sarvelo::settings::kRemindHour, at + 40 * kSecond, "hour 5 3", "Planetary hour of Mars"},
        {sarvelo::settings::kRemindIngress, at + 2 * kMinute, "ingress 2 5", "Moon enters Leo"},
    };
    const auto groups = sarvelo::clock::SameMomentGroups(day);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].size(), 3u);
    const Reminder joined = sarvelo::clock::JoinedReminder(groups[0]);
    EXPECT_EQ(joined.what, "Moon square Saturn, Moon void of course and Planetary hour of Mars");
    EXPECT_EQ(joined.eventUtc, at);
    EXPECT_EQ(sarvelo::clock::JoinedReminder(groups[1]).what, "Moon enters Leo");
}

TEST_F(Reminders, KindsNotChosenStaySilent)
{
    Serve();
    for (const char* kinds : {"", "transit,station,ingress", "hour"}) {
        SCOPED_TRACE(kinds);
        QTemporaryDir scratch;
        const std::string path = scratch.filePath(QStringLiteral("ORVANS.INI")).toStdString();
        RemindingClock probe(path, kDayStartUtc + kMinute, "RemindKinds=aspect\n");
        auto probing = probe.Scheduler(*notifier);
        const Reminder* found = LoneAspect(*probing);
        ASSERT_NE(found, nullptr);
        const double remindAt = found->eventUtc - 10 * kMinute;
        const std::string what = found->what;
        probing.reset();

        const std::size_t before = server.calls.size();
        RemindingClock clock(path, remindAt - kSecond, std::string("RemindKinds=") + kinds + "\n");
        auto scheduler = clock.Scheduler(*notifier);
        clock.Set(remindAt + 1.5 * kMinute); // 90 s later, the moment passed
        QTest::qWait(800);
        EXPECT_EQ(CallsAbout(what), 0);
        for (std::size_t i = before; i < server.calls.size(); ++i)
            EXPECT_TRUE(std::string(kinds).find("hour") != std::string::npos
                        && server.calls[i].summary.startsWith(QStringLiteral("Planetary hour of ")))
                << server.calls[i].summary.toStdString();
    }
}

// With a lead across midnight, the next day's first event is searched and
// announced before midnight.
TEST_F(Reminders, ALeadAcrossMidnightReachesIntoTheNextDay)
{
    Serve();
    const double midnight = kDayStartUtc + 1.0;
    RemindingClock probe(settingsPath, midnight + kMinute, "RemindKinds=aspect\nRemindMinutes=0\n");
    auto probing = probe.Scheduler(*notifier);
    const Reminder* first = nullptr;
    for (const Reminder& r : probing->Known())
        if (r.kind == sarvelo::settings::kRemindAspect && r.eventUtc > midnight + 5 * kMinute) {
            first = &r;
            break;
        }
    ASSERT_NE(first, nullptr);
    const Reminder next = *first;
    probing.reset();
    QFile::remove(QString::fromStdString(sarvelo::clock::SentReminders::PathBeside(settingsPath)));

    const int lead = static_cast<int>(std::ceil((next.eventUtc - midnight) / kMinute)) + 3;
    const double remindAt = next.eventUtc - lead * kMinute; // three minutes before midnight or so
    ASSERT_LT(remindAt, midnight);
    RemindingClock clock(settingsPath, midnight - 30 * kMinute,
                         "RemindKinds=aspect\nRemindMinutes=" + std::to_string(lead) + "\n");
    auto scheduler = clock.Scheduler(*notifier);
    clock.Set(remindAt - kSecond);
    scheduler->Reschedule();
    ASSERT_TRUE(QTest::qWaitFor([&] { return CallsAbout(next.what) > 0; }, 4000));
    EXPECT_EQ(server.calls.back().summary.toStdString(), next.what + " in " + std::to_string(lead) + " min");
}

// Bodies chosen while the clock runs take part in the reminders at once,
// not only from the next day's search.
TEST_F(Reminders, BodiesChosenLaterBringTheirEvents)
{
    RemindingClock clock(settingsPath, kDayStartUtc + kMinute, "RemindKinds=aspect,station,ingress\n");
    auto scheduler = clock.Scheduler(*notifier);
    const auto extraBodyEvents = [&scheduler] {
        return std::count_if(scheduler->Known().begin(), scheduler->Known().end(), [](const Reminder& r) {
            for (const char* name : {"Chiron", "Lilith", "Ceres", "Pallas", "Juno", "Vesta"})
                if (r.what.find(name) != std::string::npos)
                    return true;
            return false;
        });
    };
    ASSERT_FALSE(scheduler->Known().empty());
    EXPECT_EQ(extraBodyEvents(), 0);

    // As the Bodies dialog does: new settings, the model's day searched again.
    clock.context->settings.Bodies.set().reset(0);
    clock.model->RunDaySearches();
    scheduler->Reschedule();
    EXPECT_GT(extraBodyEvents(), 0);
}

// Reminders cost nothing on the clock's ticks: a running clock with
// reminders on works them out only when a timer of theirs fires.
TEST_F(Reminders, TicksDoNoReminderWork)
{
    RemindingClock clock(settingsPath, kDayStartUtc + 0.5, "RemindKinds=aspect,transit,ingress,void,station,phase,hour\n");
    auto scheduler = clock.Scheduler(*notifier);
    scheduler->SetWatchdogInterval(ReminderScheduler::kWatchdogMs);
    scheduler->Reschedule();
    const int passes = scheduler->PassCount();
    const int searches = scheduler->SearchCount();
    QSignalSpy ticks(clock.model.get(), &ClockModel::chartChanged);
    clock.model->Start();
    QTest::qWait(1500);
    EXPECT_GE(ticks.count(), 4);
    EXPECT_EQ(scheduler->PassCount(), passes);
    EXPECT_EQ(scheduler->SearchCount(), searches);
    EXPECT_GT(scheduler->ArmedForUtc(), clock.Now());
    clock.model->Stop();
}

// Without a notification service the fallback shows the reminder, or
// nothing can; the bus's error is not taken for a delivery.
TEST_F(Reminders, WithoutAServiceTheFallbackShowsIt)
{
    for (const bool trayShows : {true, false}) {
        std::vector<QString> shown;
        notifier->SetFallback([&](const QString& summary, const QString&) {
            if (trayShows)
                shown.push_back(summary);
            return trayShows;
        });
        QSignalSpy delivered(notifier.get(), &sarvelo::platform::DesktopNotifier::delivered);
        notifier->Notify(QStringLiteral("Mars square Sun in 10 min"), QStringLiteral("Exact at 14:15:37 on Dec 12"));
        ASSERT_TRUE(delivered.wait(6000));
        EXPECT_FALSE(delivered.at(0).at(0).toBool());
        EXPECT_EQ(delivered.at(0).at(1).toBool(), trayShows);
        EXPECT_EQ(shown.size(), trayShows ? 1u : 0u);
    }
    // And a service that answers takes it.
    Serve();
    QSignalSpy delivered(notifier.get(), &sarvelo::platform::DesktopNotifier::delivered);
    notifier->Notify(QStringLiteral("Full Moon in Cancer now"), QStringLiteral("Exact at 05:42:10 on Dec 12"));
    ASSERT_TRUE(delivered.wait(6000));
    EXPECT_TRUE(delivered.at(0).at(0).toBool());
    ASSERT_EQ(server.calls.size(), 1u);
}

} // namespace

#include "test_reminders.moc"
