/*
 * Gives named zones from the time zone database as shared core::ZoneRules. LoadZoneRules first
 * checks that the name has the form of a zone name and that a regular file of that name lies in
 * TZDIR or /usr/share/zoneinfo. Only then does it ask GLib for the zone. Every result, null
 * included, is stored in a process-wide map under one mutex. GlibZoneRules holds a GTimeZone
 * reference and answers At from the interval that contains a universal instant. PlaceRules wraps
 * any rules and replaces the offset of the "LMT" intervals with a longitude's mean time.
 */
#include "platform/zone_rules.h"

#include <glib.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>

#include <map>
#include <mutex>

namespace sarvelo::platform {

namespace {

class GlibZoneRules final : public core::ZoneRules {
public:
    // The rules take ownership of one reference to `zone`, which the destructor releases.
    GlibZoneRules(std::string name, GTimeZone* zone) : m_name(std::move(name)), m_zone(zone) {}
    ~GlibZoneRules() override { g_time_zone_unref(m_zone); }
    // Copying is deleted so that the single reference is released only once.
    GlibZoneRules(const GlibZoneRules&) = delete;
    GlibZoneRules& operator=(const GlibZoneRules&) = delete;

    State At(int64_t unixSeconds) const override
    {
        // The instant is universal time, so each second falls in exactly one interval, with no gap
        // or overlap as local times have.
        const int interval = g_time_zone_find_interval(m_zone, G_TIME_TYPE_UNIVERSAL, unixSeconds);
        // A negative interval means GLib found none, and the default State is returned.
        if (interval < 0)
            return {};
        const char* abbreviation = g_time_zone_get_abbreviation(m_zone, interval);
        return {static_cast<int>(g_time_zone_get_offset(m_zone, interval)),
                g_time_zone_is_dst(m_zone, interval) != 0, abbreviation ? abbreviation : ""};
    }

    const std::string& Name() const override { return m_name; }

private:
    std::string m_name;
    GTimeZone* m_zone;
};

// A zone's rules with the local mean time of a place.
class PlaceRules final : public core::ZoneRules {
public:
    // The mean offset is 240 seconds per degree (86400 s / 360°), rounded to the nearest second.
    // For example, 2.35°E gives 564 seconds.
    PlaceRules(std::shared_ptr<const core::ZoneRules> rules, double eastLongitudeDeg)
        : m_rules(std::move(rules)), m_meanOffsetSeconds(static_cast<int>(std::lround(eastLongitudeDeg * 240.0)))
    {
    }

    State At(int64_t unixSeconds) const override
    {
        State state = m_rules->At(unixSeconds);
        // Only the offset of local mean time intervals changes; the summer-time flag and the
        // abbreviation are kept.
        if (state.abbreviation == "LMT")
            state.offsetSeconds = m_meanOffsetSeconds;
        return state;
    }

    const std::string& Name() const override { return m_rules->Name(); }

private:
    std::shared_ptr<const core::ZoneRules> m_rules;
    int m_meanOffsetSeconds;
};

std::mutex g_lock;
// std::less<> lets find() take the std::string_view directly, without building a key string.
std::map<std::string, std::shared_ptr<const core::ZoneRules>, std::less<>> g_loaded;

bool IsNameCharacter(char c)
{
    // "/" separates area and city; "+" and "-" appear in names such as "Etc/GMT+3".
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '_'
        || c == '-' || c == '+';
}

} // namespace

std::shared_ptr<const core::ZoneRules> AtPlace(std::shared_ptr<const core::ZoneRules> rules, double eastLongitudeDeg)
{
    // Written as !(x <= 180) so that a NaN longitude also returns the rules unchanged; null rules
    // come back as they are.
    if (!rules || !(std::fabs(eastLongitudeDeg) <= 180))
        return rules;
    return std::make_shared<const PlaceRules>(std::move(rules), eastLongitudeDeg);
}

bool LooksLikeZoneName(std::string_view name)
{
    // A leading or trailing "/", "//" or ".." would make the joined file path leave the database
    // or name a folder.
    if (name.empty() || name.size() > 64 || name.front() == '/' || name.back() == '/'
        || name.find("..") != std::string_view::npos || name.find("//") != std::string_view::npos)
        return false;
    for (char c : name)
        if (!IsNameCharacter(c))
            return false;
    return true;
}

std::shared_ptr<const core::ZoneRules> LoadZoneRules(std::string_view name, std::string* why)
{
    if (!LooksLikeZoneName(name)) {
        if (why)
            *why = "is not a time zone name";
        return nullptr;
    }
    constexpr char kNotInDatabase[] = "is not in the time zone database";
    // The lock is held through the file check and GLib's load, so two threads cannot load the same
    // name twice.
    std::lock_guard lock(g_lock);
    // A name is looked up once, found or not: the clock asks for its zone
    // several times a tick.
    if (const auto found = g_loaded.find(name); found != g_loaded.end()) {
        // A name that was missing before gets the same reason again.
        if (!found->second && why)
            *why = kNotInDatabase;
        return found->second;
    }
    // Only a zone of the database: GLib would read a name that is no file
    // of it as a POSIX rule, where "UTC+3" means three hours west.
    const std::string key(name);
    // An empty TZDIR is treated as if it were not set.
    const char* directory = std::getenv("TZDIR");
    const std::string file =
        std::string(directory && *directory ? directory : "/usr/share/zoneinfo") + "/" + key;
    struct stat info {};
    // g_time_zone_new_identifier returns NULL when it cannot load the identifier; that case is
    // handled like a missing file.
    GTimeZone* zone = ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode)
                        ? g_time_zone_new_identifier(key.c_str())
                        : nullptr;
    std::shared_ptr<const core::ZoneRules> rules;
    if (zone)
        rules = std::make_shared<const GlibZoneRules>(key, zone);
    else if (why)
        *why = kNotInDatabase;
    // Failures are cached too, so a missing zone is not searched for again during the process.
    g_loaded.emplace(key, rules);
    return rules;
}

} // namespace sarvelo::platform
