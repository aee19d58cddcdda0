// The location setup dialog: the time zone's shown sign, the numbers and
// directions it stores, minutes as minutes and seconds, what it refuses, and
// the reload of the settings file when it opens.

#include "windows/OrvanSetup.h"

#include "session/clock_context.h"
#include "gui_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using sarvelo::settings::OrvanSetup;
using sarvelo::testing::ClockTree;
using sarvelo::testing::ReadAll;
using sarvelo::testing::SettingsText;

void Retype(QLineEdit* field, const char* text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, QString::fromUtf8(text));
}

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
    EXPECT_EQ(dialog.ZoneS->text(), " 5");
    EXPECT_TRUE(dialog.DLS->isChecked());
    EXPECT_EQ(dialog.LonDegS->text(), " 73");
    EXPECT_EQ(dialog.LonMinS->text(), "58'30\"");
    EXPECT_EQ(dialog.LonDirS->currentText(), "W");
    EXPECT_EQ(dialog.LatDegS->text(), " 40");
    EXPECT_EQ(dialog.LatMinS->text(), "42'51\"");
    EXPECT_EQ(dialog.LatDirS->currentText(), "s"); // as stored
    ASSERT_EQ(dialog.LonDirS->count(), 2);
    EXPECT_EQ(dialog.LonDirS->itemText(0), "W");
    EXPECT_EQ(dialog.LonDirS->itemText(1), "E");
    ASSERT_EQ(dialog.LatDirS->count(), 2);
    EXPECT_EQ(dialog.LatDirS->itemText(0), "N");
    EXPECT_EQ(dialog.LatDirS->itemText(1), "S");
}

TEST(SetupDialog, TimeZoneIsStoredWithTheOppositeSign)
{
    struct Row {
        const char* typed;
        float stored;
        const char* line;
    };
    const Row rows[] = {
        {"5", -5, "GMT=-5"},    // New York
        {"-1", 1, "GMT= 1"},    // east of Greenwich
        {"5.5", -5.5f, "GMT=-5.5"},
        {"0", 0, "GMT= 0"},     // never "-0"
        {" +3 ", -3, "GMT=-3"},
    };
    for (const Row& row : rows) {
        ClockTree tree;
        tree.WriteSettings(SettingsText(tree.ephem, "[SETUP]\nGMT=-5\n"));
        auto context = tree.LoadContext();
        OrvanSetup dialog(*context);
        ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
        Retype(dialog.ZoneS, row.typed);
        QTest::mouseClick(dialog.Command1, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(context->settings.GmtOffset, row.stored) << row.typed;
        const std::string file = ReadAll(tree.settings);
        EXPECT_NE(file.find(row.line), std::string::npos) << row.typed << "\n" << file;
    }
}

TEST(SetupDialog, OkStoresTheFieldsAsTyped)
{
    ClockTree tree;
    auto context = tree.DefaultContext();
    OrvanSetup dialog(*context);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    Retype(dialog.LonDegS, "73");
    Retype(dialog.LonMinS, "58'30\"");
    dialog.LonDirS->setFocus();
    dialog.LonDirS->lineEdit()->selectAll();
    QTest::keyClicks(dialog.LonDirS->lineEdit(), QStringLiteral("East"));
    Retype(dialog.LatDegS, "12");
    Retype(dialog.LatMinS, "42.85"); // decimal minutes, as the file holds them
    dialog.LatDirS->setCurrentIndex(1);
    QTest::mouseClick(dialog.DLS, Qt::LeftButton);
    // Enter from the direction box confirms and adds nothing to its list.
    dialog.LatDirS->setFocus();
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
    for (const char* line : {"[DAY LIGHT SAVINGS]\nVALUE= 1", "DIRECTION=East", "DEGREE= 73\nMINUTES= 58.5",
                             "DEGREE= 12\nMINUTES= 42.85", "DIRECTION=S"})
        EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
}

TEST(SetupDialog, RefusesWhatNoPlaceOrZoneHasAndKeepsTheOldValues)
{
    struct Row {
        const char* field; // object name
        const char* typed;
        const char* speaks = nullptr; // the field whose message names it, when another
    };
    const Row rows[] = {
        {"ZoneS", "abc"}, {"ZoneS", " 3h"}, {"ZoneS", ""}, {"ZoneS", "99"}, {"ZoneS", "5.3"},
        {"LonDegS", "400"}, {"LonDegS", "-12"}, {"LonMinS", "75"}, {"LonMinS", "42'60\""}, {"LonMinS", "x"},
        {"LatDegS", "95"}, {"LatMinS", "60'00\""}, {"LatDegS", "90", "LatMinS"}, // with 45': beyond the pole
        {"LonDirS", "X"}, {"LatDirS", "W"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.field) + " \"" + row.typed + "\"");
        ClockTree tree;
        tree.WriteSettings(SettingsText(tree.ephem, "[SETUP]\nGMT=-5\n[LONGITUDE]\nDEGREE=73\nMINUTES=58.5\n"
                                                    "DIRECTION=W\n[LATITUDE]\nDEGREE=40\nMINUTES=45\nDIRECTION=N\n"));
        auto context = tree.LoadContext();
        const std::string before = ReadAll(tree.settings);
        OrvanSetup dialog(*context);
        ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
        auto* field = dialog.findChild<QWidget*>(QString::fromUtf8(row.field));
        ASSERT_NE(field, nullptr);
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
        EXPECT_FALSE(message->isVisible());

        QTest::mouseClick(dialog.Command1, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_TRUE(message->isVisible());
        EXPECT_FALSE(message->text().isEmpty());
        EXPECT_TRUE(speaking->hasFocus());
        // Only the wrong field speaks.
        for (QWidget* other : std::initializer_list<QWidget*>{dialog.ZoneS, dialog.LonDegS, dialog.LonMinS,
                                                               dialog.LonDirS, dialog.LatDegS, dialog.LatMinS,
                                                               dialog.LatDirS})
            if (other != speaking) {
                EXPECT_FALSE(dialog.MessageOf(other)->isVisible()) << other->objectName().toStdString();
            }
        EXPECT_EQ(ReadAll(tree.settings), before);
        EXPECT_EQ(context->settings.GmtOffset, -5);
        EXPECT_EQ(context->settings.LongitudeDegrees, 73);
        EXPECT_EQ(context->settings.LongitudeMinutes, 58.5f);
        EXPECT_EQ(context->settings.LatitudeDegrees, 40);
        EXPECT_EQ(context->settings.LatitudeMinutes, 45);

        // Typing again takes the message away; Cancel then leaves everything.
        if (auto* edit = qobject_cast<QLineEdit*>(speaking)) {
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClicks(edit, QStringLiteral("1"));
            EXPECT_FALSE(message->isVisible());
        }
        QTest::mouseClick(dialog.Command2, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(ReadAll(tree.settings), before);
    }
}

TEST(SetupDialog, UntouchedMinutesKeepTheStoredValue)
{
    ClockTree tree;
    tree.WriteSettings(SettingsText(tree.ephem, "[LONGITUDE]\nDEGREE=73\nMINUTES=.3833333\nDIRECTION=W\n"));
    auto context = tree.LoadContext();
    OrvanSetup dialog(*context);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    EXPECT_EQ(dialog.LonMinS->text(), "0'23\"");
    Retype(dialog.ZoneS, "6");
    QTest::mouseClick(dialog.Command1, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const std::string file = ReadAll(tree.settings);
    EXPECT_NE(file.find("MINUTES= .3833333"), std::string::npos) << file;
    EXPECT_NE(file.find("GMT=-6"), std::string::npos) << file;
}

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
        context->settings.ShowAspectLines = 0;
        context->settings.AspectInterval = "5M";

        OrvanSetup dialog(*context);
        ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
        EXPECT_EQ(dialog.ZoneS->text(), " 5");
        Retype(dialog.ZoneS, "8");
        if (how == 0)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else if (how == 1)
            dialog.close();
        else
            QTest::mouseClick(dialog.Command2, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(ReadAll(tree.settings), before);
        EXPECT_EQ(context->settings.GmtOffset, -5); // the file's value
        // The menu's choices are not thrown away by the reload.
        EXPECT_EQ(context->settings.ShowAspectLines, 0);
        EXPECT_EQ(context->settings.AspectInterval, "5M");
    }
}

TEST(SetupDialog, AFileThatLostItsDirectoryKeepsTheSettingsAndOkWritesThemBack)
{
    ClockTree tree;
    tree.WriteSettings(SettingsText(tree.ephem, "[SETUP]\nGMT=-5\n"));
    auto context = tree.LoadContext();
    ASSERT_EQ(std::remove(tree.settings.c_str()), 0);
    OrvanSetup dialog(*context);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    EXPECT_EQ(dialog.ZoneS->text(), " 5");
    EXPECT_EQ(context->settings.EphemDirectory, tree.ephem);
    QTest::mouseClick(dialog.Command1, Qt::LeftButton);
    const std::string file = ReadAll(tree.settings);
    EXPECT_NE(file.find("Directory=" + tree.ephem), std::string::npos) << file;
    EXPECT_NE(file.find("GMT=-5"), std::string::npos) << file;
}

} // namespace
