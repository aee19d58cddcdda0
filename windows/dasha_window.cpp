/*
 * Opens a window of Vimshottari periods for the birth chart shown. ShowDashas needs a natal chart,
 * gets its Moon's sidereal longitude from BirthMoon, and builds a tree of three levels: each major
 * period, its sub-periods, and, only under the sub-period running now, that one's sub-periods. The
 * chart clock's moment picks the running periods, marked with an arrow in bold, and the deepest of
 * them is selected and scrolled into view. The dialog deletes itself when closed.
 */
#include "windows/dasha_window.h"

#include "almanac/dasha.h"
#include "clock/clock_model.h"
#include "core/arith.h"
#include "core/datetime.h"
#include "ephemeris/chart.h"
#include "ephemeris/nakshatra.h"
#include "session/clock_context.h"
#include "windows/OrvanHOR.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <optional>

namespace sarvelo::windows {

namespace {

QString DateText(double utc)
{
    // Only the calendar date of the moment is shown, as "%04d-%02d-%02d", with no time of day.
    const core::CivilDateTime c = core::CivilFromValue(utc);
    char text[24];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(c.year), c.month, c.day);
    return QString::fromLatin1(text);
}

// lord is used directly as the index into kDashaLordName.
QString Lord(int lord) { return QString::fromLatin1(ephemeris::kDashaLordName[static_cast<size_t>(lord)]); }

// The Moon's sidereal longitude at the birth, with the settings' ayanamsa
// whatever the zodiac shown.
std::optional<double> BirthMoon(session::ClockContext& ctx, const NatalInput& natal)
{
    ephemeris::ChartRequest request;
    request.utc = natal.utc;
    request.latitudeDeg = natal.latitudeDeg;
    request.longitudeDeg = natal.longitudeDeg;
    request.bodies.fill(false);
    // The shared ephemeris zodiac is swapped for the settings' zodiac forced to sidereal, then
    // restored after the computation, also when it throws an ArithmeticError, which leaves moon
    // empty.
    const ephemeris::ZodiacChoice kept = ctx.ephemeris.zodiac;
    ctx.ephemeris.zodiac = ctx.settings.Zodiac;
    ctx.ephemeris.zodiac.zodiac = ephemeris::Zodiac::Sidereal;
    std::optional<double> moon;
    try {
        moon = ephemeris::ComputeChart(ctx.ephemeris, request, ctx.settings.EphemDirectory).Body(ephemeris::body::kMoon).lon;
    } catch (const core::ArithmeticError&) {
    }
    ctx.ephemeris.zodiac = kept;
    return moon;
}

QTreeWidgetItem* AddPeriod(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& name,
                           const almanac::DashaPeriod& p, bool running)
{
    // Without a parent the item becomes a top-level item of the tree.
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, (running ? QStringLiteral("\u25B6 ") : QString()) + name);
    item->setText(1, DateText(p.start));
    item->setText(2, DateText(p.end));
    if (running) {
        QFont bold = item->font(0);
        bold.setBold(true);
        // Running items are bold in all three columns, not only the name.
        for (int c = 0; c < 3; ++c)
            item->setFont(c, bold);
    }
    return item;
}

} // namespace

void ShowDashas(OrvanHOR& window)
{
    session::ClockContext& ctx = window.Context();
    const std::optional<NatalInput>& natal = window.Chart().Natal();
    if (!natal) {
        window.ShowHint(QStringLiteral("Dashas: choose a birth chart in the Charts menu first."), 15000);
        return;
    }
    const std::optional<double> moon = BirthMoon(ctx, *natal);
    // A negative longitude is treated like no result.
    if (!moon || *moon < 0) {
        window.ShowHint(QStringLiteral("Dashas: the Moon of %1 cannot be computed (outside the data's years).")
                            .arg(QString::fromStdString(natal->name)),
                        15000);
        return;
    }
    // Running periods are judged at the chart clock's moment, not at the wall time.
    const double now = window.Model().ChartClockMoment().utc;
    const ephemeris::NakshatraPosition n = ephemeris::NakshatraOf(*moon);

    auto* dialog = new QDialog(&window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("dashaWindow"));
    dialog->setWindowTitle(QStringLiteral("Dashas \u2014 %1").arg(QString::fromStdString(natal->name)));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(QStringLiteral("Vimshottari periods from the Moon in %1 %2 (%3)")
                                     .arg(QLatin1String(ephemeris::kNakshatraName[static_cast<size_t>(n.nakshatra)]))
                                     .arg(n.pada)
                                     .arg(QLatin1String(ephemeris::AyanamsaName(ctx.settings.Zodiac.ayanamsa))),
                                 dialog));
    auto* tree = new QTreeWidget(dialog);
    tree->setObjectName(QStringLiteral("dashaPeriods"));
    tree->setHeaderLabels({QStringLiteral("Period"), QStringLiteral("Start"), QStringLiteral("End")});
    QTreeWidgetItem* current = nullptr;
    for (const almanac::DashaPeriod& m : almanac::MahaDashas(*moon, natal->utc)) {
        // A period runs when start <= now < end, so a moment on a boundary counts for the later
        // period.
        const bool mahaNow = m.start <= now && now < m.end;
        QTreeWidgetItem* mahaItem = AddPeriod(tree, nullptr, Lord(m.lord), m, mahaNow);
        for (const almanac::DashaPeriod& a : almanac::SubPeriods(m)) {
            const bool antarNow = a.start <= now && now < a.end;
            const QString name = Lord(m.lord) + QChar(0x2013) + Lord(a.lord);
            QTreeWidgetItem* antarItem = AddPeriod(tree, mahaItem, name, a, antarNow);
            // Only the running sub-period gets a third level; the others have no children, which
            // keeps the tree short.
            if (!antarNow)
                continue;
            // current starts at the running sub-period and moves down when a running third-level
            // period is found.
            current = antarItem;
            for (const almanac::DashaPeriod& p : almanac::SubPeriods(a)) {
                const bool pratyantarNow = p.start <= now && now < p.end;
                QTreeWidgetItem* item = AddPeriod(tree, antarItem, name + QChar(0x2013) + Lord(p.lord), p, pratyantarNow);
                if (pratyantarNow)
                    current = item;
            }
        }
        // Only the running major period opens; the others stay collapsed.
        mahaItem->setExpanded(mahaNow);
    }
    if (current) {
        // Opening every ancestor makes the current item visible before it is selected and scrolled
        // to.
        for (QTreeWidgetItem* up = current->parent(); up; up = up->parent())
            up->setExpanded(true);
        tree->setCurrentItem(current);
        tree->scrollToItem(current);
    }
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(tree);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    layout->addWidget(buttons);
    dialog->resize(460, 520);
    dialog->show();
    tree->setFocus();
}

} // namespace sarvelo::windows
