/*
 * Finds the process's time zone, measures its offsets over the year and looks up its reference
 * place. CurrentSystemZone takes the zone name from TZ, else /etc/timezone, else the
 * /etc/localtime link. It refuses the name unless a regular file of that name lies in the zone
 * directory and the name is no alias of universal time. It then calls tzset and samples
 * localtime_r at the moment asked about and at six other days of the year. Last, it searches
 * zone1970.tab, then zone.tab, for the name and for the canonical name it links to, using
 * FindZonePlace and ParseZoneCoordinates.
 */
#include "platform/time_zone.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace sarvelo::platform {

namespace {

// A file that cannot be opened gives empty text. Callers take that as "no data": ZoneName moves on
// to the link, and FindZonePlace finds nothing.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The cast to unsigned char keeps std::isspace defined for bytes above 127.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

/// One signed angle of a coordinates field: sign, then `degreeDigits`
/// digits of degrees, two of minutes and optionally two of seconds.
bool ParseAngle(std::string_view text, std::size_t degreeDigits, int& degrees, int& minutes, int& seconds,
                bool& negative)
{
    // The sign plus degrees plus two minute digits, with or without two second digits. With two
    // degree digits, "+2232" has 5 characters and "+404251" has 7; any other length is refused.
    if (text.size() != degreeDigits + 3 && text.size() != degreeDigits + 5)
        return false;
    if (text[0] != '+' && text[0] != '-')
        return false;
    // The sign is noted and removed so that the digit check below covers digits only.
    negative = text[0] == '-';
    text.remove_prefix(1);
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const auto number = [&](std::size_t at, std::size_t count) {
        // Every character was checked to be a digit, so atoi reads exactly the digits of the
        // slice.
        return std::atoi(std::string(text.substr(at, count)).c_str());
    };
    degrees = number(0, degreeDigits);
    minutes = number(degreeDigits, 2);
    // After the sign is removed, seconds are present only when the text is longer than the degrees
    // plus two minute digits.
    seconds = text.size() > degreeDigits + 2 ? number(degreeDigits + 2, 2) : 0;
    // Only minutes and seconds are range-checked here; ParseZoneCoordinates checks degrees against
    // 90 and 180.
    return minutes < 60 && seconds < 60;
}

/// The zone named by `path` when it lies under the zone directory.
std::string ZoneNameOfPath(const std::string& path, const std::string& zoneinfoDirectory)
{
    // Under the default directory, "/usr/share/zoneinfo/Europe/Paris" gives "Europe/Paris".
    const std::string prefix = zoneinfoDirectory + "/";
    if (path.rfind(prefix, 0) == 0)
        return path.substr(prefix.size());
    // A link such as /usr/share/zoneinfo/posix/Europe/Paris or a relative one.
    const std::size_t at = path.find("zoneinfo/");
    // A path with no zoneinfo component names no zone, and the caller gets an empty id.
    if (at == std::string::npos)
        return {};
    // 9 is the length of "zoneinfo/".
    std::string name = path.substr(at + 9);
    // The posix/ and right/ subtrees hold the same zone names. Each prefix is stripped in turn
    // when it leads the name.
    for (const char* sub : {"posix/", "right/"})
        if (name.rfind(sub, 0) == 0)
            name.erase(0, std::string_view(sub).size());
    return name;
}

std::string ZoneName(const std::string& zoneinfoDirectory)
{
    // A TZ that is set takes precedence even when the files say otherwise.
    if (const char* tz = std::getenv("TZ")) {
        std::string name = tz;
        // The POSIX ":" prefix is dropped, so ":Europe/Paris" and "Europe/Paris" are the same.
        if (!name.empty() && name.front() == ':')
            name.erase(0, 1);
        if (name.empty())
            return "UTC"; // an empty TZ is universal time
        // A name that is not a path is returned as it stands. It may be a POSIX rule string, which
        // CurrentSystemZone rejects because no file has that name.
        return name.front() == '/' ? ZoneNameOfPath(name, zoneinfoDirectory) : name;
    }
    // Blanks and the trailing newline are trimmed before the emptiness test.
    const std::string fromFile(Trim(ReadText("/etc/timezone")));
    if (!fromFile.empty())
        return fromFile;
    std::error_code ec;
    const std::filesystem::path link = std::filesystem::read_symlink("/etc/localtime", ec);
    // An error here means no link or an unreadable one; the zone then has no name.
    return ec ? std::string() : ZoneNameOfPath(link.string(), zoneinfoDirectory);
}

bool IsUniversal(const std::string& id)
{
    // Universal-time spellings; a zone that matches one is reported as not known.
    static const std::array<const char*, 12> names = {"UTC", "UCT", "GMT", "GMT0", "GMT+0", "GMT-0",
                                                      "Universal", "Zulu", "Greenwich", "Etc/UTC", "Etc/UCT",
                                                      "Etc/GMT"};
    std::string bare = id;
    // Other Etc/ names are compared without the prefix, so "Etc/Zulu" and "Etc/GMT0" match "Zulu"
    // and "GMT0". "Etc/GMT+3" becomes "GMT+3", which is not listed, so that zone still counts.
    if (bare.rfind("Etc/", 0) == 0 && bare != "Etc/UTC" && bare != "Etc/UCT" && bare != "Etc/GMT")
        bare.erase(0, 4);
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return bare == n; });
}

/// Seconds east of Greenwich at `when` in the process's zone.
long OffsetAt(std::time_t when, bool* dst = nullptr)
{
    std::tm local{};
    // If conversion fails, the offset is 0 and *dst is left unchanged.
    if (!::localtime_r(&when, &local))
        return 0;
    if (dst)
        *dst = local.tm_isdst > 0;
    // tm_gmtoff is the offset in seconds east of UTC, a field of the GNU and BSD struct tm.
    return local.tm_gmtoff;
}

} // namespace

std::optional<ZonePlace> ParseZoneCoordinates(std::string_view text)
{
    text = Trim(text);
    // The search starts after the latitude's own sign, so it finds the sign of the longitude. In
    // "+404251-0740023" it splits at 7, giving "+404251" (40°42'51" north) and "-0740023"
    // (74°00'23" west).
    const std::size_t split = text.find_first_of("+-", 1);
    if (split == std::string_view::npos)
        return std::nullopt;
    ZonePlace p;
    if (!ParseAngle(text.substr(0, split), 2, p.latitudeDegrees, p.latitudeMinutes, p.latitudeSeconds, p.south))
        return std::nullopt;
    bool west = false;
    if (!ParseAngle(text.substr(split), 3, p.longitudeDegrees, p.longitudeMinutes, p.longitudeSeconds, west))
        return std::nullopt;
    p.east = !west;
    // Degree ranges are checked only after both angles have parsed.
    if (p.latitudeDegrees > 90 || p.longitudeDegrees > 180)
        return std::nullopt;
    return p;
}

std::optional<ZonePlace> FindZonePlace(std::string_view tableText, std::string_view zoneId)
{
    while (!tableText.empty()) {
        const std::size_t end = tableText.find('\n');
        std::string_view line = tableText.substr(0, end);
        // A last line with no newline takes the rest of the text, which ends the loop.
        tableText.remove_prefix(end == std::string_view::npos ? tableText.size() : end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        std::vector<std::string_view> fields;
        // At most three fields are kept: codes, coordinates and zone name. A fourth field, the
        // comment, stays in `line` and is ignored.
        while (fields.size() < 3) {
            const std::size_t tab = line.find('\t');
            fields.push_back(line.substr(0, tab));
            if (tab == std::string_view::npos)
                break;
            line.remove_prefix(tab + 1);
        }
        // Lines with fewer than three fields are skipped. Trim removes a carriage return or blanks
        // around the name. The first matching line decides the result: malformed coordinates there
        // give std::nullopt and end the search.
        if (fields.size() == 3 && Trim(fields[2]) == zoneId)
            return ParseZoneCoordinates(fields[1]);
    }
    return std::nullopt;
}

SystemZone CurrentSystemZone(std::time_t now, const std::string& zoneinfoDirectory)
{
    SystemZone zone;
    zone.id = ZoneName(zoneinfoDirectory);
    std::error_code ec;
    // The early return below leaves `id` set but `known` false and the offsets at zero.
    const std::filesystem::path file = std::filesystem::path(zoneinfoDirectory) / zone.id;
    // A name that is not in the database (a typing error, a POSIX rule
    // string) is no zone the clock can trust.
    if (zone.id.empty() || zone.id.find("..") != std::string::npos || !std::filesystem::is_regular_file(file, ec)
        || IsUniversal(zone.id))
        return zone;
    zone.known = true;

    ::tzset();
    bool dst = false;
    // This is the offset at the moment asked about; the six samples below move away from it.
    const long nowOffset = OffsetAt(now, &dst);
    // Outside summer time the offset is the year's smallest: this also holds
    // for zones whose database entry marks winter as the "summer" time.
    long standard = nowOffset;
    // The samples lie about 3, 6 and 9 months either side of `now`, and the smallest offset is
    // taken. For New York in July, now gives -14400 and January gives -18000, so standard is -5
    // hours and summerTime is true.
    for (const long days : {-274, -183, -91, 91, 183, 274})
        standard = std::min(standard, OffsetAt(now + days * 86400L));
    zone.standardOffsetHours = standard / 3600.0;
    zone.summerTime = nowOffset > standard;

    // The tables list canonical names; a link (US/Eastern) is looked up by
    // the zone it points to.
    std::vector<std::string> names{zone.id};
    // canonical follows the links, so a link name can also be looked up under the zone it points
    // to.
    const std::filesystem::path target = std::filesystem::canonical(file, ec);
    if (!ec) {
        // The directory is made canonical as well, so the prefix still matches when the directory
        // itself lies behind a link.
        const std::string canonicalName =
            ZoneNameOfPath(target.string(), std::filesystem::canonical(zoneinfoDirectory, ec).string());
        if (!canonicalName.empty() && canonicalName != zone.id)
            names.push_back(canonicalName);
    }
    // Within each table the zone's own name is tried before its canonical name, and zone1970.tab
    // is searched before zone.tab.
    for (const char* table : {"zone1970.tab", "zone.tab"}) {
        const std::string text = ReadText(zoneinfoDirectory + "/" + table);
        for (const std::string& name : names)
            if ((zone.place = FindZonePlace(text, name)))
                return zone;
    }
    // A known zone that no table lists keeps its offsets but has no place.
    return zone;
}

} // namespace sarvelo::platform
