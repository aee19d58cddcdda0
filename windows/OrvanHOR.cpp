#include "windows/OrvanHOR.h"

#include "aspects/aspect_list.h"
#include "charts/chart_store.h"
#include "clock/clock_model.h"
#include "ephemeris/data_coverage.h"
#include "platform/qt/host_link.h"
#include "platform/qt/placement.h"
#include "platform/qt/single_instance.h"
#include "session/application.h"
#include "session/clock_context.h"
#include "windows/BodiesDialog.h"
#include "windows/GetDate.h"
#include "windows/OrvanHo1.h"
#include "windows/OrvanHoA.h"
#include "windows/OrvanSetup.h"
#include "windows/charts_controller.h"
#include "windows/help_windows.h"
#include "windows/hint_bar.h"
#include "windows/menu_items.h"
#include "windows/palette_follower.h"
#include "windows/print_controller.h"
#include "windows/reminder_tray.h"
#include "windows/chart_style_menu.h"
#include "windows/time_menu.h"
#include "windows/progressed_menu.h"
#include "windows/returns_controller.h"
#include "windows/zodiac_menu.h"
#include "windows/hours_window.h"
#include "windows/timeline_controller.h"
#include "windows/find_controller.h"
#include "windows/tray_hookup.h"

#include "core/arith.h"
#include "core/datetime.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace sarvelo::windows {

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
// The room around the hint bar.
constexpr double kHintMarginTwips = 60;
// The caption of HTipo names the mode that choosing it switches to.
constexpr char kHeliocentricCaption[] = "&Heliocentric";
constexpr char kGeocentricCaption[] = "&Geocentric";

int ToPixels(double twips, double twipsPerPixel)
{
    return static_cast<int>(std::lround(twips / twipsPerPixel));
}

} // namespace

OrvanHOR::OrvanHOR(clock::ClockModel& model, const OrvanHOROptions& options, QWidget* parent)
    : QMainWindow(parent), m_model(model), m_ctx(model.Context()), m_options(options)
{
    setObjectName(QStringLiteral("OrvanHOR"));
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    HOR = new QWidget(client);
    HOR->setObjectName(QStringLiteral("HOR"));
    HOR->setMouseTracking(true);
    // The wheel paints every pixel itself.
    HOR->setAttribute(Qt::WA_OpaquePaintEvent);
    HOR->installEventFilter(this);
    Posicao = new QLabel(HOR);
    Posicao->setObjectName(QStringLiteral("Posicao"));
    {
        QFont font;
        font.setFamilies({QString::fromLatin1(kTextFamily), QString::fromLatin1(kSignFamily)});
        font.setPointSize(8);
        font.setBold(false);
        Posicao->setFont(font);
        Posicao->setAutoFillBackground(true);
        Posicao->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Posicao->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    Posicao->hide();
    m_palette = new PaletteFollower(*this);
    ShowReadoutColours();
    m_hintBar = new HintBarFrame(client);
    connect(m_hintBar, &HintBarFrame::roomChanged, this, &OrvanHOR::LayoutWheel);
    CheckWheelFonts();
    m_print = new PrintController(*this);
    BuildMenus();

    platform::ApplyBorderStyle(*this, platform::BorderStyle::Sizable);
    const double tpp = platform::TwipsPerPixel(*this);
    setGeometry(ToPixels(kInitialLeftTwips, tpp), ToPixels(kInitialTopTwips, tpp),
                ToPixels(kInitialWidthTwips, tpp), ToPixels(kInitialHeightTwips, tpp));
    Posicao->resize(ToPixels(kReadoutWidthTwips, tpp), ToPixels(kReadoutHeightTwips, tpp));

    // "Q" to the data files' question ends the program as Exit does, once
    // the computation that asked has returned.
    m_ctx.ephemeris.store.OnQuitAnswered(
        [this] { QMetaObject::invokeMethod(this, &OrvanHOR::HMEX_Click, Qt::QueuedConnection); });

    Form_Load();
}

OrvanHOR::~OrvanHOR() { m_ctx.ephemeris.store.OnQuitAnswered(nullptr); }

void OrvanHOR::BuildMenus()
{
    QMenuBar& bar = *menuBar();
    QMenu* file = AddMenu(bar, "&File", "HMF");
    connect(AddItem(file, "&Print", "HMPRT", false, Qt::CTRL | Qt::Key_P), &QAction::triggered, this,
            &OrvanHOR::HMPRT_Click);
    connect(AddItem(file, "Printer &Setup", "HMPRTST", false), &QAction::triggered, this,
            &OrvanHOR::HMPRTST_Click);
    file->addSeparator()->setObjectName(QStringLiteral("H1"));
    connect(AddItem(file, "&Exit", "HMEX", false, Qt::CTRL | Qt::Key_Q), &QAction::triggered, this,
            &OrvanHOR::HMEX_Click);

    QMenu* options = AddMenu(bar, "&Options", "HOptions");
    connect(AddItem(options, "&Setup", "HSetup", false), &QAction::triggered, this, &OrvanHOR::HSetup_Click);
    connect(AddItem(options, kHeliocentricCaption, "HTipo", false), &QAction::triggered, this,
            &OrvanHOR::HTipo_Click);
    connect(AddItem(options, "&Color Print", "HColorPRT", true), &QAction::triggered, this,
            &OrvanHOR::HColorPRT_Click);
    connect(AddItem(options, "&Body Glyphs", "HGlyphs", true), &QAction::triggered, this,
            &OrvanHOR::HGlyphs_Click);
    connect(AddItem(options, "&Almanac", "HAlmanac", true), &QAction::triggered, this,
            &OrvanHOR::HAlmanac_Click);
    QMenu* houses = options->addMenu(QStringLiteral("H&ouse System"));
    houses->setObjectName(QStringLiteral("HHouses"));
    houses->menuAction()->setObjectName(QStringLiteral("HHouseSystem"));
    // In the order of ephemeris::kHouseSystems, each with a letter of its own.
    constexpr const char* kHouseCaptions[] = {"&Placidus",      "&Koch",     "P&orphyry", "&Regiomontanus",
                                              "&Campanus",      "&Alcabitius", "&Equal",   "&Whole Sign",
                                              "&Topocentric",   "&Morinus",  "Meri&dian"};
    static_assert(std::size(kHouseCaptions) == ephemeris::kHouseSystems.size());
    for (std::size_t i = 0; i < ephemeris::kHouseSystems.size(); ++i) {
        const ephemeris::HouseSystemInfo& info = ephemeris::kHouseSystems[i];
        const std::string name = HouseItemName(info.system);
        connect(AddItem(houses, kHouseCaptions[i], name.c_str(), true), &QAction::triggered, this,
                [this, system = info.system] { SetHouseSystem(system); });
    }
    MakeRadioItems(houses, houses->actions());
    QMenu* precision = options->addMenu(QStringLiteral("&Precision"));
    precision->setObjectName(QStringLiteral("HPrecisions"));
    precision->menuAction()->setObjectName(QStringLiteral("HPrecision"));
    connect(AddItem(precision, "&Precise", "HPrecise", true), &QAction::triggered, this,
            [this] { SetPrecision(ephemeris::Precision::Precise); });
    connect(AddItem(precision, "&Classic Theories", "HClassic", true), &QAction::triggered, this,
            [this] { SetPrecision(ephemeris::Precision::Classic); });
    new ChartStyleMenu(*this, *options); // the window owns it
    new ZodiacMenu(*this, *options); // beside Precision; the window owns it
    MakeRadioItems(precision, precision->actions());
    connect(AddItem(options, "Bod&ies...", "HBodies", false), &QAction::triggered, this,
            &OrvanHOR::HBodies_Click);
    connect(AddItem(options, "&Real Time", "HRealTime", true), &QAction::triggered, this,
            &OrvanHOR::HRealTime_Click);
    connect(AddItem(options, "Set &Date", "HSetDate", false, Qt::CTRL | Qt::Key_D), &QAction::triggered, this,
            &OrvanHOR::HSetDate_Click);
    options->addSeparator()->setObjectName(QStringLiteral("HRemindSep"));
    connect(AddItem(options, "Re&minders...", "HRemind", false), &QAction::triggered, this,
            &OrvanHOR::HRemind_Click);

    QMenu* aspects = AddMenu(bar, "&Aspects", "HASP");
    new TimeMenu(*this, aspects->menuAction()); // after Options; the window owns it
    aspects->setToolTipsVisible(true);
    connect(AddItem(aspects, "&Options", "HASPO", false), &QAction::triggered, this, &OrvanHOR::HASPO_Click);
    connect(AddItem(aspects, "Show &Lines", "HShLines", true), &QAction::triggered, this,
            &OrvanHOR::HShLines_Click);
    QList<QAction*> intervals;
    struct Interval {
        const char* caption;
        const char* name;
        const char* value;
        const char* tip;
    };
    for (const Interval& i : {
             Interval{"&24 hours Aspects", "H24", "D", "within the whole day"},
             Interval{"&1 Hour Aspects", "H1H", "1H", "within one hour either side"},
             Interval{"&5 Minutes Aspects", "H5A", "5M", "within five minutes either side"},
         }) {
        QAction* item = AddItem(aspects, i.caption, i.name, true);
        item->setToolTip(QStringLiteral("Lines join bodies whose aspect becomes exact %1").arg(QLatin1String(i.tip)));
        connect(item, &QAction::triggered, this, [this, value = i.value] { SetInterval(value); });
        intervals << item;
    }
    MakeRadioItems(aspects, intervals);
    connect(AddItem(aspects, "Show &Aspects List", "HShalist", false, Qt::CTRL | Qt::Key_L), &QAction::triggered,
            this, &OrvanHOR::HShalist_Click);
    new TimelineController(*this);
    new FindController(*this); // Time > Find...
    new HoursController(*this);

    m_chartsControl = new ChartsController(*this);
    new ReturnsController(*this);
    new ProgressedMenu(*this);

    QMenu* help = AddMenu(bar, "&Help", "HHelp");
    connect(AddItem(help, "&Keyboard Shortcuts", "HKeys", false, Qt::Key_F1), &QAction::triggered, this,
            &OrvanHOR::HKeys_Click);
    connect(AddItem(help, "&About Sarvelo", "HAbout", false), &QAction::triggered, this, &OrvanHOR::HAbout_Click);
}

std::string OrvanHOR::RunningInstanceSettings() const
{
    return m_instance ? m_instance->RunningSettingsPath().toStdString() : std::string();
}

std::string OrvanHOR::PlacementFile() const
{
    return platform::PlacementFilePath(m_ctx.settings.EphemDirectory, m_ctx.settingsPath);
}

void OrvanHOR::Form_Load()
{
    setWindowTitle(QString());

    m_instance = std::make_unique<platform::SingleInstance>(
        m_options.instanceServerName.isEmpty()
            ? platform::InstanceServerName(QString::fromUtf8(session::kApplicationTitle))
            : m_options.instanceServerName,
        QString::fromStdString(m_ctx.settingsPath));
    if (m_instance->AnotherInstanceRaised()) {
        m_duplicate = true;
        return;
    }
    connect(m_instance.get(), &platform::SingleInstance::raiseRequested, this,
            &OrvanHOR::RestoreFromOtherStart);

    setWindowTitle(QString::fromUtf8(session::kApplicationTitle));

    {
        platform::WidgetPlacement placement(*this);
        const std::string file = PlacementFile();
        platform::RestoreWindowPlacement(file, placement);
        platform::RestoreWindowState(file, placement);
    }

    OpenHostLink();

    // The menu items show the model's state and follow it.
    QAction* realTime = findChild<QAction*>(QStringLiteral("HRealTime"));
    realTime->setChecked(m_model.RealTime());
    connect(&m_model, &clock::ClockModel::realTimeChanged, realTime, &QAction::setChecked);
    QAction* tipo = findChild<QAction*>(QStringLiteral("HTipo"));
    const auto showMode = [tipo](bool heliocentric) {
        tipo->setText(QString::fromUtf8(heliocentric ? kGeocentricCaption : kHeliocentricCaption));
    };
    showMode(m_model.Heliocentric());
    connect(&m_model, &clock::ClockModel::modeChanged, tipo, showMode);
    connect(&m_model, &clock::ClockModel::chartChanged, this, &OrvanHOR::RedrawChart);

    const settings::ClockSettings& s = m_ctx.settings;
    findChild<QAction*>(QStringLiteral("HColorPRT"))->setChecked(s.ColorPrint != 0);
    findChild<QAction*>(QStringLiteral("HGlyphs"))->setChecked(s.BodyGlyphs != 0);
    findChild<QAction*>(QStringLiteral("HAlmanac"))->setChecked(s.Almanac != 0);
    m_chart.SetAlmanac(s.Almanac != 0);
    CheckHouseSystem(s.Houses);
    CheckPrecision(s.Precision);
    if (m_palette->Follow())
        ShowReadoutColours();
    LayoutWheel();

    const double tpp = platform::TwipsPerPixel(*this);
    Posicao->move(ToPixels(kReadoutLeftTwips, tpp), ToPixels(kReadoutTopTwips, tpp));
    findChild<QAction*>(QStringLiteral("HShLines"))->setChecked(s.ShowAspectLines != 0);
    findChild<QAction*>(QStringLiteral("H24"))->setChecked(s.AspectInterval == "D");
    findChild<QAction*>(QStringLiteral("H1H"))->setChecked(s.AspectInterval == "1H");
    findChild<QAction*>(QStringLiteral("H5A"))->setChecked(s.AspectInterval == "5M");

    ChartWindowState = platform::WidgetPlacement(*this).State();

    for (int i = 1; i <= kMarkRows; ++i) {
        BodyColour[i] = kBodyColour[i];
        BodySize[i] = kBodySize[i];
        BodyMarks[i].Name = FixedWidth(std::string(kBodyList[i].name), kMarkNameLength);
        BodyMarks[i].Abbrev = FixedWidth(std::string(kBodyList[i].abbrev), 2);
    }

    ChartColour = BodyColour;

    // The birth chart shown is in place before the first chart and the
    // first day's searches.
    m_chartsControl->Load();
    m_chartsControl->ShowChosen(false);

    // The first chart comes with the model's first cycle; the day's searches
    // wait until the first wheel is on the screen.
    m_model.Start();
    m_tray = std::make_unique<TrayHookup>(*this);
    connect(m_palette, &PaletteFollower::changed, this, [this] {
        ShowReadoutColours();
        RedrawChart();
    });
    m_loaded = true;
}

void OrvanHOR::OpenHostLink()
{
    m_hostLink = std::make_unique<platform::HostLink>(m_options.hostServerDirectory);
    m_hostLink->Open(m_ctx.settings.CallingProgram);
}

void OrvanHOR::LayoutWheel()
{
    // Outer size less the caption, menu and frame allowance; a size the
    // window cannot take (a minimized window's) keeps the previous one.
    // A hint bar shown takes the top of that room.
    const double tpp = platform::TwipsPerPixel(*this);
    const platform::WidgetPlacement placement(*this);
    const int width = ToPixels(placement.Width(), tpp);
    const int top = HintRoom(width);
    if (top > 0) {
        const int margin = ToPixels(kHintMarginTwips, tpp);
        m_hintBar->setGeometry(margin, margin, std::max(width - 2 * margin, 1), top - 2 * margin);
    }
    const int height = ToPixels(placement.Height() - kWheelHeightAllowanceTwips, tpp) - top;
    if (width > 0 && height > 0)
        HOR->setGeometry(0, top, width, height);
    KeepMinimumSize();
}


void OrvanHOR::Form_Resize()
{
    LayoutWheel();
    const double tpp = platform::TwipsPerPixel(*this);
    Posicao->move(ToPixels(kReadoutLeftTwips, tpp), ToPixels(kReadoutTopTwips, tpp));
    ChartWindowState = platform::WidgetPlacement(*this).State();
    RedrawChart();
}

void OrvanHOR::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_loaded)
        Form_Resize();
}

void OrvanHOR::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (!m_loaded)
        return;
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

int OrvanHOR::HintRoom(int width) const
{
    return m_hintBar->Room(width, ToPixels(kHintMarginTwips, platform::TwipsPerPixel(*this)));
}

void OrvanHOR::ShowHint(const QString& text, int closeAfterMs) { m_hintBar->ShowHint(text, closeAfterMs); }

QFrame* OrvanHOR::HintBar() const { return m_hintBar; }

ReminderTray& OrvanHOR::Reminders() const { return m_tray->Reminders(); }

void OrvanHOR::ShowReadoutColours()
{
    QPalette palette = Posicao->palette();
    // The readout stands on the wheel, in the wheel's own colours.
    const WheelStyle style = WindowWheelStyle();
    palette.setColor(QPalette::Window, PaperOf(style));
    palette.setColor(QPalette::WindowText, InkOf(style));
    Posicao->setPalette(palette);
}

WheelStyle OrvanHOR::PrintedStyle() const
{
    // Paper is light whatever the desktop.
    WheelStyle style = PrintStyle(m_ctx.settings.ColorPrint != 0, m_ctx.settings.BodyGlyphs != 0);
    style.chart = m_ctx.settings.Style;
    return style;
}

WheelData OrvanHOR::PrintedData() const
{
    // The almanac is the window's panel, not part of the printed chart.
    WheelData data = m_chart.Data();
    data.almanac.clear();
    return data;
}

WheelStyle OrvanHOR::WindowWheelStyle() const
{
    WheelStyle style = ScreenStyle(m_ctx.settings.BodyGlyphs != 0, m_palette->Dark());
    style.chart = m_ctx.settings.Style;
    return style;
}

void OrvanHOR::KeepMinimumSize()
{
    // The wheel surface keeps the side at which its labels stay readable.
    // Above it come the hint bar when shown and the classic allowance for
    // the caption, menu and frame, less the caption and frame the window
    // manager adds outside the window (but never less than the menu bar).
    const double tpp = platform::TwipsPerPixel(*this);
    const int side = static_cast<int>(std::ceil(MinimumSurfaceTwips(WindowWheelStyle(), WheelScreen(), AlmanacLines()) / tpp));
    const int decoration = std::max(frameGeometry().height() - geometry().height(), 0);
    const int above = std::max(ToPixels(kWheelHeightAllowanceTwips, tpp) - decoration, menuBar()->sizeHint().height());
    // The hint as it wraps in a window no narrower than the least width: a
    // moment at a width the window refuses does not make it taller for good.
    const QSize least(side, side + above + HintRoom(std::max(frameGeometry().width(), side)));
    if (minimumSize() != least)
        setMinimumSize(least);
}

void OrvanHOR::HGlyphs_Click()
{
    settings::ClockSettings& s = m_ctx.settings;
    s.BodyGlyphs = s.BodyGlyphs != 0 ? 0 : -1;
    findChild<QAction*>(QStringLiteral("HGlyphs"))->setChecked(s.BodyGlyphs != 0);
    m_ctx.SaveSettings();
    // The labels' readable size may differ with the glyphs.
    LayoutWheel();
    RedrawChart();
}

void OrvanHOR::HBodies_Click()
{
    const ephemeris::BodySet before = m_ctx.settings.Bodies;
    BodiesDialog dialog(m_ctx, this);
    if (dialog.exec() != QDialog::Accepted || m_ctx.settings.Bodies == before)
        return;
    // The birth chart's ring, the day's events and the chart, with the new bodies.
    m_chartsControl->ShowChosen(false);
    m_model.RunDaySearches();
    RefreshAspectList = 1;
    m_model.CalcAllChart();
}

int OrvanHOR::AlmanacLines() const
{
    if (!m_chart.Almanac())
        return 0;
    if (!m_ctx.settings.Zodiac.Sidereal())
        return almanac::kAlmanacLines;
    // The panchang, and the birth chart's dasha.
    return almanac::kAlmanacLines + almanac::kPanchangLines + (ChartData().natal ? 1 : 0);
}

void OrvanHOR::HAlmanac_Click()
{
    settings::ClockSettings& s = m_ctx.settings;
    s.Almanac = s.Almanac != 0 ? 0 : -1;
    findChild<QAction*>(QStringLiteral("HAlmanac"))->setChecked(s.Almanac != 0);
    m_ctx.SaveSettings();
    m_chart.SetAlmanac(s.Almanac != 0);
    ComputeChart();
    KeepMinimumSize();
    LayoutWheel();
    RedrawChart();
}

void OrvanHOR::HMEX_Click()
{
    m_exitRequested = true;
    if (m_ctx.ShowAspectList != 0)
        UnloadAspectList();
    close();
}

void OrvanHOR::HSetup_Click()
{
    ShowSetupDialog();
    // The data folder may have changed: the birth chart's points again.
    m_chartsControl->ShowChosen(false);
    // The moment shown, its day's events and the open list, on the clock of
    // the place and zone now set.
    RefreshAspectList = 1;
    m_model.PlaceChanged();
    DDEQZLM = QString::fromUtf8(platform::kHostReloadPoke);
    if (m_hostLink)
        m_hostLink->Poke(DDEQZLM);
}

void OrvanHOR::HKeys_Click()
{
    if (!m_shortcutsWindow)
        m_shortcutsWindow = MakeShortcutsWindow(*menuBar(), this);
    m_shortcutsWindow->show();
    m_shortcutsWindow->raise();
    m_shortcutsWindow->activateWindow();
}

void OrvanHOR::HAbout_Click()
{
    const std::string& data = m_ctx.settings.EphemDirectory;
    ShowAboutBox({QString::fromStdString(data),
                  QString::fromStdString(ephemeris::YearsText(ephemeris::CoveredYears(data))),
                  QString::fromStdString(m_ctx.settingsPath), QString::fromStdString(PlacementFile())},
                 this);
}

void OrvanHOR::closeEvent(QCloseEvent* event)
{
    if (!m_duplicate && !m_exitRequested && !m_unattended && !m_unloadDone && m_tray && m_tray->KeepsRunning()) {
        HideToTray();
        event->ignore();
        return;
    }
    if (!m_duplicate)
        Form_Unload();
    event->accept();
}

void OrvanHOR::HideToTray()
{
    platform::WidgetPlacement placement(*this);
    const std::string file = PlacementFile();
    platform::SaveWindowState(file, placement);
    platform::SaveWindowPlacement(file, placement);
    m_ctx.SaveSettings();
    hide();
}

void OrvanHOR::HRemind_Click()
{
    m_tray->ShowRemindersDialog();
}

void OrvanHOR::Form_Unload()
{
    // Closing by Exit, by the close box, by a signal or by the application
    // quitting all come here; the files are written the first time only.
    if (m_unloadDone)
        return;
    m_unloadDone = true;
    m_model.Stop();
    if (m_ctx.ShowAspectList != 0)
        UnloadAspectList();
    platform::WidgetPlacement placement(*this);
    const std::string file = PlacementFile();
    platform::SaveWindowState(file, placement);
    platform::SaveWindowPlacement(file, placement);
    const std::optional<std::string> failure = m_ctx.SaveSettingsOnClose();
    if (!failure || m_unattended) {
        EmitUnloaded();
        return;
    }
    // Not modal: the end waits for the box, never on it.
    auto* box = new QMessageBox(QMessageBox::Information, QString::fromUtf8(session::kApplicationTitle),
                                QString::fromStdString(*failure), QMessageBox::Ok);
    box->setObjectName(QStringLiteral("closeMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    connect(box, &QMessageBox::finished, this, &OrvanHOR::EmitUnloaded);
    connect(this, &OrvanHOR::unloaded, box, &QMessageBox::close);
    box->show();
}

void OrvanHOR::EmitUnloaded()
{
    if (m_unloadedEmitted)
        return;
    m_unloadedEmitted = true;
    emit unloaded();
}

void OrvanHOR::CloseUnattended()
{
    m_unattended = true;
    if (m_unloadDone) {
        EmitUnloaded(); // a box from Exit may still be up: the end does not wait for it
        return;
    }
    Form_Unload();
    close();
}

void OrvanHOR::RestoreFromOtherStart()
{
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void OrvanHOR::CalcAllChart() { m_model.CalcAllChart(); }

void OrvanHOR::ShowNatal(const std::optional<NatalInput>& natal, bool redraw)
{
    m_chart.SetNatal(natal);
    if (!redraw || !m_loaded)
        return;
    // The day's events with the transits to this chart (or without), the
    // wheel, and the aspect list when it is open.
    m_model.RunDaySearches();
    RefreshAspectList = 1;
    RedrawChart();
}

void OrvanHOR::ShowProgressed(bool on)
{
    m_chart.SetProgressed(on);
    if (m_loaded)
        RedrawChart();
}

bool OrvanHOR::ComputeChart()
{
    try {
        m_chart.Compute(m_ctx, m_model.ChartClockMoment(), ChartWindowState, ChartColour, BodySize);
        return true;
    } catch (const core::ArithmeticError& e) {
        m_model.ReportComputeFailure(e.what());
        return false;
    }
}

void OrvanHOR::RedrawChart()
{
    clock::ClockModel::Work work(m_model);
    if (!work.Entered())
        return;
    // A body skipped for a date beyond the data is asked about again on
    // another day.
    m_ctx.ephemeris.store.SetChartDay(m_model.ChartDay());
    if (!ComputeChart())
        return;
    // A window that cannot paint (hidden, minimized) once it is shown does
    // not hold up the day's searches; a window that can paints first.
    if (!m_wheelPainted && !m_paintAwaited) {
        m_paintAwaited = true;
        QTimer::singleShot(0, this, [this] {
            if (!m_wheelPainted && (!isVisible() || isMinimized()))
                m_model.RunStartSearches();
        });
    }
    BodyMarks[1].Name = FixedWidth(m_ctx.settings.Heliocentric != 0 ? "EARTH" : "SUN", kMarkNameLength);
    RebuildPicture();

    const double day = m_model.ChartDay();
    if ((day != std::floor(LastListDay) || RefreshAspectList != 0) && m_ctx.ShowAspectList != 0) {
        ShowAspectListWindow();
        BuildAspectList();
        LastListDay = day;
        RefreshAspectList = 0;
    }
}

ScreenMetrics OrvanHOR::WheelScreen() const
{
    ScreenMetrics metrics;
    metrics.twipsPerPixel = platform::TwipsPerPixel(*this);
    if (const QScreen* s = screen())
        metrics.widthTwips = s->geometry().width() * metrics.twipsPerPixel;
    return metrics;
}

WheelPicture OrvanHOR::ScreenPicture()
{
    const ScreenMetrics screenMetrics = WheelScreen();
    const double tpp = screenMetrics.twipsPerPixel;
    return BuildWheel(HOR->width() * tpp, HOR->height() * tpp, m_chart.Data(), WindowWheelStyle(), screenMetrics,
                      BodyMarks);
}

void OrvanHOR::RebuildPicture()
{
    WheelPicture picture = ScreenPicture();
    // Only a picture that would come out differently is painted again.
    if (SamePicture(picture, m_picture, platform::TwipsPerPixel(*this)))
        return;
    m_picture = std::move(picture);
    ++m_repaints;
    HOR->update();
}

void OrvanHOR::HOR_Paint()
{
    QPainter painter(HOR);
    const double tpp = platform::TwipsPerPixel(*this);
    if (!m_chart.HasData()) {
        // Nothing computed yet: a blank wheel until the first tick.
        painter.fillRect(HOR->rect(), PaperOf(WindowWheelStyle()));
        return;
    }
    if (m_picture.widthTwips != HOR->width() * tpp || m_picture.heightTwips != HOR->height() * tpp)
        m_picture = ScreenPicture();
    PaintWheel(painter, m_picture, tpp, &m_backdrop);
    if (!m_wheelPainted) {
        // The day's searches take a while: they run once the first wheel is
        // on the screen.
        m_wheelPainted = true;
        QTimer::singleShot(0, &m_model, &clock::ClockModel::RunStartSearches);
        emit firstWheelPainted();
    }
}

bool OrvanHOR::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == HOR) {
        if (event->type() == QEvent::Paint) {
            HOR_Paint();
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            const QPointF p = static_cast<QMouseEvent*>(event)->position();
            const double tpp = platform::TwipsPerPixel(*this);
            HOR_MouseMove(p.x() * tpp, p.y() * tpp);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void OrvanHOR::HOR_MouseMove(double x, double y)
{
    // Maximized, the wheel shows its own table instead.
    if (ChartWindowState == 2)
        return;
    const bool helio = m_ctx.settings.Heliocentric != 0;
    const int xi = static_cast<int>(std::lround(x));
    const int yi = static_cast<int>(std::lround(y));
    bool hit = false;
    const auto show = [&](const BodyMark& mark, bool heliocentric) {
        hit = true;
        const auto lines = ReadoutLines(mark, heliocentric, !heliocentric && m_ctx.settings.Zodiac.Sidereal());
        Posicao->setText(lines[0] + QLatin1Char('\n') + lines[1]);
        // A nakshatra's name may need more than the classic box.
        Posicao->resize(std::max(ToPixels(kReadoutWidthTwips, platform::TwipsPerPixel(*this)), Posicao->sizeHint().width()),
                        Posicao->height());
        Posicao->show();
        Posicao->raise();
    };
    for (int i = 1; i <= kMarkRows; ++i) {
        if (helio && !kBodyList[i].heliocentric)
            continue;
        // Overlapping marks: the last one hit is the one shown.
        if (PointOnMark(xi, yi, BodyMarks[i]))
            show(BodyMarks[i], helio);
    }
    // A birth chart's marks, named "(natal)", geocentric as drawn.
    for (int i = 1; !hit && i <= kMarkRows; ++i)
        if (PointOnMark(xi, yi, m_picture.natalMarks[i]))
            show(m_picture.natalMarks[i], false);
    if (!hit && Posicao->isVisible())
        Posicao->hide();
}

void OrvanHOR::SetDATEC(const QString& text)
{
    DATEC = text;
    DATEC_Change();
}

void OrvanHOR::DATEC_Change()
{
    if (DATEC != QStringLiteral("0"))
        CalcAllChart();
}

void OrvanHOR::HRealTime_Click()
{
    UnloadDateDialog();
    m_model.ShowPresent();
}

void OrvanHOR::HSetDate_Click()
{
    // Open already: brought forward, still starting from where it started.
    if (m_dateDialog) {
        ShowDateDialog(false);
        return;
    }
    const bool fromRealTime = m_model.RealTime();
    m_model.SetRealTime(false);
    m_model.SetSavedMoment(m_model.ChartClockMoment());
    ShowDateDialog(fromRealTime);
}

void OrvanHOR::HTipo_Click()
{
    m_model.SetHeliocentric(!m_model.Heliocentric());
    if (m_ctx.ShowAspectList != 0) {
        ShowAspectListWindow();
        BuildAspectList();
    }
}

void OrvanHOR::SetInterval(const char* interval)
{
    m_ctx.settings.AspectInterval = interval;
    const std::string value = interval;
    findChild<QAction*>(QStringLiteral("H24"))->setChecked(value == "D");
    findChild<QAction*>(QStringLiteral("H1H"))->setChecked(value == "1H");
    findChild<QAction*>(QStringLiteral("H5A"))->setChecked(value == "5M");
    RedrawChart();
}

std::string OrvanHOR::HouseItemName(ephemeris::HouseSystem system)
{
    return "HHouse_" + std::string(ephemeris::HouseSystemNames(system).cliName);
}

void OrvanHOR::CheckHouseSystem(ephemeris::HouseSystem system)
{
    for (const ephemeris::HouseSystemInfo& info : ephemeris::kHouseSystems)
        findChild<QAction*>(QString::fromStdString(HouseItemName(info.system)))->setChecked(info.system == system);
}

void OrvanHOR::SetHouseSystem(ephemeris::HouseSystem system)
{
    m_ctx.settings.Houses = system;
    CheckHouseSystem(system);
    m_ctx.SaveSettings();
    RedrawChart();
}

void OrvanHOR::CheckPrecision(ephemeris::Precision precision)
{
    findChild<QAction*>(QStringLiteral("HPrecise"))->setChecked(precision == ephemeris::Precision::Precise);
    findChild<QAction*>(QStringLiteral("HClassic"))->setChecked(precision == ephemeris::Precision::Classic);
}

void OrvanHOR::SetPrecision(ephemeris::Precision precision)
{
    m_ctx.settings.Precision = precision;
    m_ctx.ephemeris.precision = precision;
    CheckPrecision(precision);
    m_ctx.SaveSettings();
    // Every place can move: the day's events, the reminders' and the wheel.
    m_model.RunDaySearches();
    Reminders().SettingsChanged();
    RedrawChart();
}

void OrvanHOR::HShLines_Click()
{
    settings::ClockSettings& s = m_ctx.settings;
    s.ShowAspectLines = s.ShowAspectLines != 0 ? 0 : -1;
    findChild<QAction*>(QStringLiteral("HShLines"))->setChecked(s.ShowAspectLines != 0);
    RedrawChart();
}

void OrvanHOR::HASPO_Click()
{
    ShowAspectOptions();
    Reminders().SettingsChanged(); // the aspects and bodies chosen
    RedrawChart();
}

void OrvanHOR::HShalist_Click()
{
    m_ctx.ShowAspectList = -1;
    ShowAspectListWindow();
    BuildAspectList();
}


void OrvanHOR::HMPRT_Click() { m_print->Print(); }

void OrvanHOR::HMPRTST_Click() { m_print->PrinterSetup(); }

void OrvanHOR::HColorPRT_Click()
{
    settings::ClockSettings& s = m_ctx.settings;
    s.ColorPrint = s.ColorPrint != 0 ? 0 : -1;
    findChild<QAction*>(QStringLiteral("HColorPRT"))->setChecked(s.ColorPrint != 0);
    m_ctx.SaveSettings();
}

void OrvanHOR::ShowDateDialog(bool fromRealTime)
{
    if (m_dateDialog) {
        m_dateDialog->show();
        m_dateDialog->raise();
        m_dateDialog->activateWindow();
        return;
    }
    m_dateDialog = new windows::GetDate(m_model, this, fromRealTime);
    connect(m_dateDialog, &windows::GetDate::momentApplied, this, &OrvanHOR::SetDATEC);
    connect(m_dateDialog, &windows::GetDate::realTimeMarked, &m_model, &clock::ClockModel::SetRealTime);
    // A closed dialog is gone at once for Set Date, though deleted only when
    // the event loop turns: a command before that opens a new one.
    connect(m_dateDialog, &QDialog::finished, this, [this, dialog = m_dateDialog.data()] {
        if (m_dateDialog == dialog)
            m_dateDialog.clear();
        dialog->deleteLater();
    });
    m_dateDialog->show();
}

void OrvanHOR::UnloadDateDialog()
{
    if (m_dateDialog)
        m_dateDialog->Unload();
}

void OrvanHOR::ShowAspectOptions()
{
    const auto searchedAngles = m_ctx.settings.SpecialAngles;
    windows::OrvanHo1 dialog(m_ctx, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The day's events hold the special angles they were searched with.
    if (m_ctx.settings.SpecialAngles != searchedAngles)
        m_model.RunDaySearches();
    RefreshAspectList = 1;
    m_model.CalcAllChart();
}

void OrvanHOR::ShowAspectListWindow()
{
    if (!m_listWindow) {
        m_listWindow = new windows::OrvanHoA(m_ctx, this);
        connect(m_listWindow, &QDialog::finished, m_listWindow, &QObject::deleteLater);
    }
    m_listWindow->show();
}

void OrvanHOR::BuildAspectList()
{
    if (m_ctx.ShowAspectList == 0 || !m_listWindow)
        return;
    const core::CivilDateTime day = core::CivilFromValue(m_model.ChartDay());
    m_listWindow->ShowListing(
        {day.year, day.month, day.day, aspects::BuildAspectListItems(m_model.DayEvents(), m_ctx.settings)});
}

void OrvanHOR::UnloadAspectList()
{
    if (m_listWindow)
        m_listWindow->close();
    m_ctx.ShowAspectList = 0;
}

void OrvanHOR::ShowSetupDialog()
{
    windows::OrvanSetup dialog(m_ctx, this);
    dialog.exec();
}

} // namespace sarvelo::windows
