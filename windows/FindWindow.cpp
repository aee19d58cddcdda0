/*
 * Runs a search for times that meet typed conditions and lists them while it runs. The text line
 * and the condition rows edit the same conditions: TextEdited and RowsEdited copy each one into
 * the other, and the m_syncing flag stops the copy from echoing back. StartSearch parses the text
 * and steps from the chart's clock moment by the chosen length to get the span, then cuts the span
 * to the years that have data. It then builds m_request and creates an ElectionSearch. A
 * zero-interval timer calls SearchStep until the search ends or is stopped, and every interval
 * found passes through AddResult into both m_found and the Results tree. Finish writes the
 * summary, and ShowResult and ResultBytes read m_found afterwards.
 */
#include "windows/FindWindow.h"

#include "aspects/aspect_list.h"
#include "aspects/calendar/calendar_export.h"
#include "clock/clock_model.h"
#include "core/time_step.h"
#include "election/election_export.h"
#include "session/clock_context.h"
#include "settings/chart_request.h"
#include "windows/condition_rows.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace sarvelo::windows {

namespace {

// One choice of the Length box: its label and how many steps of which calendar unit the span
// covers.
struct SpanLength {
    const char* name;
    core::TimeStep step;
    int count;
};
// The Length box lists these in this order, so its current index is an index into this table.
constexpr SpanLength kLengths[] = {
    {"1 day", core::TimeStep::Day, 1},     {"1 week", core::TimeStep::Week, 1},
    {"1 month", core::TimeStep::Month, 1}, {"3 months", core::TimeStep::Month, 3},
    {"6 months", core::TimeStep::Month, 6}, {"1 year", core::TimeStep::Year, 1},
    {"2 years", core::TimeStep::Year, 2},  {"5 years", core::TimeStep::Year, 5},
};
// Index 5 is the "1 year" entry of kLengths.
constexpr int kYearLength = 5; // the length chosen at first

/// The longest least length, minutes (a week), as --min-length takes.
constexpr int kMaxMinutes = 7 * 1440;

/// The message line's colour: a dark red that reads on light and dark
/// palettes alike.
constexpr const char* kMessageStyle = "color: #c0392b;";

// Converts a std::string to a QString for display.
QString Q(const std::string& text) { return QString::fromStdString(text); }

} // namespace

// Built from kLengths in table order, so that index i of the box always names kLengths[i].
QStringList FindWindow::LengthNames()
{
    QStringList names;
    for (const SpanLength& length : kLengths)
        names << QString::fromLatin1(length.name);
    return names;
}

FindWindow::FindWindow(clock::ClockModel& model, QWidget* parent) : QWidget(parent, Qt::Window), m_model(model)
{
    setObjectName(QStringLiteral("FindWindow"));
    setWindowTitle(QStringLiteral("Find Times"));

    Text = new QLineEdit(this);
    Text->setObjectName(QStringLiteral("Text"));
    Text->setPlaceholderText(QStringLiteral("moon in taurus, moon not void and venus trine jupiter"));
    Text->setClearButtonEnabled(true);
    auto* textLabel = new QLabel(QStringLiteral("&Conditions:"), this);
    textLabel->setBuddy(Text);
    Message = new QLabel(this);
    Message->setObjectName(QStringLiteral("Message"));
    Message->setStyleSheet(QString::fromLatin1(kMessageStyle));
    Message->setWordWrap(true);
    Message->setTextFormat(Qt::PlainText);
    Message->setMinimumHeight(fontMetrics().height()); // the place kept while it is empty

    Rows = new ConditionRows(this);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("RowsArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    // The holder carries the rows above a stretch, so a few rows stay at the top of the scroll
    // area instead of spreading out.
    auto* rowsHolder = new QWidget;
    auto* rowsLayout = new QVBoxLayout(rowsHolder);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->addWidget(Rows);
    rowsLayout->addStretch();
    scroll->setWidget(rowsHolder);
    AddRow = new QPushButton(QStringLiteral("Add Ro&w"), this);
    AddRow->setObjectName(QStringLiteral("AddRow"));
    AddRow->setAutoDefault(false);

    Recent = new QComboBox(this);
    Recent->setObjectName(QStringLiteral("Recent"));
    Recent->setPlaceholderText(QStringLiteral("The last ten searches"));
    Recent->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Recent->setMinimumContentsLength(30);
    auto* recentLabel = new QLabel(QStringLiteral("&Recent:"), this);
    recentLabel->setBuddy(Recent);

    From = new QLabel(this);
    From->setObjectName(QStringLiteral("From"));
    Length = new QComboBox(this);
    Length->setObjectName(QStringLiteral("Length"));
    Length->addItems(LengthNames());
    // Set before any search so that StartSearch always finds a chosen length.
    Length->setCurrentIndex(kYearLength);
    auto* lengthLabel = new QLabel(QStringLiteral("&Length:"), this);
    lengthLabel->setBuddy(Length);
    Shortest = new QSpinBox(this);
    Shortest->setObjectName(QStringLiteral("Shortest"));
    Shortest->setRange(0, kMaxMinutes);
    // One minute by default; 0 keeps intervals of every length, and the maximum is a week in
    // minutes.
    Shortest->setValue(1);
    Shortest->setSuffix(QStringLiteral(" min"));
    Shortest->setToolTip(QStringLiteral("Shorter times are left out"));
    auto* shortestLabel = new QLabel(QStringLiteral("S&hortest:"), this);
    shortestLabel->setBuddy(Shortest);
    Search = new QPushButton(QStringLiteral("&Search"), this);
    Search->setObjectName(QStringLiteral("Search"));
    Search->setAutoDefault(false);
    Stop = new QPushButton(QStringLiteral("S&top"), this);
    Stop->setObjectName(QStringLiteral("Stop"));
    Stop->setAutoDefault(false);

    Results = new QTreeWidget(this);
    Results->setObjectName(QStringLiteral("Results"));
    Results->setColumnCount(3);
    Results->setHeaderLabels({QStringLiteral("Begin"), QStringLiteral("End"), QStringLiteral("Length")});
    Results->setRootIsDecorated(false);
    Results->setUniformRowHeights(true);
    Results->setAllColumnsShowFocus(true);
    Results->setSelectionMode(QAbstractItemView::SingleSelection);
    Results->setToolTip(QStringLiteral("Double-click or press Enter to show the begin on the wheel"));
    // Both stamp columns are sized to a sample stamp plus some padding, so the begin and end times
    // are not cut off.
    const int stampWidth = fontMetrics().horizontalAdvance(QStringLiteral("2027-03-04 09:12:33")) + 24;
    Results->header()->resizeSection(0, stampWidth);
    Results->header()->resizeSection(1, stampWidth);
    auto* resultsLabel = new QLabel(QStringLiteral("Res&ults:"), this);
    resultsLabel->setBuddy(Results);
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setWordWrap(true);
    Status->setTextFormat(Qt::PlainText);
    SaveAs = new QPushButton(QStringLiteral("Save &As..."), this);
    SaveAs->setObjectName(QStringLiteral("SaveAs"));
    SaveAs->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("Cl&ose"), this);
    close->setObjectName(QStringLiteral("Close"));
    close->setAutoDefault(false);

    // Layout: the conditions, the rows, the recent searches; the span and
    // the search's buttons; the results; the status and the files.
    auto* conditions = new QGridLayout;
    conditions->addWidget(textLabel, 0, 0);
    conditions->addWidget(Text, 0, 1);
    conditions->addWidget(Message, 1, 1);
    conditions->addWidget(scroll, 2, 1);
    auto* addLine = new QHBoxLayout;
    addLine->addWidget(AddRow);
    addLine->addStretch();
    conditions->addLayout(addLine, 3, 1);
    conditions->addWidget(recentLabel, 4, 0);
    conditions->addWidget(Recent, 4, 1);
    conditions->setColumnStretch(1, 1);
    conditions->setRowStretch(2, 1);

    auto* span = new QHBoxLayout;
    span->addWidget(From);
    span->addSpacing(12);
    span->addWidget(lengthLabel);
    span->addWidget(Length);
    span->addSpacing(12);
    span->addWidget(shortestLabel);
    span->addWidget(Shortest);
    span->addStretch();
    span->addWidget(Search);
    span->addWidget(Stop);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Status, 1);
    bottom->addWidget(SaveAs);
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(conditions, 2);
    layout->addLayout(span);
    layout->addWidget(resultsLabel);
    layout->addWidget(Results, 3);
    layout->addLayout(bottom);
    resize(760, 620);

    // An interval of 0 makes the timer fire on every pass of the event loop, so each SearchStep
    // runs between the window's own events.
    m_steps = new QTimer(this);
    m_steps->setInterval(0);
    connect(m_steps, &QTimer::timeout, this, &FindWindow::SearchStep);
    connect(Text, &QLineEdit::textEdited, this, &FindWindow::TextEdited);
    connect(Text, &QLineEdit::returnPressed, this, &FindWindow::StartSearch);
    connect(Rows, &ConditionRows::edited, this, &FindWindow::RowsEdited);
    connect(AddRow, &QPushButton::clicked, Rows, &ConditionRows::AddRow);
    // setText does not emit textEdited, so TextEdited is called by hand to rebuild the rows from
    // the chosen search.
    connect(Recent, &QComboBox::activated, this, [this](int index) {
        Text->setText(Recent->itemText(index));
        TextEdited();
    });
    connect(Search, &QPushButton::clicked, this, &FindWindow::StartSearch);
    connect(Stop, &QPushButton::clicked, this, &FindWindow::StopSearch);
    // The row index is also an index into m_found, because AddResult appends to both in the same
    // order and StartSearch clears both together.
    connect(Results, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { ShowResult(Results->indexOfTopLevelItem(item)); });
    connect(SaveAs, &QPushButton::clicked, this, &FindWindow::SaveResults);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    auto* save = new QShortcut(QKeySequence::Save, this);
    // The Save shortcut does nothing while Save As is disabled, that is, while a search runs or
    // when nothing was found.
    connect(save, &QShortcut::activated, this, [this] {
        if (SaveAs->isEnabled())
            SaveResults();
    });
    // The "From" label follows every change of the chart's moment.
    connect(&m_model, &clock::ClockModel::chartChanged, this, &FindWindow::ShowFrom);

    // When a recent search exists, the newest one fills the text and the rows are built from it;
    // otherwise one empty row is offered.
    FillRecent();
    const std::vector<std::string>& recent = m_model.Context().settings.FindRecent;
    if (!recent.empty()) {
        Text->setText(Q(recent.front()));
        TextEdited();
    } else {
        Rows->AddRow();
    }
    ShowFrom();
    EnableButtons();
    Text->setFocus();
    Text->selectAll(); // typed conditions replace the ones shown
}

FindWindow::~FindWindow() = default;

void FindWindow::ShowParse(const election::ParsedConditions& parsed)
{
    // An empty text clears the message line.
    Message->setText(parsed.error ? Q(parsed.error->message) : QString());
}

void FindWindow::TextEdited()
{
    // Set while RowsEdited writes the text, so the rows are not rebuilt from their own output.
    if (m_syncing)
        return;
    // The parse error is shown before the early return, so text that cannot be read still says
    // why.
    const election::ParsedConditions parsed = election::ParseConditions(Text->text().toStdString());
    ShowParse(parsed);
    if (parsed.error)
        return; // the rows keep the last conditions that could be read
    std::vector<election::ConditionParts> rows;
    for (const election::Condition& c : parsed.conditions)
        rows.push_back(election::PartsOf(c));
    // SetRows would otherwise emit edited, and RowsEdited would rewrite the text the user is
    // typing.
    m_syncing = true;
    Rows->SetRows(rows);
    m_syncing = false;
    ChainFocus();
}

void FindWindow::RowsEdited()
{
    if (m_syncing)
        return;
    // The rows' text is written into the line, then parsed again so that any error in it is shown.
    const std::string text = Rows->Text();
    m_syncing = true;
    Text->setText(Q(text));
    m_syncing = false;
    ShowParse(election::ParseConditions(text));
    ChainFocus();
}

void FindWindow::ChainFocus()
{
    // Tab runs through the rows in order, whatever order they were made in.
    QWidget* previous = Text;
    for (int i = 0; i < Rows->Count(); ++i)
        for (QWidget* control : Rows->Controls(i)) {
            setTabOrder(previous, control);
            previous = control;
        }
    // After the last row's control, Tab goes to Add Row and then to Recent.
    setTabOrder(previous, AddRow);
    setTabOrder(AddRow, Recent);
}

void FindWindow::FillRecent()
{
    Recent->clear();
    for (const std::string& search : m_model.Context().settings.FindRecent)
        Recent->addItem(Q(search));
    // Index -1 leaves the placeholder showing, and an empty list disables the box.
    Recent->setCurrentIndex(-1);
    Recent->setEnabled(Recent->count() > 0);
}

void FindWindow::ShowFrom()
{
    const settings::ClockMoment& moment = m_model.ChartClockMoment();
    // Only the first 16 characters of the local stamp are shown, and " (now)" is added while the
    // model runs in real time.
    const QString text = QStringLiteral("From %1%2")
                             .arg(Q(election::LocalStamp(moment.utc, settings::ClockZoneOf(m_model.Context().settings))
                                        .substr(0, 16)),
                                  m_model.RealTime() ? QStringLiteral(" (now)") : QString());
    // The label is rewritten only when its text changes, because chartChanged may fire many times
    // for the same text.
    if (text != m_fromText) {
        m_fromText = text;
        From->setText(text);
    }
}

void FindWindow::EnableButtons()
{
    // Stop works only while a search runs; Save As works only after a search has ended with at
    // least one time.
    Stop->setEnabled(Searching());
    SaveAs->setEnabled(!Searching() && !m_found.empty());
}

bool FindWindow::StartSearch()
{
    const election::ParsedConditions parsed = election::ParseConditions(Text->text().toStdString());
    ShowParse(parsed);
    if (parsed.error) {
        // The word the message is about, selected.
        const std::string text = Text->text().toStdString();
        // Converts a byte offset in the UTF-8 text into a QString index, clamped to the text's
        // end. For example, in "é x" the byte offset 3 becomes index 2, because "é" takes two
        // bytes but one QChar.
        const auto at = [&](size_t bytes) {
            return static_cast<int>(QString::fromStdString(text.substr(0, std::min(bytes, text.size()))).size());
        };
        Text->setFocus();
        Text->setSelection(at(parsed.error->position), at(parsed.error->position + parsed.error->length)
                                                           - at(parsed.error->position));
        return false;
    }

    session::ClockContext& ctx = m_model.Context();
    const core::ClockZone zone = settings::ClockZoneOf(ctx.settings);
    const settings::ClockMoment& from = m_model.ChartClockMoment();
    // The index is clamped, so an index of -1 (nothing chosen) falls back to the first length.
    const SpanLength& length = kLengths[std::clamp(Length->currentIndex(), 0, static_cast<int>(std::size(kLengths)) - 1)];
    // The end is the UTC of the local moment stepped forward by count units in the clock's zone;
    // "3 months" from 10 March ends on 10 June.
    const double end = core::StepTime(zone, from.local, from.utc, core::AnchorOf(from.local), length.step, length.count).utc;
    const election::CutSpan cut = election::CutToYears({from.utc, end}, m_model.DataYears());
    // An empty span after the cut means no year of the span has data, and any running search is
    // left as it is.
    if (cut.span.end <= cut.span.start) {
        Message->setText(Q("Nothing searched: " + cut.line));
        return false;
    }

    // The old search is stopped only after the new one has passed its checks; its Finish output is
    // then overwritten below.
    if (Searching())
        StopSearch();
    m_request = election::ElectionRequestFor(ctx.settings, cut.span);
    m_request.conditions = parsed.conditions;
    m_request.leastSeconds = Shortest->value() * 60.0;
    m_natal = ctx.natal;
    // The request points at the window's own m_natal, not at the context's, so the pointer stays
    // valid for the whole search.
    m_request.natal = m_natal ? &*m_natal : nullptr;
    m_cutLine = cut.line;
    m_searched = election::ConditionsText(parsed.conditions);
    // The search is remembered and the list refilled, so it shows first among the recent searches.
    ctx.RememberFindSearch(m_searched);
    FillRecent();

    Results->clear();
    m_found.clear();
    // The search starts with an empty result list; the timer then drives it one Step at a time.
    m_search = std::make_unique<election::ElectionSearch>(ctx.ephemeris, ctx.settings.EphemWorkPath, m_request);
    Status->setText(QStringLiteral("Searching..."));
    m_steps->start();
    EnableButtons();
    return true;
}

void FindWindow::StopSearch()
{
    if (!m_search)
        return;
    // Stop passes any intervals it still holds to AddResult before Finish reads the result.
    m_search->Stop([this](const election::Interval& i) { AddResult(i); });
    Finish();
}

void FindWindow::SearchStep()
{
    if (!m_search)
        return;
    // A month a turn of the event loop; none while the clock computes (a
    // question box about the data files has its own loop).
    clock::ClockModel::Work work(m_model);
    // When the model is busy, this turn is skipped and the timer tries again on the next pass.
    if (!work.Entered())
        return;
    try {
        // Step returns false while work remains; Progress is a fraction, so 0.427 shows as 43%.
        if (!m_search->Step([this](const election::Interval& i) { AddResult(i); })) {
            Status->setText(QStringLiteral("Searching... %1%, %2 found")
                                .arg(std::lround(m_search->Progress() * 100))
                                .arg(m_found.size()));
            return;
        }
    } catch (const std::exception& e) {
        // The search is dropped without calling Finish, which would read a result from it; the
        // times already listed stay.
        m_steps->stop();
        m_search.reset();
        Status->setText(QStringLiteral("The search could not be computed: %1").arg(QString::fromUtf8(e.what())));
        EnableButtons();
        return;
    }
    Finish();
}

// Must be called while m_search exists, because the result is read before the search is released.
void FindWindow::Finish()
{
    m_steps->stop();
    const election::ElectionResult result = m_search->Result();
    m_search.reset();
    QStringList lines;
    // The status begins with an error, an empty-result line or a count, and then adds the search's
    // notes and the line about the cut span.
    if (!result.error.empty()) {
        lines << Q(result.error);
    } else if (m_found.empty()) {
        lines << (result.stopped ? QStringLiteral("Stopped: nothing found so far.")
                                 : Q(election::NothingFoundText(m_request, result) + "."));
    } else {
        // "1 time found" is singular; any other count, such as 3, reads "3 times found".
        const QString count = m_found.size() == 1 ? QStringLiteral("1 time found") : QStringLiteral("%1 times found").arg(m_found.size());
        lines << (result.stopped ? QStringLiteral("Stopped: %1.").arg(count) : count + QLatin1Char('.'));
    }
    for (const std::string& note : result.notes)
        lines << Q(note);
    if (!m_cutLine.empty())
        lines << Q(m_cutLine);
    Status->setText(lines.join(QLatin1Char('\n')));
    EnableButtons();
}

// Each interval goes both into m_found and into a tree row, with stamps in the request's zone.
void FindWindow::AddResult(const election::Interval& interval)
{
    m_found.push_back(interval);
    auto* item = new QTreeWidgetItem(Results);
    item->setText(0, Q(election::LocalStamp(interval.begin, m_request.zone)));
    item->setText(1, Q(election::LocalStamp(interval.end, m_request.zone)));
    item->setText(2, Q(election::LengthText(interval)));
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    // The first result becomes the current row, so Enter shows it on the wheel at once.
    if (Results->topLevelItemCount() == 1)
        Results->setCurrentItem(item);
}

void FindWindow::ShowResult(int row)
{
    // A row outside m_found is ignored.
    if (row < 0 || row >= static_cast<int>(m_found.size()))
        return;
    m_model.ShowInstant(m_found[static_cast<size_t>(row)].begin);
}

std::string FindWindow::ResultBytes(ListFileFormat format) const
{
    switch (format) {
    case ListFileFormat::Text:
        // Text and CSV share one formatter and differ only in the format passed.
        return election::FormatIntervals(aspects::ExportFormat::Text, m_found, m_searched, m_request.zone);
    case ListFileFormat::Csv:
        return election::FormatIntervals(aspects::ExportFormat::Csv, m_found, m_searched, m_request.zone);
    case ListFileFormat::Calendar:
        // The calendar file describes each interval with the place and zone text at the span's
        // start, and it is stamped with the current UTC time.
        return aspects::PeriodsCalendar(
            election::IntervalPeriods(m_found, m_searched, m_request.zone,
                                      aspects::PlaceAndZoneText(m_model.Context().settings, m_request.span.start)),
            aspects::UtcNow());
    }
    // Reached only by a format value that none of the cases name; it gives no bytes.
    return {};
}

bool FindWindow::SaveResults()
{
    // Returns false when the file dialog is cancelled.
    const std::optional<SaveAsChoice> choice = AskSaveAs(*this, m_model.Context(), QStringLiteral("times"));
    if (!choice)
        return false;
    // The bytes are made only when the writer calls the lambda.
    return WriteListFile(*this, m_model.Context(), choice->path, [&] { return ResultBytes(choice->format); });
}

} // namespace sarvelo::windows
