// The Charts menu of the main window: choosing the birth chart shown (the
// bi-wheel, the transits of the day, the settings key), the chart dialog,
// and the changes to the charts file that must keep every other chart.

#include "windows/ChartDialog.h"
#include "windows/charts_controller.h"
#include "windows/OrvanHoA.h"
#include "running_clock.h"

#include "charts/chart_store.h"
#include "core/datetime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QTreeWidget>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using sarvelo::charts::ChartStore;
using sarvelo::core::DateTimeValue;
using sarvelo::windows::ChartDialog;
using namespace sarvelo::testing;

// Two charts: a New York summer birth of 1965 (UTC-4 then) and one in
// local mean time, with a chunk of another program that must survive.
constexpr char kTwoCharts[] = "#A93:Doe,Jane,f,15.7.1965,10:00:30,New York,USA\n"
                              "#B93:*,40n42:51,74w00:21,5hw00,1\n"
                              "#ZNAM:America/New_York\n"
                              "#XYZ:kept as it is\n"
                              "#A93:Cole,Ann,f,2.3.1901,4:05,Lyon,F\n"
                              "#B93:*,45n45,4e51,0he09:21,L\n";

// A record whose Julian day (14:00:30 UT) is not what its date and offset
// give (15:00:30 UT): the Julian day wins.
constexpr char kGivenInstant[] = "#A93:Doe,John,*,15.7.1965,10:00:30,New York,NY\n"
                                 "#B93:2438957.083681,40N43,74W00,5hW00,0\n";

// The clock in New York on 10 March 2026 with `charts` as its charts file
// and `settingsLines` added to its [NC] section.
struct ChartsClock {
    explicit ChartsClock(const std::string& charts, const std::string& settingsLines = {})
    {
        tree.WriteSettings(SettingsText(tree.ephem, std::string(kNewYork) + settingsLines));
        chartsFile = sarvelo::charts::ChartsFilePath(tree.settings);
        if (!charts.empty())
            WriteAll(chartsFile, charts);
        context = tree.LoadContext();
        context->UtcNow = [this] { return now; };
        model = std::make_unique<sarvelo::clock::ClockModel>(*context);
        window = std::make_unique<sarvelo::windows::OrvanHOR>(*model, TestOptions());
        window->resize(700, 600);
        WaitUntil([this] { return window->Chart().HasData() && model->DaySearchCount() > 0; });
    }
    QAction* Item(const QString& name) const { return window->findChild<QAction*>(name); }
    // The charts file as it is on disk now.
    std::vector<sarvelo::charts::BirthChart> OnDisk() const
    {
        ChartStore store(chartsFile);
        EXPECT_TRUE(store.Load());
        return store.Charts();
    }
    bool HasTransits() const
    {
        for (const auto& e : model->DayEvents().events)
            if (e.kind == sarvelo::aspects::EventKind::Transit)
                return true;
        return false;
    }

    ClockTree tree;
    double now = DateTimeValue(2026, 3, 10, 17, 0, 0);
    std::string chartsFile;
    std::unique_ptr<sarvelo::session::ClockContext> context;
    std::unique_ptr<sarvelo::clock::ClockModel> model;
    std::unique_ptr<sarvelo::windows::OrvanHOR> window;
};

// Presses `button` of the next message box and keeps its texts.
void PressOnNextBox(QMessageBox::StandardButton button, QString* text = nullptr)
{
    OnNextModal([=](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            ADD_FAILURE() << "expected a message box, got " << modal->metaObject()->className();
            modal->close();
            return;
        }
        if (text)
            *text = box->text() + QLatin1Char('\n') + box->informativeText();
        box->button(button)->click();
    });
}

// Fills the next chart dialog with `fill` and presses OK.
void FillNextChartDialog(std::function<void(ChartDialog&)> fill)
{
    OnNextModal([fill](QWidget* modal) {
        auto* dialog = qobject_cast<ChartDialog*>(modal);
        if (!dialog) {
            ADD_FAILURE() << "expected the chart dialog, got " << modal->metaObject()->className();
            modal->close();
            return;
        }
        fill(*dialog);
        dialog->OkB->click();
        if (dialog->isVisible()) {
            ADD_FAILURE() << "refused: " << dialog->ProblemL->text().toStdString();
            dialog->reject();
        }
    });
}

QStringList Texts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* a : actions)
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

TEST(ChartsMenu, ItemsAndChoosingAChartShowsItsTransits)
{
    ChartsClock c(kTwoCharts);
    EXPECT_EQ(Texts(c.window->menuBar()->actions()),
              (QStringList{"&File", "&Options", "&Time", "&Aspects", "&Charts", "&Help"}));
    auto* menu = c.window->findChild<QMenu*>(QStringLiteral("HCharts"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Texts(menu->actions()), (QStringList{"&New Chart...", "&Edit Chart...", "&Delete Chart",
                                                   "&Import AAF...", "E&xport AAF...", "D&ashas...", "-", "&Returns...",
                                                   "Show &Progressed", "-", "N&one", "&1 Jane Doe", "&2 Ann Cole"}));
    EXPECT_TRUE(c.Item("HChNone")->isChecked());
    EXPECT_FALSE(c.Item("HChEdit")->isEnabled());
    EXPECT_FALSE(c.Item("HChDelete")->isEnabled());
    EXPECT_FALSE(c.window->ChartData().natal.has_value());
    EXPECT_FALSE(c.HasTransits());

    c.Item("HShalist")->trigger();
    auto* list = c.window->findChild<sarvelo::windows::OrvanHoA*>();
    ASSERT_NE(list, nullptr);

    c.Item("HChart0")->trigger();
    EXPECT_EQ(c.context->settings.ChartName, "Jane Doe");
    EXPECT_NE(ReadAll(c.tree.settings).find("Chart=Jane Doe"), std::string::npos);
    ASSERT_TRUE(c.window->ChartData().natal.has_value());
    EXPECT_EQ(c.window->ChartData().natal->name, "Jane Doe");
    EXPECT_NEAR(c.window->Chart().Natal()->utc, DateTimeValue(1965, 7, 15, 14, 0, 30), 1e-6); // UTC-4
    EXPECT_TRUE(c.Item("HChart0")->isChecked());
    EXPECT_TRUE(c.Item("HChEdit")->isEnabled());
    EXPECT_TRUE(c.HasTransits());
    bool listed = false;
    for (int i = 0; i < list->Lista->count(); ++i)
        listed = listed || list->Lista->item(i)->text().endsWith(QStringLiteral("(natal)"));
    EXPECT_TRUE(listed) << "no transit in the aspect list";

    c.Item("HChNone")->trigger();
    EXPECT_EQ(c.context->settings.ChartName, "");
    EXPECT_EQ(ReadAll(c.tree.settings).find("Chart=Jane"), std::string::npos);
    EXPECT_FALSE(c.window->ChartData().natal.has_value());
    EXPECT_FALSE(c.HasTransits());
    for (int i = 0; i < list->Lista->count(); ++i)
        EXPECT_FALSE(list->Lista->item(i)->text().endsWith(QStringLiteral("(natal)")));
}

TEST(ChartsMenu, TheChartNamedInTheSettingsIsShownAtStart)
{
    {
        ChartsClock c(kTwoCharts, "Chart=Ann Cole\n");
        ASSERT_TRUE(c.window->ChartData().natal.has_value());
        EXPECT_EQ(c.window->ChartData().natal->name, "Ann Cole");
        EXPECT_TRUE(c.Item("HChart1")->isChecked());
        EXPECT_TRUE(c.HasTransits());
        EXPECT_TRUE(c.window->HintBar()->isHidden());
    }
    {
        ChartsClock c(kTwoCharts, "Chart=Nobody Known\n");
        EXPECT_FALSE(c.window->ChartData().natal.has_value());
        EXPECT_FALSE(c.HasTransits());
        EXPECT_TRUE(c.Item("HChNone")->isChecked());
        EXPECT_FALSE(c.window->HintBar()->isHidden());
        EXPECT_TRUE(c.window->HintBar()->findChild<QLabel*>(QStringLiteral("hintText"))->text().contains(
            QStringLiteral("Nobody Known")));
    }
}

// Charts > Dashas: the Vimshottari periods of the chart shown, the present
// maha, antar and pratyantar periods marked and opened; without a chart the
// hint bar says what to do.
TEST(ChartsMenu, DashasListThePeriodsOfTheChartShown)
{
    ChartsClock c(kTwoCharts);
    c.Item("HChDashas")->trigger();
    EXPECT_EQ(c.window->findChild<QDialog*>(QStringLiteral("dashaWindow")), nullptr);
    EXPECT_FALSE(c.window->HintBar()->isHidden());

    c.Item("HChart0")->trigger(); // Jane Doe: the Moon in Shravana, its own period first
    c.Item("HChDashas")->trigger();
    auto* dialog = c.window->findChild<QDialog*>(QStringLiteral("dashaWindow"));
    ASSERT_NE(dialog, nullptr);
    auto* tree = dialog->findChild<QTreeWidget*>(QStringLiteral("dashaPeriods"));
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 9);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Moon");
    EXPECT_EQ(tree->topLevelItem(0)->text(1), "1958-02-11");
    // March 2026: Saturn's period (from 2009), its Rahu antar (2022-09 to 2025-07)
    // past, Jupiter's running.
    QTreeWidgetItem* current = tree->currentItem();
    ASSERT_NE(current, nullptr);
    ASSERT_NE(current->parent(), nullptr);
    EXPECT_TRUE(current->parent()->text(0).endsWith(QStringLiteral("Saturn\u2013Jupiter"))) << current->parent()->text(0).toStdString();
    EXPECT_TRUE(current->parent()->parent()->isExpanded());
    EXPECT_EQ(current->parent()->childCount(), 9);
    dialog->close();
}

// A chart whose birth time is unknown, from the charts file or the dialog:
// noon of its day at its place, no angles, no transits to them, and the
// header says so.
TEST(ChartsMenu, AnUnknownBirthTimeIsANoonChartWithoutAngles)
{
    ChartsClock c("#A93:Noon,Nell,f,15.7.1965,*,New York,USA\n#B93:*,40n42:51,74w00:21,5hw00,1\n"
                  "#ZNAM:America/New_York\n");
    c.Item("HChart0")->trigger();
    ASSERT_TRUE(c.window->ChartData().natal.has_value());
    EXPECT_TRUE(c.window->Chart().Natal()->timeUnknown);
    EXPECT_NEAR(c.window->Chart().Natal()->utc, DateTimeValue(1965, 7, 15, 16, 0, 0), 1e-6); // noon EDT
    EXPECT_EQ(c.window->ChartData().natal->asc, -1);
    EXPECT_EQ(c.window->ChartData().natal->mc, -1);
    EXPECT_TRUE(c.HasTransits());
    for (const auto& e : c.model->DayEvents().events) {
        if (e.kind == sarvelo::aspects::EventKind::Transit) {
            EXPECT_TRUE(e.second != sarvelo::aspects::kNatalAsc && e.second != sarvelo::aspects::kNatalMc);
        }
    }
    const auto& items = c.window->Picture().items;
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const sarvelo::windows::WheelItem& item) {
        return item.text == QStringLiteral("Natal: Nell Noon, time unknown");
    }));

    // The dialog's check box sets the time aside and keeps the chart so.
    ChartDialog dialog(c.OnDisk().at(0), QStringLiteral("Edit Chart"));
    EXPECT_TRUE(dialog.TimeUnknownC->isChecked());
    EXPECT_FALSE(dialog.TimeS->isEnabled());
    EXPECT_TRUE(dialog.InstantL->text().contains(QStringLiteral("time unknown"))) << dialog.InstantL->text().toStdString();
    dialog.TimeUnknownC->setChecked(false);
    EXPECT_TRUE(dialog.TimeS->isEnabled());
    dialog.TimeS->setText(QStringLiteral("08:15:00"));
    EXPECT_FALSE(dialog.Chart().timeUnknown);
    EXPECT_EQ(dialog.Chart().hour, 8);
    dialog.TimeUnknownC->setChecked(true);
    EXPECT_TRUE(dialog.Chart().timeUnknown);
    EXPECT_EQ(dialog.Chart().hour, 12);
    EXPECT_EQ(dialog.Problem(), "");
}

TEST(ChartDialog, ShowsTheInstantAndRefusesABadZone)
{
    ChartDialog dialog(sarvelo::charts::BirthChart{}, QStringLiteral("New Chart"));
    dialog.show();
    dialog.NameS->setText(QStringLiteral("Doe"));
    dialog.FirstNameS->setText(QStringLiteral("Jane"));
    dialog.DateS->setText(QStringLiteral("1965-07-15"));
    dialog.TimeS->setText(QStringLiteral("10:00:30"));
    dialog.LatS->setText(QStringLiteral("40.7128"));
    dialog.LonS->setText(QStringLiteral("74.006"));
    dialog.LonDirS->setCurrentText(QStringLiteral("W"));
    dialog.ZoneS->setEditText(QStringLiteral("America/New_York"));
    EXPECT_EQ(dialog.CalendarL->text(), "Gregorian calendar");
    EXPECT_EQ(dialog.InstantL->text(), QString::fromUtf8("UTC 1965-07-15 14:00:30 \u00b7 America/New_York EDT UTC-04:00"));
    EXPECT_EQ(dialog.OffsetL->text(), QString::fromUtf8("UTC\u221204:00"));

    // A birth before the reform is read, and shown, in the Julian calendar.
    dialog.DateS->setText(QStringLiteral("1500-03-01"));
    dialog.ZoneS->setEditText(QStringLiteral("LMT"));
    EXPECT_EQ(dialog.CalendarL->text(), "Julian calendar");
    EXPECT_TRUE(dialog.InstantL->text().startsWith(QStringLiteral("UTC 1500-03-01 14:56:31 \u00b7 LMT UTC-04:56:01")))
        << dialog.InstantL->text().toStdString();

    // A zone the database lacks: OK is refused with the reason, and the
    // instant line says why there is none.
    dialog.ZoneS->setEditText(QStringLiteral("Mars/Olympus_Mons"));
    dialog.OkB->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.ProblemL->isVisible());
    EXPECT_TRUE(dialog.ProblemL->text().contains(QStringLiteral("Mars/Olympus_Mons"))) << dialog.ProblemL->text().toStdString();
    EXPECT_TRUE(dialog.InstantL->text().contains(QStringLiteral("Mars/Olympus_Mons")));

    // A fixed offset puts it right; the reason goes.
    dialog.ZoneS->setEditText(ChartDialog::kFixedOffset);
    dialog.HoursS->setText(QStringLiteral("-5"));
    dialog.SummerS->setText(QStringLiteral("1"));
    EXPECT_TRUE(dialog.ProblemL->isHidden());
    dialog.OkB->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const sarvelo::charts::BirthChart chart = dialog.Chart();
    EXPECT_EQ(chart.zoneKind, sarvelo::charts::ZoneKind::Fixed);
    EXPECT_DOUBLE_EQ(chart.zoneHours, -5);
    EXPECT_DOUBLE_EQ(chart.eastLongitudeDeg, -74.006);
    EXPECT_EQ(sarvelo::charts::FullName(chart), "Jane Doe");
}

// A chart is shown as it is, and OK without a change keeps it to the bit: a
// number shown rounded is no change, and an instant given with the chart
// (here 14:00:30 UT, an hour from the date on the record's offset) holds.
TEST(ChartDialog, OkWithoutChangesKeepsTheChart)
{
    const auto contents = sarvelo::charts::ParseAaf(
        std::string(kTwoCharts) + kGivenInstant + "#A93:Roe,Ann,*,1.2.1990,8:15,Bern,CH\n#B93:*,46n57:07,7e26:51,1he00,0\n");
    ASSERT_EQ(contents.charts.size(), 4u);
    ASSERT_TRUE(contents.charts[2].julianDayUt.has_value());
    for (const sarvelo::charts::BirthChart& chart : contents.charts) {
        ChartDialog dialog(chart, QStringLiteral("Edit Chart"));
        EXPECT_EQ(dialog.Chart(), chart) << FullName(chart);
        EXPECT_EQ(dialog.Problem(), "");
    }
    ChartDialog dialog(contents.charts[2], QStringLiteral("Edit Chart"));
    EXPECT_TRUE(dialog.InstantL->text().startsWith(QStringLiteral("UTC 1965-07-15 14:00:30")))
        << dialog.InstantL->text().toStdString();
}

TEST(ChartsMenu, EditWithoutChangesLeavesAnImportedChartAndTheFile)
{
    ChartsClock c("");
    const std::string import = c.tree.root + "import.aaf";
    WriteAll(import, kGivenInstant);
    c.window->ChartsMenu().ChooseAafFile = [&](bool, const QString&) { return QString::fromStdString(import); };
    PressOnNextBox(QMessageBox::Ok);
    c.Item("HChImport")->trigger();
    c.Item("HChart0")->trigger();
    const std::string before = ReadAll(c.chartsFile);
    ASSERT_NE(before.find("#B93:2438957.083681,"), std::string::npos) << before;
    FillNextChartDialog([](ChartDialog&) {});
    c.Item("HChEdit")->trigger();
    EXPECT_EQ(ReadAll(c.chartsFile), before);
    ASSERT_TRUE(c.window->Chart().Natal().has_value());
    EXPECT_NEAR(c.window->Chart().Natal()->utc, DateTimeValue(1965, 7, 15, 14, 0, 30), 1e-6);
}

// A chart another program adds to the charts file while the clock runs stays
// there when the clock adds one of its own.
TEST(ChartsMenu, ChartsAddedMeanwhileByAnotherProgramAreKept)
{
    ChartsClock c(kTwoCharts);
    WriteAll(c.chartsFile, ReadAll(c.chartsFile) + "#A93:Roe,Ann,*,1.2.1990,8:15,Bern,CH\n#B93:*,46n57,7e26,1he00,0\n");
    FillNextChartDialog([](ChartDialog& d) {
        d.NameS->setText(QStringLiteral("Lovelace"));
        d.DateS->setText(QStringLiteral("1815-12-10"));
        d.TimeS->setText(QStringLiteral("13:00"));
        d.ZoneS->setEditText(ChartDialog::kLocalMeanTime);
    });
    c.Item("HChNew")->trigger();
    QStringList names;
    for (const auto& chart : c.OnDisk())
        names << QString::fromStdString(FullName(chart));
    EXPECT_EQ(names, (QStringList{"Jane Doe", "Ann Cole", "Ann Roe", "Lovelace"}));
    EXPECT_EQ(c.context->settings.ChartName, "Lovelace");
}

// New, Edit, Delete and Import each change one chart and keep the others,
// with what the file holds beyond them.
TEST(ChartsMenu, ChangesKeepTheOtherCharts)
{
    ChartsClock c(kTwoCharts);
    const auto before = c.OnDisk();
    ASSERT_EQ(before.size(), 2u);

    FillNextChartDialog([](ChartDialog& d) {
        d.NameS->setText(QStringLiteral("Lovelace"));
        d.FirstNameS->setText(QStringLiteral("Ada"));
        d.DateS->setText(QStringLiteral("1815-12-10"));
        d.TimeS->setText(QStringLiteral("13:00"));
        d.LatS->setText(QStringLiteral("51.5"));
        d.LonS->setText(QStringLiteral("0.12"));
        d.LonDirS->setCurrentText(QStringLiteral("W"));
        d.ZoneS->setEditText(ChartDialog::kLocalMeanTime);
    });
    c.Item("HChNew")->trigger();
    auto disk = c.OnDisk();
    ASSERT_EQ(disk.size(), 3u);
    EXPECT_EQ(disk[0], before[0]);
    EXPECT_EQ(disk[1], before[1]);
    EXPECT_EQ(c.context->settings.ChartName, "Ada Lovelace"); // the new chart is shown
    EXPECT_TRUE(c.window->ChartData().natal.has_value());
    EXPECT_NE(ReadAll(c.chartsFile).find("#XYZ:kept as it is"), std::string::npos);

    FillNextChartDialog([](ChartDialog& d) { d.NoteS->setPlainText(QStringLiteral("mathematician")); });
    c.Item("HChEdit")->trigger();
    disk = c.OnDisk();
    ASSERT_EQ(disk.size(), 3u);
    EXPECT_EQ(disk[0], before[0]);
    EXPECT_EQ(disk[1], before[1]);
    EXPECT_EQ(disk[2].note, "mathematician");

    QString asked;
    PressOnNextBox(QMessageBox::Yes, &asked);
    c.Item("HChDelete")->trigger();
    EXPECT_TRUE(asked.contains(QStringLiteral("Ada Lovelace")));
    EXPECT_EQ(c.OnDisk(), before);
    EXPECT_EQ(c.context->settings.ChartName, "");
    EXPECT_FALSE(c.window->ChartData().natal.has_value());
    EXPECT_NE(ReadAll(c.chartsFile).find("#XYZ:kept as it is"), std::string::npos);

    // An import with a good record, a bad date and a chart already here.
    const std::string import = c.tree.root + "import.aaf";
    WriteAll(import, "#A93:New,Anna,f,1.2.1990,8:15,Bern,CH\n#B93:*,46n57,7e26,1he00,0\n"
                     "#A93:Bad,*,*,31.2.1970,12:00,*,*\n#B93:*,50n00,10e00,1he00,0\n"
                     "#A93:Cole,Ann,f,2.3.1901,4:05,Lyon,F\n#B93:*,45n45,4e51,0he09:21,L\n");
    c.window->ChartsMenu().ChooseAafFile = [&](bool forSaving, const QString&) {
        EXPECT_FALSE(forSaving);
        return QString::fromStdString(import);
    };
    QString report;
    PressOnNextBox(QMessageBox::Ok, &report);
    c.Item("HChImport")->trigger();
    EXPECT_TRUE(report.contains(QStringLiteral("1 chart(s) imported"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("line 3"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Ann Cole"))) << report.toStdString();
    disk = c.OnDisk();
    ASSERT_EQ(disk.size(), 3u);
    EXPECT_EQ(disk[0], before[0]);
    EXPECT_EQ(disk[1], before[1]);
    EXPECT_EQ(sarvelo::charts::FullName(disk[2]), "Anna New");
    EXPECT_EQ(Texts(c.window->findChild<QMenu*>(QStringLiteral("HCharts"))->actions()).last(), "&3 Anna New");
}

// A charts file that is not AAF is said in a box and never overwritten.
TEST(ChartsMenu, AFileThatIsNotAafIsLeftAlone)
{
    const std::string notAaf = "<charts>not ours</charts>\n";
    ChartsClock c(notAaf);
    QString said;
    PressOnNextBox(QMessageBox::Ok, &said);
    c.Item("HChNew")->trigger();
    EXPECT_TRUE(said.contains(QStringLiteral("cannot be changed"))) << said.toStdString();
    c.window->ChartsMenu().ChooseAafFile = [](bool, const QString&) { return QStringLiteral("/nonexistent.aaf"); };
    PressOnNextBox(QMessageBox::Ok);
    c.Item("HChImport")->trigger();
    EXPECT_EQ(ReadAll(c.chartsFile), notAaf);
}

} // namespace
