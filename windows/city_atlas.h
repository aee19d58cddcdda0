#pragma once
// The cities and zones the setup and chart dialogs offer: one atlas of the
// installed city database for the program's life, in English names; the
// list of matching cities under a City field; the zone box with the names
// of the time zone database.

#include "atlas/atlas.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QCompleter;
class QLineEdit;
class QStringListModel;

namespace sarvelo::windows {

/// The atlas of the installed city database, built on the first call (about
/// a tenth of a second) and kept until the program ends. Its names, states
/// and countries are the database's English ones whatever the user's
/// language, so that a place's name stored in the settings file reads the
/// same for the host program and on every desktop.
[[nodiscard]] const atlas::Atlas& CityAtlas();

/// The list of cities under a City field: typing lists the atlas's matches
/// (the completer "CityList"); choosing one (by mouse, or Down and Enter)
/// puts its name in the field and calls `chosen` with it. Enter with a text
/// not yet chosen takes its best match; with no match (or the city chosen)
/// the key goes on to the dialog, which confirms. A child of `field`.
class CityCompleter : public QObject {
public:
    CityCompleter(QLineEdit* field, std::function<void(const atlas::AtlasMatch&)> chosen);

    /// The name (DisplayText) of the city last chosen, if any.
    [[nodiscard]] const std::optional<std::string>& ChosenText() const { return m_chosenText; }
    /// The city last chosen, if any.
    [[nodiscard]] const std::optional<atlas::AtlasMatch>& Chosen() const { return m_chosen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Edited(const QString& text);
    void Choose(const atlas::AtlasMatch& place);

    QLineEdit* m_field;
    std::function<void(const atlas::AtlasMatch&)> m_chosenCall;
    QCompleter* m_completer = nullptr;
    QStringListModel* m_list = nullptr;
    std::vector<atlas::AtlasMatch> m_matches; ///< the rows of m_list
    std::optional<std::string> m_chosenText;
    std::optional<atlas::AtlasMatch> m_chosen;
};

/// Makes `box` the editable zone box: `firstItems` ("Fixed offset" ...),
/// then every name of the time zone database; typing any part of a name
/// lists the zones holding it ("lisb", "new_y").
void SetUpZoneBox(QComboBox& box, const std::vector<QString>& firstItems);

/// Whether `name` is a zone the zone box takes: one of its names, or another
/// name of the form "Area/Location" that the database has (an older name,
/// "Europe/Kiev"). The database's other names outside the list ("EST5EDT",
/// "UTC") name no place and are refused: a fixed offset says the same more
/// plainly. `why` ends the sentence about a refused name.
[[nodiscard]] bool IsDatabaseZone(const QComboBox& zones, const std::string& name, std::string* why = nullptr);

/// The zone name `box` holds, trimmed and spelt as in its list when only
/// its case differs; "" when it holds nothing or one of `otherItems`
/// (compared without regard to case).
[[nodiscard]] QString ZoneNameIn(const QComboBox& box, const std::vector<QString>& otherItems);

/// An offset from universal time as clocks are usually labelled, east
/// positive: "UTC−05:00" for New York, "UTC+05:30"; "" when `hoursEast` is
/// not a number.
[[nodiscard]] QString UtcOffsetText(double hoursEast);

} // namespace sarvelo::windows
