/*
 * Runs the Charts menu: the user's saved birth charts, and which of them the clock shows. The
 * chosen chart lives only as a name in the settings, and ChosenChart turns it into an index in the
 * store. ShowChosen computes that chart's natal points and hands them to the window, and
 * ShowChartList rebuilds the menu's radio list after every change. Load must run before anything
 * that reads the store. Every editing action first checks the file can be written, then changes
 * the store and saves it. A failed save reloads the file, which drops the change.
 */
#include "windows/charts_controller.h"

#include "charts/chart_store.h"
#include "clock/clock_model.h"
#include "platform/qt/file_dialogs.h"
#include "session/application.h"
#include "session/clock_context.h"
#include "windows/ChartDialog.h"
#include "windows/OrvanHOR.h"
#include "windows/dasha_window.h"
#include "windows/menu_items.h"

#include "core/arith.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>

namespace sarvelo::windows {

namespace {

/// A chart's name as a menu shows it: "&&" for each "&".
QString MenuText(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    // Qt reads a single "&" as a mnemonic marker, so names containing one are doubled to show as
    // written.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return shown;
}

QString Quoted(const std::string& text) { return QStringLiteral("\u201c%1\u201d").arg(QString::fromStdString(text)); }

} // namespace

ChartsController::ChartsController(OrvanHOR& window, QAction* before)
    : QObject(&window), m_window(window), m_model(window.Model()), m_ctx(window.Context())
{
    m_menu = AddMenu(*window.menuBar(), "&Charts", "HCharts", before);
    connect(AddItem(m_menu, "&New Chart...", "HChNew", false), &QAction::triggered, this, &ChartsController::New);
    m_edit = AddItem(m_menu, "&Edit Chart...", "HChEdit", false);
    connect(m_edit, &QAction::triggered, this, &ChartsController::Edit);
    m_delete = AddItem(m_menu, "&Delete Chart", "HChDelete", false);
    connect(m_delete, &QAction::triggered, this, &ChartsController::Delete);
    connect(AddItem(m_menu, "&Import AAF...", "HChImport", false), &QAction::triggered, this,
            &ChartsController::Import);
    connect(AddItem(m_menu, "E&xport AAF...", "HChExport", false), &QAction::triggered, this,
            &ChartsController::Export);
    connect(AddItem(m_menu, "D&ashas...", "HChDashas", false), &QAction::triggered, this,
            [this] { ShowDashas(m_window); });
    // The separator marks where the chart list starts. ShowChartList appends its items after it,
    // because addAction adds to the end of the menu.
    m_menu->addSeparator()->setObjectName(QStringLiteral("HChList"));
    m_chartGroup = new QActionGroup(this);
    m_chartGroup->setExclusive(true);
}

ChartsController::~ChartsController() = default;

void ChartsController::Load()
{
    m_charts = std::make_unique<charts::ChartStore>(charts::ChartsFilePath(m_ctx.settingsPath));
    std::string why;
    // A file that cannot be read is reported as a hint only, and the menu is still built from
    // whatever the store holds.
    if (!m_charts->Load(&why))
        m_window.ShowHint(QStringLiteral("The charts file %1 cannot be read: %2. It is left as it is.")
                     .arg(QString::fromStdString(m_charts->Path()), QString::fromStdString(why)));
    ShowChartList();
}

std::optional<std::size_t> ChartsController::ChosenChart() const
{
    // An empty name means no chart is chosen. Otherwise the name is looked up, and it may match
    // nothing.
    if (m_ctx.settings.ChartName.empty())
        return std::nullopt;
    return m_charts->Find(m_ctx.settings.ChartName);
}

void ChartsController::ShowChartList()
{
    for (QAction* item : m_chartGroup->actions()) {
        m_chartGroup->removeAction(item);
        m_menu->removeAction(item);
        // This can run inside an item's own triggered handler (Choose leads to ShowChosen and then
        // here), so old items are deleted later rather than at once.
        item->deleteLater();
    }
    const std::optional<std::size_t> chosen = ChosenChart();
    const auto add = [this](const QString& text, const QString& name, bool checked,
                            std::optional<std::size_t> index) {
        QAction* item = m_menu->addAction(text);
        item->setObjectName(name);
        item->setCheckable(true);
        item->setChecked(checked);
        m_chartGroup->addAction(item);
        connect(item, &QAction::triggered, this, [this, index] { Choose(index); });
    };
    // "None" is checked whenever no chart resolves, and that includes a name that matches nothing.
    add(QStringLiteral("N&one"), QStringLiteral("HChNone"), !chosen, std::nullopt);
    const std::vector<charts::BirthChart>& all = m_charts->Charts();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The first nine by their number, as recent files are.
        const QString text = (i < 9 ? QStringLiteral("&%1 ").arg(i + 1) : QString()) + MenuText(FullName(all[i]));
        add(text, QStringLiteral("HChart%1").arg(i), chosen == i, i);
    }
    m_edit->setEnabled(chosen.has_value());
    m_delete->setEnabled(chosen.has_value());
}

void ChartsController::ShowChosen(bool redraw)
{
    std::optional<NatalInput> natal;
    // The natal points are cleared before anything is tried, so every failure path below leaves no
    // natal chart in the context.
    m_ctx.natal.reset();
    const std::string& name = m_ctx.settings.ChartName;
    const std::optional<std::size_t> index = ChosenChart();
    if (!name.empty() && !index) {
        m_window.ShowHint(QStringLiteral("The chart %1 chosen in the settings is not among the charts: the plain clock is "
                                "shown.")
                     .arg(Quoted(name)));
    } else if (index) {
        const charts::BirthChart& chart = m_charts->Charts()[*index];
        const charts::BirthMoment moment = charts::BirthInstant(chart);
        if (!moment.ok) {
            m_window.ShowHint(QStringLiteral("The chart %1 has no instant (%2): the plain clock is shown.")
                         .arg(Quoted(name), QString::fromStdString(moment.error)));
        } else {
            // The store keeps east longitudes, while NatalInput takes west longitudes.
            natal = NatalInput{charts::FullName(chart), moment.utc, static_cast<float>(chart.latitudeDeg),
                               static_cast<float>(charts::WestLongitudeDeg(chart.eastLongitudeDeg)),
                               chart.timeUnknown};
            ephemeris::ChartRequest request;
            request.utc = natal->utc;
            request.latitudeDeg = natal->latitudeDeg;
            request.longitudeDeg = natal->longitudeDeg;
            try {
                const ephemeris::Chart birth =
                    ephemeris::ComputeChart(m_ctx.ephemeris, request, m_ctx.settings.EphemDirectory);
                // The birth chart's houses count only when the birth time is known.
                m_ctx.natal = aspects::NatalPointsOf(birth, natal->name, !chart.timeUnknown);
            } catch (const core::ArithmeticError& e) {
                m_model.ReportComputeFailure(e.what());
                // After a computing failure the plain clock is shown, as it is for the other
                // failures.
                natal.reset();
            }
        }
    }
    ShowChartList();
    // An empty `natal` tells the window to show the plain clock.
    m_window.ShowNatal(natal, redraw);
}

void ChartsController::Choose(std::optional<std::size_t> index)
{
    const std::vector<charts::BirthChart>& all = m_charts->Charts();
    // No index, or an index past the end, chooses none by storing an empty name.
    m_ctx.settings.ChartName = index && *index < all.size() ? charts::FullName(all[*index]) : std::string();
    m_ctx.SaveSettings();
    ShowChosen(true);
}

void ChartsController::ChartsMessage(const QString& text, const char* objectName, const QString& details)
{
    // The message box is modal. Its object name lets it be found by name while it is open.
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(session::kApplicationTitle), text, QMessageBox::Ok, &m_window);
    box.setObjectName(QString::fromUtf8(objectName));
    if (!details.isEmpty())
        box.setInformativeText(details);
    box.exec();
}

bool ChartsController::ChartsWritable()
{
    std::string why;
    // This runs before any dialog opens or anything changes, so a refusal comes first and the
    // store is left alone.
    if (m_charts->CanSave(&why))
        return true;
    ChartsMessage(QStringLiteral("The charts file %1 cannot be changed: %2.")
                      .arg(QString::fromStdString(m_charts->Path()), QString::fromStdString(why)),
                  "chartsRefused", QStringLiteral("The file is left as it is."));
    return false;
}

bool ChartsController::SaveCharts()
{
    std::string why;
    const bool saved = m_charts->Save(&why);
    if (!saved) {
        ChartsMessage(QStringLiteral("The charts could not be saved to %1: %2.")
                          .arg(QString::fromStdString(m_charts->Path()), QString::fromStdString(why)),
                      "chartsRefused", QStringLiteral("The file is left as it was."));
        // Reloading drops the unsaved change held in memory, so the store matches the file again.
        m_charts->Load();
    }
    // The list is rebuilt on both paths, because a save or a reload may change what the store
    // holds.
    ShowChartList();
    return saved;
}

bool ChartsController::ChartNameTaken(const std::string& name, std::optional<std::size_t> except)
{
    const std::vector<charts::BirthChart>& all = m_charts->Charts();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // When `except` is empty the comparison is always unequal, so every chart is checked.
        if (i != except && charts::FullName(all[i]) == name) {
            ChartsMessage(QStringLiteral("There is a chart named %1 already.").arg(Quoted(name)), "chartsRefused",
                          QStringLiteral("Give this one another name."));
            return true;
        }
    }
    return false;
}

// Runs the chart dialog until its chart is kept (by `keep`, which says why
// it cannot be) and saved, then chooses it by name: the save may have taken
// in charts another program added. `self` is the chart being edited, whose
// own name is not taken.
void ChartsController::KeepFromDialog(windows::ChartDialog& dialog, std::optional<std::size_t> self,
                                      const std::function<bool(const charts::BirthChart&, std::string*)>& keep)
{
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return;
        const charts::BirthChart chart = dialog.Chart();
        if (ChartNameTaken(charts::FullName(chart), self))
            continue;
        std::string why;
        if (!keep(chart, &why)) {
            ChartsMessage(QStringLiteral("The chart cannot be kept: %1.").arg(QString::fromStdString(why)),
                          "chartsRefused");
            continue;
        }
        if (!SaveCharts())
            return;
        Choose(m_charts->Find(charts::FullName(chart)));
        return;
    }
}

void ChartsController::New()
{
    if (!ChartsWritable())
        return;
    // A new chart starts from a default BirthChart.
    windows::ChartDialog dialog(charts::BirthChart{}, QStringLiteral("New Chart"), &m_window);
    KeepFromDialog(dialog, std::nullopt,
                   [this](const charts::BirthChart& chart, std::string* why) { return m_charts->Add(chart, why); });
}

void ChartsController::Edit()
{
    const std::optional<std::size_t> index = ChosenChart();
    if (!index || !ChartsWritable())
        return;
    windows::ChartDialog dialog(m_charts->Charts()[*index], QStringLiteral("Edit Chart"), &m_window);
    // The index is captured by value, so Replace writes to the slot that was chosen when the
    // dialog opened.
    KeepFromDialog(dialog, index, [this, i = *index](const charts::BirthChart& chart, std::string* why) {
        return m_charts->Replace(i, chart, why);
    });
}

void ChartsController::Delete()
{
    const std::optional<std::size_t> index = ChosenChart();
    if (!index || !ChartsWritable())
        return;
    const std::string name = charts::FullName(m_charts->Charts()[*index]);
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(session::kApplicationTitle),
                    QStringLiteral("Delete the chart %1?").arg(Quoted(name)), QMessageBox::Yes | QMessageBox::No,
                    &m_window);
    box.setObjectName(QStringLiteral("deleteChart"));
    box.setInformativeText(QStringLiteral("The other charts are kept."));
    // No is the default, so pressing Enter does not delete.
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() != QMessageBox::Yes)
        return;
    m_charts->Delete(*index);
    // If the save fails, the reload inside SaveCharts brings the deleted chart back.
    if (!SaveCharts())
        return;
    // The deleted chart was the chosen one, so the choice falls back to none.
    Choose(std::nullopt);
}

void ChartsController::Import()
{
    if (!ChartsWritable())
        return;
    const QString start = platform::DialogStartFolder(m_ctx.settings.LastFolder);
    // A ChooseAafFile hook, when set, replaces the file dialog. Its first argument is false when
    // opening and true when saving.
    const QString file = ChooseAafFile ? ChooseAafFile(false, start)
                                       : QFileDialog::getOpenFileName(&m_window, QStringLiteral("Import AAF"), start,
                                                                      QStringLiteral("AAF files (*.aaf);;All files (*)"));
    if (file.isEmpty())
        return;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        ChartsMessage(QStringLiteral("%1 could not be read: %2.").arg(file, in.errorString()), "importReport");
        return;
    }
    const QByteArray bytes = in.readAll();
    const charts::ImportReport report = m_charts->Import(std::string_view(bytes.constData(), bytes.size()));
    // The file is saved only when something was added. A failed save returns without the import
    // report.
    if (report.added > 0 && !SaveCharts())
        return;
    ShowChartList();
    QString details;
    if (!report.skipped.empty()) {
        details = QStringLiteral("Skipped:");
        for (const std::string& line : report.skipped)
            details += QLatin1Char('\n') + QString::fromStdString(line);
    }
    ChartsMessage(QStringLiteral("%1 chart(s) imported from %2, %3 skipped.")
                      .arg(report.added)
                      .arg(QFileInfo(file).fileName())
                      .arg(report.skipped.size()),
                  "importReport", details);
}

void ChartsController::Export()
{
    const std::vector<charts::BirthChart>& all = m_charts->Charts();
    if (all.empty()) {
        ChartsMessage(QStringLiteral("There are no charts to export."), "exportReport");
        return;
    }
    std::vector<std::size_t> indices;
    const std::optional<std::size_t> chosen = ChosenChart();
    if (chosen && all.size() > 1) {
        QMessageBox box(QMessageBox::Question, QString::fromUtf8(session::kApplicationTitle),
                        QStringLiteral("Export the chart %1 only, or all %2 charts?")
                            .arg(Quoted(charts::FullName(all[*chosen])))
                            .arg(all.size()),
                        QMessageBox::NoButton, &m_window);
        box.setObjectName(QStringLiteral("exportWhich"));
        QPushButton* one = box.addButton(QStringLiteral("This Chart"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("All Charts"), QMessageBox::AcceptRole);
        QPushButton* cancel = box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(one);
        box.exec();
        // Both "Cancel" and a close that clicks no button stop the export.
        if (box.clickedButton() == cancel || box.clickedButton() == nullptr)
            return;
        if (box.clickedButton() == one)
            indices.push_back(*chosen);
    }
    // "All Charts", and the case with no question asked, leave `indices` empty, and this fills it
    // with every chart.
    if (indices.empty())
        for (std::size_t i = 0; i < all.size(); ++i)
            indices.push_back(i);
    // A single chart suggests its own name as the file name, and several suggest "Charts.aaf".
    const QString stem = indices.size() == 1 ? QString::fromStdString(charts::FullName(all[indices.front()]))
                                             : QStringLiteral("Charts");
    const QString suggested =
        QDir(platform::DialogStartFolder(m_ctx.settings.LastFolder)).filePath(stem + QStringLiteral(".aaf"));
    const QString file = ChooseAafFile ? ChooseAafFile(true, suggested)
                                       : QFileDialog::getSaveFileName(&m_window, QStringLiteral("Export AAF"), suggested,
                                                                      QStringLiteral("AAF files (*.aaf)"));
    if (file.isEmpty())
        return;
    const std::string text = m_charts->Export(indices);
    QSaveFile out(file);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), static_cast<qint64>(text.size())) < 0
        || !out.commit()) {
        ChartsMessage(QStringLiteral("The charts could not be written to %1: %2.").arg(file, out.errorString()),
                      "exportReport");
        return;
    }
    // The folder is remembered only after a successful write.
    m_ctx.RememberSaveFolder(QFileInfo(file).absolutePath().toStdString());
}

} // namespace sarvelo::windows
