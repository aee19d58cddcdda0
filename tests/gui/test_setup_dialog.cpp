// The location setup dialog: the time zone's shown sign, the numbers and
// directions it stores, minutes as minutes and seconds, what it refuses, and
// the reload of the settings file when it opens; the city that fills the
// place and the zone, and the named zone.

#include "windows/OrvanSetup.h"

#include "session/clock_context.h"
#include "windows/city_atlas.h"
#include "gui_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

using sarvelo::windows::OrvanSetup;
using sarvelo::testing::ClockTree;
using sarvelo::testing::ReadAll;
using sarvelo::testing::SettingsText;

// Types the way a user does: the field is focused, its text selected and deleted, then each
// character is sent as a key event, so the dialog sees a user's edit rather than a setText. The
// delete step lets an empty `text` leave the field blank, as the refusal test's empty zone needs.
void Retype(QLineEdit* field, const char* text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, QString::fromUtf8(text));
}

// The file holds GMT=-5 with summer time on; the dialog shows hours west of Greenwich, so the
// stored sign is reversed.
TEST(SetupDialog, ShowsTheStoredValues)
{
    ClockTree tree;
    tree.WriteSettings(SettingsText(tree.ephem,
                                    "[SETUP]\nGMT=-5\n[LONGITUDE]\nDEGREE=73\nMINUTES=58.5\nDIRECTION=W\n"
                                    "[LATITUDE]\nDEGREE=40\nMINUTES=42.85\nDIRECTION=s\n"
                                    "[DAY LIGHT SAVINGS]\nVALUE=1\n"));
    auto context = tree.LoadContext();
    OrvanSetup dialog(*context);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    EXPECT_EQ(dialog.windowTitle(), "Astronimical Setup");
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    // -5 negated becomes 5, and a non-negative value gets a leading space where a minus sign would
    // go.
    EXPECT_EQ(dialog.ZoneS->text(), " 5");
    // VALUE=1 in [DAY LIGHT SAVINGS] checks the box.
    EXPECT_TRUE(dialog.DLS->isChecked());
    // Beside the hours west, the offset as clocks are labelled, which the
    // chart dialog shows too.
    EXPECT_EQ(dialog.ZoneUtcL->text(), QString::fromUtf8("UTC\u221205:00, summer time UTC\u221204:00"));
    // The label follows the fields as they change: with summer time off, -5.5 typed means 5.5
    // hours east, so UTC+05:30, since half an hour is 30 minutes.
    dialog.DLS->setChecked(false);
    dialog.ZoneS->setText(QStringLiteral("-5.5"));
    EXPECT_EQ(dialog.ZoneUtcL->text(), QStringLiteral("UTC+05:30"));
    // Puts the zone and the box back to their loaded state before the coordinate checks.
    dialog.ZoneS->setText(QStringLiteral(" 5"));
    dialog.DLS->setChecked(true);
    EXPECT_EQ(dialog.LonDegS->text(), " 73");
    // Decimal minutes are shown as minutes and seconds: 58.5 gives 58' and 0.5 × 60 = 30".
    EXPECT_EQ(dialog.LonMinS->text(), "58'30\"");
    EXPECT_EQ(dialog.LonDirS->currentText(), "W");
    EXPECT_EQ(dialog.LatDegS->text(), " 40");
    // 0.85 × 60 = 51 seconds, so 42.85 shows as 42'51".
    EXPECT_EQ(dialog.LatMinS->text(), "42'51\"");
    // The lowercase s matches neither list item, yet it is shown unchanged in the editable box.
    EXPECT_EQ(dialog.LatDirS->currentText(), "s"); // as stored
    // Each direction box lists exactly two items, western or northern first.
    ASSERT_EQ(dialog.LonDirS->count(), 2);
    EXPECT_EQ(dialog.LonDirS->itemText(0), "W");
    EXPECT_EQ(dialog.LonDirS->itemText(1), "E");
    ASSERT_EQ(dialog.LatDirS->count(), 2);
    EXPECT_EQ(dialog.LatDirS->itemText(0), "N");
    EXPECT_EQ(dialog.LatDirS->itemText(1), "S");
}

// Typed hours west become a stored offset of the opposite sign. The file writes a space instead of
// a sign for non-negative values.
TEST(SetupDialog, TimeZoneIsStoredWithTheOppositeSign)
{
    struct Row {
        const char* typed;
        float stored;
        const char* line;
    };
    // Rows are typed text, expected GmtOffset and expected file line. Typed 0 negated is a float
    // -0, which must still be written as " 0". Surrounding spaces and a plus sign are accepted.
    const Row rows[] = {
        {"5", -5, "GMT=-5"},    // New York
        {"-1", 1, "GMT= 1"},    // east of Greenwich
        {"5.5", -5.5f, "GMT=-5.5"},
        {"0", 0, "GMT= 0"},     // never "-0"
        {" +3 ", -3, "GMT=-3"},
    };
    // Each row gets a fresh tree, so every write starts from the same GMT=-5 file.
    for (const Row& row : rows) {
        ClockTree tree;
        tree.WriteSettings(SettingsText(tree.ephem, "[SETUP]\nGMT=-5\n"));
        auto context = tree.LoadContext();
        OrvanSetup dialog(*context);
        ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
        Retype(dialog.ZoneS, row.typed);
        // Command1 is the OK button; a click accepts the dialog and saves.
        QTest::mouseClick(dialog.Command1, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // An exact float compare holds here because 5 and 5.5 are exactly representable.
        EXPECT_EQ(context->settings.GmtOffset, row.stored) << row.typed;
        const std::string file = ReadAll(tree.settings);
        // The line is searched anywhere in the file, and the whole file is printed when it is
        // missing.
        EXPECT_NE(file.find(row.line), std::string::npos) << row.typed << "\n" << file;
    }
}

// The fields start from default settings with no file loaded, and OK must store and write them in
// the form each accepts.
TEST(SetupDialog, OkStoresTheFieldsAsTyped)
{
    ClockTree tree;
    auto context = tree.DefaultContext();
    OrvanSetup dialog(*context);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    Retype(dialog.LonDegS, "73");
    // Minute-and-second input 58'30" is stored as 58 + 30/60 = 58.5 decimal minutes.
    Retype(dialog.LonMinS, "58'30\"");
    dialog.LonDirS->setFocus();
    dialog.LonDirS->lineEdit()->selectAll();
    // The word East is accepted and stored verbatim; the refusal test shows that X is not.
    QTest::keyClicks(dialog.LonDirS->lineEdit(), QStringLiteral("East"));
    Retype(dialog.LatDegS, "12");
    Retype(dialog.LatMinS, "42.85"); // decimal minutes, as the file holds them
    // Index 1 is S in the N, S list.
    dialog.LatDirS->setCurrentIndex(1);
    // The box starts unchecked, so one click turns summer time on and DaylightSaving becomes 1.
    QTest::mouseClick(dialog.DLS, Qt::LeftButton);
    // Enter from the direction box confirms and adds nothing to its list.
    dialog.LatDirS->setFocus();
    // An editable combo box would add its text as a new item on Return. Here Return must accept
    // the dialog instead, and the count check below shows that no item was added.
    QTest::keyClick(dialog.LatDirS, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.LatDirS->count(), 2);

    const auto& s = context->settings;
    EXPECT_EQ(s.LongitudeDegrees, 73);
    EXPECT_EQ(s.LongitudeMinutes, 58.5f);
    EXPECT_EQ(s.LongitudeDirection, "East");
    EXPECT_EQ(s.LatitudeDegrees, 12);
    EXPECT_EQ(s.LatitudeMinutes, 42.85f);
    EXPECT_EQ(s.LatitudeDirection, "S");
    EXPECT_EQ(s.DaylightSaving, 1);
    const std::string file = ReadAll(tree.settings);
    // Numbers are written with a leading space for the sign, and directions are written as text.
    for (const char* line : {"[DAY LIGHT SAVINGS]\nVALUE= 1", "DIRECTION=East", "DEGREE= 73\nMINUTES= 58.5",
                             "DEGREE= 12\nMINUTES= 42.85", "DIRECTION=S"})
        EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
}

// For each field in turn, a value no place or zone can have is typed and OK is clicked. The dialog
// must stay open, show a message under the offending field, focus it, and leave the file and the
// settings in memory untouched.
TEST(SetupDialog, RefusesWhatNoPlaceOrZoneHasAndKeepsTheOldValues)
{
    struct Row {
        const char* field; // object name
        const char* typed;
        // Null means the typed field itself shows the message.
        const char* speaks = nullptr; // the field whose message names it, when another
    };
    // Among the refused values, 5.3 fails although 5.5 passes elsewhere, as do 60 seconds, 75
    // minutes and negative degrees. In the 90 row, the stored 45 minutes make 90°45', so the
    // minutes field reports it.
    const Row rows[] = {
        {"ZoneS", "abc"}, {"ZoneS", " 3h"}, {"ZoneS", ""}, {"ZoneS", "99"}, {"ZoneS", "5.3"},
        {"LonDegS", "400"}, {"LonDegS", "-12"}, {"LonMinS", "75"}, {"LonMinS", "42'60\""}, {"LonMinS", "x"},
        {"LatDegS", "95"}, {"LatMinS", "60'00\""}, {"LatDegS", "90", "LatMinS"}, // with 45': beyond the pole
        {"LonDirS", "X"}, {"LatDirS", "W"},
    };
    for (const Row& row : rows) {
        // Failures inside the loop are labelled with the field and the typed text.
        SCOPED_TRACE(std::string(row.field) + " \"" + row.typed + "\"");
        ClockTree tree;
        tree.WriteSettings(SettingsText(tree.ephem, "[SETUP]\nGMT=-5\n[LONGITUDE]\nDEGREE=73\nMINUTES=58.5\n"
                                                    "DIRECTION=W\n[LATITUDE]\nDEGREE=40\nMINUTES=45\nDIRECTION=N\n"));
        auto context = tree.LoadContext();
        const std::string before = ReadAll(tree.settings);
        OrvanSetup dialog(*context);
        ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
        // Widgets are found by object name, so each one's object name must equal the row's field
        // string.
        auto* field = dialog.findChild<QWidget*>(QString::fromUtf8(row.field));
        ASSERT_NE(field, nullptr);
        // Direction boxes are combo boxes, and Retype's QLineEdit cast would give null for them.
        // Their line edit gets the keys instead, and the typed text replaces the selection.
        if (auto* box = qobject_cast<QComboBox*>(field)) {
            box->setFocus();
            box->lineEdit()->selectAll();
            QTest::keyClicks(box->lineEdit(), QString::fromUtf8(row.typed));
        } else {
            Retype(qobject_cast<QLineEdit*>(field), row.typed);
        }
        QWidget* speaking = row.speaks ? dialog.findChild<QWidget*>(QString::fromUtf8(row.speaks)) : field;
        QLabel* message = dialog.MessageOf(speaking);
        ASSERT_NE(message, nullptr);
        // No message shows while typing; the check runs only on OK.
        EXPECT_FALSE(message->isVisible());

        QTest::mouseClick(dialog.Command1, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_TRUE(message->isVisible());
        EXPECT_FALSE(message->text().isEmpty());
        // The refused field, or the field that reports for it, takes the focus.
        EXPECT_TRUE(speaking->hasFocus());
        // Only the wrong field speaks.
        for (QWidget* other : std::initializer_list<QWidget*>{dialog.ZoneS, dialog.LonDegS, dialog.LonMinS,
                                                               dialog.LonDirS, dialog.LatDegS, dialog.LatMinS,
                                                               dialog.LatDirS})
            if (other != speaking) {
                // Every other field's message stays hidden, which also relies on MessageOf giving
                // a label for each of these seven widgets.
                EXPECT_FALSE(dialog.MessageOf(other)->isVisible()) << other->objectName().toStdString();
            }
        // A refusal writes nothing and keeps every loaded value in memory.
        EXPECT_EQ(ReadAll(tree.settings), before);
        EXPECT_EQ(context->settings.GmtOffset, -5);
        EXPECT_EQ(context->settings.LongitudeDegrees, 73);
        EXPECT_EQ(context->settings.LongitudeMinutes, 58.5f);
        EXPECT_EQ(context->settings.LatitudeDegrees, 40);
        EXPECT_EQ(context->settings.LatitudeMinutes, 45);

        // Typing again takes the message away; Cancel then leaves everything.
        if (auto* edit = qobject_cast<QLineEdit*>(speaking)) {
            // Any further keystroke in the field hides its message; this is checked only for line
            // edits.
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClicks(edit, QStringLiteral("1"));
            EXPECT_FALSE(message->isVisible());
        }
        // Command2 is Cancel: it hides the dialog as Rejected and still writes nothing.
        QTest::mouseClick(dialog.Command2, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(ReadAll(tree.settings), before);
    }
}

// A minutes value the display can only round must survive when left alone.
TEST(SetupDialog, UntouchedMinutesKeepTheStoredValue)
{
    ClockTree tree;
    // .3833333 × 60 = 22.999998 seconds, which is shown as 23".
    tree.WriteSettings(SettingsText(tree.ephem, "[LONGITUDE]\nDEGREE=73\nMINUTES=.3833333\nDIRECTION=W\n"));
    auto context = tree.LoadContext();
    OrvanSetup dialog(*context);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    EXPECT_EQ(dialog.LonMinS->text(), "0'23\"");
    Retype(dialog.ZoneS, "6");
    // Only the zone was edited, so only GMT may change in the file.
    QTest::mouseClick(dialog.Command1, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const std::string file = ReadAll(tree.settings);
    EXPECT_NE(file.find("MINUTES=.3833333"), std::string::npos) << file; // untouched: left as the file has it
    EXPECT_NE(file.find("GMT=-6"), std::string::npos) << file;
}

// Each of Escape, the window's close and Cancel is tried, with memory changed since the last save.
// Opening reloads the file, and closing without OK writes nothing and leaves the file's values in
// memory.
TEST(SetupDialog, OpeningReloadsTheFileAndClosingStoresNothing)
{
    for (int how = 0; how < 3; ++how) {
        ClockTree tree;
        tree.WriteSettings(SettingsText(tree.ephem, "[SETUP]\nGMT=-5\n[NC]\nShowAspectsLines=-1\nInterval=D\n"));
        auto context = tree.LoadContext();
        const std::string before = ReadAll(tree.settings);
        // Changed in memory since the last save: the zone (by the host, say)
        // and the menu's line choices.
        context->settings.GmtOffset = 3;
        // The file holds ShowAspectsLines=-1 and Interval=D; memory now differs from both.
        context->settings.ShowAspectLines = 0;
        context->settings.AspectInterval = "5M";

        OrvanSetup dialog(*context);
        ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
        // The shown zone comes from the file's -5, not from the in-memory 3, which would show as
        // -3.
        EXPECT_EQ(dialog.ZoneS->text(), " 5");
        // Typing a value before leaving checks that discarded edits neither reach memory nor the
        // file.
        Retype(dialog.ZoneS, "8");
        if (how == 0)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else if (how == 1)
            dialog.close();
        else
            QTest::mouseClick(dialog.Command2, Qt::LeftButton);
        // All three ways of leaving end as Rejected.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(ReadAll(tree.settings), before);
        EXPECT_EQ(context->settings.GmtOffset, -5); // the file's value
        // The menu's choices are not thrown away by the reload.
        EXPECT_EQ(context->settings.ShowAspectLines, 0);
        EXPECT_EQ(context->settings.AspectInterval, "5M");
    }
}

// The settings file vanishes after loading; the dialog then works from memory and OK recreates the
// file.
TEST(SetupDialog, AFileThatLostItsDirectoryKeepsTheSettingsAndOkWritesThemBack)
{
    ClockTree tree;
    tree.WriteSettings(SettingsText(tree.ephem, "[SETUP]\nGMT=-5\n"));
    auto context = tree.LoadContext();
    // std::remove returns 0 when the file was deleted.
    ASSERT_EQ(std::remove(tree.settings.c_str()), 0);
    OrvanSetup dialog(*context);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    // With no file to reload, the in-memory -5 is shown.
    EXPECT_EQ(dialog.ZoneS->text(), " 5");
    // The directory read at load time is kept, so it can be written back.
    EXPECT_EQ(context->settings.EphemDirectory, tree.ephem);
    QTest::mouseClick(dialog.Command1, Qt::LeftButton);
    const std::string file = ReadAll(tree.settings);
    EXPECT_NE(file.find("Directory=" + tree.ephem), std::string::npos) << file;
    EXPECT_NE(file.find("GMT=-5"), std::string::npos) << file;
}

// Universal date-time values (days from 1899-12-30): noon of 1 July and of
// 15 January 2026, summer and winter north of the equator.
constexpr double kJuly2026 = 46204.5;
// The January noon is used where winter offsets are wanted, so Berlin stays at +1 and New York at
// -5 with no summer time.
constexpr double kJanuary2026 = 46037.5;

// Typing key by key, rather than with setText, lets the city completer react and open its list.
// The selection is replaced by the first key, so no delete step is needed.
void TypeCity(OrvanSetup& dialog, const char* text)
{
    dialog.CityS->setFocus();
    dialog.CityS->selectAll();
    QTest::keyClicks(dialog.CityS, QString::fromUtf8(text));
}

/// Where the application sends a key the user presses: an open popup list,
/// else the focused widget.
QWidget* KeyTarget()
{
    // An open popup grabs the keyboard, so keys sent straight to the focused field would bypass
    // the list.
    QWidget* popup = QApplication::activePopupWidget();
    return popup ? popup : QApplication::focusWidget();
}

void PressKeys(const char* text)
{
    // The target is looked up again for every character, because the popup may open after the
    // first letters.
    for (const char* c = text; *c != 0; ++c)
        QTest::keyClick(KeyTarget(), *c);
}

// Same steps as Retype, applied to the zone box's line edit, so an empty text clears the zone.
void TypeZone(OrvanSetup& dialog, const char* text)
{
    dialog.TimeZoneS->setFocus();
    dialog.TimeZoneS->lineEdit()->selectAll();
    QTest::keyClick(dialog.TimeZoneS->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(dialog.TimeZoneS->lineEdit(), QString::fromUtf8(text));
}

// The completer is found by its object name; its popup is the list view shown under the city
// field.
QAbstractItemView* CityPopup(const OrvanSetup& dialog)
{
    return dialog.findChild<QCompleter*>(QStringLiteral("CityList"))->popup();
}

/// Degrees and minutes stored as the atlas's `deg` within half an arc second.
void ExpectCoordinate(float degrees, float minutes, double deg, const char* what)
{
    // Degrees plus minutes/60 must equal the atlas's absolute value within half an arc second,
    // 0.5/3600 of a degree, plus a little float slack; the direction carries the sign.
    EXPECT_NEAR(degrees + minutes / 60.0, std::abs(deg), 0.5 / 3600 + 1e-6) << what;
    // Degrees must be whole, with the fraction held in minutes from 0 up to but not including 60.
    EXPECT_EQ(degrees, std::floor(degrees)) << what;
    EXPECT_GE(minutes, 0) << what;
    EXPECT_LT(minutes, 60) << what;
}

// Picking a city from the list fills place, direction, zone and the zone's offset in force. OK
// then stores them, and the coordinates match the atlas.
TEST(SetupDialog, ACityPickedFillsThePlaceAndTheZoneAndOkStoresThem)
{
    struct Row {
        const char* typed;
        int latDeg;
        const char* latDir;
        int lonDeg;
        const char* lonDir;
        const char* zone;
        const char* zoneShown; // GMT in force on 1 July, New York = 5
        bool summer;
        const char* gmtLine;
    };
    // On 1 July, Lisbon is on summer time, so it shows 0 with the box checked and stores GMT 0.
    // Sao Paulo has no summer time and is 3 hours west. Sydney is in winter at 10 hours east, so
    // it shows -10 and stores GMT= 10.
    const Row rows[] = {
        {"Lisbon", 38, "N", 9, "W", "Europe/Lisbon", " 0", true, "GMT= 0"},
        {"sao paulo", 23, "S", 46, "W", "America/Sao_Paulo", " 3", false, "GMT=-3"},
        {"Sydney, new south", 33, "S", 151, "E", "Australia/Sydney", "-10", false, "GMT= 10"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        // The expected city is the atlas's best match, which must also be the popup's first row.
        const auto matches = sarvelo::windows::CityAtlas().Search(row.typed);
        ASSERT_FALSE(matches.empty());
        const auto& city = matches.front();
        ClockTree tree;
        tree.WriteSettings(SettingsText(tree.ephem, "[SETUP]\nGMT=-5\n[LONGITUDE]\nDEGREE=73\nMINUTES=58.5\n"
                                                    "DIRECTION=W\n[LATITUDE]\nDEGREE=40\nMINUTES=45\nDIRECTION=N\n"));
        auto context = tree.LoadContext();
        // A fixed clock makes the offset and summer time in force the same on every run.
        context->UtcNow = [] { return kJuly2026; };
        OrvanSetup dialog(*context);
        ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
        TypeCity(dialog, row.typed);
        QAbstractItemView* popup = CityPopup(dialog);
        // The popup opens from the event loop, so the test waits for it.
        ASSERT_TRUE(sarvelo::testing::WaitUntil([&] { return popup->isVisible(); }));
        const QModelIndex first = popup->model()->index(0, 0);
        EXPECT_EQ(first.data().toString().toStdString(), sarvelo::atlas::DisplayText(city));
        // Clicks the centre of the first row.
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(first).center());

        EXPECT_FALSE(popup->isVisible());
        EXPECT_EQ(dialog.CityS->text().toStdString(), sarvelo::atlas::DisplayText(city));
        EXPECT_EQ(dialog.LatDegS->text().trimmed().toInt(), row.latDeg);
        EXPECT_EQ(dialog.LatDirS->currentText(), row.latDir);
        EXPECT_EQ(dialog.LonDegS->text().trimmed().toInt(), row.lonDeg);
        EXPECT_EQ(dialog.LonDirS->currentText(), row.lonDir);
        EXPECT_EQ(dialog.TimeZoneS->currentText(), row.zone);
        // The zone's GMT and summer time in force, not to be edited.
        EXPECT_EQ(dialog.ZoneS->text(), row.zoneShown);
        EXPECT_EQ(dialog.DLS->isChecked(), row.summer);
        // Once a city sets a named zone, the offset and summer-time controls are derived and
        // disabled.
        EXPECT_FALSE(dialog.ZoneS->isEnabled());
        EXPECT_FALSE(dialog.DLS->isEnabled());

        QTest::mouseClick(dialog.Command1, Qt::LeftButton);
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        const auto& s = context->settings;
        ExpectCoordinate(s.LatitudeDegrees, s.LatitudeMinutes, city.latitudeDeg, "latitude");
        ExpectCoordinate(s.LongitudeDegrees, s.LongitudeMinutes, city.longitudeDeg, "longitude");
        EXPECT_EQ(s.LatitudeDirection, row.latDir);
        EXPECT_EQ(s.LongitudeDirection, row.lonDir);
        EXPECT_EQ(s.TimeZoneName, row.zone);
        EXPECT_EQ(s.PlaceName, sarvelo::atlas::DisplayText(city));
        const std::string file = ReadAll(tree.settings);
        // The file holds the zone name, the place, the standard offset and the summer flag.
        for (const std::string& line : {std::string("TimeZone=") + row.zone, "Place=" + sarvelo::atlas::DisplayText(city),
                                       std::string(row.gmtLine),
                                       std::string("[DAY LIGHT SAVINGS]\nVALUE= ") + (row.summer ? "1" : "0")})
            EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
    }
}

// The city can be found and chosen with keys alone; Return first takes the highlighted city, then
// confirms.
TEST(SetupDialog, TheKeyboardAloneChoosesACity)
{
    struct Row {
        const char* typed;
        int downs; // Down presses before Enter; none takes the best match
    };
    // One Down highlights row 0 and two highlight row 1. With none, Return takes the best match,
    // so the expected index is max(downs - 1, 0).
    for (const Row row : {Row{"springf", 1}, Row{"springf", 2}, Row{"Lisbon", 0}}) {
        SCOPED_TRACE(std::string(row.typed) + " " + std::to_string(row.downs));
        const auto matches = sarvelo::windows::CityAtlas().Search(row.typed);
        // The atlas must have more matches than Down presses.
        ASSERT_GT(matches.size(), static_cast<std::size_t>(row.downs));
        const auto& city = matches[static_cast<std::size_t>(std::max(row.downs - 1, 0))];
        ClockTree tree;
        auto context = tree.DefaultContext();
        OrvanSetup dialog(*context);
        ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
        // The dialog opens in the City field: no click needed.
        ASSERT_TRUE(dialog.CityS->hasFocus());
        // Keys go to the focused city field, then to the popup once it opens.
        PressKeys(row.typed);
        ASSERT_TRUE(sarvelo::testing::WaitUntil([&] { return CityPopup(dialog)->isVisible(); }));
        for (int i = 0; i < row.downs; ++i)
            QTest::keyClick(KeyTarget(), Qt::Key_Down);
        // Return goes to the popup while it is open, choosing the city instead of accepting the
        // dialog.
        QTest::keyClick(KeyTarget(), Qt::Key_Return);
        // Enter chose the city and left the dialog open.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.CityS->text().toStdString(), sarvelo::atlas::DisplayText(city));
        EXPECT_EQ(dialog.TimeZoneS->currentText().toStdString(), city.zone);
        // A negative atlas longitude means west.
        EXPECT_EQ(dialog.LonDirS->currentText(), city.longitudeDeg < 0 ? "W" : "E");
        // Enter again confirms.
        QTest::keyClick(KeyTarget(), Qt::Key_Return);
        // The second Return reached the dialog and accepted it.
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(context->settings.PlaceName, sarvelo::atlas::DisplayText(city));
        EXPECT_EQ(context->settings.TimeZoneName, city.zone);
        ExpectCoordinate(context->settings.LongitudeDegrees, context->settings.LongitudeMinutes, city.longitudeDeg,
                         "longitude");
    }
}

// City text that never becomes a choice must change nothing: the stored place and zone stay, and
// OK writes the same bytes.
TEST(SetupDialog, ACityTextWithoutAChoiceChangesNothing)
{
    const std::string stored = "[SETUP]\nGMT= 0\n[LONGITUDE]\nDEGREE= 9\nMINUTES= 8\nDIRECTION=W\n"
                               "[LATITUDE]\nDEGREE= 38\nMINUTES= 43\nDIRECTION=N\n[DAY LIGHT SAVINGS]\nVALUE= 1\n"
                               "[NC]\nTimeZone=Europe/Lisbon\nPlace=Lisbon, Lisbon, Portugal\n";
    // No city matches; a city is typed but never chosen and the text is
    // then changed to one that matches nothing.
    for (const char* typed : {"Xqzvwy", "springf\bxqz"}) {
        // The second text opens the popup with springf, then a backspace and xqz turn it into
        // springxqz, which matches nothing.
        SCOPED_TRACE(typed);
        ClockTree tree;
        tree.WriteSettings(SettingsText(tree.ephem, stored));
        auto context = tree.LoadContext();
        context->UtcNow = [] { return kJuly2026; };
        // Saving once first puts every key in the file in the form OK writes, so the file can be
        // compared byte for byte afterwards.
        ASSERT_TRUE(context->SaveSettings()); // every key in the file, as OK writes them
        const std::string before = ReadAll(tree.settings);
        OrvanSetup dialog(*context);
        ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
        // The stored Place and TimeZone are shown when the dialog opens.
        EXPECT_EQ(dialog.CityS->text(), "Lisbon, Lisbon, Portugal");
        EXPECT_EQ(dialog.TimeZoneS->currentText(), "Europe/Lisbon");
        TypeCity(dialog, typed);
        EXPECT_FALSE(CityPopup(dialog)->isVisible());
        // With no popup open, Return accepts the dialog.
        QTest::keyClick(dialog.CityS, Qt::Key_Return); // nothing to choose: confirms
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(context->settings.PlaceName, "Lisbon, Lisbon, Portugal");
        EXPECT_EQ(context->settings.TimeZoneName, "Europe/Lisbon");
        EXPECT_EQ(ReadAll(tree.settings), before);
    }
}

// A city and zone picked but then cancelled must reach neither memory nor the file.
TEST(SetupDialog, CancelForgetsAPickedCityAndZone)
{
    ClockTree tree;
    tree.WriteSettings(SettingsText(tree.ephem, "[SETUP]\nGMT=-5\n[NC]\nTimeZone=America/New_York\n"));
    auto context = tree.LoadContext();
    const std::string before = ReadAll(tree.settings);
    OrvanSetup dialog(*context);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    TypeCity(dialog, "Lisbon");
    // Return takes the city from the popup list.
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    ASSERT_EQ(dialog.TimeZoneS->currentText(), "Europe/Lisbon");
    // With the popup closed, Escape reaches the dialog and rejects it.
    QTest::keyClick(KeyTarget(), Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ReadAll(tree.settings), before);
    EXPECT_EQ(context->settings.TimeZoneName, "America/New_York");
    EXPECT_EQ(context->settings.PlaceName, "");
    // The file has no longitude section, so 0 remains; the picked city's longitude was not
    // applied.
    EXPECT_EQ(context->settings.LongitudeDegrees, 0);
}

// Tab leads from City to Zone. Typed letters open a list of zones containing them, and Return
// takes a zone before it confirms.
TEST(SetupDialog, TheKeyboardAlonePicksAZone)
{
    ClockTree tree;
    auto context = tree.DefaultContext();
    OrvanSetup dialog(*context);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    QTest::keyClick(KeyTarget(), Qt::Key_Tab); // from City to Zone
    ASSERT_TRUE(dialog.TimeZoneS->hasFocus());
    // lisb matches inside Europe/Lisbon, not only at the start.
    PressKeys("lisb"); // any part of the name
    ASSERT_TRUE(sarvelo::testing::WaitUntil([&] { return QApplication::activePopupWidget() != nullptr; }));
    QTest::keyClick(KeyTarget(), Qt::Key_Down);
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()); // Enter took the zone, not the dialog's OK
    EXPECT_EQ(dialog.TimeZoneS->currentText(), "Europe/Lisbon");
    // A named zone disables the hand-typed offset.
    EXPECT_FALSE(dialog.ZoneS->isEnabled());
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(context->settings.TimeZoneName, "Europe/Lisbon");
}

// After a city is picked, typing a coordinate by hand changes that value only, keeping the chosen
// zone and place.
TEST(SetupDialog, EditingACoordinateByHandKeepsTheZoneAndTheCity)
{
    ClockTree tree;
    auto context = tree.DefaultContext();
    context->UtcNow = [] { return kJuly2026; };
    OrvanSetup dialog(*context);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    TypeCity(dialog, "Lisbon");
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    ASSERT_EQ(dialog.TimeZoneS->currentText(), "Europe/Lisbon");
    const QString place = dialog.CityS->text();
    Retype(dialog.LonDegS, "10");
    Retype(dialog.LatMinS, "12'30\"");
    EXPECT_EQ(dialog.TimeZoneS->currentText(), "Europe/Lisbon");
    EXPECT_EQ(dialog.CityS->text(), place);
    QTest::mouseClick(dialog.Command1, Qt::LeftButton);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const auto& s = context->settings;
    EXPECT_EQ(s.TimeZoneName, "Europe/Lisbon");
    EXPECT_EQ(s.PlaceName, place.toStdString());
    EXPECT_EQ(s.LongitudeDegrees, 10);
    // The latitude degrees still come from Lisbon's 38; only the typed fields changed.
    EXPECT_EQ(s.LatitudeDegrees, 38);
    // 12'30" is stored as 12 + 30/60 = 12.5 minutes.
    EXPECT_EQ(s.LatitudeMinutes, 12.5f);
}

// A named zone stores its January offset and no summer time. Its name is stored in the database's
// own form, and choosing Fixed offset or clearing the zone stores an empty name and uses the typed
// GMT.
TEST(SetupDialog, ANamedZoneIsStoredWithItsOffsetAndFixedOffsetClearsIt)
{
    struct Row {
        const char* stored;  // [NC] TimeZone before
        const char* typed;   // into Zone
        const char* gmt;     // typed into the GMT field when it is enabled, else nullptr
        const char* name;    // stored after
        const char* lines;   // in the file after
    };
    // Lowercase america/new_york is stored as America/New_York, surrounding spaces are dropped,
    // and Kolkata's 5.5 hours east is written as  5.5.
    const Row rows[] = {
        {"", "Europe/Berlin", nullptr, "Europe/Berlin", "GMT= 1\n"},
        {"", "america/new_york", nullptr, "America/New_York", "GMT=-5\n"},
        {"", " Asia/Kolkata ", nullptr, "Asia/Kolkata", "GMT= 5.5\n"},
        {"Europe/Berlin", "Fixed offset", "3", "", "GMT=-3\n"},
        {"Europe/Berlin", "", "-2", "", "GMT= 2\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        ClockTree tree;
        // An empty stored name writes an empty TimeZone= line.
        tree.WriteSettings(SettingsText(tree.ephem, std::string("[SETUP]\nGMT=-7\n[NC]\nTimeZone=") + row.stored + "\n"));
        auto context = tree.LoadContext();
        context->UtcNow = [] { return kJanuary2026; };
        OrvanSetup dialog(*context);
        ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
        TypeZone(dialog, row.typed);
        // The offset and summer-time controls are enabled only when no named zone is set.
        EXPECT_EQ(dialog.ZoneS->isEnabled(), row.gmt != nullptr);
        EXPECT_EQ(dialog.DLS->isEnabled(), row.gmt != nullptr);
        if (row.gmt)
            Retype(dialog.ZoneS, row.gmt);
        QTest::mouseClick(dialog.Command1, Qt::LeftButton);
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(context->settings.TimeZoneName, row.name);
        const std::string file = ReadAll(tree.settings);
        EXPECT_NE(file.find(std::string("TimeZone=") + row.name + "\n"), std::string::npos) << file;
        EXPECT_NE(file.find(row.lines), std::string::npos) << file;
        // In January, none of the named zones is on summer time, so VALUE is 0.
        EXPECT_NE(file.find("[DAY LIGHT SAVINGS]\nVALUE= 0"), std::string::npos) << file;
    }
}

// A zone name missing from the zone list is refused with a message that quotes it. The one
// exception is the name already stored, which is kept when left untouched.
TEST(SetupDialog, AZoneTheDatabaseLacksIsRefusedUnlessItIsTheStoredOne)
{
    // Refused inputs include an unknown region, a truncated name, a path, an offset string and
    // EST5EDT.
    for (const char* typed : {"Mars/Olympus_Mons", "Europe/Lisbo", "../../etc/passwd", "UTC+3", "EST5EDT"}) {
        SCOPED_TRACE(typed);
        ClockTree tree;
        tree.WriteSettings(SettingsText(tree.ephem, "[SETUP]\nGMT=-5\n"));
        auto context = tree.LoadContext();
        const std::string before = ReadAll(tree.settings);
        OrvanSetup dialog(*context);
        ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
        TypeZone(dialog, typed);
        QTest::mouseClick(dialog.Command1, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        QLabel* message = dialog.MessageOf(dialog.TimeZoneS);
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->isVisible());
        // The message repeats the typed text.
        EXPECT_TRUE(message->text().contains(QString::fromUtf8(typed))) << message->text().toStdString();
        EXPECT_TRUE(dialog.TimeZoneS->hasFocus());
        EXPECT_EQ(ReadAll(tree.settings), before);
        EXPECT_EQ(context->settings.TimeZoneName, "");
        // Rejects and closes the open dialog before the next row builds another.
        dialog.reject();
    }

    // A stored name the database lacks: shown with why, kept when left alone.
    ClockTree tree;
    // The stored unknown name loads as it is, with its message already visible.
    tree.WriteSettings(SettingsText(tree.ephem, "[SETUP]\nGMT=-5\n[NC]\nTimeZone=Mars/Olympus_Mons\n"));
    auto context = tree.LoadContext();
    OrvanSetup dialog(*context);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    EXPECT_EQ(dialog.TimeZoneS->currentText(), "Mars/Olympus_Mons");
    EXPECT_TRUE(dialog.MessageOf(dialog.TimeZoneS)->isVisible());
    // With no usable named zone, the offset field stays editable, and OK writes both the kept name
    // and the new offset.
    EXPECT_TRUE(dialog.ZoneS->isEnabled()); // the fixed offset is what the clock uses
    Retype(dialog.ZoneS, "6");
    QTest::mouseClick(dialog.Command1, Qt::LeftButton);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const std::string file = ReadAll(tree.settings);
    EXPECT_NE(file.find("TimeZone=Mars/Olympus_Mons"), std::string::npos) << file;
    EXPECT_NE(file.find("GMT=-6"), std::string::npos) << file;
}

} // namespace
