/*
 * Lists one body's returns to its birth-chart longitude over a span around the clock's moment, and
 * moves the clock to a chosen return. Rebuild takes the longitude from the context's natal data,
 * clips the span to the years the ephemeris data covers, runs the search and fills the tree with
 * one row per return. ShowReturn sets the model's instant. When "Birth place" is chosen, it first
 * saves the clock's place in m_clockPlace and puts the birth place into the settings. RestorePlace
 * puts the saved fields back when "Clock's place" is chosen again or the window closes.
 * FollowChart runs on every chart change but rebuilds only when the birth chart shown differs.
 */
#include "windows/ReturnsWindow.h"

#include "aspects/event_seek.h"
#include "clock/clock_model.h"
#include "core/arith.h"
#include "core/datetime.h"
#include "session/clock_context.h"
#include "settings/chart_request.h"
#include "settings/place_entry.h"
#include "windows/OrvanHOR.h"
#include "ephemeris/zodiac.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace sarvelo::windows {

namespace {

/// The span listed either side of the clock's moment: a little over two
/// returns' time, so that two approaches show on each side.
double HalfSpanDays(int position)
{
    // Indexed by body position, which Rebuild takes as the combo index plus one. E.g. position 2
    // gives 2.2 × 27.3217 ≈ 60.1 days either side of the moment.
    constexpr double kPeriods[] = {0, 365.2422, 27.3217, 365.2422, 365.2422, 686.98, 4332.59, 10759.2};
    return 2.2 * kPeriods[position];
}

/// "2027-06-14 08:12:45" of a local date-time value.
QString Stamp(double local)
{
    // The local value is split into calendar fields; the year is cast because %04d expects an int.
    const core::CivilDateTime c = core::CivilFromValue(local);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", static_cast<int>(c.year), c.month, c.day,
                  c.hour, c.minute, c.second);
    return QString::fromLatin1(text);
}

} // namespace

ReturnsWindow::ReturnsWindow(OrvanHOR& window, QWidget* parent)
    : QWidget(parent, Qt::Window), m_window(window), m_model(window.Model()), m_ctx(window.Context())
{
    setObjectName(QStringLiteral("ReturnsWindow"));
    setWindowTitle(QStringLiteral("Returns"));
    auto* layout = new QVBoxLayout(this);
    Heading = new QLabel(this);
    Heading->setObjectName(QStringLiteral("ReturnsHeading"));
    Heading->setWordWrap(true);
    layout->addWidget(Heading);

    auto* row = new QHBoxLayout;
    auto* bodyLabel = new QLabel(QStringLiteral("&Body:"), this);
    Body = new QComboBox(this);
    Body->setObjectName(QStringLiteral("ReturnsBody"));
    // Positions are added from 1 for as long as HasReturns holds, and only the first word of each
    // return name is kept. Combo index i therefore stands for position i + 1.
    for (int p = 1; aspects::HasReturns(p); ++p)
        Body->addItem(QString::fromStdString(aspects::ReturnName(p)).section(QLatin1Char(' '), 0, 0));
    bodyLabel->setBuddy(Body);
    row->addWidget(bodyLabel);
    row->addWidget(Body);
    row->addSpacing(16);
    ClockPlace = new QRadioButton(QStringLiteral("&Clock's place"), this);
    ClockPlace->setObjectName(QStringLiteral("ReturnsClockPlace"));
    ClockPlace->setChecked(true);
    BirthPlace = new QRadioButton(QStringLiteral("B&irth place"), this);
    BirthPlace->setObjectName(QStringLiteral("ReturnsBirthPlace"));
    row->addWidget(ClockPlace);
    row->addWidget(BirthPlace);
    row->addStretch(1);
    layout->addLayout(row);

    List = new QTreeWidget(this);
    List->setObjectName(QStringLiteral("ReturnsList"));
    List->setRootIsDecorated(false);
    List->setUniformRowHeights(true);
    List->setHeaderLabels({QStringLiteral("Local time"), QStringLiteral("Return"), QStringLiteral("When")});
    List->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(List, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ShowButton = new QPushButton(QStringLiteral("&Show"), this);
    ShowButton->setObjectName(QStringLiteral("ReturnsShow"));
    ShowButton->setDefault(true);
    buttons->addWidget(ShowButton);
    layout->addLayout(buttons);

    connect(Body, &QComboBox::currentIndexChanged, this, &ReturnsWindow::Rebuild);
    // Both paths pass a list row. Rows match m_returns one for one, and ShowReturn ignores the
    // placeholder row shown when the list is empty.
    connect(ShowButton, &QPushButton::clicked, this, [this] { ShowReturn(List->indexOfTopLevelItem(List->currentItem())); });
    connect(List, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { ShowReturn(List->indexOfTopLevelItem(item)); });
    // Only switching "Clock's place" on does anything here. Choosing "Birth place" waits until a
    // return is shown.
    connect(ClockPlace, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RestorePlace();
    });
    // chartChanged fires for any chart change; FollowChart filters out the ones that keep the same
    // birth chart.
    connect(&m_model, &clock::ClockModel::chartChanged, this, &ReturnsWindow::FollowChart);
    resize(520, 360);
    // Set before the first Rebuild so that FollowChart has a chart to compare against.
    m_natal = m_window.Chart().Natal();
    Rebuild();
}

ReturnsWindow::~ReturnsWindow() = default;

void ReturnsWindow::FollowChart()
{
    // The optionals are compared by value, so showing the same birth chart again does not repeat
    // the search.
    if (m_window.Chart().Natal() == m_natal)
        return;
    m_natal = m_window.Chart().Natal();
    Rebuild();
}

void ReturnsWindow::Rebuild()
{
    List->clear();
    m_returns.clear();
    const int position = Body->currentIndex() + 1;
    // The longitude comes from the context's natal data and the heading from m_natal, so both must
    // exist and carry the same name.
    if (!m_natal || !m_ctx.natal || m_ctx.natal->name != m_natal->name) {
        Heading->setText(QStringLiteral("Choose a birth chart in the Charts menu to list its returns."));
        ShowButton->setEnabled(false);
        return;
    }
    const double natalLon = m_ctx.natal->lon[static_cast<size_t>(position)];
    const core::ClockZone zone = settings::ClockZoneOf(m_ctx.settings);
    const double now = m_model.ChartClockMoment().utc;
    // E.g. for the Sun, 2.2 × 365.2422 gives about 803.5 days on each side of now.
    aspects::TimeWindow span{now - HalfSpanDays(position), now + HalfSpanDays(position)};
    const std::vector<ephemeris::YearRange>& years = m_model.DataYears();
    // With no data years known the whole span is searched. Otherwise it is narrowed to the data
    // window around now, and with no such window nothing is listed.
    if (!years.empty()) {
        const std::optional<aspects::TimeWindow> data = aspects::DataWindow(years, zone, now);
        if (!data) {
            Heading->setText(QStringLiteral("The data does not serve the clock's moment: no returns to list."));
            ShowButton->setEnabled(false);
            return;
        }
        span = {std::max(span.start, data->start), std::min(span.end, data->end)};
    }
    try {
        clock::ClockModel::Work work(m_model);
        aspects::EphemerisSource source(m_ctx.ephemeris, m_ctx.settings.EphemWorkPath);
        aspects::SearchRequest request;
        aspects::SearchContext ctx{source, request};
        m_returns = aspects::FindReturns(ctx, span, position, natalLon);
    } catch (const core::ArithmeticError& e) {
        m_model.ReportComputeFailure(e.what());
    }
    Heading->setText(QStringLiteral("%1s of \u201c%2\u201d, %3 at birth %4:")
                         .arg(QString::fromStdString(aspects::ReturnName(position)),
                              QString::fromStdString(m_natal->name),
                              QString::fromUtf8(ephemeris::kBodyList[static_cast<size_t>(position)].name.data(),
                                                static_cast<int>(ephemeris::kBodyList[static_cast<size_t>(position)].name.size())),
                              QString::fromStdString(ephemeris::SignSecondsText(natalLon))));
    QTreeWidgetItem* next = nullptr;
    for (const aspects::ReturnPass& r : m_returns) {
        // A return falling exactly at now counts as "next".
        const bool after = r.event.utc >= now;
        auto* item = new QTreeWidgetItem(List, {Stamp(zone.LocalOf(r.event.utc)),
                                                QString::fromStdString(aspects::ReturnLabel(r)),
                                                after ? QStringLiteral("next") : QStringLiteral("previous")});
        if (after && next == nullptr)
            next = item;
    }
    if (m_returns.empty())
        new QTreeWidgetItem(List, {QString(), QStringLiteral("No return within the data's years here.")});
    // The first upcoming return is selected; failing that, the last row, which is the latest past
    // return or the placeholder.
    List->setCurrentItem(next != nullptr ? next : List->topLevelItem(List->topLevelItemCount() - 1));
    ShowButton->setEnabled(!m_returns.empty());
}

void ReturnsWindow::ShowReturn(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= m_returns.size())
        return;
    // The swap happens once. While m_clockPlace holds the clock's place, later returns leave it
    // alone, so the birth place never overwrites the saved copy.
    if (BirthPlace->isChecked() && m_natal && !m_clockPlace) {
        // The birth place stands in for the clock's own, which the saves keep.
        m_clockPlace = m_ctx.settings;
        m_ctx.KeepSavedPlaceAndZone();
        settings::SetPlaceFields(m_ctx.settings, m_natal->latitudeDeg, -m_natal->longitudeDeg, m_natal->name);
        m_model.PlaceChanged();
    }
    m_model.ShowInstant(m_returns[static_cast<size_t>(row)].event.utc);
}

void ReturnsWindow::RestorePlace()
{
    if (!m_clockPlace)
        return;
    settings::ClockSettings& s = m_ctx.settings;
    // Only the latitude, longitude and place name go back; every other setting keeps its current
    // value.
    s.LatitudeDegrees = m_clockPlace->LatitudeDegrees;
    s.LatitudeMinutes = m_clockPlace->LatitudeMinutes;
    s.LatitudeDirection = m_clockPlace->LatitudeDirection;
    s.LongitudeDegrees = m_clockPlace->LongitudeDegrees;
    s.LongitudeMinutes = m_clockPlace->LongitudeMinutes;
    s.LongitudeDirection = m_clockPlace->LongitudeDirection;
    s.PlaceName = m_clockPlace->PlaceName;
    // Emptied so that a later birth-place return saves the clock's place again.
    m_clockPlace.reset();
    m_model.PlaceChanged();
}

void ReturnsWindow::closeEvent(QCloseEvent* event)
{
    // Closing restores the clock's place, so the birth place never outlasts the window.
    RestorePlace();
    QWidget::closeEvent(event);
}

} // namespace sarvelo::windows
