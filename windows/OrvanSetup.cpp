#include "windows/OrvanSetup.h"

#include "session/clock_context.h"
#include "platform/qt/placement.h"
#include "platform/zone_rules.h"
#include "settings/chart_request.h"
#include "settings/classic_number.h"
#include "settings/place_entry.h"
#include "settings/settings_file.h"
#include "windows/city_atlas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace sarvelo::windows {

namespace {

QString Classic(float value) { return QString::fromStdString(settings::FormatClassicNumber(value)); }

constexpr double kLongitudeLimitDeg = 180;
constexpr double kLatitudeLimitDeg = 90;

QComboBox* DirectionBox(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setEditable(true);
    // Typed text is stored as it stands, never added to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

QLineEdit* NumberField(QWidget* parent, const char* name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromUtf8(name));
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("-0000.000")) + 12);
    return field;
}

} // namespace

const QString OrvanSetup::kFixedOffset = QStringLiteral("Fixed offset");

OrvanSetup::OrvanSetup(session::ClockContext& context, QWidget* parent)
    : QDialog(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("OrvanSetup"));
    CityS = new QLineEdit(this);
    CityS->setObjectName(QStringLiteral("CityS"));
    CityS->setPlaceholderText(QStringLiteral("Type a city, then pick it from the list"));
    CityS->setMinimumWidth(CityS->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 26);
    m_cities = new CityCompleter(CityS, [this](const atlas::AtlasMatch& place) { ChooseCity(place); });
    TimeZoneS = new QComboBox(this);
    TimeZoneS->setObjectName(QStringLiteral("TimeZoneS"));
    ZoneS = NumberField(this, "ZoneS");
    DLS = new QCheckBox(QStringLiteral("Day Light Savings"), this);
    DLS->setObjectName(QStringLiteral("DLS"));
    LonDegS = NumberField(this, "LonDegS");
    LonMinS = NumberField(this, "LonMinS");
    LonDirS = DirectionBox(this, "LonDirS");
    LatDegS = NumberField(this, "LatDegS");
    LatMinS = NumberField(this, "LatMinS");
    LatDirS = DirectionBox(this, "LatDirS");
    LonMinS->setToolTip(QStringLiteral("Minutes and seconds, as 42'51\", or decimal minutes, as 42.85"));
    LatMinS->setToolTip(LonMinS->toolTip());
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    Command2->setObjectName(QStringLiteral("Command2"));

    // A field's row, then its message's row (hidden until there is one).
    // `shown`: the field with what stands beside it, when something does.
    const auto addField = [this](QFormLayout* form, const QString& caption, QWidget* field,
                                 QWidget* shown = nullptr) {
        form->addRow(caption, shown != nullptr ? shown : field);
        auto* label = new QLabel(this);
        label->setObjectName(field->objectName() + QStringLiteral("Message"));
        label->setStyleSheet(QStringLiteral("color: #b00020;"));
        label->setWordWrap(true); // a long message wraps, never widens the dialog
        form->addRow(label); // under the field and its caption, as wide as the frame
        form->setRowVisible(label, false);
        m_messages.push_back({field, label, form});
    };
    // A frame titled `title` holding the degrees, minutes and direction fields.
    const auto coordinateFrame = [&](const char* title, QLineEdit* degrees, QLineEdit* minutes,
                                     QComboBox* direction) {
        auto* frame = new QGroupBox(QString::fromUtf8(title), this);
        auto* form = new QFormLayout(frame);
        addField(form, QStringLiteral("Degrees"), degrees);
        addField(form, QStringLiteral("Minutes"), minutes);
        addField(form, QStringLiteral("Direction"), direction);
        return frame;
    };

    // The City field spans the dialog (the line edits expand); the zone's
    // fields keep their size.
    ZoneS->setSizePolicy(QSizePolicy::Fixed, ZoneS->sizePolicy().verticalPolicy());
    auto* zone = new QFormLayout;
    zone->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    zone->addRow(QStringLiteral("City"), CityS);
    addField(zone, QStringLiteral("Zone"), TimeZoneS);
    ZoneUtcL = new QLabel(this);
    ZoneUtcL->setObjectName(QStringLiteral("ZoneUtcL"));
    auto* zoneRow = new QWidget(this);
    auto* zoneLine = new QHBoxLayout(zoneRow);
    zoneLine->setContentsMargins(0, 0, 0, 0);
    zoneLine->addWidget(ZoneS);
    zoneLine->addWidget(ZoneUtcL);
    zoneLine->addStretch();
    zoneRow->setObjectName(QStringLiteral("ZoneRow"));
    addField(zone, QStringLiteral("Time zone GMT. New York = 5"), ZoneS, zoneRow);
    zone->addRow(QString(), DLS);
    auto* places = new QHBoxLayout;
    places->addWidget(coordinateFrame("Longitude", LonDegS, LonMinS, LonDirS), 0, Qt::AlignTop);
    places->addWidget(coordinateFrame("Latitude", LatDegS, LatMinS, LatDirS), 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(zone);
    layout->addLayout(places);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Down each frame in turn, then OK and Cancel.
    QWidget* order[] = {CityS, TimeZoneS, ZoneS, DLS, LonDegS, LonMinS, LonDirS, LatDegS, LatMinS, LatDirS, Command1, Command2};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Typing into a field takes its message away.
    for (const FieldMessage& m : m_messages) {
        const QWidget* field = m.field;
        const auto clear = [this, field] { ShowProblem(field, {}); };
        if (auto* edit = qobject_cast<QLineEdit*>(m.field))
            connect(edit, &QLineEdit::textEdited, this, clear);
        else if (auto* box = qobject_cast<QComboBox*>(m.field))
            connect(box, &QComboBox::editTextChanged, this, clear);
    }
    connect(TimeZoneS, &QComboBox::editTextChanged, this, &OrvanSetup::TimeZoneS_Changed);
    connect(ZoneS, &QLineEdit::textChanged, this, &OrvanSetup::ShowUtcOffset);
    connect(DLS, &QCheckBox::toggled, this, &OrvanSetup::ShowUtcOffset);
    connect(Command1, &QPushButton::clicked, this, &OrvanSetup::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    Form_Load();
}

void OrvanSetup::ChooseCity(const atlas::AtlasMatch& place)
{
    const auto fill = [this](QLineEdit* degField, QLineEdit* minField, QComboBox* dirField, double signedDeg,
                             const char* positive, const char* negative) {
        const settings::DegreesMinutes split = settings::SplitDegrees(signedDeg);
        degField->setText(Classic(split.degrees));
        minField->setText(QString::fromStdString(settings::FormatArcMinutes(split.minutes)));
        dirField->setEditText(QString::fromUtf8(signedDeg < 0 ? negative : positive));
        for (const QWidget* field : {static_cast<QWidget*>(degField), static_cast<QWidget*>(minField),
                                     static_cast<QWidget*>(dirField)})
            ShowProblem(field, {});
    };
    // The atlas counts longitudes east positive, the settings by a letter.
    fill(LonDegS, LonMinS, LonDirS, place.longitudeDeg, "E", "W");
    fill(LatDegS, LatMinS, LatDirS, place.latitudeDeg, "N", "S");
    // A city without a known zone leaves the zone as it is.
    if (!place.zone.empty() && IsDatabaseZone(*TimeZoneS, place.zone))
        TimeZoneS->setEditText(QString::fromStdString(place.zone));
}

void OrvanSetup::ShowUtcOffset()
{
    // The field counts hours west; the usual label counts them east.
    const std::optional<double> west = settings::ParseDecimal(ZoneS->text().toStdString());
    if (!west) {
        ZoneUtcL->clear();
        return;
    }
    QString text = UtcOffsetText(-*west + 0.0);
    if (DLS->isChecked())
        text += QStringLiteral(", summer time %1").arg(UtcOffsetText(-*west + 1.0));
    ZoneUtcL->setText(text);
}

QString OrvanSetup::ZoneNameShown() const
{
    return ZoneNameIn(*TimeZoneS, {kFixedOffset});
}

void OrvanSetup::TimeZoneS_Changed()
{
    ShowProblem(TimeZoneS, {});
    settings::ClockSettings named = m_ctx.settings;
    named.TimeZoneName = ZoneNameShown().toStdString();
    const bool isNamed = !named.TimeZoneName.empty() && IsDatabaseZone(*TimeZoneS, named.TimeZoneName);
    ZoneS->setEnabled(!isNamed);
    DLS->setEnabled(!isNamed);
    if (!isNamed)
        return;
    settings::SyncFixedZone(named, m_ctx.UtcNow());
    ZoneS->setText(Classic(-named.GmtOffset + 0.0f));
    DLS->setChecked(named.DaylightSaving != 0);
    ShowProblem(ZoneS, {});
}

QLabel* OrvanSetup::MessageOf(const QWidget* field) const
{
    for (const FieldMessage& m : m_messages)
        if (m.field == field)
            return m.label;
    return nullptr;
}

void OrvanSetup::ShowProblem(const QWidget* field, const std::string& problem)
{
    for (const FieldMessage& m : m_messages) {
        if (m.field != field)
            continue;
        m.label->setText(QString::fromStdString(problem));
        m.form->setRowVisible(m.label, !problem.empty());
    }
}

void OrvanSetup::Form_Load()
{
    platform::CenterOnTop(*this);
    setWindowTitle(QStringLiteral("Astronimical Setup"));

    // The file may have been changed by the host program: show what it holds.
    // The aspect-line choices made from the main window's menu are kept (they
    // reach the file with the next save), so its check marks stay true. A
    // file that has lost its ephemeris directory leaves the settings in
    // memory as they are; "OK" writes them back whole.
    settings::ClockSettings loaded = m_ctx.settings;
    if (settings::LoadSettings(m_ctx.settingsPath, "", loaded) == settings::LoadStatus::Ok) {
        m_ctx.NoteSettingsRead(loaded);
        loaded.ShowAspectLines = m_ctx.settings.ShowAspectLines;
        loaded.AspectInterval = m_ctx.settings.AspectInterval;
        m_ctx.settings = loaded;
    }
    const settings::ClockSettings& s = m_ctx.settings;

    // The zone is shown east-negative, as users know it: New York = 5.
    m_shownZone = Classic(-s.GmtOffset);
    m_shownLonDeg = Classic(s.LongitudeDegrees);
    m_shownLonMin = QString::fromStdString(settings::FormatArcMinutes(s.LongitudeMinutes));
    m_shownLatDeg = Classic(s.LatitudeDegrees);
    m_shownLatMin = QString::fromStdString(settings::FormatArcMinutes(s.LatitudeMinutes));
    ZoneS->setText(m_shownZone);
    DLS->setChecked(s.DaylightSaving != 0);
    LonDegS->setText(m_shownLonDeg);
    LonMinS->setText(m_shownLonMin);
    LatDegS->setText(m_shownLatDeg);
    LatMinS->setText(m_shownLatMin);
    LonDirS->addItems({QStringLiteral("W"), QStringLiteral("E")});
    LatDirS->addItems({QStringLiteral("N"), QStringLiteral("S")});
    LonDirS->setEditText(QString::fromStdString(s.LongitudeDirection));
    LatDirS->setEditText(QString::fromStdString(s.LatitudeDirection));

    CityS->setText(QString::fromStdString(s.PlaceName));
    SetUpZoneBox(*TimeZoneS, {kFixedOffset});
    // A name the database lacks is shown as stored, with why the clock keeps
    // the fixed offset; it stays stored unless the user changes it.
    TimeZoneS->setEditText(s.TimeZoneName.empty() ? kFixedOffset : QString::fromStdString(s.TimeZoneName));
    TimeZoneS_Changed();
    if (!s.TimeZoneName.empty() && ZoneS->isEnabled())
        ShowProblem(TimeZoneS, "\"" + s.TimeZoneName + "\" is not in the time zone database: the clock keeps the "
                                   "GMT and summer time below.");
}

void OrvanSetup::Command1_Click()
{
    const settings::ClockSettings& old = m_ctx.settings;
    QWidget* firstWrong = nullptr;
    const auto check = [&](QWidget* field, const std::string& problem) {
        ShowProblem(field, problem);
        if (!problem.empty() && firstWrong == nullptr)
            firstWrong = field;
        return problem.empty();
    };
    // A number field: the stored value while it shows the text it was
    // given, else what is typed, which `parse` must read whole.
    const auto read = [&](QLineEdit* field, const QString& shown, double stored, auto parse,
                          const char* unreadable) -> std::optional<double> {
        if (field->text() == shown)
            return stored;
        const std::optional<double> value = parse(field->text().toStdString());
        check(field, value ? std::string() : std::string(unreadable));
        return value;
    };
    const auto decimal = [](const std::string& text) { return settings::ParseDecimal(text); };
    const auto arcMinutes = [](const std::string& text) { return settings::ParseArcMinutes(text); };
    constexpr char kNotHours[] = "Type the hours, as 5 or 5.5.";
    constexpr char kNotDegrees[] = "Type the degrees, as 73.";
    constexpr char kNotMinutes[] = "Type 42'51\" or 42.85 minutes.";

    // The zone: a name of the database, or "Fixed offset" and the GMT field.
    // A stored name left as it stands is kept, even one the database lacks.
    const std::string zoneName = ZoneNameShown().toStdString();
    const bool zoneKept = zoneName == old.TimeZoneName;
    std::string why;
    const bool named = !zoneName.empty() && IsDatabaseZone(*TimeZoneS, zoneName, &why);
    if (!zoneName.empty() && !named && !zoneKept)
        check(TimeZoneS, "\"" + zoneName + "\" " + why + ": pick a zone of the list, or "
                             + kFixedOffset.toStdString() + ".");
    std::optional<double> zone = -old.GmtOffset;
    if (!named) {
        zone = read(ZoneS, m_shownZone, -old.GmtOffset, decimal, kNotHours);
        if (zone)
            check(ZoneS, settings::ZoneProblem(*zone));
    }
    // One coordinate: degrees, minutes, direction, and the two together.
    const auto coordinate = [&](QLineEdit* degField, const QString& shownDeg, float storedDeg, QLineEdit* minField,
                                const QString& shownMin, float storedMin, QComboBox* dirField, double limitDeg,
                                char positive, char negative) {
        const std::optional<double> deg = read(degField, shownDeg, storedDeg, decimal, kNotDegrees);
        const std::optional<double> min = read(minField, shownMin, storedMin, arcMinutes, kNotMinutes);
        const bool degOk = deg && check(degField, settings::DegreesProblem(*deg, limitDeg));
        const bool minOk = min && check(minField, settings::MinutesProblem(*min));
        if (degOk && minOk)
            check(minField, settings::PlaceProblem(*deg, *min, limitDeg));
        check(dirField, settings::DirectionProblem(dirField->currentText().toStdString(), positive, negative));
        return std::pair{deg.value_or(0), min.value_or(0)};
    };
    const auto [lonDeg, lonMin] = coordinate(LonDegS, m_shownLonDeg, old.LongitudeDegrees, LonMinS, m_shownLonMin,
                                             old.LongitudeMinutes, LonDirS, kLongitudeLimitDeg, 'W', 'E');
    const auto [latDeg, latMin] = coordinate(LatDegS, m_shownLatDeg, old.LatitudeDegrees, LatMinS, m_shownLatMin,
                                             old.LatitudeMinutes, LatDirS, kLatitudeLimitDeg, 'N', 'S');
    if (firstWrong != nullptr) {
        // Nothing is stored: the dialog stays open on the first wrong field.
        firstWrong->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(firstWrong))
            edit->selectAll();
        else if (auto* box = qobject_cast<QComboBox*>(firstWrong); box && box->lineEdit())
            box->lineEdit()->selectAll();
        return;
    }

    settings::ClockSettings& s = m_ctx.settings;
    const settings::ClockSettings before = s;
    // A named zone's GMT and summer time follow it when the settings are saved.
    s.TimeZoneName = zoneName;
    if (!named) {
        s.GmtOffset = settings::ToSingleField(-*zone) + 0.0f; // + 0: a zone of 0 stays 0, not -0
        s.DaylightSaving = DLS->isChecked() ? 1 : 0;
    }
    s.LongitudeDegrees = settings::ToSingleField(lonDeg);
    s.LongitudeMinutes = settings::ToSingleField(lonMin);
    s.LongitudeDirection = LonDirS->currentText().toStdString();
    s.LatitudeDegrees = settings::ToSingleField(latDeg);
    s.LatitudeMinutes = settings::ToSingleField(latMin);
    s.LatitudeDirection = LatDirS->currentText().toStdString();
    // The place keeps the atlas's name while it is the city's: one typed by
    // hand, or an emptied City field, has none.
    const bool moved = s.LongitudeDegrees != before.LongitudeDegrees || s.LongitudeMinutes != before.LongitudeMinutes
                    || s.LongitudeDirection != before.LongitudeDirection
                    || s.LatitudeDegrees != before.LatitudeDegrees || s.LatitudeMinutes != before.LatitudeMinutes
                    || s.LatitudeDirection != before.LatitudeDirection;
    if (m_cities->ChosenText())
        s.PlaceName = *m_cities->ChosenText();
    else if (moved || CityS->text().trimmed().isEmpty())
        s.PlaceName.clear();
    m_ctx.SaveSettings();
    accept();
}

} // namespace sarvelo::windows
