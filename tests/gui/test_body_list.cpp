// The body list drives everything that names a body: each row's name and
// place reach the position table, the wheel, the aspect list and every
// export.

#include "aspects/aspect_list.h"
#include "aspects/calendar/calendar_export.h"
#include "core/datetime.h"
#include "ephemeris/body_list.h"
#include "ephemeris/chart.h"
#include "ephemeris/chart_text.h"
#include "settings/chart_request.h"
#include "windows/wheel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace sarvelo;
using ephemeris::kBodyList;
using ephemeris::kListedBodies;

// True when `what` occurs anywhere in `text`; used for body names in the table and the exports.
bool Holds(const std::string& text, std::string_view what) { return text.find(what) != std::string::npos; }

TEST(BodyList, EveryRowHasAPlaceAndReachesTheTableAndTheWheel)
{
    settings::ClockSettings s;
    const double moment = core::DateTimeValue(2026, 12, 13, 5, 0, 0);
    ephemeris::Ephemeris eph;
    ephemeris::ChartRequest request = settings::ChartRequestFor(s, moment);
    request.shown.set(); // every row, not only the eleven shown at first
    const ephemeris::Chart chart = ephemeris::ComputeChart(eph, request, SARVELO_BUILD_EPHEM_DIR);
    const std::string table =
        ephemeris::FormatPositionsText({settings::ChartRecordFor(s, moment), chart, false, 0, "", 0});

    sarvelo::windows::WheelData data;
    sarvelo::windows::TakePositions(chart, data);
    data.chart.windowState = 2; // maximized: the wheel shows its position table
    auto marks = sarvelo::windows::NamedMarks(false);
    const sarvelo::windows::WheelPicture wheel =
        sarvelo::windows::BuildWheel(20000, 15000, data, sarvelo::windows::ScreenStyle(), sarvelo::windows::ScreenMetrics{15360, 15}, marks);

    // Row 0 of kBodyList is skipped. Index i selects the entry in WheelData's arrays and in the
    // named marks, while the chart is looked up by the row's number.
    for (int i = 1; i <= kListedBodies; ++i) {
        const ephemeris::BodyRow& row = kBodyList[i];
        SCOPED_TRACE(std::string(row.name));
        EXPECT_TRUE(chart.Body(row.number).Available()) << "every listed body has a source";
        // WheelData keeps longitudes as float, so the chart's value is narrowed to float before
        // the exact comparison.
        EXPECT_EQ(data.geoLon[i], static_cast<float>(chart.Body(row.number).lon));
        EXPECT_TRUE(Holds(table, row.name));
        EXPECT_EQ(marks[i].Name.substr(0, row.name.size()), row.name);
        EXPECT_EQ(marks[i].Abbrev, row.abbrev);
        bool onWheel = false;
        // A body counts as on the wheel when any item's text starts with its name.
        for (const sarvelo::windows::WheelItem& item : wheel.items)
            onWheel = onWheel || item.text.startsWith(QString::fromUtf8(row.name.data(), static_cast<int>(row.name.size())));
        EXPECT_TRUE(onWheel);
    }
}

TEST(BodyList, EveryRowReachesTheListAndTheExports)
{
    settings::ClockSettings s;
    // EventMask 3 sets both event bits, the value the aspect options dialog stores with its two
    // event boxes checked, so that the ingress below is listed.
    s.EventMask = 3;
    for (int i = 1; i <= kListedBodies; ++i) {
        const ephemeris::BodyRow& row = kBodyList[i];
        SCOPED_TRACE(std::string(row.name));
        aspects::DayEvents day;
        aspects::Event ingress;
        ingress.kind = aspects::EventKind::Ingress;
        ingress.utc = core::DateTimeValue(2026, 12, 13, 10, 30, 0);
        ingress.first = static_cast<int16_t>(i);
        // The expected listing below shows sign 5 as Leo.
        ingress.sign = 5;
        day.events.push_back(ingress);
        const std::vector<aspects::DayListing> listing{{2026, 12, 13, aspects::BuildAspectListItems(day, s)}};
        ASSERT_EQ(listing[0].items.size(), 1u);
        EXPECT_EQ(listing[0].items[0].text, "10:30 " + std::string(row.name) + " Ingress Leo");
        // Every export format must name the body; the format's number is streamed so a failure
        // shows which format failed.
        for (const aspects::ExportFormat format : {aspects::ExportFormat::Text, aspects::ExportFormat::Json,
                                                   aspects::ExportFormat::Csv, aspects::ExportFormat::Ics})
            EXPECT_TRUE(Holds(aspects::FormatListing(format, listing, s, ingress.utc), row.name))
                << static_cast<int>(format);
    }
}

} // namespace
