#pragma once
// The location setup dialog: the city, the time zone, summer time, and the
// observer's longitude and latitude.

#include "atlas/atlas.h"

#include <QDialog>
#include <QString>

#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sarvelo::session {
struct ClockContext;
}

namespace sarvelo::windows {

class CityCompleter;

class OrvanSetup : public QDialog {
    Q_OBJECT
public:
    /// Reloads the settings file into the context's settings and shows its
    /// values, the minutes as minutes and seconds (42'51"). Run it modally:
    /// "OK" stores the fields and saves the settings when every field holds
    /// what a place and zone on Earth can have; otherwise it names what is
    /// wrong beside each such field, stores nothing and stays open. "Cancel",
    /// the close box and Escape leave without storing.
    ///
    /// Typing in "City" lists the matching cities; choosing one (by mouse,
    /// or Down and Enter) fills the longitude, the latitude and the zone,
    /// and "OK" then stores the city's name too. "Zone" is "Fixed offset"
    /// (the GMT field and "Day Light Savings" hold the zone) or a name of
    /// the time zone database, whose offset and summer time in force now
    /// those two fields then show, disabled.
    explicit OrvanSetup(session::ClockContext& context, QWidget* parent = nullptr);

    /// The text of "Zone" for a fixed offset.
    static const QString kFixedOffset;

    QLineEdit* CityS = nullptr;
    QComboBox* TimeZoneS = nullptr;
    QLineEdit* ZoneS = nullptr;
    /// Beside the hours west: the same offset the usual way ("UTC−05:00"),
    /// with summer time's when the box is ticked.
    QLabel* ZoneUtcL = nullptr;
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
    /// Fills the place's fields and the zone from `place`.
    void ChooseCity(const atlas::AtlasMatch& place);
    /// The zone name "Zone" holds: "" for a fixed offset, else the text
    /// trimmed, spelt as in the list when only its case differs.
    [[nodiscard]] QString ZoneNameShown() const;
    /// Enables the GMT and summer-time fields for a fixed offset, or shows
    /// in them what the named zone has in force now.
    void TimeZoneS_Changed();
    /// ZoneUtcL for what the zone fields now say.
    void ShowUtcOffset();

    session::ClockContext& m_ctx;
    std::vector<FieldMessage> m_messages;
    // The texts the number fields were given: a field still showing its text
    // keeps the stored value exactly (the minutes show whole seconds only).
    QString m_shownZone, m_shownLonDeg, m_shownLonMin, m_shownLatDeg, m_shownLatMin;
    CityCompleter* m_cities = nullptr; ///< the cities listed under CityS
};

} // namespace sarvelo::windows
