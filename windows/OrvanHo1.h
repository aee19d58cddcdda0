#pragma once
// The aspect options dialog: which aspect kinds and events the clock shows,
// the six special angles, and the orbs of the aspects and the transits.

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sarvelo::session {
struct ClockContext;
}
namespace sarvelo::settings {
struct OrbTable;
}

namespace sarvelo::windows {

class OrvanHo1 : public QDialog {
    Q_OBJECT
public:
    /// Filled from the context's settings. Run it modally: "OK" stores the
    /// choices, saves them and accepts, or while a special angle is outside
    /// 0 to 180 degrees says so and waits; the close box and Escape reject
    /// and change nothing, as Cancel does.
    explicit OrvanHo1(session::ClockContext& context, QWidget* parent = nullptr);

    /// Bit k of AspectMask: the nine aspects, then "Show Moon Aspects".
    std::array<QCheckBox*, 10> Check1{};
    /// Bit k of EventMask: stations, ingresses.
    std::array<QCheckBox*, 2> Check2{};
    QCheckBox* CheckPhases = nullptr; ///< ShowPhases: the lunar phases in the list
    QCheckBox* CheckVoid = nullptr;   ///< ShowVoidMoon: the void-of-course Moon in the list
    QGroupBox* Frame1 = nullptr;
    /// Element k + 1 of SpecialAngles; 0 to 2 in the left column, 3 to 5 in the right.
    std::array<QLineEdit*, 6> EspecialAngulo{};
    /// The orbs of the nine classic aspects, beside Check1(0) to (8).
    std::array<QLineEdit*, 9> Orb{};
    /// The orb of special angle k + 1, beside EspecialAngulo(k).
    std::array<QLineEdit*, 6> EspecialOrb{};
    QLineEdit* TransitOrb = nullptr; ///< the orb of every transit to a birth chart
    /// Why OK was refused (a special angle outside 0 to 180 degrees, an orb
    /// outside 0 to 15); hidden until it is.
    QLabel* ProblemL = nullptr;
    QPushButton* Command3D1 = nullptr;
    /// "Cancel": closes the dialog and changes nothing, as Escape does.
    QPushButton* CancelButton = nullptr;

private:
    void Form_Load();
    void Command3D1_Click();
    /// The orbs typed, or none after naming the first that is refused in
    /// the message line (and giving its box the focus).
    bool ReadOrbs(settings::OrbTable& orbs);
    /// Shows why OK was refused and puts the focus on the box at fault.
    void Refuse(QLineEdit* box, const QString& why);

    session::ClockContext& m_ctx;
};

} // namespace sarvelo::windows
