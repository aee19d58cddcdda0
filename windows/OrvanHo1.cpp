/*
 * Runs the aspect options dialog: the constructor builds the widgets, then Form_Load fills them
 * from the context's settings. On OK, Command3D1_Click checks the special angles first and then
 * the orbs through ReadOrbs. At the first box that fails, Refuse shows the reason and the dialog
 * stays open. Only when every box reads does it write the masks, flags, angles and orbs into the
 * settings, save them and accept. Each orb box is tied to one index of the orb table: classic
 * aspects from 1, special angles after kClassicAspects, and kTransitOrb.
 */
#include "windows/OrvanHo1.h"

#include "aspects/aspect_list.h"
#include "session/clock_context.h"
#include "platform/qt/placement.h"
#include "settings/classic_number.h"
#include "settings/orbs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sarvelo::windows {

namespace {

// Caption k belongs to Check1[k] and to bit k of AspectMask.
constexpr const char* kCheck1Caption[10] = {
    "Show Conjunctions 0", "Show Semisextile 30",  "Show Semisquare 45",
    "Show Sextile 60",     "Show Square 90",       "Show Trine 120",
    "Show Sesquisquare 135", "Show Quincunx 150",  "Show Oppositions 180",
    "Show Moon Aspects",
};
// Caption k belongs to Check2[k] and to bit k of EventMask.
constexpr const char* kCheck2Caption[2] = {"Show direct/Retrograde", "Show Ingress"};

/// What an orb is of, as a sentence names it: "the square", "special angle
/// 2", "the transits".
QString OrbOwner(int index)
{
    // This is tested before the range test, so the transit index is named as transits even if it
    // lies above kClassicAspects.
    if (index == settings::kTransitOrb)
        return QStringLiteral("the transits");
    // Index kClassicAspects + 1 gives "special angle 1", the orb beside EspecialAngulo[0].
    if (index > aspects::kClassicAspects)
        return QStringLiteral("special angle %1").arg(index - aspects::kClassicAspects);
    // Only indexes from the classic range reach here. The table's name is lowercased after "the ".
    const std::string_view name = aspects::kAspectName[static_cast<std::size_t>(index)];
    return QStringLiteral("the ") + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toLower();
}

// Builds the orb box shared by the classic, special and transit orbs. The fixed width keeps every
// orb column the same size, and the tooltip names the orb through OrbOwner.
QLineEdit* OrbBox(QWidget* parent, const QString& name, int index, int width)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setToolTip(QStringLiteral("Orb of %1, degrees (0 to 15)").arg(OrbOwner(index)));
    box->setFixedWidth(width);
    box->setAlignment(Qt::AlignRight);
    return box;
}

} // namespace

OrvanHo1::OrvanHo1(session::ClockContext& context, QWidget* parent)
    : QDialog(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("OrvanHo1"));
    // The check boxes come first in the tab order, then the orbs beside
    // them, the special angles with their orbs, and the transits' orb.
    auto* checks = new QGridLayout;
    // Column 1 stays empty as a gap between the check boxes in column 0 and the orbs in column 2.
    checks->setColumnMinimumWidth(1, fontMetrics().averageCharWidth());
    int row = 0;
    for (std::size_t k = 0; k < Check1.size(); ++k) {
        Check1[k] = new QCheckBox(QString::fromUtf8(kCheck1Caption[k]), this);
        Check1[k]->setObjectName(QStringLiteral("Check1_%1").arg(k));
        checks->addWidget(Check1[k], row++, 0);
    }
    // Rows 0 to 9 hold Check1 and row 10 is a half-line gap. Check2 goes in rows 11 and 12, the
    // phases box in 13, the void box in 14, and the stretch in 15.
    checks->setRowMinimumHeight(row++, fontMetrics().height() / 2);
    for (std::size_t k = 0; k < Check2.size(); ++k) {
        Check2[k] = new QCheckBox(QString::fromUtf8(kCheck2Caption[k]), this);
        Check2[k]->setObjectName(QStringLiteral("Check2_%1").arg(k));
        checks->addWidget(Check2[k], row++, 0);
    }
    CheckPhases = new QCheckBox(QStringLiteral("Show Moon Phases"), this);
    CheckPhases->setObjectName(QStringLiteral("CheckPhases"));
    checks->addWidget(CheckPhases, row++, 0);
    CheckVoid = new QCheckBox(QStringLiteral("Show Void of Course Moon"), this);
    CheckVoid->setObjectName(QStringLiteral("CheckVoid"));
    checks->addWidget(CheckVoid, row++, 0);
    checks->setRowStretch(row, 1);

    // Wide enough for "00.00" plus padding.
    const int orbWidth = fontMetrics().horizontalAdvance(QStringLiteral("00.00")) + 12;
    for (std::size_t k = 0; k < Orb.size(); ++k) {
        Orb[k] = OrbBox(this, QStringLiteral("Orb_%1").arg(k), static_cast<int>(k) + 1, orbWidth);
        // Orb[k] sits in row k, beside Check1[k], and edits orb index k + 1. Row 9, "Show Moon
        // Aspects", has no orb box.
        checks->addWidget(Orb[k], static_cast<int>(k), 2);
    }
    // Kept out of the grid: it is placed right-aligned above it through the heading row built
    // below.
    auto* orbHeading = new QLabel(QStringLiteral("Orbs (degrees)"), this);
    orbHeading->setObjectName(QStringLiteral("OrbHeading"));

    Frame1 = new QGroupBox(QStringLiteral("Special Angles"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* angles = new QGridLayout(Frame1);
    const int boxWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000.00")) + 12;
    for (std::size_t k = 0; k < EspecialAngulo.size(); ++k) {
        EspecialAngulo[k] = new QLineEdit(QStringLiteral("0"), Frame1);
        EspecialAngulo[k]->setObjectName(QStringLiteral("EspecialAngulo_%1").arg(k));
        EspecialAngulo[k]->setMinimumWidth(boxWidth);
        EspecialAngulo[k]->setAlignment(Qt::AlignRight);
        // Row 0 holds the headers, so angles fill rows 1 to 3. Boxes 0 to 2 go in column 0 and
        // boxes 3 to 5 in column 3; for example, k = 4 goes to row 2, column 3.
        angles->addWidget(EspecialAngulo[k], static_cast<int>(k % 3) + 1, static_cast<int>(k / 3) * 3);
    }
    for (std::size_t k = 0; k < EspecialOrb.size(); ++k) {
        EspecialOrb[k] = OrbBox(Frame1, QStringLiteral("EspecialOrb_%1").arg(k),
                                aspects::kClassicAspects + static_cast<int>(k) + 1, orbWidth);
        // Each orb goes one column right of its angle and edits orb index kClassicAspects + k + 1.
        angles->addWidget(EspecialOrb[k], static_cast<int>(k % 3) + 1, static_cast<int>(k / 3) * 3 + 1);
    }
    for (int column : {0, 3}) {
        angles->addWidget(new QLabel(QStringLiteral("Angle"), Frame1), 0, column);
        angles->addWidget(new QLabel(QStringLiteral("Orb"), Frame1), 0, column + 1);
    }
    // Column 2 stays empty as the gap between the two angle/orb pairs.
    angles->setColumnMinimumWidth(2, fontMetrics().averageCharWidth());

    TransitOrb = OrbBox(this, QStringLiteral("TransitOrb"), settings::kTransitOrb, orbWidth);
    auto* transitLabel = new QLabel(QStringLiteral("Orb of &transits to a birth chart:"), this);
    // The "&t" in the label makes Alt+T move the focus to TransitOrb.
    transitLabel->setBuddy(TransitOrb);
    auto* transitRow = new QHBoxLayout;
    transitRow->addWidget(transitLabel);
    transitRow->addWidget(TransitOrb);
    transitRow->addStretch();

    ProblemL = new QLabel(this);
    ProblemL->setObjectName(QStringLiteral("ProblemL"));
    ProblemL->setStyleSheet(QStringLiteral("color: #b00020;"));
    ProblemL->setWordWrap(true);
    // Shown only by Refuse, and hidden again by Form_Load.
    ProblemL->hide();

    Command3D1 = new QPushButton(QStringLiteral("OK"), this);
    Command3D1->setObjectName(QStringLiteral("Command3D1"));
    Command3D1->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // With auto-default off, focusing Cancel does not take Enter away from OK.
    CancelButton->setAutoDefault(false);

    auto* right = new QVBoxLayout;
    right->addWidget(Frame1);
    right->addSpacing(fontMetrics().height() / 2);
    right->addLayout(transitRow);
    right->addStretch();
    auto* left = new QVBoxLayout;
    auto* heading = new QHBoxLayout;
    heading->addStretch();
    heading->addWidget(orbHeading);
    left->addLayout(heading);
    left->addLayout(checks);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addSpacing(fontMetrics().averageCharWidth() * 2);
    columns->addLayout(right);
    auto* buttons = new QHBoxLayout;
    // The message takes the space left of the buttons. Its stretch factor of 1 keeps the buttons
    // at their own width.
    buttons->addWidget(ProblemL, 1);
    buttons->addWidget(Command3D1, 0, Qt::AlignBottom);
    buttons->addWidget(CancelButton, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    // The dialog keeps its layout's size hint and cannot be resized by the user. Showing a message
    // changes that hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Command3D1, &QPushButton::clicked, this, &OrvanHo1::Command3D1_Click);
    connect(CancelButton, &QPushButton::clicked, this, &OrvanHo1::reject);
    // Runs after every widget exists, since it fills them all.
    Form_Load();
}

void OrvanHo1::Form_Load()
{
    setWindowTitle(QStringLiteral("Aspects Options"));
    platform::CenterOnTop(*this);
    const settings::ClockSettings& s = m_ctx.settings;
    for (std::size_t k = 0; k < Check1.size(); ++k)
        Check1[k]->setChecked((s.AspectMask & (1 << k)) != 0);
    for (std::size_t k = 0; k < Check2.size(); ++k)
        Check2[k]->setChecked((s.EventMask & (1 << k)) != 0);
    // Any nonzero value counts as on; Command3D1_Click writes -1 for on.
    CheckPhases->setChecked(s.ShowPhases != 0);
    CheckVoid->setChecked(s.ShowVoidMoon != 0);
    for (std::size_t k = 0; k < EspecialAngulo.size(); ++k)
        EspecialAngulo[k]->setText(QString::fromStdString(aspects::FormatSpecialAngle(s.SpecialAngles[k + 1])));
    const auto orbText = [&s](int index) {
        return QString::fromStdString(settings::FormatOrb(s.Orbs.degrees[static_cast<std::size_t>(index)]));
    };
    for (std::size_t k = 0; k < Orb.size(); ++k)
        Orb[k]->setText(orbText(static_cast<int>(k) + 1));
    for (std::size_t k = 0; k < EspecialOrb.size(); ++k)
        EspecialOrb[k]->setText(orbText(aspects::kClassicAspects + static_cast<int>(k) + 1));
    // The transit orb is read from the same table, at index kTransitOrb.
    TransitOrb->setText(orbText(settings::kTransitOrb));
    // Drops a message left from an earlier refusal.
    ProblemL->clear();
    ProblemL->hide();
}

void OrvanHo1::Refuse(QLineEdit* box, const QString& why)
{
    ProblemL->setText(why);
    ProblemL->show();
    box->setFocus();
    // Selecting the text lets the next keystrokes replace the refused entry.
    box->selectAll();
}

bool OrvanHo1::ReadOrbs(settings::OrbTable& orbs)
{
    // The boxes are checked in tab order (classic, special, then transit), so the message names
    // the first bad box in that order.
    std::vector<std::pair<QLineEdit*, int>> boxes;
    for (std::size_t k = 0; k < Orb.size(); ++k)
        boxes.emplace_back(Orb[k], static_cast<int>(k) + 1);
    for (std::size_t k = 0; k < EspecialOrb.size(); ++k)
        boxes.emplace_back(EspecialOrb[k], aspects::kClassicAspects + static_cast<int>(k) + 1);
    boxes.emplace_back(TransitOrb, settings::kTransitOrb);
    for (const auto& [box, index] : boxes) {
        const std::optional<double> orb = settings::ParseOrb(box->text().toStdString());
        // Any empty result from ParseOrb refuses the box, whatever its cause.
        if (!orb) {
            Refuse(box, QStringLiteral("The orb of %1 must be a number from 0 to 15 degrees, not \"%2\".")
                            .arg(OrbOwner(index), box->text()));
            return false;
        }
        // On a later failure the caller's table is left partly filled; Command3D1_Click then drops
        // it.
        orbs.degrees[static_cast<std::size_t>(index)] = *orb;
    }
    return true;
}

void OrvanHo1::Command3D1_Click()
{
    // An angle between two bodies lies between 0 and 180 degrees.
    std::array<float, 6> angles{};
    for (std::size_t k = 0; k < EspecialAngulo.size(); ++k) {
        // The leading number is read from the text and narrowed to the float that is stored.
        angles[k] = settings::ToSingleField(settings::LeadingNumber(EspecialAngulo[k]->text().toStdString()));
        // Written negated so that a NaN, which fails both comparisons, is also refused.
        if (!(angles[k] >= 0 && angles[k] <= 180)) {
            // The message shows the value as read, not the raw text.
            Refuse(EspecialAngulo[k], QStringLiteral("Special angle %1 must lie between 0 and 180 degrees.")
                                          .arg(QString::fromStdString(aspects::FormatSpecialAngle(angles[k]))));
            return;
        }
    }
    settings::OrbTable orbs;
    // Nothing reaches the settings unless every angle and orb has passed.
    if (!ReadOrbs(orbs))
        return;
    settings::ClockSettings& s = m_ctx.settings;
    s.Orbs = orbs;
    // The mask is rebuilt from scratch, so bits above the check boxes end up clear. For example,
    // boxes 0 and 4 checked give 1 | 16 = 17.
    int32_t aspectMask = 0;
    for (std::size_t k = 0; k < Check1.size(); ++k)
        if (Check1[k]->isChecked())
            aspectMask |= 1 << k;
    int32_t eventMask = 0;
    for (std::size_t k = 0; k < Check2.size(); ++k)
        if (Check2[k]->isChecked())
            eventMask |= 1 << k;
    s.AspectMask = aspectMask;
    s.EventMask = eventMask;
    // -1 is stored for on, 0 for off.
    s.ShowPhases = CheckPhases->isChecked() ? -1 : 0;
    s.ShowVoidMoon = CheckVoid->isChecked() ? -1 : 0;
    // Angles go to elements 1 to 6, matching Form_Load.
    for (std::size_t k = 0; k < angles.size(); ++k)
        s.SpecialAngles[k + 1] = angles[k];
    // Saves before accepting, so the caller sees the options already stored.
    m_ctx.SaveAspectOptions();
    accept();
}

} // namespace sarvelo::windows
