#include "clock/clock_context.h"

#include "aspects/aspect_search.h"
#include "core/datetime.h"
#include "settings/settings_file.h"

#include <QDateTime>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace sarvelo::clock {

namespace {

// True when `directory` is writable or does not exist yet but its nearest
// existing ancestor is (SaveSettings creates missing directories).
bool DirectoryWritable(std::string directory)
{
    while (!directory.empty()) {
        struct stat info {};
        if (::stat(directory.c_str(), &info) == 0)
            return S_ISDIR(info.st_mode) && ::access(directory.c_str(), W_OK | X_OK) == 0;
        if (errno != ENOENT)
            return false;
        const std::size_t slash = directory.find_last_of('/', directory.size() - 2);
        if (slash == std::string::npos)
            return ::access(".", W_OK | X_OK) == 0;
        directory.resize(slash == 0 ? 1 : slash);
    }
    return false;
}

} // namespace

double PresentUtcMoment()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDate date = now.date();
    const QTime time = now.time();
    return core::DateTimeValue(date.year(), date.month(), date.day(), time.hour(), time.minute(),
                               time.second() + time.msec() / 1000.0);
}

double ZoneMoment(const settings::ClockSettings& settings, double utc)
{
    return utc + aspects::ZoneDays(settings) + aspects::SummerDays(settings);
}

std::string SettingsUnsaveableMessage(const std::string& settingsPath)
{
    return "The settings cannot be saved: " + settingsPath +
           " is not writable. The clock runs with the settings it has, and changes are lost "
           "when it closes.";
}

ClockContext::ClockContext(std::string path, std::unique_ptr<ephemeris::UserPrompts> userPrompts)
    : settingsPath(std::move(path)), prompts(std::move(userPrompts)),
      Now([this] { return ZoneMoment(settings, UtcNow()); })
{
    ephemeris.store.SetPrompts(prompts.get());
}

bool ClockContext::SettingsWritable() const
{
    struct stat info {};
    if (::stat(settingsPath.c_str(), &info) == 0)
        return S_ISREG(info.st_mode) && ::access(settingsPath.c_str(), W_OK) == 0 &&
               DirectoryWritable(settingsPath.substr(0, settingsPath.rfind('/') + 1));
    const std::size_t slash = settingsPath.rfind('/');
    return DirectoryWritable(slash == std::string::npos ? std::string(".")
                                                        : settingsPath.substr(0, slash + 1));
}

void ClockContext::ReportUnsaveable()
{
    if (m_unsaveableReported)
        return;
    m_unsaveableReported = true;
    if (prompts)
        prompts->Message(SettingsUnsaveableMessage(settingsPath));
}

bool ClockContext::CheckSettingsWritable()
{
    if (SettingsWritable())
        return true;
    ReportUnsaveable();
    return false;
}

bool ClockContext::SaveSettings()
{
    if (settings::SaveSettings(settingsPath, settings))
        return true;
    ReportUnsaveable();
    return false;
}

bool ClockContext::SaveAspectOptions()
{
    if (settings::SaveAspectOptions(settingsPath, settings))
        return true;
    ReportUnsaveable();
    return false;
}

} // namespace sarvelo::clock
