/*
 * Edits a BirthChart in a form that starts from a copy of the chart (m_original). The constructor
 * fills the fields, records the exact texts it showed, and only then connects every field to
 * Update. Read is the only parser: it starts from m_original, overwrites it from the widgets and
 * returns the first error text, or an empty string; Chart, Problem and Update all call it. Update
 * refreshes the calendar label and the universal-time readout through BirthInstant. OkClicked
 * accepts only when Problem is empty; after a refusal, m_refused makes every Update show the
 * problem again until it clears.
 */
#include "windows/ChartDialog.h"

#include "platform/qt/placement.h"
#include "windows/city_atlas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <optional>

namespace sarvelo::windows {

namespace {

// Used both by ProblemL and by InstantL when the fields cannot be read.
constexpr char kProblemStyle[] = "color: #b00020;";

/// A number as typed, with a point or a comma for the decimals.
std::optional<double> ReadNumber(const QString& text)
{
    // The comma becomes a point and the text is parsed in the C locale, so "40,7128" and "40.7128"
    // both give 40.7128 whatever the system locale; "1,234.5" becomes "1.234.5" and fails.
    // Non-finite results are rejected.
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

/// The number of `field`: `original` while it reads as it was shown
/// (`shown`, the value rounded), else the number typed.
std::optional<double> ReadShownNumber(const QLineEdit& field, const QString& shown, double original)
{
    // The field shows at most six decimals, so reading back a shown "40.712833" would lose the
    // digits of an original 40.71283333; text that is unchanged returns the exact original.
    return field.text() == shown ? std::optional<double>(original) : ReadNumber(field.text());
}

/// Degrees without trailing zeros: 40.7128, -5, 0.5.
QString DegreesText(double value)
{
    // Fixed six decimals, then trailing zeros and the point are cut: 40.7128 gives "40.712800",
    // then "40.7128"; -5 gives "-5.000000", then "-5."; and -0.0000001 gives "-0.000000", then
    // "-0", which becomes "0". The loop stops at the point, so 10 keeps its zero.
    QString text = QString::number(value, 'f', 6);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

/// A date as the Date field takes it: year-month-day.
const QRegularExpression& DatePattern()
{
    // The year takes one to four digits with an optional minus sign, and spaces are allowed around
    // the date; the pattern is static, so it is compiled once.
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*(-?\d{1,4})-(\d{1,2})-(\d{1,2})\s*$)"));
    return pattern;
}

// Pads to two digits with '0': 7 gives "07", while 123 stays "123".
QString TwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

/// "1965-07-04 18:30:00": a universal Julian day as a date in the calendar
/// of its day (see charts::CalendarOf) and a time to the second.
QString UniversalText(double julianDayUt)
{
    // Whole seconds from the start of the day of Julian day 0.
    const auto seconds = static_cast<long long>(std::llround((julianDayUt + 0.5) * 86400.0));
    // Adding 0.5 makes the days start at midnight instead of noon. The division floors for
    // negative counts: seconds = -1 gives dayIndex -1 and ofDay 86399. Rounding to whole seconds
    // first means 23:59:59.7 shows as 00:00:00 of the next day, never as 24:00:00.
    const long long dayIndex = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    // ofDay is always in [0, 86399], so the hour is at most 23.
    const long long ofDay = seconds - dayIndex * 86400;
    const charts::CivilDate date = charts::DateOfJulianDay(static_cast<double>(dayIndex));
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(date.year)
        .arg(TwoDigits(date.month), TwoDigits(date.day), TwoDigits(static_cast<int>(ofDay / 3600)),
             TwoDigits(static_cast<int>(ofDay / 60 % 60)), TwoDigits(static_cast<int>(ofDay % 60)));
}

QComboBox* DirectionBox(QWidget* parent, const char* name, const char* first, const char* second)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->addItems({QString::fromUtf8(first), QString::fromUtf8(second)});
    return box;
}

QLineEdit* Field(QWidget* parent, const char* name, const char* placeholder)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromUtf8(name));
    field->setPlaceholderText(QString::fromUtf8(placeholder));
    return field;
}

} // namespace

// These are the two texts of ZoneS that are not database zones; Read and Update match them without
// regard to case.
const QString ChartDialog::kFixedOffset = QStringLiteral("Fixed offset");
const QString ChartDialog::kLocalMeanTime = QStringLiteral("LMT");

// The signals are connected only after the fields are filled, so filling them does not run Update
// once per field; a single Update runs at the end.
ChartDialog::ChartDialog(const charts::BirthChart& chart, const QString& title, QWidget* parent)
    : QDialog(parent), m_original(chart)
{
    setObjectName(QStringLiteral("ChartDialog"));
    setWindowTitle(title);

    FirstNameS = Field(this, "FirstNameS", "");
    NameS = Field(this, "NameS", "a last name, or the whole name");
    DateS = Field(this, "DateS", "1965-07-04");
    DateS->setToolTip(QStringLiteral("Year-month-day as written at birth: dates before 15 October 1582 are "
                                     "in the Julian calendar"));
    CalendarL = new QLabel(this);
    CalendarL->setObjectName(QStringLiteral("CalendarL"));
    TimeS = Field(this, "TimeS", "14:30:00");
    TimeS->setToolTip(QStringLiteral("The clock time of the place, hours:minutes:seconds"));
    CityS = Field(this, "CityS", "Type a city, then pick it from the list");
    CityS->setMinimumWidth(CityS->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 26);
    // Picking a suggestion calls ChooseCity, which overwrites the coordinates and maybe the zone.
    m_cities = new CityCompleter(CityS, [this](const atlas::AtlasMatch& place) { ChooseCity(place); });
    LatS = Field(this, "LatS", "40.7128");
    LatDirS = DirectionBox(this, "LatDirS", "N", "S");
    LonS = Field(this, "LonS", "74.0060");
    LonDirS = DirectionBox(this, "LonDirS", "E", "W");
    ZoneS = new QComboBox(this);
    ZoneS->setObjectName(QStringLiteral("ZoneS"));
    SetUpZoneBox(*ZoneS, {kFixedOffset, kLocalMeanTime});
    ZoneS->setToolTip(QStringLiteral("A zone of the time zone database (its whole history counts), a fixed "
                                     "offset, or LMT for the local mean time of the place"));
    HoursS = Field(this, "HoursS", "-5");
    HoursS->setToolTip(QStringLiteral("Hours from UTC without summer time, east positive: New York -5"));
    SummerS = Field(this, "SummerS", "0");
    SummerS->setToolTip(QStringLiteral("Summer time in force at birth, hours"));
    NoteS = new QPlainTextEdit(this);
    NoteS->setObjectName(QStringLiteral("NoteS"));
    NoteS->setTabChangesFocus(true);
    // Three text lines plus 12 pixels of margin.
    NoteS->setFixedHeight(NoteS->fontMetrics().lineSpacing() * 3 + 12);
    InstantL = new QLabel(this);
    InstantL->setObjectName(QStringLiteral("InstantL"));
    // One line (two with a note on the clock time), never wrapped: a
    // wrapped line in the form is cut short.
    InstantL->setWordWrap(false);
    InstantL->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ProblemL = new QLabel(this);
    ProblemL->setObjectName(QStringLiteral("ProblemL"));
    ProblemL->setStyleSheet(QString::fromLatin1(kProblemStyle));
    ProblemL->setWordWrap(true);
    // Stays hidden until OK has been refused once (see ShowProblem).
    ProblemL->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    OkB = buttons->button(QDialogButtonBox::Ok);
    OkB->setObjectName(QStringLiteral("OkB"));
    OkB->setDefault(true);
    CancelB = buttons->button(QDialogButtonBox::Cancel);
    CancelB->setObjectName(QStringLiteral("CancelB"));

    const auto row = [this](std::initializer_list<QWidget*> widgets) {
        auto* line = new QHBoxLayout;
        for (QWidget* w : widgets)
            line->addWidget(w);
        line->addStretch();
        return line;
    };
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->addRow(QStringLiteral("First name"), FirstNameS);
    form->addRow(QStringLiteral("Name"), NameS);
    // Wide enough for "-0000-00-00", a negative four-digit year, plus 24 pixels; the time field
    // gets the same width.
    DateS->setMaximumWidth(DateS->fontMetrics().horizontalAdvance(QStringLiteral("-0000-00-00")) + 24);
    TimeS->setMaximumWidth(DateS->maximumWidth());
    form->addRow(QStringLiteral("Date"), row({DateS, CalendarL}));
    TimeUnknownC = new QCheckBox(QStringLiteral("Time &unknown"), this);
    TimeUnknownC->setObjectName(QStringLiteral("TimeUnknownC"));
    TimeUnknownC->setToolTip(QStringLiteral("The chart of noon at the birth place, without houses and angles"));
    form->addRow(QStringLiteral("Time"), row({TimeS, TimeUnknownC}));
    form->addRow(QStringLiteral("City"), CityS);
    for (QLineEdit* number : {LatS, LonS, HoursS, SummerS})
        number->setMaximumWidth(number->fontMetrics().horizontalAdvance(QStringLiteral("-000.000000")) + 16);
    form->addRow(QStringLiteral("Latitude"), row({LatS, LatDirS}));
    form->addRow(QStringLiteral("Longitude"), row({LonS, LonDirS}));
    form->addRow(QStringLiteral("Zone"), ZoneS);
    auto* hoursLabel = new QLabel(QStringLiteral("Summer time"), this);
    OffsetL = new QLabel(this);
    OffsetL->setObjectName(QStringLiteral("OffsetL"));
    form->addRow(QStringLiteral("Hours from UTC"), row({HoursS, hoursLabel, SummerS, OffsetL}));
    form->addRow(QStringLiteral("Note"), NoteS);
    form->addRow(QStringLiteral("Universal time"), InstantL);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ProblemL);
    layout->addWidget(buttons);

    // The chart's values.
    FirstNameS->setText(QString::fromStdString(chart.firstName));
    NameS->setText(QString::fromStdString(chart.name));
    DateS->setText(QStringLiteral("%1-%2-%3").arg(chart.year).arg(TwoDigits(chart.month), TwoDigits(chart.day)));
    TimeS->setText(
        QStringLiteral("%1:%2:%3").arg(TwoDigits(chart.hour), TwoDigits(chart.minute), TwoDigits(chart.second)));
    TimeUnknownC->setChecked(chart.timeUnknown);
    TimeS->setEnabled(!chart.timeUnknown);
    // Recorded so that Read can tell an unchanged city from one the user typed.
    m_shownCity = QString::fromStdString(chart.place);
    if (!chart.country.empty())
        m_shownCity += QStringLiteral(", ") + QString::fromStdString(chart.country);
    CityS->setText(m_shownCity);
    CityS->setCursorPosition(0);
    // Only the magnitudes go into the fields; the combo boxes carry the sign, and index 1 means S
    // or W.
    LatS->setText(DegreesText(std::fabs(chart.latitudeDeg)));
    LatDirS->setCurrentIndex(chart.latitudeDeg < 0 ? 1 : 0);
    LonS->setText(DegreesText(std::fabs(chart.eastLongitudeDeg)));
    LonDirS->setCurrentIndex(chart.eastLongitudeDeg < 0 ? 1 : 0);
    switch (chart.zoneKind) {
    case charts::ZoneKind::Named:
        ZoneS->setEditText(QString::fromStdString(chart.zoneName));
        break;
    case charts::ZoneKind::Fixed:
        ZoneS->setEditText(kFixedOffset);
        break;
    case charts::ZoneKind::LocalMean:
        ZoneS->setEditText(kLocalMeanTime);
        break;
    }
    HoursS->setText(DegreesText(chart.zoneHours));
    SummerS->setText(DegreesText(chart.summerHours));
    // Captured after DegreesText so that ReadShownNumber compares against exactly what appeared.
    m_shownLat = LatS->text();
    m_shownLon = LonS->text();
    m_shownHours = HoursS->text();
    m_shownSummer = SummerS->text();
    NoteS->setPlainText(QString::fromStdString(chart.note));

    for (QLineEdit* field : {FirstNameS, NameS, DateS, TimeS, CityS, LatS, LonS, HoursS, SummerS})
        connect(field, &QLineEdit::textChanged, this, &ChartDialog::Update);
    for (QComboBox* box : {LatDirS, LonDirS})
        connect(box, &QComboBox::currentIndexChanged, this, &ChartDialog::Update);
    connect(ZoneS, &QComboBox::editTextChanged, this, &ChartDialog::Update);
    // The time field is disabled rather than cleared, so a typed time returns when the box is
    // unchecked.
    connect(TimeUnknownC, &QCheckBox::toggled, this, [this](bool unknown) {
        TimeS->setEnabled(!unknown);
        Update();
    });
    connect(NoteS, &QPlainTextEdit::textChanged, this, &ChartDialog::Update);
    connect(OkB, &QPushButton::clicked, this, &ChartDialog::OkClicked);
    connect(CancelB, &QPushButton::clicked, this, &QDialog::reject);

    // Center only after Update has filled the labels that set the dialog's size.
    Update();
    platform::CenterOnTop(*this);
}

void ChartDialog::ChooseCity(const atlas::AtlasMatch& place)
{
    LatS->setText(DegreesText(std::fabs(place.latitudeDeg)));
    LatDirS->setCurrentIndex(place.latitudeDeg < 0 ? 1 : 0);
    LonS->setText(DegreesText(std::fabs(place.longitudeDeg)));
    // Each setText and setCurrentIndex fires a signal connected to Update, so the readout follows
    // the picked city.
    LonDirS->setCurrentIndex(place.longitudeDeg < 0 ? 1 : 0);
    // A city without a known zone leaves the zone as it is.
    if (!place.zone.empty() && IsDatabaseZone(*ZoneS, place.zone))
        ZoneS->setEditText(QString::fromStdString(place.zone));
}

// Starts from m_original, so chart members the form does not show carry over. It returns at the
// first error, leaving the fields read so far set; range checks such as month 13 are left to
// CheckChart and BirthInstant.
std::string ChartDialog::Read(charts::BirthChart& chart) const
{
    chart = m_original;
    chart.firstName = FirstNameS->text().trimmed().toStdString();
    chart.name = NameS->text().trimmed().toStdString();
    chart.note = NoteS->toPlainText().toStdString();

    const QRegularExpressionMatch d = DatePattern().match(DateS->text());
    if (!d.hasMatch())
        return "type the date as year-month-day, as 1965-07-04";
    chart.year = d.captured(1).toInt();
    chart.month = d.captured(2).toInt();
    chart.day = d.captured(3).toInt();
    chart.timeUnknown = TimeUnknownC->isChecked();
    // A chart with an unknown time is read as 12:00:00 local time.
    if (chart.timeUnknown) {
        // Noon of the birth day at the birth place.
        chart.hour = 12;
        chart.minute = chart.second = 0;
    } else {
        // The seconds are optional: "9:5" reads as 09:05:00.
        static const QRegularExpression time(QStringLiteral(R"(^\s*(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*$)"));
        const QRegularExpressionMatch t = time.match(TimeS->text());
        if (!t.hasMatch())
            return "type the time as hours:minutes:seconds, as 14:30:00";
        chart.hour = t.captured(1).toInt();
        chart.minute = t.captured(2).toInt();
        chart.second = t.captured(3).isEmpty() ? 0 : t.captured(3).toInt();
    }

    // The place: as shown, the city chosen, or the text typed.
    const QString city = CityS->text().trimmed();
    // Equal after trimming keeps chart.place and chart.country as they were.
    if (city == m_shownCity.trimmed()) {
        // kept as the chart had it
    } else if (m_cities->Chosen() && CityS->text().toStdString() == m_cities->ChosenText().value_or("")) {
        // Used only while the text still equals the completer's chosen text; editing after a pick
        // falls through to the typed text and clears the country.
        chart.place = m_cities->Chosen()->name;
        chart.country = m_cities->Chosen()->country;
    } else {
        chart.place = city.toStdString();
        chart.country.clear();
    }
    // The shown text holds a magnitude, so the original is compared as fabs; a negative number
    // typed is refused because the sign comes from the combo.
    const std::optional<double> lat = ReadShownNumber(*LatS, m_shownLat, std::fabs(m_original.latitudeDeg));
    if (!lat || *lat < 0)
        return "type the latitude in degrees, as 40.7128, and pick N or S";
    chart.latitudeDeg = LatDirS->currentIndex() == 1 ? -*lat : *lat;
    const std::optional<double> lon =
        ReadShownNumber(*LonS, m_shownLon, std::fabs(m_original.eastLongitudeDeg));
    if (!lon || *lon < 0)
        return "type the longitude in degrees, as 74.006, and pick E or W";
    chart.eastLongitudeDeg = LonDirS->currentIndex() == 1 ? -*lon : *lon;

    const QString zoneText = ZoneS->currentText().trimmed();
    chart.zoneName.clear();
    if (zoneText.compare(kFixedOffset, Qt::CaseInsensitive) == 0) {
        chart.zoneKind = charts::ZoneKind::Fixed;
        const std::optional<double> hours = ReadShownNumber(*HoursS, m_shownHours, m_original.zoneHours);
        if (!hours)
            return "type the hours from UTC, as -5 or 5.5";
        // An empty summer field counts as 0 hours.
        const std::optional<double> summer = SummerS->text().trimmed().isEmpty()
                                                 ? 0.0
                                                 : ReadShownNumber(*SummerS, m_shownSummer, m_original.summerHours);
        if (!summer)
            return "type the summer time in hours, as 1, or 0 for none";
        chart.zoneHours = *hours;
        chart.summerHours = *summer;
    } else if (zoneText.compare(kLocalMeanTime, Qt::CaseInsensitive) == 0) {
        chart.zoneKind = charts::ZoneKind::LocalMean;
    } else {
        chart.zoneKind = charts::ZoneKind::Named;
        chart.zoneName = ZoneNameIn(*ZoneS, {kFixedOffset, kLocalMeanTime}).toStdString();
        std::string why;
        if (chart.zoneName.empty())
            return "pick a zone of the list, " + kFixedOffset.toStdString() + " or " + kLocalMeanTime.toStdString();
        // When IsDatabaseZone refuses the name, it supplies its reason in why.
        if (!IsDatabaseZone(*ZoneS, chart.zoneName, &why))
            return "the zone \"" + chart.zoneName + "\" " + why + ": pick a zone of the list, "
                 + kFixedOffset.toStdString() + " or " + kLocalMeanTime.toStdString();
    }
    // Disabled hour fields are ignored, and the original hours are kept, so they never count as a
    // change in sameMoment below.
    if (chart.zoneKind != charts::ZoneKind::Fixed) {
        chart.zoneHours = m_original.zoneHours;
        chart.summerHours = m_original.summerHours;
    }

    // A universal instant that came with the chart holds while the date,
    // the time, the zone and the place are as they were; a change to any
    // of them is the user's correction and the fields decide.
    const charts::BirthChart& o = m_original;
    // Exact comparison of doubles works because unchanged fields return the original values.
    // Typing "40.71280" over a shown "40.7128" for an original 40.71283 yields a different value
    // and counts as a change. The names and the note are not compared.
    const bool sameMoment = chart.year == o.year && chart.month == o.month && chart.day == o.day
                         && chart.hour == o.hour && chart.minute == o.minute && chart.second == o.second
                         && chart.timeUnknown == o.timeUnknown
                         && chart.zoneKind == o.zoneKind && chart.zoneName == o.zoneName
                         && chart.zoneHours == o.zoneHours && chart.summerHours == o.summerHours
                         && chart.latitudeDeg == o.latitudeDeg && chart.eastLongitudeDeg == o.eastLongitudeDeg;
    if (!sameMoment) {
        // Cleared so that BirthInstant computes the instant from the fields instead of the one
        // stored.
        chart.julianDayUt.reset();
        chart.zoneAbbreviation.clear();
    }
    return "";
}

// Ignores the error text: after a failed read the chart holds what was read up to the error, over
// the default chart.
charts::BirthChart ChartDialog::Chart() const
{
    charts::BirthChart chart;
    Read(chart);
    return chart;
}

// Read errors come first; only a chart that reads in full goes to CheckChart.
std::string ChartDialog::Problem() const
{
    charts::BirthChart chart;
    const std::string unread = Read(chart);
    if (!unread.empty())
        return unread;
    return charts::CheckChart(chart);
}

void ChartDialog::Update()
{
    // The calendar of the date as typed.
    const QRegularExpressionMatch d = DatePattern().match(DateS->text());
    // CalendarOf gets the typed numbers even before Read has accepted the whole form.
    CalendarL->setText(d.hasMatch() ? QStringLiteral("%1 calendar")
                                          .arg(QString::fromUtf8(charts::CalendarName(charts::CalendarOf(
                                              d.captured(1).toInt(), d.captured(2).toInt(), d.captured(3).toInt()))))
                                    : QString());

    // The hour fields are enabled only for a fixed offset, the only case in which Read uses them.
    const bool fixed = ZoneS->currentText().trimmed().compare(kFixedOffset, Qt::CaseInsensitive) == 0;
    HoursS->setEnabled(fixed);
    SummerS->setEnabled(fixed);

    charts::BirthChart chart;
    const std::string unread = Read(chart);
    // BirthInstant runs only on a chart that reads in full; otherwise a default moment stands in,
    // and the read error is shown.
    const charts::BirthMoment moment = unread.empty() ? charts::BirthInstant(chart) : charts::BirthMoment{};
    OffsetL->setText(unread.empty() && moment.ok ? UtcOffsetText(moment.offsetHours) : QString());
    if (!unread.empty() || !moment.ok) {
        InstantL->setStyleSheet(QString::fromLatin1(kProblemStyle));
        InstantL->setText(QString::fromStdString(unread.empty() ? moment.error : unread));
    } else {
        QString text = QStringLiteral("UTC %1 \u00b7 %2")
                           .arg(UniversalText(moment.julianDayUt), QString::fromStdString(moment.zoneText));
        if (moment.fromJulianDay)
            text += QStringLiteral(" (the universal time given with the chart)");
        else if (chart.timeUnknown)
            text += QStringLiteral(" (noon: time unknown)");
        if (!moment.note.empty())
            text += QStringLiteral("\n") + QString::fromStdString(moment.note);
        InstantL->setStyleSheet(QString());
        InstantL->setText(text);
    }
    // Before the first refused OK, errors appear only in InstantL; afterwards ProblemL follows
    // every edit.
    if (m_refused)
        ShowProblem();
}

void ChartDialog::OkClicked()
{
    const std::string problem = Problem();
    if (problem.empty()) {
        accept();
        return;
    }
    // Set once and never cleared, so ProblemL keeps tracking edits for the rest of the dialog's
    // life.
    m_refused = true;
    ShowProblem();
}

void ChartDialog::ShowProblem()
{
    const std::string problem = Problem();
    ProblemL->setText(QStringLiteral("The chart cannot be kept: %1.").arg(QString::fromStdString(problem)));
    // The text is set even when empty, but the label shows only while a problem remains.
    ProblemL->setVisible(!problem.empty());
}

} // namespace sarvelo::windows
