/*
 * Shows the conditions of a time search as a grid, one line of five controls per condition. Rows
 * reads the controls back into ConditionParts and SetRows rebuilds every line from such parts;
 * RemoveRow reads all rows, drops one and rebuilds the rest. Each line's choices come from
 * RowSubjects, RowRelations and RowValues, refilled in that order whenever an earlier choice in
 * the line changes. m_filling is set around each programmatic fill so that only the user's changes
 * emit edited.
 */
#include "windows/condition_rows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace sarvelo::windows {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Trims before converting, so spaces typed around a value never reach the conditions.
std::string S(const QString& text) { return text.trimmed().toStdString(); }

/// Fills `box` with `items`, choosing `current` when offered (or else, for
/// an editable box, showing it as typed), else the first.
void Fill(QComboBox& box, const std::vector<std::string>& items, const std::string& current)
{
    box.clear();
    for (const std::string& item : items)
        box.addItem(Q(item));
    // findText's default match is exact and case-sensitive, so "Taurus" does not select "taurus".
    const int at = box.findText(Q(current));
    if (at >= 0)
        box.setCurrentIndex(at);
    else if (box.isEditable() && !current.empty())
        box.setEditText(Q(current));
    else
        box.setCurrentIndex(items.empty() ? -1 : 0);
}

} // namespace

ConditionRows::ConditionRows(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ConditionRows"));
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    // Column 3, the value box, takes the spare width.
    m_grid->setColumnStretch(3, 1);
}

std::vector<election::ConditionParts> ConditionRows::Rows() const
{
    std::vector<election::ConditionParts> rows;
    for (const Row& row : m_rows)
        rows.push_back({row.negated->isChecked(), S(row.subject->currentText()), S(row.relation->currentText()),
                        row.value->isEnabled() ? S(row.value->currentText()) : std::string()});
    return rows;
}

std::string ConditionRows::Text() const
{
    std::string text;
    for (const election::ConditionParts& parts : Rows())
        text += (text.empty() ? "" : " and ") + election::PartsText(parts);
    return text;
}

void ConditionRows::SetRows(const std::vector<election::ConditionParts>& rows)
{
    ClearRows();
    for (const election::ConditionParts& parts : rows)
        AppendRow(parts);
}

std::vector<QWidget*> ConditionRows::Controls(int index) const
{
    const Row& row = RowAt(index);
    return {row.negated, row.subject, row.relation, row.value, row.remove};
}

void ConditionRows::ClearRows()
{
    // Each control is hidden and taken out of the grid now but deleted later, and m_rows is
    // cleared at once, so IndexOf stops finding the old controls before they are gone.
    for (int i = 0; i < Count(); ++i)
        for (QWidget* control : Controls(i)) {
            m_grid->removeWidget(control);
            control->hide();
            control->deleteLater(); // a row's own button may be calling
        }
    m_rows.clear();
}

void ConditionRows::AddRow()
{
    const std::vector<std::string> subjects = election::RowSubjects();
    // Empty relation and value, so Fill picks the first relation offered and the first value.
    AppendRow({false, subjects.front(), "", ""});
    m_rows.back().subject->setFocus();
    emit edited();
}

void ConditionRows::RemoveRow(int index)
{
    if (index < 0 || index >= Count())
        return;
    // Rebuilding renumbers the later rows' accessible names. Example: removing row 1 of 3 leaves
    // two rows, and the focus goes to index min(1, 1) = 1, the former third row.
    std::vector<election::ConditionParts> rows = Rows();
    rows.erase(rows.begin() + index);
    SetRows(rows);
    if (!m_rows.empty())
        m_rows[static_cast<size_t>(std::min(index, Count() - 1))].subject->setFocus();
    emit edited();
}

int ConditionRows::IndexOf(const QObject* control) const
{
    // Matches by pointer, including the line edit of the editable value box; -1 when the control
    // belongs to no current row.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row& r = m_rows[i];
        if (control == r.negated || control == r.subject || control == r.relation || control == r.value
            || control == r.remove || (r.value->lineEdit() != nullptr && control == r.value->lineEdit()))
            return static_cast<int>(i);
    }
    return -1;
}

void ConditionRows::AppendRow(const election::ConditionParts& parts)
{
    // n is the 1-based number used in the accessible names; the grid line below is the 0-based
    // index taken before push_back.
    const int n = Count() + 1;
    Row row;
    row.negated = new QCheckBox(QStringLiteral("not"), this);
    row.negated->setAccessibleName(QStringLiteral("Condition %1: not").arg(n));
    row.subject = new QComboBox(this);
    row.subject->setAccessibleName(QStringLiteral("Condition %1: subject").arg(n));
    row.relation = new QComboBox(this);
    row.relation->setAccessibleName(QStringLiteral("Condition %1: relation").arg(n));
    row.value = new QComboBox(this);
    row.value->setEditable(true);
    row.value->setInsertPolicy(QComboBox::NoInsert);
    row.value->setAccessibleName(QStringLiteral("Condition %1: value").arg(n));
    row.value->setMinimumContentsLength(14);
    row.remove = new QToolButton(this);
    row.remove->setText(QStringLiteral("Remove"));
    row.remove->setToolTip(QStringLiteral("Remove this condition"));
    row.remove->setAccessibleName(QStringLiteral("Condition %1: remove").arg(n));
    row.remove->setFocusPolicy(Qt::StrongFocus);
    row.remove->setAutoRaise(false);

    // The new controls' own change signals during the first fill must not count as user edits.
    m_filling = true;
    row.negated->setChecked(parts.negated);
    Fill(*row.subject, election::RowSubjects(), parts.subject);
    FillRelations(row, parts.relation);
    FillValues(row, parts.value);
    m_filling = false;

    const int line = Count();
    m_grid->addWidget(row.negated, line, 0);
    m_grid->addWidget(row.subject, line, 1);
    m_grid->addWidget(row.relation, line, 2);
    m_grid->addWidget(row.value, line, 3);
    m_grid->addWidget(row.remove, line, 4);
    m_rows.push_back(row);
    for (QWidget* control : Controls(line))
        control->show();

    connect(row.negated, &QCheckBox::toggled, this, [this] {
        if (!m_filling)
            emit edited();
    });
    // The handlers capture the control, not a row index, and look the row up each time; i < 0
    // skips a control no longer in m_rows.
    connect(row.subject, &QComboBox::activated, this, [this, subject = row.subject] {
        const int i = IndexOf(subject);
        if (i < 0)
            return;
        Row& r = m_rows[static_cast<size_t>(i)];
        m_filling = true;
        // A new subject refills the relations keeping the current one if still offered, then the
        // values keeping the current value if its kind still fits.
        FillRelations(r, S(r.relation->currentText()));
        FillValues(r, S(r.value->currentText()));
        m_filling = false;
        emit edited();
    });
    connect(row.relation, &QComboBox::activated, this, [this, relation = row.relation] {
        const int i = IndexOf(relation);
        if (i < 0)
            return;
        Row& r = m_rows[static_cast<size_t>(i)];
        m_filling = true;
        FillValues(r, S(r.value->currentText()));
        m_filling = false;
        emit edited();
    });
    // editTextChanged also fires when a fill sets the text, hence the m_filling check that
    // activated does not need.
    connect(row.value, &QComboBox::editTextChanged, this, [this] {
        if (!m_filling)
            emit edited();
    });
    connect(row.remove, &QToolButton::clicked, this, [this, remove = row.remove] { RemoveRow(IndexOf(remove)); });
}

void ConditionRows::FillRelations(Row& row, const std::string& relation)
{
    Fill(*row.relation, election::RowRelations(S(row.subject->currentText())), relation);
}

void ConditionRows::FillValues(Row& row, const std::string& value)
{
    // Reads the relation now in the box, so FillRelations must run before this.
    const std::vector<std::string> values = election::RowValues(S(row.relation->currentText()));
    // A value is kept where the relation takes the same kind: one of its
    // items, or a typed one whose first word is (several signs, an orb).
    std::string kept;
    if (!values.empty()) {
        // The first word, up to a space or '|': "taurus|gemini" gives "taurus", "jupiter orb 2"
        // gives "jupiter".
        const std::string first = value.substr(0, value.find_first_of(" |"));
        // For a value starting "natal ", the first two words: in "natal venus orb 3" the space
        // searched from 6 is at 11, giving "natal venus"; with no later space the whole value is
        // used.
        const std::string firstNatal = value.rfind("natal ", 0) == 0 ? value.substr(0, value.find(' ', 6)) : first;
        if (std::find(values.begin(), values.end(), first) != values.end()
            || std::find(values.begin(), values.end(), firstNatal) != values.end())
            kept = value;
    }
    // With kept empty Fill selects the first value; a kept value that is no item is shown as
    // typed, the box being editable.
    Fill(*row.value, values, kept);
    // A relation with no values disables the box and clears its text.
    row.value->setEnabled(!values.empty());
    if (values.empty())
        row.value->setEditText(QString());
}

} // namespace sarvelo::windows
