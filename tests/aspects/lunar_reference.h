#pragma once
// Reference lunar phases and void-of-course periods of December 2026, the
// output of tools/lunarref (see its opening comment), universal time: the
// lunar searches' test and the --almanac test check against them.

namespace sarvelo::testing::lunar {

// clang-format off
// lunarref 2026 12 (Swiss Ephemeris 2.10.03-deb1) (tools/lunarref.cpp)
struct PhaseRow {
    const char* utc;
    int phase;
    double toleranceMin;
};
inline constexpr PhaseRow kPhases[] = {
    {"2026-12-01 06:08:40", 3, 2.2}, // Last Quarter
    {"2026-12-09 00:51:51", 0, 2.2}, // New Moon
    {"2026-12-17 05:42:40", 1, 2.2}, // First Quarter
    {"2026-12-24 01:28:14", 2, 2.1}, // Full Moon
    {"2026-12-30 18:59:30", 3, 2.2}, // Last Quarter
};
struct VoidRow {
    const char* start;
    const char* end;
    int planet, aspect;
    double startToleranceMin, endToleranceMin;
};
inline constexpr VoidRow kVoids[] = {
    {"2026-12-02 09:10:47", "2026-12-02 20:03:53", 3, 4, 2.2, 2.2}, // MOON 4 MERCURY
    {"2026-12-04 22:40:25", "2026-12-05 04:35:03", 6, 4, 2.2, 2.2}, // MOON 4 JUPITER
    {"2026-12-07 09:07:38", "2026-12-07 15:06:34", 6, 5, 2.2, 2.2}, // MOON 5 JUPITER
    {"2026-12-09 21:06:09", "2026-12-10 03:08:40", 6, 6, 2.2, 2.2}, // MOON 6 JUPITER
    {"2026-12-10 19:12:23", "2026-12-12 16:05:37", 7, 5, 2.2, 2.2}, // MOON 5 SATURN
    {"2026-12-14 22:39:34", "2026-12-15 04:35:38", 6, 9, 2.2, 2.2}, // MOON 9 JUPITER
    {"2026-12-17 05:42:40", "2026-12-17 14:34:22", 1, 5, 2.2, 2.2}, // MOON 5 SUN
    {"2026-12-19 16:39:53", "2026-12-19 20:29:42", 1, 6, 2.2, 2.1}, // MOON 6 SUN
    {"2026-12-21 17:26:17", "2026-12-21 22:27:06", 6, 5, 2.1, 2.1}, // MOON 5 JUPITER
    {"2026-12-23 17:01:02", "2026-12-23 21:58:22", 6, 4, 2.1, 2.1}, // MOON 4 JUPITER
    {"2026-12-25 00:09:23", "2026-12-25 21:12:16", 4, 6, 2.1, 2.1}, // MOON 6 VENUS
    {"2026-12-27 16:38:32", "2026-12-27 22:12:51", 6, 1, 2.1, 2.1}, // MOON 1 JUPITER
    {"2026-12-29 10:17:40", "2026-12-30 02:26:41", 4, 4, 2.2, 2.2}, // MOON 4 VENUS
};
// clang-format on

} // namespace sarvelo::testing::lunar
