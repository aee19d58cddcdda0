#pragma once
// The chart behind one wheel drawing: the positions of a moment, the house
// cusps and the aspect lines, as the window, the picture files and the
// printer all need them.

#include "almanac/almanac.h"
#include "aspects/aspect_search.h"
#include "settings/chart_request.h"
#include "windows/wheel.h"
#include "ephemeris/chart.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace sarvelo::session {
struct ClockContext;
}

namespace sarvelo::windows {

/// A birth chart to show inside the live bodies: its name, its universal
/// instant (a date-time value) and its place.
struct NatalInput {
    std::string name;
    double utc = 0;
    float latitudeDeg = 0;  ///< north positive
    float longitudeDeg = 0; ///< west positive, as the clock's own place
    bool timeUnknown = false; ///< a noon chart: no angles, no transits to them
    friend bool operator==(const NatalInput&, const NatalInput&) = default;
};

class WheelChart {
public:
    /// The birth chart the next Compute draws inside the live bodies (none:
    /// the plain wheel). Its positions are computed once, at that Compute.
    void SetNatal(std::optional<NatalInput> natal);
    [[nodiscard]] const std::optional<NatalInput>& Natal() const { return m_natalInput; }
    /// Whether the inner ring shows the birth chart progressed to the
    /// moment shown (ephemeris/progression.h) instead of the birth chart;
    /// the lines to it and the progressed Moon of the almanac follow it.
    void SetProgressed(bool on);
    [[nodiscard]] bool Progressed() const { return m_progressed; }

    /// Whether Compute also gives the almanac's lines (the window's panel).
    /// The almanac is computed again only when the moment passes the first
    /// instant at which one of its lines changes, or leaves it backwards.
    void SetAlmanac(bool on) { m_almanacOn = on; }
    [[nodiscard]] bool Almanac() const { return m_almanacOn; }
    /// How many times the almanac was really computed.
    [[nodiscard]] int AlmanacComputations() const { return m_almanacComputations; }

    /// Computes the chart of the clock's moment `moment` under the context's
    /// settings and the aspect lines of its interval into Data(); the chart
    /// record carries `windowState` and `colours`, and the marks `sizes`.
    /// Throws core::ArithmeticError on a floating-point fault (Data() then
    /// keeps the previous chart).
    void Compute(session::ClockContext& ctx, const settings::ClockMoment& moment, int16_t windowState,
                 const std::array<int16_t, kMarkRows + 1>& colours,
                 const std::array<int16_t, kMarkRows + 1>& sizes);
    /// The same for a local clock time (see settings::MomentAtLocal).
    void Compute(session::ClockContext& ctx, double moment, int16_t windowState,
                 const std::array<int16_t, kMarkRows + 1>& colours,
                 const std::array<int16_t, kMarkRows + 1>& sizes);

    [[nodiscard]] const WheelData& Data() const { return m_data; }
    /// The chart of the last Compute.
    [[nodiscard]] const ephemeris::Chart& Positions() const { return m_chart; }
    /// Whether Compute has succeeded at least once.
    [[nodiscard]] bool HasData() const { return m_have; }
    /// How many times the aspect-line search really ran.
    [[nodiscard]] int LineSearches() const { return m_lineSearches; }

private:
    // The aspect lines depend only on their window's ends, which the search
    // takes to the second, and on these settings: a moment whose window has
    // the same whole seconds reuses them.
    struct LineKey {
        int64_t startSecond = 0, endSecond = 0;
        int32_t mask = 0;
        bool moon = false, heliocentric = false;
        std::string interval;
        std::string directory;
        bool operator==(const LineKey&) const = default;
    };

    // The almanac holds for its place, zone and data folder, from its
    // instant until the first line changes.
    struct AlmanacKey {
        float latitudeDeg = 0, longitudeDeg = 0;
        std::string zone;
        std::string directory;
        ephemeris::ZodiacChoice zodiac; ///< the Moon's sign and the panchang follow it
        bool operator==(const AlmanacKey&) const = default;
    };
    void KeepAlmanac(session::ClockContext& ctx, const aspects::SearchRequest& request, double utc);
    /// "Progressed Moon: 12°34' Gemini" of the birth chart at the instant `utc`.
    QString ProgressedMoonLine(session::ClockContext& ctx, double utc);
    /// "Next eclipse: total solar Aug 12 17:46 UT, partial here 91%" for the
    /// instant `utc` at the settings' place; kept until that eclipse.
    QString NextEclipseLine(session::ClockContext& ctx, const aspects::SearchRequest& request, double utc);

    WheelData m_data;
    ephemeris::Chart m_chart;
    std::optional<LineKey> m_lineKey;
    std::optional<NatalInput> m_natalInput;
    std::optional<NatalRing> m_natalRing; ///< computed for m_natalInput
    aspects::NatalPoints m_natalPoints;    ///< the same, as the searches take it
    /// The lines to the birth chart and the window and chart they are for.
    std::array<std::array<int16_t, kNatalPoints + 1>, kMarkRows + 1> m_natalLines{};
    std::optional<std::pair<LineKey, NatalInput>> m_natalLinesKey;
    std::string m_natalDirectory;         ///< the data folder it was computed from
    bool m_progressed = false;
    /// The progressed Moon's longitude and the progressed second it is for.
    std::optional<std::pair<int64_t, double>> m_progressedMoon;
    /// The next eclipse's line, true from `from` until `until` at one place.
    struct NextEclipse {
        double from = 0, until = 0;
        AlmanacKey key;
        QString line;
    };
    std::optional<NextEclipse> m_nextEclipse;
    /// The progressed instant of the ring, to the second (progressed rings only).
    int64_t m_progressedSecond = 0;
    ephemeris::ZodiacChoice m_natalZodiac; ///< and the zodiac
    aspects::AspectLineMatrix m_lines{};
    int m_lineSearches = 0;
    bool m_almanacOn = false;
    std::optional<std::pair<AlmanacKey, almanac::AlmanacView>> m_almanac;
    std::vector<QString> m_almanacLines;
    int m_almanacComputations = 0;
    bool m_have = false;
};

} // namespace sarvelo::windows
