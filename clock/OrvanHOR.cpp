/*
 * Builds and runs the clock's main window. The constructor lays out the wheel surface, the hidden
 * pointer readout and the menus, sizing each in twips. Form_Load then checks for a running
 * instance, restores the saved placement, opens the host link, sets the check marks from the
 * settings and starts the refresh timer. Resize and window-state events repeat the layout only
 * once loading has finished. Every way of closing leads to Form_Unload, which saves once and then
 * emits unloaded() at most once through EmitUnloaded, sometimes after a non-modal message box. The
 * flags m_duplicate, m_loaded, m_unloadDone, m_unattended and m_unloadedEmitted keep that order.
 */
#include "clock/OrvanHOR.h"

#include "clock/cli.h"
#include "clock/clock_context.h"
#include "clock/placement.h"
#include "platform/qt/host_link.h"
#include "platform/qt/single_instance.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include <cmath>

namespace sarvelo::clock {

namespace {

// The window's starting place and outer size, in twips.
constexpr double kInitialLeftTwips = 1200;
constexpr double kInitialTopTwips = 900;
constexpr double kInitialWidthTwips = 9600;
constexpr double kInitialHeightTwips = 8400;
// The wheel surface leaves this much of the outer height to the caption,
// the menu bar and the frame.
constexpr double kWheelHeightAllowanceTwips = 440 + 450;
// The pointer readout's place on the wheel and its size, in twips.
constexpr double kReadoutLeftTwips = 10;
constexpr double kReadoutTopTwips = 10;
constexpr double kReadoutWidthTwips = 2700;
constexpr double kReadoutHeightTwips = 500;
// The refresh tick.
constexpr int kTimer1IntervalMs = 250;

// Converts twips to whole pixels, rounding to the nearest with halves away from zero. At 15 twips
// per pixel, 9600 twips gives 640 and 7510 gives 501 (500.67 rounded).
int ToPixels(double twips, double twipsPerPixel)
{
    return static_cast<int>(std::lround(twips / twipsPerPixel));
}

} // namespace

OrvanHOR::OrvanHOR(ClockContext& context, const OrvanHOROptions& options, QWidget* parent)
    : QMainWindow(parent), m_ctx(context), m_options(options), m_timer1(this)
{
    setObjectName(QStringLiteral("OrvanHOR"));
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    HOR = new QWidget(client);
    HOR->setObjectName(QStringLiteral("HOR"));
    // Tracking is turned on so the surface gets mouse-move events without any button held.
    HOR->setMouseTracking(true);
    Posicao = new QWidget(HOR);
    Posicao->setObjectName(QStringLiteral("Posicao"));
    // The readout starts hidden; it is sized here and placed in Form_Load and on every resize.
    Posicao->hide();
    BuildMenus();

    ApplyBorderStyle(*this, BorderStyle::Sizable);
    // Every size below is converted with the scale read here, after the border style is applied.
    const double tpp = TwipsPerPixel(*this);
    setGeometry(ToPixels(kInitialLeftTwips, tpp), ToPixels(kInitialTopTwips, tpp),
                ToPixels(kInitialWidthTwips, tpp), ToPixels(kInitialHeightTwips, tpp));
    Posicao->resize(ToPixels(kReadoutWidthTwips, tpp), ToPixels(kReadoutHeightTwips, tpp));

    m_timer1.setObjectName(QStringLiteral("Timer1"));
    // The timer is connected but not started; Form_Load starts it, so a duplicate instance never
    // ticks.
    connect(&m_timer1, &QTimer::timeout, this, &OrvanHOR::Timer1_Timer);

    // Form_Load runs inside the constructor, so IsDuplicateInstance() is already settled when the
    // constructor returns.
    Form_Load();
}

OrvanHOR::~OrvanHOR() = default;

QAction* OrvanHOR::AddItem(QMenu* menu, const char* caption, const char* name, bool checkable)
{
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromUtf8(name));
    // QAction flips its mark before emitting triggered(checked), and the lambda sets it back to
    // !checked. For example, an unchecked item that is clicked arrives as triggered(true) and is
    // set back to unchecked.
    if (checkable) {
        action->setCheckable(true);
        // The handlers place every check mark themselves; a click alone
        // changes none.
        connect(action, &QAction::triggered, action,
                [action](bool checked) { action->setChecked(!checked); });
    }
    return action;
}

void OrvanHOR::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("HMF"));
    AddItem(file, "&Print", "HMPRT", false);
    AddItem(file, "Printer &Setup", "HMPRTST", false);
    file->addSeparator()->setObjectName(QStringLiteral("H1"));
    QAction* exit = AddItem(file, "&Exit", "HMEX", false);
    // Only Exit and Setup get a handler here; Form_Load finds the other items later by object name
    // through findChild.
    connect(exit, &QAction::triggered, this, &OrvanHOR::HMEX_Click);

    QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("HOptions"));
    QAction* setup = AddItem(options, "&Setup", "HSetup", false);
    connect(setup, &QAction::triggered, this, &OrvanHOR::HSetup_Click);
    // Form_Load replaces this caption according to the Heliocentric setting.
    AddItem(options, "&Heliocentric", "HTipo", false);
    AddItem(options, "&Color Print", "HColorPRT", true);
    AddItem(options, "&Real Time", "HRealTime", true);
    AddItem(options, "Set &Date", "HSetDate", false);

    QMenu* aspects = menuBar()->addMenu(QStringLiteral("&Aspects"));
    aspects->setObjectName(QStringLiteral("HASP"));
    AddItem(aspects, "&Options", "HASPO", false);
    AddItem(aspects, "Show &Lines", "HShLines", true);
    AddItem(aspects, "&24 hours Aspects", "H24", true);
    AddItem(aspects, "&1 Hour Aspects", "H1H", true);
    AddItem(aspects, "&5 Minutes Aspects", "H5A", true);
    AddItem(aspects, "Show &Aspects List", "HShalist", false);
}

std::string OrvanHOR::PlacementFile() const
{
    // The path depends on the settings' ephemeris directory and on the settings file's path, so it
    // is worked out on each call.
    return PlacementFilePath(m_ctx.settings.EphemDirectory, m_ctx.settingsPath);
}

void OrvanHOR::Form_Load()
{
    EmptyDaySearchResults();

    // Real Time starts checked whatever the settings hold, and both the chart moment and the saved
    // moment start at the present.
    findChild<QAction*>(QStringLiteral("HRealTime"))->setChecked(true);
    m_ctx.SavedMoment = m_ctx.ChartMoment = m_ctx.Now();
    // The caption stays empty until the single-instance check passes, so the title is set only on
    // a window that goes on to load.
    setWindowTitle(QString());

    m_instance = std::make_unique<platform::SingleInstance>(
        m_options.instanceServerName.isEmpty()
            ? platform::InstanceServerName(QString::fromUtf8(kApplicationTitle))
            : m_options.instanceServerName);
    // When another instance answers, loading stops here: there is no placement, host link, timer
    // or m_loaded. Later resize events and the close event therefore skip their work.
    if (m_instance->AnotherInstanceRaised()) {
        m_duplicate = true;
        return;
    }
    // Later starts of the program reach this window through raiseRequested.
    connect(m_instance.get(), &platform::SingleInstance::raiseRequested, this,
            &OrvanHOR::RestoreFromOtherStart);

    setWindowTitle(QString::fromUtf8(kApplicationTitle));

    {
        // The geometry is restored before the state, and both are restored before LayoutWheel, so
        // the wheel takes the restored size.
        WidgetPlacement placement(*this);
        const std::string file = PlacementFile();
        RestoreWindowPlacement(file, placement);
        RestoreWindowState(file, placement);
    }

    OpenHostLink();

    const settings::ClockSettings& s = m_ctx.settings;
    // Settings flags are stored as numbers, and any non-zero value counts as on.
    findChild<QAction*>(QStringLiteral("HColorPRT"))->setChecked(s.ColorPrint != 0);
    // The item offers the other view: with Heliocentric set, its caption reads Geocentric.
    findChild<QAction*>(QStringLiteral("HTipo"))
        ->setText(s.Heliocentric != 0 ? QStringLiteral("Geocentric")
                                      : QStringLiteral("Heliocentric"));
    LayoutWheel();

    const double tpp = TwipsPerPixel(*this);
    Posicao->move(ToPixels(kReadoutLeftTwips, tpp), ToPixels(kReadoutTopTwips, tpp));
    findChild<QAction*>(QStringLiteral("HShLines"))->setChecked(s.ShowAspectLines != 0);
    // At most one of the three interval items ends up checked; a value other than "D", "1H" or
    // "5M" leaves all three clear.
    findChild<QAction*>(QStringLiteral("H24"))->setChecked(s.AspectInterval == "D");
    findChild<QAction*>(QStringLiteral("H1H"))->setChecked(s.AspectInterval == "1H");
    findChild<QAction*>(QStringLiteral("H5A"))->setChecked(s.AspectInterval == "5M");

    ChartWindowState = WidgetPlacement(*this).State();
    m_ctx.BodyEnabled.fill(-1);

    // Index 0 of each body array is unused; bodies run from 1 to kShownBodies. Names are padded or
    // cut to kMarkNameLength and abbreviations to 2.
    for (int i = 1; i <= kShownBodies; ++i) {
        BodyColour[i] = kBodyColour[i];
        BodySize[i] = kBodySize[i];
        BodyMarks[i].Name = FixedWidth(kShownBody[i].name, kMarkNameLength);
        BodyMarks[i].Abbrev = FixedWidth(kShownBody[i].abbrev, 2);
    }

    // The timer is stopped first, so the interval applies from a fresh start of the
    // kTimer1IntervalMs tick.
    m_timer1.stop();
    m_timer1.setInterval(kTimer1IntervalMs);
    m_timer1.start();
    // ChartColour starts as a copy of the body colours just filled in.
    ChartColour = BodyColour;

    RunDaySearches();
    // This is set last. Resize and state-change events before this point do not run Form_Resize,
    // because Form_Load has already done that layout.
    m_loaded = true;
}

void OrvanHOR::OpenHostLink()
{
    // An empty hostServerDirectory in the options means host servers are looked up by bare name.
    m_hostLink = std::make_unique<platform::HostLink>(m_options.hostServerDirectory);
    m_hostLink->Open(m_ctx.settings.CallingProgram);
}

void OrvanHOR::LayoutWheel()
{
    // Outer size less the caption, menu and frame allowance; a size the
    // window cannot take (a minimized window's) keeps the previous one.
    const double tpp = TwipsPerPixel(*this);
    const WidgetPlacement placement(*this);
    // Placement sizes are in twips. For example, an 8400-twip outer height less the 890-twip
    // allowance is 7510 twips, which is 501 pixels at 15 twips per pixel.
    const int width = ToPixels(placement.Width(), tpp);
    const int height = ToPixels(placement.Height() - kWheelHeightAllowanceTwips, tpp);
    if (width > 0 && height > 0)
        HOR->setGeometry(0, 0, width, height);
}

void OrvanHOR::Form_Resize()
{
    // The wheel is laid out first, then the readout is moved onto it, then the state is recorded
    // before the redraw.
    LayoutWheel();
    const double tpp = TwipsPerPixel(*this);
    Posicao->move(ToPixels(kReadoutLeftTwips, tpp), ToPixels(kReadoutTopTwips, tpp));
    ChartWindowState = WidgetPlacement(*this).State();
    RedrawChart();
}

void OrvanHOR::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Skipped until Form_Load has finished, and always skipped in a duplicate instance.
    if (m_loaded)
        Form_Resize();
}

void OrvanHOR::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Minimize, maximize and restore pass through here, so ChartWindowState follows them as well
    // as plain resizes.
    if (m_loaded && event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

// Each 250 ms tick recalculates the whole chart.
void OrvanHOR::Timer1_Timer() { CalcAllChart(); }

void OrvanHOR::HMEX_Click()
{
    // The aspect list goes first; close() then leads to closeEvent and Form_Unload.
    if (m_ctx.ShowAspectList != 0)
        UnloadAspectList();
    close();
}

void OrvanHOR::HSetup_Click()
{
    // The dialog comes first, then a redraw and fresh day searches, and only then the notice to
    // the host.
    ShowSetupDialog();
    RedrawChart();
    EmptyDaySearchResults();
    RunDaySearches();
    DDEQZLM = QString::fromUtf8(platform::kHostReloadPoke);
    // The text is kept in DDEQZLM even when there is no host link; only the poke depends on the
    // link.
    if (m_hostLink)
        m_hostLink->Poke(DDEQZLM);
}

void OrvanHOR::closeEvent(QCloseEvent* event)
{
    // A duplicate instance writes no placement or settings over the running instance's files.
    if (!m_duplicate)
        Form_Unload();
    // The close is always accepted; saving never vetoes it.
    event->accept();
}

void OrvanHOR::Form_Unload()
{
    // Closing by Exit, by the close box, by a signal or by the application
    // quitting all come here; the files are written the first time only.
    if (m_unloadDone)
        return;
    // The flag is set before any saving, so every later call, including the one reached through
    // close() in CloseUnattended, returns at once.
    m_unloadDone = true;
    // The tick is stopped first, so no recalculation runs while the files are written.
    m_timer1.stop();
    if (m_ctx.ShowAspectList != 0)
        UnloadAspectList();
    WidgetPlacement placement(*this);
    const std::string file = PlacementFile();
    // The state is saved before the geometry, the reverse of the restore order in Form_Load.
    SaveWindowState(file, placement);
    SaveWindowPlacement(file, placement);
    // An empty optional means the settings were saved; otherwise it holds the text to show.
    const std::optional<std::string> failure = m_ctx.SaveSettingsOnClose();
    // With nothing to report, or nobody to answer, the end comes at once.
    if (!failure || m_unattended) {
        EmitUnloaded();
        return;
    }
    // Not modal: the end waits for the box, never on it.
    auto* box = new QMessageBox(QMessageBox::Information, QString::fromUtf8(kApplicationTitle),
                                QString::fromStdString(*failure), QMessageBox::Ok);
    box->setObjectName(QStringLiteral("closeMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // Dismissing the box ends the program. If unloaded() comes first from CloseUnattended, the box
    // is closed and, through WA_DeleteOnClose, deleted.
    connect(box, &QMessageBox::finished, this, &OrvanHOR::EmitUnloaded);
    connect(this, &OrvanHOR::unloaded, box, &QMessageBox::close);
    box->show();
}

void OrvanHOR::EmitUnloaded()
{
    // The box's finished signal can arrive after unloaded() has already been emitted; this guard
    // keeps the signal to one emission.
    if (m_unloadedEmitted)
        return;
    m_unloadedEmitted = true;
    emit unloaded();
}

void OrvanHOR::CloseUnattended()
{
    // The flag is set before Form_Unload, so a failed save there shows no box.
    m_unattended = true;
    if (m_unloadDone) {
        EmitUnloaded(); // a box from Exit may still be up: the end does not wait for it
        return;
    }
    // The unload runs first; the closeEvent that close() triggers then finds m_unloadDone and
    // saves nothing again.
    Form_Unload();
    close();
}

void OrvanHOR::RestoreFromOtherStart()
{
    // Only the minimized flag is cleared, so a window that was maximized comes back maximized.
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

// The day searches, the chart cycle, the setup dialog and the aspect list
// window are not part of the program yet; these are their places in the
// window's life.
void OrvanHOR::EmptyDaySearchResults() {}
void OrvanHOR::RunDaySearches() {}
void OrvanHOR::CalcAllChart() {}
void OrvanHOR::RedrawChart() {}
void OrvanHOR::ShowSetupDialog() {}
void OrvanHOR::UnloadAspectList() {}

} // namespace sarvelo::clock
