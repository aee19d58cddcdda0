#include "settings/ui/OrvanSetup.h"

#include "clock/clock_context.h"
#include "clock/placement.h"
#include "settings/classic_number.h"
#include "settings/settings_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sarvelo::settings {

namespace {

QString Classic(float value) { return QString::fromStdString(FormatClassicNumber(value)); }

float Number(const QLineEdit* field) { return ToSingleField(LeadingNumber(field->text().toStdString())); }

QComboBox* DirectionBox(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setEditable(true);
    // Typed text is stored as it stands, never added to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// A frame titled `title` holding the degrees, minutes and direction fields.
QGroupBox* CoordinateFrame(QWidget* parent, const char* title, QLineEdit* degrees,
                           QLineEdit* minutes, QComboBox* direction)
{
    auto* frame = new QGroupBox(QString::fromUtf8(title), parent);
    auto* form = new QFormLayout(frame);
    form->addRow(QStringLiteral("Degrees"), degrees);
    form->addRow(QStringLiteral("Minutes"), minutes);
    form->addRow(QStringLiteral("Direction"), direction);
    return frame;
}

QLineEdit* NumberField(QWidget* parent, const char* name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromUtf8(name));
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("-0000.000")) + 12);
    return field;
}

} // namespace

OrvanSetup::OrvanSetup(clock::ClockContext& context, QWidget* parent)
    : QDialog(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("OrvanSetup"));
    ZoneS = NumberField(this, "ZoneS");
    DLS = new QCheckBox(QStringLiteral("Day Light Savings"), this);
    DLS->setObjectName(QStringLiteral("DLS"));
    LonDegS = NumberField(this, "LonDegS");
    LonMinS = NumberField(this, "LonMinS");
    LonDirS = DirectionBox(this, "LonDirS");
    LatDegS = NumberField(this, "LatDegS");
    LatMinS = NumberField(this, "LatMinS");
    LatDirS = DirectionBox(this, "LatDirS");
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);

    auto* zone = new QFormLayout;
    zone->addRow(QStringLiteral("Time zone GMT. New York = 5"), ZoneS);
    zone->addRow(QString(), DLS);
    auto* places = new QHBoxLayout;
    places->addWidget(CoordinateFrame(this, "Longitude", LonDegS, LonMinS, LonDirS));
    places->addWidget(CoordinateFrame(this, "Latitude", LatDegS, LatMinS, LatDirS));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(zone);
    layout->addLayout(places);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Down each frame in turn, then OK.
    QWidget* order[] = {ZoneS, DLS, LonDegS, LonMinS, LonDirS, LatDegS, LatMinS, LatDirS, Command1};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(Command1, &QPushButton::clicked, this, &OrvanSetup::Command1_Click);
    Form_Load();
}

void OrvanSetup::Form_Load()
{
    clock::CenterOnTop(*this);
    setWindowTitle(QStringLiteral("Astronimical Setup"));

    // The file may have been changed by the host program: show what it holds.
    // The aspect-line choices made from the main window's menu are kept (they
    // reach the file with the next save), so its check marks stay true. A
    // file that has lost its ephemeris directory leaves the settings in
    // memory as they are; "OK" writes them back whole.
    ClockSettings loaded = m_ctx.settings;
    if (LoadSettings(m_ctx.settingsPath, "", loaded) == LoadStatus::Ok) {
        loaded.ShowAspectLines = m_ctx.settings.ShowAspectLines;
        loaded.AspectInterval = m_ctx.settings.AspectInterval;
        m_ctx.settings = loaded;
    }
    const ClockSettings& s = m_ctx.settings;

    // The zone is shown east-negative, as users know it: New York = 5.
    ZoneS->setText(Classic(-s.GmtOffset));
    DLS->setChecked(s.DaylightSaving != 0);
    LonDegS->setText(Classic(s.LongitudeDegrees));
    LonMinS->setText(Classic(s.LongitudeMinutes));
    LatDegS->setText(Classic(s.LatitudeDegrees));
    LatMinS->setText(Classic(s.LatitudeMinutes));
    LonDirS->addItems({QStringLiteral("W"), QStringLiteral("E")});
    LatDirS->addItems({QStringLiteral("N"), QStringLiteral("S")});
    LonDirS->setEditText(QString::fromStdString(s.LongitudeDirection));
    LatDirS->setEditText(QString::fromStdString(s.LatitudeDirection));
}

void OrvanSetup::Command1_Click()
{
    ClockSettings& s = m_ctx.settings;
    s.GmtOffset = -Number(ZoneS) + 0.0f; // + 0: a zone of 0 stays 0, not -0
    s.LongitudeDegrees = Number(LonDegS);
    s.LongitudeMinutes = Number(LonMinS);
    s.LongitudeDirection = LonDirS->currentText().toStdString();
    s.LatitudeDegrees = Number(LatDegS);
    s.LatitudeMinutes = Number(LatMinS);
    s.LatitudeDirection = LatDirS->currentText().toStdString();
    s.DaylightSaving = DLS->isChecked() ? 1 : 0;
    m_ctx.SaveSettings();
    accept();
}

} // namespace sarvelo::settings
