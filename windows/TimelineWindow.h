#pragma once
// The timeline window: the timeline of a span (a week, a month, three
// months, a year) from the clock's chart day, the transits to the birth
// chart shown or else the aspects among the bodies. It observes the clock
// model: its cursor follows the moment shown, and a click on the time axis
// sets the clock there (real time off). Zoom with the mouse wheel or +/-,
// pan by dragging or with the arrow keys. The span is built a day at a time
// between events, so the window never stops answering.

#include "aspects/timeline.h"
#include "windows/timeline_chart.h"

#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QTimer;

namespace sarvelo::clock {
class ClockModel;
}

namespace sarvelo::windows {
class TimelineCanvas;

class TimelineWindow : public QWidget {
    Q_OBJECT
public:
    explicit TimelineWindow(clock::ClockModel& model, QWidget* parent = nullptr);
    ~TimelineWindow() override;

    QComboBox* Span = nullptr;    ///< "1 week", "1 month", "3 months", "1 year"
    QCheckBox* Moon = nullptr;    ///< the Moon's rows too
    QLabel* Status = nullptr;     ///< progress, or what the span holds
    TimelineCanvas* Canvas = nullptr;

    /// Builds the timeline again from the chart day (the span or the chart changed).
    void Rebuild();
    /// Whether the timeline is complete.
    [[nodiscard]] bool Ready() const { return m_ready; }
    [[nodiscard]] const aspects::Timeline& Result() const { return m_timeline; }
    /// The days of the chosen span.
    [[nodiscard]] int SpanDays() const;

private:
    void BuildStep();

    clock::ClockModel& m_model;
    aspects::SearchRequest m_request;
    std::unique_ptr<aspects::PositionSource> m_source;
    std::unique_ptr<aspects::SearchContext> m_search;
    std::unique_ptr<aspects::TimelineBuilder> m_builder;
    aspects::Timeline m_timeline;
    QTimer* m_steps = nullptr;
    bool m_ready = false;
};

/// The drawing surface of the timeline window.
class TimelineCanvas : public QWidget {
    Q_OBJECT
public:
    TimelineCanvas(clock::ClockModel& model, QWidget* parent = nullptr);
    /// Shows `timeline` over its whole span.
    void SetTimeline(const aspects::Timeline* timeline, const core::ClockZone& zone, const aspects::SearchRequest& request);
    /// The view shown now (zoom and pan).
    [[nodiscard]] const TimelineView& View() const { return m_view; }
    [[nodiscard]] const TimelineGeometry& Geometry() const { return m_geometry; }
    /// Zooms by `factor` (below 1 in) about the instant at x (twips).
    void Zoom(double factor, double atX);
    /// Pans by a fraction of the view's width (negative: earlier).
    void Pan(double fraction);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Relayout();
    [[nodiscard]] double TwipsPerPixel() const { return 15.0; }

    clock::ClockModel& m_model;
    const aspects::Timeline* m_timeline = nullptr;
    core::ClockZone m_zone;
    aspects::SearchRequest m_request;
    TimelineView m_view;
    TimelineGeometry m_geometry;
    std::optional<QPointF> m_dragFrom;
    double m_dragStart = 0;
    bool m_dragged = false;
};

} // namespace sarvelo::windows
