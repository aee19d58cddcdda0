#pragma once
// The location setup dialog: time zone, summer time, and the observer's
// longitude and latitude.

#include <QDialog>
#include <QString>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sarvelo::clock {
struct ClockContext;
}

namespace sarvelo::settings {

class OrvanSetup : public QDialog {
    Q_OBJECT
public:
    /// Reloads the settings file into the context's settings and shows its
    /// values, the minutes as minutes and seconds (42'51"). Run it modally:
    /// "OK" stores the fields and saves the settings when every field holds
    /// what a place and zone on Earth can have; otherwise it names what is
    /// wrong beside each such field, stores nothing and stays open. "Cancel",
    /// the close box and Escape leave without storing.
    explicit OrvanSetup(clock::ClockContext& context, QWidget* parent = nullptr);

    QLineEdit* ZoneS = nullptr;
    QCheckBox* DLS = nullptr;
    QLineEdit* LonDegS = nullptr;
    QLineEdit* LonMinS = nullptr;
    QComboBox* LonDirS = nullptr;
    QLineEdit* LatDegS = nullptr;
    QLineEdit* LatMinS = nullptr;
    QComboBox* LatDirS = nullptr;
    QPushButton* Command1 = nullptr; ///< "OK"
    QPushButton* Command2 = nullptr; ///< "Cancel"

    /// What is wrong with `field` (one of the fields above), shown under it
    /// and hidden while the field is good; its object name is the field's
    /// with "Message" appended. Null for another widget.
    [[nodiscard]] QLabel* MessageOf(const QWidget* field) const;

private:
    struct FieldMessage {
        QWidget* field = nullptr;
        QLabel* label = nullptr;
        QFormLayout* form = nullptr;
    };

    void Form_Load();
    void Command1_Click();
    void ShowProblem(const QWidget* field, const std::string& problem);

    clock::ClockContext& m_ctx;
    std::vector<FieldMessage> m_messages;
    // The texts the number fields were given: a field still showing its text
    // keeps the stored value exactly (the minutes show whole seconds only).
    QString m_shownZone, m_shownLonDeg, m_shownLonMin, m_shownLatDeg, m_shownLatMin;
};

} // namespace sarvelo::settings
