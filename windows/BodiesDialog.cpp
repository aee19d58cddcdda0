/*
 * Builds a modal dialog with one check box per body-list row (1 to kListedBodies), fills it from
 * the context's settings and writes the checked set back on OK. The constructor creates the boxes
 * and buttons, connects each box's toggled signal to UpdateOK, and then calls Form_Load to copy
 * the settings into the boxes. Chosen reads the boxes back into a BodySet; UpdateOK and
 * CommandOK_Click both depend on it. The Classic button only resets the boxes to kDefaultBodies,
 * and nothing reaches the settings until OK.
 */
#include "windows/BodiesDialog.h"

#include "platform/qt/placement.h"
#include "session/clock_context.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sarvelo::windows {

namespace {

/// The boxes' captions after the glyphs, by body-list row.
constexpr std::array<const char*, ephemeris::kListedBodies + 1> kCaption{
    "",       "Sun",    "Moon",    "Mercury", "Venus",  "Mars",
    "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto",  "North Node (true)",
    "Chiron", "Lilith (mean Black Moon)", "Ceres", "Pallas", "Juno", "Vesta"};

} // namespace

BodiesDialog::BodiesDialog(session::ClockContext& context, QWidget* parent) : QDialog(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("BodiesDialog"));
    auto* grid = new QGridLayout;
    // The gap between the two columns is four average character widths.
    grid->setHorizontalSpacing(fontMetrics().averageCharWidth() * 4);
    for (int i = 1; i <= ephemeris::kListedBodies; ++i) {
        const std::string_view glyph = ephemeris::kBodyList[static_cast<size_t>(i)].glyph;
        const QString caption = QString::fromUtf8(glyph.data(), static_cast<qsizetype>(glyph.size()))
                                + QStringLiteral("  ") + QString::fromUtf8(kCaption[static_cast<size_t>(i)]);
        QCheckBox* box = new QCheckBox(caption, this);
        box->setObjectName(QStringLiteral("CheckBody_%1").arg(QString::fromUtf8(
            ephemeris::kBodyKeys[static_cast<size_t>(i)].data(),
            static_cast<qsizetype>(ephemeris::kBodyKeys[static_cast<size_t>(i)].size()))));
        CheckBody[static_cast<size_t>(i)] = box;
        const bool classic = i <= ephemeris::kClassicBodies;
        // Rows 1 to kClassicBodies fill column 0 from grid row 0; later rows start again at grid
        // row 0 in column 1, so row kClassicBodies + 1 lands at row 0, column 1.
        grid->addWidget(box, classic ? i - 1 : i - 1 - ephemeris::kClassicBodies, classic ? 0 : 1);
        connect(box, &QCheckBox::toggled, this, &BodiesDialog::UpdateOK);
    }
    // Grid row kClassicBodies is the first row below the left column, and it takes any spare
    // height so the boxes stay packed at the top.
    grid->setRowStretch(ephemeris::kClassicBodies, 1);

    auto* note = new QLabel(QStringLiteral("Chiron and the asteroids have positions for the years their data "
                                           "files cover (1800 to 2399)."),
                            this);
    note->setObjectName(QStringLiteral("LabelNote"));
    note->setWordWrap(true);

    // It is not auto-default, so Enter still goes to OK.
    CommandClassic = new QPushButton(QStringLiteral("&Classic Eleven"), this);
    CommandClassic->setObjectName(QStringLiteral("CommandClassic"));
    CommandClassic->setAutoDefault(false);
    CommandOK = new QPushButton(QStringLiteral("OK"), this);
    CommandOK->setObjectName(QStringLiteral("CommandOK"));
    CommandOK->setDefault(true);
    CommandCancel = new QPushButton(QStringLiteral("Cancel"), this);
    CommandCancel->setObjectName(QStringLiteral("CommandCancel"));
    CommandCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CommandClassic);
    buttons->addStretch();
    buttons->addWidget(CommandOK);
    buttons->addWidget(CommandCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(CommandOK, &QPushButton::clicked, this, &BodiesDialog::CommandOK_Click);
    connect(CommandCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Each setChecked that changes a box emits toggled, so UpdateOK follows without an explicit
    // call.
    connect(CommandClassic, &QPushButton::clicked, this, [this] {
        for (int i = 1; i <= ephemeris::kListedBodies; ++i)
            CheckBody[static_cast<size_t>(i)]->setChecked(ephemeris::kDefaultBodies[static_cast<size_t>(i)]);
    });
    // Runs last because it needs every box and CommandOK to exist.
    Form_Load();
}

void BodiesDialog::Form_Load()
{
    setWindowTitle(QStringLiteral("Bodies"));
    platform::CenterOnTop(*this);
    for (int i = 1; i <= ephemeris::kListedBodies; ++i)
        CheckBody[static_cast<size_t>(i)]->setChecked(m_ctx.settings.Bodies[static_cast<size_t>(i)]);
    // Called explicitly because setChecked emits toggled only on a change; if the settings check
    // no body, no signal fires and OK would stay enabled.
    UpdateOK();
}

ephemeris::BodySet BodiesDialog::Chosen() const
{
    ephemeris::BodySet set;
    // Index 0 is never set and keeps the BodySet default.
    for (int i = 1; i <= ephemeris::kListedBodies; ++i)
        set[static_cast<size_t>(i)] = CheckBody[static_cast<size_t>(i)]->isChecked();
    return set;
}

void BodiesDialog::UpdateOK()
{
    // The null check covers any toggled signal that arrives before CommandOK is created.
    if (CommandOK)
        CommandOK->setEnabled(Chosen().any());
}

void BodiesDialog::CommandOK_Click()
{
    // Repeats the rule in UpdateOK so that an empty set is never stored.
    if (Chosen().none())
        return;
    // The settings are saved before accept(), so a caller returning from exec() finds the choice
    // already stored.
    m_ctx.settings.Bodies = Chosen();
    m_ctx.SaveSettings();
    accept();
}

} // namespace sarvelo::windows
