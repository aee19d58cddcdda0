#pragma once
// The conditions of a search for times as rows of choices: a "not" box,
// the subject (a body, the Ascendant or Midheaven, the planetary hour or
// day), the relation and the value, each row offering only what its subject
// and relation can take (election/condition.h). The value's box also takes
// typed values ("taurus|gemini", "jupiter orb 2").

#include "election/condition.h"

#include <QWidget>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QToolButton;

namespace sarvelo::windows {

class ConditionRows : public QWidget {
    Q_OBJECT
public:
    explicit ConditionRows(QWidget* parent = nullptr);

    /// The controls of one row.
    struct Row {
        QCheckBox* negated = nullptr;
        QComboBox* subject = nullptr;
        QComboBox* relation = nullptr;
        QComboBox* value = nullptr; ///< disabled where the relation takes none
        QToolButton* remove = nullptr;
    };

    /// Shows `rows`, one row each, replacing those shown.
    void SetRows(const std::vector<election::ConditionParts>& rows);
    /// What the rows say now.
    [[nodiscard]] std::vector<election::ConditionParts> Rows() const;
    /// The rows' conditions as one text, joined by " and ".
    [[nodiscard]] std::string Text() const;
    [[nodiscard]] int Count() const { return static_cast<int>(m_rows.size()); }
    [[nodiscard]] const Row& RowAt(int index) const { return m_rows.at(static_cast<size_t>(index)); }
    /// The controls of row `index` in their order from left to right.
    [[nodiscard]] std::vector<QWidget*> Controls(int index) const;

    /// Adds a row (the first subject with its first relation and value) and
    /// puts the focus on its subject.
    void AddRow();
    /// Removes row `index`; the focus goes to the row that takes its place,
    /// or the one before.
    void RemoveRow(int index);

signals:
    /// The user changed, added or removed a row.
    void edited();

private:
    /// Creates the controls of a row at the end showing `parts`.
    void AppendRow(const election::ConditionParts& parts);
    /// The relations of the row's subject, keeping `relation` when offered.
    void FillRelations(Row& row, const std::string& relation);
    /// The values of the row's relation, keeping `value` when given (a typed
    /// one too), else the first offered.
    void FillValues(Row& row, const std::string& value);
    void ClearRows();
    [[nodiscard]] int IndexOf(const QObject* control) const;

    QGridLayout* m_grid = nullptr;
    std::vector<Row> m_rows;
    bool m_filling = false; ///< the controls are being set, not edited
};

} // namespace sarvelo::windows
