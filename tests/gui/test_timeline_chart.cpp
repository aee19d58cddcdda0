// The timeline's geometry: bars from the instant a pair enters its orb to
// the instant it leaves it, marks at the hits, and labels that never touch
// one another, at three sizes.

#include "windows/timeline_chart.h"

#include "core/datetime.h"

#include <gtest/gtest.h>

namespace {

using namespace sarvelo::aspects;
using sarvelo::windows::LayoutTimeline;
using sarvelo::windows::TimelineGeometry;
using sarvelo::windows::TimelineView;
using sarvelo::core::DateTimeValue;

const double kStart = DateTimeValue(2027, 1, 1);

TimelineRow Row(EventKind kind, int first, int second, int aspect, std::vector<OrbPeriod> periods)
{
    TimelineRow row;
    row.pair.kind = kind;
    row.pair.first = static_cast<int16_t>(first);
    row.pair.second = static_cast<int16_t>(second);
    row.pair.aspect = static_cast<int16_t>(aspect);
    row.pair.form = 90;
    row.periods = std::move(periods);
    row.firstEntry = row.periods.front().begin;
    return row;
}

/// A month with rows of each shape (a loop of three hits, a period running
/// past both ends, two periods in one row) and crowded strips: an ingress
/// every three hours, a phase every day, stations a day apart.
Timeline Fixture()
{
    Timeline t;
    t.span = {kStart, kStart + 30};
    t.natalName = "Jane";
    t.rows.push_back(Row(EventKind::Transit, 7, 1, 5, {{kStart + 2.25, kStart + 27.5, {kStart + 5, kStart + 14.6, kStart + 22}}}));
    t.rows.push_back(Row(EventKind::Transit, 10, 13, 1, {{0, 0, {kStart - 40}}}));
    t.rows.push_back(Row(EventKind::Transit, 3, 12, 6, {{kStart + 3, kStart + 4.5, {kStart + 3.7}},
                                                      {kStart + 20, kStart + 21.25, {kStart + 20.6}}}));
    for (int k = 0; k < 12; ++k)
        t.rows.push_back(Row(EventKind::Transit, 4 + k % 6, 1 + k % 13, 1 + k % 9,
                             {{kStart + k, kStart + k + 3, {kStart + k + 1.5}}}));
    for (int k = 0; k < 240; ++k) {
        Event e;
        e.kind = EventKind::Ingress;
        e.first = static_cast<int16_t>(1 + k % 10);
        e.sign = static_cast<int16_t>(1 + k % 12);
        e.utc = kStart + k / 8.0;
        t.ingresses.push_back(e);
        if (k % 8 == 0) {
            Event p;
            p.kind = EventKind::Phase;
            p.phase = static_cast<int16_t>(k / 8 % 4);
            p.utc = kStart + k / 8.0 + 0.3;
            t.phases.push_back(p);
        }
    }
    for (int k = 0; k < 4; ++k) {
        Event s;
        s.kind = EventKind::Station;
        s.first = static_cast<int16_t>(3 + k);
        s.direction = static_cast<int16_t>(k % 2 == 0 ? -1 : 1);
        s.utc = kStart + 10 + k;
        t.stations.push_back(s);
    }
    Event v;
    v.kind = EventKind::Void;
    v.utc = kStart + 6.2;
    v.end = kStart + 6.9;
    t.voids.push_back(v);
    t.shadows.push_back({3, kStart - 5, kStart + 8, kStart + 29, kStart + 45});
    return t;
}

TEST(TimelineGeometry, BarsAtTheirInstantsAndNoLabelTouchesAnother)
{
    const Timeline t = Fixture();
    const TimelineView view{t.span.start, t.span.end, kStart + 12.5, false};
    constexpr double kTwips = 15;
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1600, 900}, std::pair{3000, 1800}}) {
        const TimelineGeometry g =
            LayoutTimeline(t, view, sarvelo::core::ClockZone(), w * kTwips, h * kTwips, 12 * kTwips);
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        ASSERT_FALSE(g.rows.empty()) << size;
        // Bars from entry to exit; a period running past an end reaches the plot's edge.
        for (size_t r = 0; r < g.rows.size(); ++r)
            for (size_t p = 0; p < g.rows[r].bars.size(); ++p) {
                const OrbPeriod& period = t.rows[r].periods[p];
                const QRectF& bar = g.rows[r].bars[p];
                EXPECT_NEAR(bar.left(), period.begin == 0 ? g.plot.left() : g.XOf(period.begin), 0.5) << size;
                EXPECT_NEAR(bar.right(), period.end == 0 ? g.plot.right() : g.XOf(period.end), 0.5) << size;
                EXPECT_TRUE(g.rows[r].rect.contains(bar)) << size;
            }
        // A mark at each hit in view, inside its row.
        for (double hit : t.rows[0].periods[0].hits) {
            const bool marked = std::any_of(g.marks.begin(), g.marks.end(), [&](const TimelineGeometry::Mark& m) {
                return std::abs(m.line.x1() - g.XOf(hit)) < 0.5 && g.rows[0].rect.contains(m.line.p1());
            });
            EXPECT_TRUE(marked) << size << " hit " << hit - kStart;
        }
        EXPECT_NEAR(g.cursorX, g.XOf(kStart + 12.5), 0.5);
        // Labels: never overlapping, all on the surface; some strip labels
        // left out where they would crowd, but some of each kind shown.
        for (size_t a = 0; a < g.labels.size(); ++a) {
            EXPECT_TRUE(QRectF(0, 0, w * kTwips, h * kTwips).contains(g.labels[a].box))
                << size << " " << g.labels[a].text.toStdString();
            for (size_t b = a + 1; b < g.labels.size(); ++b)
                EXPECT_FALSE(g.labels[a].box.intersects(g.labels[b].box))
                    << size << ": " << g.labels[a].text.toStdString() << " / " << g.labels[b].text.toStdString();
        }
        const auto count = [&](const QString& part) {
            return std::count_if(g.labels.begin(), g.labels.end(),
                                 [&](const sarvelo::windows::TimelineLabel& l) { return l.text.contains(part); });
        };
        EXPECT_GT(count(QStringLiteral("\u2648")) + count(QStringLiteral("\u2649")), 0) << size;
        EXPECT_GT(count(QStringLiteral("R")), 0) << size;
        EXPECT_EQ(count(QStringLiteral("\u2644 \u25A1 \u2609 natal")), 1) << size << " Saturn's row labelled";
        EXPECT_EQ(static_cast<int>(g.rows.size()) + g.rowsLeftOut, static_cast<int>(t.rows.size()));
    }
}

} // namespace
