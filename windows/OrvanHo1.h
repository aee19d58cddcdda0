#pragma once
// The aspect options dialog: which aspect kinds and events the clock shows,
// and the six special angles.

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sarvelo::clock {
struct ClockContext;
}

namespace sarvelo::aspects {

class OrvanHo1 : public QDialog {
    Q_OBJECT
public:
    /// Filled from the context's settings. Run it modally: "OK" stores the
    /// choices, saves them and accepts, or while a special angle is outside
    /// 0 to 180 degrees says so and waits; the close box and Escape reject
    /// and change nothing.
    explicit OrvanHo1(clock::ClockContext& context, QWidget* parent = nullptr);

    /// Bit k of AspectMask: the nine aspects, then "Show Moon Aspects".
    std::array<QCheckBox*, 10> Check1{};
    /// Bit k of EventMask: stations, ingresses.
    std::array<QCheckBox*, 2> Check2{};
    QCheckBox* CheckPhases = nullptr; ///< ShowPhases: the lunar phases in the list
    QCheckBox* CheckVoid = nullptr;   ///< ShowVoidMoon: the void-of-course Moon in the list
    QGroupBox* Frame1 = nullptr;
    /// Element k + 1 of SpecialAngles; 0 to 2 in the left column, 3 to 5 in the right.
    std::array<QLineEdit*, 6> EspecialAngulo{};
    /// Why OK was refused (a special angle outside 0 to 180 degrees); hidden until it is.
    QLabel* ProblemL = nullptr;
    QPushButton* Command3D1 = nullptr;

private:
    void Form_Load();
    void Command3D1_Click();

    clock::ClockContext& m_ctx;
};

} // namespace sarvelo::aspects
