/*
 * Draws a zoomable, draggable timeline of the aspects in orb over a span of days starting at the
 * chart's day. TimelineWindow owns the search request, source and context, plus a TimelineBuilder.
 * A zero-interval timer steps the builder up to four times per turn of the event loop, showing
 * progress in Status until the result is copied into m_timeline. TimelineCanvas then holds a
 * pointer to that timeline and a view (start, end, cursor, dark). Every paint, zoom, pan or drag
 * lays the view out again with LayoutTimeline in twips. A click on the time axis sets the model's
 * instant, and hovering over a bar shows its period as a tooltip.
 */
#include "windows/TimelineWindow.h"

#include "aspects/aspect_list.h"
#include "clock/clock_model.h"
#include "session/clock_context.h"
#include "settings/chart_request.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace sarvelo::windows {

namespace {

// Parallel to kSpanName by index; SpanDays clamps the combo index to 0..3 before reading it.
constexpr int kSpanDays[] = {7, 31, 92, 366};
constexpr const char* kSpanName[] = {"1 week", "1 month", "3 months", "1 year"};
/// The labels' height, pixels.
constexpr double kFontPixels = 12;
/// The shortest view, days.
constexpr double kShortestView = 0.5;

// A window colour with lightness below 128 counts as dark. It is read at every layout, so a theme
// change shows at the next paint.
bool DesktopIsDark() { return QGuiApplication::palette().color(QPalette::Window).lightness() < 128; }

} // namespace

TimelineWindow::TimelineWindow(clock::ClockModel& model, QWidget* parent) : QWidget(parent, Qt::Window), m_model(model)
{
    setObjectName(QStringLiteral("TimelineWindow"));
    setWindowTitle(QStringLiteral("Timeline"));
    Span = new QComboBox(this);
    Span->setObjectName(QStringLiteral("Span"));
    for (const char* name : kSpanName)
        Span->addItem(QString::fromLatin1(name));
    // Starts at "1 month".
    Span->setCurrentIndex(1);
    auto* spanLabel = new QLabel(QStringLiteral("&Span:"), this);
    spanLabel->setBuddy(Span);
    Moon = new QCheckBox(QStringLiteral("&Moon's aspects"), this);
    Moon->setObjectName(QStringLiteral("Moon"));
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Canvas = new TimelineCanvas(model, this);
    auto* top = new QHBoxLayout;
    top->addWidget(spanLabel);
    top->addWidget(Span);
    top->addSpacing(fontMetrics().averageCharWidth() * 2);
    top->addWidget(Moon);
    top->addStretch();
    top->addWidget(Status);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Canvas, 1);
    resize(1100, 650);

    m_steps = new QTimer(this);
    // A zero interval makes the timer fire whenever the event loop has nothing else pending, so
    // BuildStep runs between other events.
    m_steps->setInterval(0);
    connect(m_steps, &QTimer::timeout, this, &TimelineWindow::BuildStep);
    connect(Span, &QComboBox::currentIndexChanged, this, &TimelineWindow::Rebuild);
    connect(Moon, &QCheckBox::toggled, this, &TimelineWindow::Rebuild);
    // A chart change only repaints; paintEvent reads the clock's moment again for the cursor.
    connect(&m_model, &clock::ClockModel::chartChanged, Canvas, [this] { Canvas->update(); });
    connect(&m_model, &clock::ClockModel::dayEventsChanged, this, [this] {
        // A new chart day far from the span, a new birth chart or mode: build again.
        const double utc = m_model.ChartClockMoment().utc;
        // While a build is running (m_ready false), any such change starts it over.
        if (!m_ready || utc < m_timeline.span.start || utc > m_timeline.span.end)
            Rebuild();
    });
    Rebuild();
}

TimelineWindow::~TimelineWindow() = default;

int TimelineWindow::SpanDays() const { return kSpanDays[std::clamp(Span->currentIndex(), 0, 3)]; }

void TimelineWindow::Rebuild()
{
    session::ClockContext& ctx = m_model.Context();
    // Each rebuild replaces the request, source, search context and builder together, because the
    // builder works through m_search, which refers to m_source and m_request.
    m_request = aspects::SearchRequestFor(ctx.settings);
    // Lunar phases and void-of-course Moon periods are requested whatever the settings say.
    m_request.phases = m_request.voidMoon = true;
    m_request.natal = ctx.natal ? &*ctx.natal : nullptr;
    m_source = std::make_unique<aspects::EphemerisSource>(ctx.ephemeris, ctx.settings.EphemWorkPath);
    m_search = std::make_unique<aspects::SearchContext>(aspects::SearchContext{*m_source, m_request, nullptr});
    aspects::TimelineRequest wanted;
    // The span starts at the whole day number below the chart's day.
    wanted.firstDay = std::floor(m_model.ChartDay());
    wanted.days = SpanDays();
    wanted.moon = Moon->isChecked();
    m_builder = std::make_unique<aspects::TimelineBuilder>(*m_search, ctx.settings, wanted);
    // Stays false until BuildStep has a result. The dayEventsChanged handler relies on this to
    // restart an unfinished build.
    m_ready = false;
    Status->setText(QStringLiteral("Computing..."));
    m_steps->start();
}

void TimelineWindow::BuildStep()
{
    if (!m_builder)
        return;
    // A few days a turn of the event loop: the window keeps answering.
    bool done = false;
    try {
        for (int k = 0; k < 4 && !done; ++k)
            done = m_builder->Step();
    } catch (const std::exception& e) {
        m_steps->stop();
        Status->setText(QStringLiteral("The timeline could not be computed: %1").arg(QString::fromUtf8(e.what())));
        m_builder.reset();
        return;
    }
    if (!done) {
        // E.g. a progress of 0.437 shows "Computing... 44%".
        Status->setText(QStringLiteral("Computing... %1%").arg(std::lround(m_builder->Progress() * 100)));
        return;
    }
    m_steps->stop();
    // The result is copied into the window's own member, and the canvas is given a pointer to that
    // member below.
    m_timeline = m_builder->Result();
    m_builder.reset();
    m_ready = true;
    Status->setText(m_timeline.natalName.empty()
                        ? QStringLiteral("%1 aspects in orb").arg(m_timeline.rows.size())
                        : QStringLiteral("%1 transits to %2 in orb")
                              .arg(m_timeline.rows.size())
                              .arg(QString::fromStdString(m_timeline.natalName)));
    Canvas->SetTimeline(&m_timeline, m_request.zone, m_request);
}

TimelineCanvas::TimelineCanvas(clock::ClockModel& model, QWidget* parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("TimelineCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(480, 300);
}

void TimelineCanvas::SetTimeline(const aspects::Timeline* timeline, const core::ClockZone& zone,
                                 const aspects::SearchRequest& request)
{
    m_timeline = timeline;
    m_zone = zone;
    m_request = request;
    // The canvas's copy drops the birth-chart pointer; only the tooltips' PeriodText reads this
    // copy.
    m_request.natal = nullptr;
    // A new timeline resets the view to its whole span, and the Home key reuses this path.
    if (timeline != nullptr) {
        m_view.start = timeline->span.start;
        m_view.end = timeline->span.end;
    }
    Relayout();
}

void TimelineCanvas::Relayout()
{
    if (m_timeline == nullptr)
        return;
    m_view.cursor = m_model.ChartClockMoment().utc;
    m_view.dark = DesktopIsDark();
    // Sizes are converted from pixels to twips with TwipsPerPixel, the unit LayoutTimeline and the
    // hit tests work in.
    m_geometry = LayoutTimeline(*m_timeline, m_view, m_zone, width() * TwipsPerPixel(), height() * TwipsPerPixel(),
                                kFontPixels * TwipsPerPixel());
    repaint();
}

void TimelineCanvas::Zoom(double factor, double atX)
{
    if (m_timeline == nullptr)
        return;
    // Zooms about the time under atX, keeping it at the same place. E.g. a view of days 0 to 30
    // with at = 15 and factor 0.8 becomes 24 days long, from 15 − 0.5 × 24 = 3 to 27. The length
    // stays between half a day and 3660 days.
    const double at = m_geometry.UtcAt(atX);
    double length = std::clamp((m_view.end - m_view.start) * factor, kShortestView, 3660.0);
    m_view.start = at - (at - m_view.start) / (m_view.end - m_view.start) * length;
    m_view.end = m_view.start + length;
    Relayout();
}

void TimelineCanvas::Pan(double fraction)
{
    // E.g. a 31-day view panned by 0.1 moves 3.1 days.
    const double by = (m_view.end - m_view.start) * fraction;
    m_view.start += by;
    m_view.end += by;
    Relayout();
}

void TimelineCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_timeline == nullptr) {
        painter.fillRect(rect(), TimelinePaper(DesktopIsDark()));
        return;
    }
    // Laid out at each paint: the cursor follows the clock, the size the window.
    m_view.cursor = m_model.ChartClockMoment().utc;
    m_view.dark = DesktopIsDark();
    m_geometry = LayoutTimeline(*m_timeline, m_view, m_zone, width() * TwipsPerPixel(), height() * TwipsPerPixel(),
                                kFontPixels * TwipsPerPixel());
    PaintTimeline(painter, TwipsPerPixel(), m_geometry, m_view);
}

void TimelineCanvas::wheelEvent(QWheelEvent* event)
{
    // A wheel notch is 120 units. One notch forward zooms by 0.8 (in) and one back by 1.25 (out).
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        Zoom(std::pow(0.8, steps), event->position().x() * TwipsPerPixel());
    event->accept();
}

void TimelineCanvas::keyPressEvent(QKeyEvent* event)
{
    // The plot's middle comes from the last layout, before any change below.
    const double middle = m_geometry.plot.center().x();
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: Zoom(0.8, middle); break;
    case Qt::Key_Minus: Zoom(1.25, middle); break;
    case Qt::Key_Left: Pan(-0.1); break;
    case Qt::Key_Right: Pan(0.1); break;
    // Home brings back the whole built span.
    case Qt::Key_Home:
        if (m_timeline != nullptr)
            SetTimeline(m_timeline, m_zone, m_request);
        break;
    // Other keys go to QWidget and return before the event is accepted here.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void TimelineCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragFrom = event->position();
        // The drag is measured from this press position and this view start.
        m_dragStart = m_view.start;
        m_dragged = false;
    }
}

void TimelineCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragFrom || m_timeline == nullptr)
        return;
    const double dx = (event->position().x() - m_dragFrom->x()) * TwipsPerPixel();
    // Movement under 4 pixels is ignored until a drag has begun; after that, every move pans.
    if (std::fabs(dx) < 4 * TwipsPerPixel() && !m_dragged)
        return;
    m_dragged = true;
    const double length = m_view.end - m_view.start;
    // Dragging right by one plot width moves the view one view-length earlier.
    m_view.start = m_dragStart - dx / m_geometry.plot.width() * length;
    m_view.end = m_view.start + length;
    Relayout();
}

void TimelineCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_dragFrom && !m_dragged && event->button() == Qt::LeftButton;
    m_dragFrom.reset();
    if (!click || m_timeline == nullptr)
        return;
    // A click on the time axis sets the clock there, as Set Date does.
    const QPointF at(event->position().x() * TwipsPerPixel(), event->position().y() * TwipsPerPixel());
    // The hit area is the axis rectangle extended downward by one label height.
    if (!m_geometry.axis.adjusted(0, 0, 0, m_geometry.fontTwips).contains(at))
        return;
    const double utc = m_geometry.UtcAt(at.x());
    m_model.ShowInstant(utc);
    // Laid out again so the cursor moves to the clicked moment at once.
    Relayout();
}

bool TimelineCanvas::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_timeline != nullptr) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QPointF at(help->pos().x() * TwipsPerPixel(), help->pos().y() * TwipsPerPixel());
        // Geometry rows match the timeline's rows by index, and bars match each row's periods.
        // Invalid bars are skipped, and only the x position is tested within the row.
        for (size_t r = 0; r < m_geometry.rows.size(); ++r) {
            const auto& place = m_geometry.rows[r];
            if (!place.rect.contains(at))
                continue;
            const aspects::TimelineRow& row = m_timeline->rows[r];
            for (size_t p = 0; p < place.bars.size(); ++p)
                if (place.bars[p].isValid() && at.x() >= place.bars[p].left() && at.x() <= place.bars[p].right()) {
                    QToolTip::showText(help->globalPos(),
                                       QString::fromStdString(aspects::PeriodText(row, row.periods[p], m_request)), this);
                    return true;
                }
        }
        // With no bar under the pointer, the tip is hidden. Returning true keeps QWidget from
        // handling the tooltip event.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

} // namespace sarvelo::windows
