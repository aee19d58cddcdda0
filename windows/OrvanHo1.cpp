#include "windows/OrvanHo1.h"

#include "aspects/aspect_list.h"
#include "session/clock_context.h"
#include "platform/qt/placement.h"
#include "settings/classic_number.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sarvelo::aspects {

namespace {

constexpr const char* kCheck1Caption[10] = {
    "Show Conjunctions 0", "Show Semisextile 30",  "Show Semisquare 45",
    "Show Sextile 60",     "Show Square 90",       "Show Trine 120",
    "Show Sesquisquare 135", "Show Quincunx 150",  "Show Oppositions 180",
    "Show Moon Aspects",
};
constexpr const char* kCheck2Caption[2] = {"Show direct/Retrograde", "Show Ingress"};

} // namespace

OrvanHo1::OrvanHo1(clock::ClockContext& context, QWidget* parent)
    : QDialog(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("OrvanHo1"));
    auto* checks = new QVBoxLayout;
    for (std::size_t k = 0; k < Check1.size(); ++k) {
        Check1[k] = new QCheckBox(QString::fromUtf8(kCheck1Caption[k]), this);
        Check1[k]->setObjectName(QStringLiteral("Check1_%1").arg(k));
        checks->addWidget(Check1[k]);
    }
    checks->addSpacing(fontMetrics().height() / 2);
    for (std::size_t k = 0; k < Check2.size(); ++k) {
        Check2[k] = new QCheckBox(QString::fromUtf8(kCheck2Caption[k]), this);
        Check2[k]->setObjectName(QStringLiteral("Check2_%1").arg(k));
        checks->addWidget(Check2[k]);
    }
    CheckPhases = new QCheckBox(QStringLiteral("Show Moon Phases"), this);
    CheckPhases->setObjectName(QStringLiteral("CheckPhases"));
    checks->addWidget(CheckPhases);
    CheckVoid = new QCheckBox(QStringLiteral("Show Void of Course Moon"), this);
    CheckVoid->setObjectName(QStringLiteral("CheckVoid"));
    checks->addWidget(CheckVoid);
    checks->addStretch();

    Frame1 = new QGroupBox(QStringLiteral("Special Angles"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* angles = new QGridLayout(Frame1);
    const int boxWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000.00")) + 12;
    for (std::size_t k = 0; k < EspecialAngulo.size(); ++k) {
        EspecialAngulo[k] = new QLineEdit(QStringLiteral("0"), Frame1);
        EspecialAngulo[k]->setObjectName(QStringLiteral("EspecialAngulo_%1").arg(k));
        EspecialAngulo[k]->setMinimumWidth(boxWidth);
        EspecialAngulo[k]->setAlignment(Qt::AlignRight);
        angles->addWidget(EspecialAngulo[k], static_cast<int>(k % 3), static_cast<int>(k / 3));
    }

    ProblemL = new QLabel(this);
    ProblemL->setObjectName(QStringLiteral("ProblemL"));
    ProblemL->setStyleSheet(QStringLiteral("color: #b00020;"));
    ProblemL->hide();

    Command3D1 = new QPushButton(QStringLiteral("OK"), this);
    Command3D1->setObjectName(QStringLiteral("Command3D1"));
    Command3D1->setDefault(true);

    auto* right = new QVBoxLayout;
    right->addWidget(Frame1);
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(checks);
    columns->addSpacing(fontMetrics().averageCharWidth() * 2);
    columns->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ProblemL);
    buttons->addStretch();
    buttons->addWidget(Command3D1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Command3D1, &QPushButton::clicked, this, &OrvanHo1::Command3D1_Click);
    Form_Load();
}

void OrvanHo1::Form_Load()
{
    setWindowTitle(QStringLiteral("Aspects Options"));
    clock::CenterOnTop(*this);
    const settings::ClockSettings& s = m_ctx.settings;
    for (std::size_t k = 0; k < Check1.size(); ++k)
        Check1[k]->setChecked((s.AspectMask & (1 << k)) != 0);
    for (std::size_t k = 0; k < Check2.size(); ++k)
        Check2[k]->setChecked((s.EventMask & (1 << k)) != 0);
    CheckPhases->setChecked(s.ShowPhases != 0);
    CheckVoid->setChecked(s.ShowVoidMoon != 0);
    for (std::size_t k = 0; k < EspecialAngulo.size(); ++k)
        EspecialAngulo[k]->setText(QString::fromStdString(FormatSpecialAngle(s.SpecialAngles[k + 1])));
}

void OrvanHo1::Command3D1_Click()
{
    // An angle between two bodies lies between 0 and 180 degrees.
    std::array<float, 6> angles{};
    for (std::size_t k = 0; k < EspecialAngulo.size(); ++k) {
        angles[k] = settings::ToSingleField(settings::LeadingNumber(EspecialAngulo[k]->text().toStdString()));
        if (!(angles[k] >= 0 && angles[k] <= 180)) {
            ProblemL->setText(QStringLiteral("Special angle %1 must lie between 0 and 180 degrees.")
                                  .arg(QString::fromStdString(FormatSpecialAngle(angles[k]))));
            ProblemL->show();
            EspecialAngulo[k]->setFocus();
            EspecialAngulo[k]->selectAll();
            return;
        }
    }
    settings::ClockSettings& s = m_ctx.settings;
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
    s.ShowPhases = CheckPhases->isChecked() ? -1 : 0;
    s.ShowVoidMoon = CheckVoid->isChecked() ? -1 : 0;
    for (std::size_t k = 0; k < angles.size(); ++k)
        s.SpecialAngles[k + 1] = angles[k];
    m_ctx.SaveAspectOptions();
    accept();
}

} // namespace sarvelo::aspects
