#include "clock/reminders.h"

#include "aspects/aspect_list.h"
#include "aspects/lunar.h"
#include "core/datetime.h"
#include "ephemeris/nakshatra.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace sarvelo::clock {

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kLateGraceSeconds = 3;

std::string Lowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Identity(const char* word, std::initializer_list<int> parts)
{
    std::string text = word;
    for (const int part : parts)
        text += " " + std::to_string(part);
    return text;
}

/// The aspect of an event as a sentence has it: "square", "72.00 degrees".
std::string AspectWords(const aspects::ListItem& item)
{
    if (item.event.aspect <= aspects::kClassicAspects)
        return Lowered(aspects::kAspectName[item.event.aspect]);
    return aspects::FormatSpecialAngle(item.angle) + " degrees";
}

} // namespace

std::string SentenceName(std::string_view listName)
{
    if (listName == "ASC" || listName == "MC")
        return std::string(listName);
    std::string out(listName);
    bool wordStart = true;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        // A word with a full stop is an abbreviation ("T.N."): kept as it is.
        const std::size_t end = out.find(' ', i);
        const std::string_view word(out.data() + i, (end == std::string::npos ? out.size() : end) - i);
        if (wordStart && word.find('.') != std::string_view::npos) {
            i += word.size() - 1;
            continue;
        }
        if (!wordStart && std::isalpha(c))
            out[i] = static_cast<char>(std::tolower(c));
        wordStart = c == ' ';
    }
    return out;
}

std::vector<Reminder> EventReminders(const aspects::DayEvents& day, const settings::ClockSettings& settings)
{
    // Every kind the searches found; which aspects and bodies count is the
    // aspect options' choice, as in the list.
    settings::ClockSettings all = settings;
    all.EventMask |= 3;
    all.ShowPhases = -1;
    all.ShowVoidMoon = -1;
    std::vector<Reminder> out;
    for (const aspects::ListItem& item : aspects::BuildAspectListItems(day, all)) {
        const aspects::Event& e = item.event;
        const std::string first = SentenceName(item.firstName);
        Reminder r;
        r.eventUtc = e.utc;
        switch (e.kind) {
        case aspects::EventKind::Aspect:
        case aspects::EventKind::Special:
            r.kind = settings::kRemindAspect;
            r.identity = Identity("aspect", {e.aspect, e.first, e.second});
            r.what = first + " " + AspectWords(item) + " " + SentenceName(item.secondName);
            break;
        case aspects::EventKind::Transit:
            r.kind = settings::kRemindTransit;
            r.identity = Identity("transit", {e.aspect, e.first, e.second});
            r.what = first + " " + AspectWords(item) + " " + SentenceName(item.secondName) + " (natal)";
            break;
        case aspects::EventKind::Station:
            r.kind = settings::kRemindStation;
            r.identity = Identity("station", {e.first, e.direction});
            r.what = first + (e.direction == 1 ? " turns direct" : " turns retrograde");
            break;
        case aspects::EventKind::Ingress:
            r.kind = settings::kRemindIngress;
            r.identity = Identity("ingress", {e.first, e.sign});
            r.what = first + " enters " + aspects::kSignName[e.sign];
            break;
        case aspects::EventKind::Nakshatra:
            r.kind = settings::kRemindIngress;
            r.identity = Identity("nakshatra", {e.sign});
            r.what = first + " enters " + std::string(ephemeris::kNakshatraName[static_cast<size_t>(e.sign)]);
            break;
        case aspects::EventKind::Phase:
            r.kind = settings::kRemindPhase;
            r.identity = Identity("phase", {e.phase});
            r.what = std::string(aspects::MoonPhaseName(e.phase)) + " in " + aspects::kSignName[e.sign];
            break;
        case aspects::EventKind::Void: {
            r.kind = settings::kRemindVoid;
            r.identity = Identity("void-start", {e.sign});
            r.what = "Moon void of course";
            out.push_back(r);
            r.eventUtc = e.end;
            r.identity = Identity("void-end", {e.sign});
            r.what = std::string("Moon void of course ends, Moon enters ") + aspects::kSignName[e.sign];
            break;
        }
        }
        out.push_back(std::move(r));
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Reminder& a, const Reminder& b) { return a.eventUtc < b.eventUtc; });
    return out;
}

std::vector<Reminder> HourReminders(const almanac::PlanetaryDay& day, double from, double to)
{
    std::vector<Reminder> out;
    for (int number = 1; number <= day.hours; ++number) {
        const double start = day.boundaryUtc[static_cast<std::size_t>(number - 1)];
        if (start < from || start >= to)
            continue;
        const int16_t ruler = almanac::HourRuler(day.ruler, number);
        Reminder r;
        r.kind = settings::kRemindHour;
        r.eventUtc = start;
        r.identity = Identity("hour", {ruler, number});
        r.what = "Planetary hour of " + SentenceName(ephemeris::ListedName(ruler, false));
        out.push_back(std::move(r));
    }
    return out;
}

std::string ReminderSummary(const Reminder& reminder, double nowUtc)
{
    const double seconds = (reminder.eventUtc - nowUtc) * kSecondsPerDay;
    if (seconds >= 60.0) {
        // Whole minutes left, with a few seconds' grace for a timer that
        // fires a little late (9 min 58 s after a 10 minutes' lead is "in
        // 10 min"; 7 min 8 s is "in 7 min").
        const auto minutes = static_cast<long long>(std::floor((seconds + kLateGraceSeconds) / 60.0));
        return reminder.what + " in " + std::to_string(minutes) + " min";
    }
    if (seconds > -60.0)
        return reminder.what + " now";
    const auto minutes = static_cast<long long>(std::floor(-seconds / 60.0));
    return reminder.what + " " + std::to_string(minutes) + " min ago";
}

std::vector<std::vector<Reminder>> SameMomentGroups(const std::vector<Reminder>& reminders)
{
    std::vector<std::vector<Reminder>> groups;
    for (const Reminder& r : reminders) {
        if (!groups.empty() && std::fabs(r.eventUtc - groups.back().front().eventUtc) * kSecondsPerDay < 60.0)
            groups.back().push_back(r);
        else
            groups.push_back({r});
    }
    return groups;
}

Reminder JoinedReminder(const std::vector<Reminder>& group)
{
    Reminder joined = group.front();
    for (std::size_t i = 1; i < group.size(); ++i)
        joined.what += (i + 1 == group.size() ? " and " : ", ") + group[i].what;
    return joined;
}

std::string ReminderBody(const Reminder& reminder, const core::ClockZone& zone, double missedAtUtc)
{
    const double local = zone.LocalOf(reminder.eventUtc);
    const core::CivilDateTime c = core::CivilFromValue(local);
    char buf[64];
    // In the hour the clock shows twice the time carries the zone ("01:21:37 WET").
    std::snprintf(buf, sizeof buf, "Exact at %02d:%02d:%02d%s on %s %02d", c.hour, c.minute, c.second,
                  core::RepeatedHourMark(zone, reminder.eventUtc).c_str(), core::MonthAbbrev(c.month), c.day);
    std::string body = buf;
    if (missedAtUtc != 0)
        body += " (missed at " + core::ClockTimeText(zone, missedAtUtc) + ")";
    return body;
}

std::string SentReminders::PathBeside(const std::string& settingsPath)
{
    const std::size_t slash = settingsPath.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : settingsPath.substr(0, slash + 1);
    return dir + "sarvelo-reminders-sent.txt";
}

void SentReminders::Load(const std::string& path)
{
    m_entries.clear();
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // A few lines at most; a file grown beyond reason is not this one.
    constexpr qint64 kMostBytes = 1 << 20;
    ParseText(file.read(kMostBytes).toStdString());
}

bool SentReminders::Save(const std::string& path) const
{
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const std::string text = Text();
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool SentReminders::Given(const Reminder& reminder) const
{
    const int64_t minute = aspects::MinuteCount(reminder.eventUtc);
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return e.identity == reminder.identity && std::llabs(e.minute - minute) <= 1;
    });
}

void SentReminders::Remember(const Reminder& reminder)
{
    if (!Given(reminder))
        m_entries.push_back({aspects::MinuteCount(reminder.eventUtc), reminder.identity});
}

bool SentReminders::ForgetPast(double nowUtc)
{
    const int64_t now = aspects::MinuteCount(nowUtc);
    const auto past = std::remove_if(m_entries.begin(), m_entries.end(),
                                     [now](const Entry& e) { return e.minute < now - 1; });
    const bool any = past != m_entries.end();
    m_entries.erase(past, m_entries.end());
    return any;
}

std::string SentReminders::Text() const
{
    std::string text;
    for (const Entry& e : m_entries) {
        const int64_t days = e.minute / 1440;
        const int minuteOfDay = static_cast<int>(e.minute % 1440);
        const core::CivilDateTime c = core::CivilFromValue(static_cast<double>(days));
        char buf[40];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02dZ ", static_cast<int>(c.year), c.month, c.day,
                      minuteOfDay / 60, minuteOfDay % 60);
        text += buf + e.identity + "\n";
    }
    return text;
}

void SentReminders::ParseText(const std::string& text)
{
    m_entries.clear();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, used = 0;
        if (std::sscanf(line.c_str(), "%4d-%2d-%2dT%2d:%2dZ %n", &year, &month, &day, &hour, &minute, &used) < 5
            || used == 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59)
            continue;
        std::string identity = line.substr(static_cast<std::size_t>(used));
        while (!identity.empty() && std::isspace(static_cast<unsigned char>(identity.back())))
            identity.pop_back();
        if (identity.empty())
            continue;
        m_entries.push_back({aspects::MinuteCount(core::DateTimeValue(year, month, day, hour, minute, 0)),
                             std::move(identity)});
    }
}

} // namespace sarvelo::clock
