#pragma once
// The day's planetary hours as a table: Options > Planetary Hours... opens
// one window on the clock model, showing the 24 hours (ruler, start, end) of
// the planetary day that holds the shown moment, the present hour marked.
// It follows the model, computed again only when the moment leaves the day
// or the hour it marks.

#include "almanac/planetary_hours.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <optional>
#include <string>

class QLabel;
class QTableWidget;

namespace sarvelo::clock {
class ClockModel;
}

namespace sarvelo::windows {

class OrvanHOR;

class HoursWindow : public QDialog {
    Q_OBJECT
public:
    explicit HoursWindow(clock::ClockModel& model, QWidget* parent = nullptr);

    /// The heading (the day and its ruler) and the table of hours.
    QLabel* Heading = nullptr;
    QTableWidget* Table = nullptr;

    /// The hours again for the model's moment, when it left the day or the
    /// hour shown (or `force`).
    void Refresh(bool force = false);

private:
    clock::ClockModel& m_model;
    std::optional<almanac::PlanetaryDay> m_day;
    double m_shownFrom = 0, m_shownUntil = 0; ///< the table holds for these instants
    std::string m_placeKey;                   ///< the place and zone it was made for
};

/// Adds "Planetary Hours..." to the window's Options menu and keeps its one
/// window, brought forward when already open.
class HoursController : public QObject {
    Q_OBJECT
public:
    explicit HoursController(OrvanHOR& window);
    void Show();
    [[nodiscard]] HoursWindow* Window() const { return m_hours; }

private:
    OrvanHOR& m_window;
    QPointer<HoursWindow> m_hours;
};

} // namespace sarvelo::windows
