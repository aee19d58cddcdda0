#pragma once
// The location setup dialog: time zone, summer time, and the observer's
// longitude and latitude.

#include <QDialog>

class QCheckBox;
class QComboBox;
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
    /// values. Run it modally: "OK" stores the fields and saves the settings;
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
    QPushButton* Command1 = nullptr;

private:
    void Form_Load();
    void Command1_Click();

    clock::ClockContext& m_ctx;
};

} // namespace sarvelo::settings
