/*
 * Shows the planetary hours of the day that holds the clock model's moment and keeps them current.
 * The window re-runs Refresh on each chartChanged of the model; Refresh keys the table to the
 * place and zone and to the span of the hour it marks, and rebuilds only when either changes.
 * HoursController adds the menu item after Almanac and keeps one window at a time through a
 * QPointer, which clears itself when the window, deleted on close, goes.
 */
#include "windows/hours_window.h"

#include "almanac/almanac.h"
#include "aspects/aspect_list.h"
#include "aspects/search_context.h"
#include "clock/clock_model.h"
#include "core/arith.h"
#include "platform/qt/placement.h"
#include "session/clock_context.h"
#include "settings/chart_request.h"
#include "windows/OrvanHOR.h"
#include "windows/menu_items.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace sarvelo::windows {

namespace {

constexpr int kColumns = 4; // hour, ruler, start, end

} // namespace

HoursWindow::HoursWindow(clock::ClockModel& model, QWidget* parent) : QDialog(parent), m_model(model)
{
    setObjectName(QStringLiteral("HoursWindow"));
    setWindowTitle(QStringLiteral("Planetary Hours"));
    Heading = new QLabel(this);
    Heading->setObjectName(QStringLiteral("HoursHeading"));
    Table = new QTableWidget(0, kColumns, this);
    Table->setObjectName(QStringLiteral("HoursTable"));
    Table->setHorizontalHeaderLabels({QStringLiteral("Hour"), QStringLiteral("Ruler"), QStringLiteral("Start"),
                                      QStringLiteral("End")});
    Table->verticalHeader()->hide();
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Heading);
    layout->addWidget(Table);
    // The first Refresh is forced so the table is filled even though the empty cache key would not
    // match anyway.
    connect(&m_model, &clock::ClockModel::chartChanged, this, [this] { Refresh(); });
    Refresh(true);

    // Tall enough for all the rows, wide enough for every column.
    Table->resizeColumnsToContents();
    // Room for the frame on both sides and a vertical scroll bar, plus two average characters of
    // padding per column.
    int width = 2 * Table->frameWidth() + Table->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < kColumns; ++c)
        width += Table->columnWidth(c) + fontMetrics().averageCharWidth() * 2;
    const int rowHeight = Table->verticalHeader()->defaultSectionSize();
    // The height of all 24 hour rows under the header; the minimum is capped at 48 font lines so a
    // large row height cannot demand an oversize table.
    const int height = Table->horizontalHeader()->sizeHint().height() + 24 * rowHeight + 2 * Table->frameWidth();
    Table->setMinimumSize(width, std::min(height, 24 * fontMetrics().height() * 2));
    resize(sizeHint().width(), layout->contentsMargins().top() + Heading->sizeHint().height() + layout->spacing() +
                                   height + layout->contentsMargins().bottom());
}

void HoursWindow::Refresh(bool force)
{
    session::ClockContext& ctx = m_model.Context();
    const settings::ClockSettings& s = ctx.settings;
    const double utc = m_model.ChartClockMoment().utc;
    const aspects::SearchRequest request = aspects::SearchRequestFor(s);
    // The key joins latitude, longitude, zone name and the zone's offset at this moment, so a
    // move, a zone change or a change of offset forces a new table.
    const std::string placeKey = std::to_string(settings::SignedLatitude(s)) + " " +
                                 std::to_string(settings::SignedLongitude(s)) + " " + request.zone.Name() + " " +
                                 std::to_string(request.zone.OffsetHoursAt(utc));
    // With the same key and `utc` in [m_shownFrom, m_shownUntil), the table shown still holds and
    // nothing is computed.
    if (!force && placeKey == m_placeKey && m_shownFrom <= utc && utc < m_shownUntil)
        return;
    m_placeKey = placeKey;
    const almanac::Place place{settings::SignedLatitude(s), settings::SignedLongitude(s)};
    almanac::SunContext sun{ctx.ephemeris, ctx.settings.EphemWorkPath};
    try {
        // A failed computation leaves no day: the table gets no rows, and only the heading from
        // HourTableLines is shown.
        m_day = almanac::PlanetaryDayAt(sun, place, request.zone, utc);
    } catch (const core::ArithmeticError&) {
        m_day.reset();
    }
    const std::vector<std::string> lines = almanac::HourTableLines(m_day, utc, request);
    Heading->setText(QString::fromStdString(lines.front()));
    const std::vector<almanac::HourRow> rows = m_day ? almanac::HourRows(*m_day, utc) : std::vector<almanac::HourRow>{};
    Table->setRowCount(static_cast<int>(rows.size()));
    // Until the next hour (or a minute when none is marked: the moment is
    // outside the day the table shows, as before its sunrise).
    m_shownFrom = utc;
    // `utc` counts days here, so 1/1440 is one minute: with no current row the table is checked
    // again after a minute of clock time.
    m_shownUntil = utc + 1.0 / 1440.0;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const almanac::HourRow& row = rows[static_cast<size_t>(r)];
        const QString texts[kColumns] = {
            QString::number(row.number), QString::fromStdString(almanac::RulerText(row.ruler)),
            QString::fromStdString(aspects::LocalClockText(request, row.startUtc)),
            QString::fromStdString(aspects::LocalClockText(request, row.endUtc))};
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            QFont font = item->font();
            // Every cell of the current hour's row is bold; the others are set explicitly
            // non-bold.
            font.setBold(row.current);
            item->setFont(font);
            // All but the ruler column are right-aligned so numbers and times line up.
            if (c != 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Table->setItem(r, c, item);
        }
        if (row.current) {
            // The current row narrows the cache to its hour: the next Refresh inside [startUtc,
            // endUtc) returns early.
            m_shownFrom = row.startUtc;
            m_shownUntil = row.endUtc;
            Table->selectRow(r);
            Table->scrollToItem(Table->item(r, 0));
        }
    }
    // An emptied table loses its last selection too.
    if (rows.empty())
        Table->clearSelection();
}

HoursController::HoursController(OrvanHOR& window) : QObject(&window), m_window(window)
{
    auto* options = window.menuBar()->findChild<QMenu*>(QStringLiteral("HOptions"));
    Q_ASSERT(options != nullptr);
    // After Almanac, the almanac's own table.
    QAction* item = AddItem(options, "Planetary Ho&urs...", "HHours", false);
    // Read after the add, so the new item is in the list; without an Almanac item it stays at the
    // end of the menu.
    const QList<QAction*> actions = options->actions();
    const auto almanacAt = std::find_if(actions.begin(), actions.end(),
                                        [](const QAction* a) { return a->objectName() == QStringLiteral("HAlmanac"); });
    if (almanacAt != actions.end() && almanacAt + 1 != actions.end()) {
        options->removeAction(item);
        options->insertAction(*(almanacAt + 1), item);
    }
    connect(item, &QAction::triggered, this, &HoursController::Show);
}

void HoursController::Show()
{
    if (!m_hours) {
        m_hours = new HoursWindow(m_window.Model(), &m_window);
        m_hours->setAttribute(Qt::WA_DeleteOnClose);
        // Centred only when created; a window already open keeps where the user put it.
        platform::CenterOnTop(*m_hours);
    }
    m_hours->show();
    m_hours->raise();
    m_hours->activateWindow();
}

} // namespace sarvelo::windows
