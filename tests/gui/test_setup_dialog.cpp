// The location setup dialog: the time zone's shown sign, the numbers and
// directions it stores, and the reload of the settings file when it opens.

#include "settings/ui/OrvanSetup.h"

#include "clock/clock_context.h"
#include "gui_fixture.h"

#include <QCheckBox>
#include <QComboBox>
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
                                    "[LATITUDE]\nDEGREE=40\nMINUTES=45\nDIRECTION=s\n"
                                    "[DAY LIGHT SAVINGS]\nVALUE=1\n"));
    auto context = tree.LoadContext();
    OrvanSetup dialog(*context);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    EXPECT_EQ(dialog.windowTitle(), "Astronimical Setup");
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dialog.ZoneS->text(), " 5");
    EXPECT_TRUE(dialog.DLS->isChecked());
    EXPECT_EQ(dialog.LonDegS->text(), " 73");
    EXPECT_EQ(dialog.LonMinS->text(), " 58.5");
    EXPECT_EQ(dialog.LonDirS->currentText(), "W");
    EXPECT_EQ(dialog.LatDegS->text(), " 40");
    EXPECT_EQ(dialog.LatMinS->text(), " 45");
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
        {"abc", 0, "GMT= 0"},   // letters only
        {"0", 0, "GMT= 0"},     // never "-0"
        {" 3h", -3, "GMT=-3"},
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
    Retype(dialog.LonDegS, "200");    // not range-checked
    Retype(dialog.LonMinS, "75.25x");
    dialog.LonDirS->setFocus();
    dialog.LonDirS->lineEdit()->selectAll();
    QTest::keyClicks(dialog.LonDirS->lineEdit(), QStringLiteral("East"));
    Retype(dialog.LatDegS, "-12");
    Retype(dialog.LatMinS, "");
    dialog.LatDirS->setCurrentIndex(1);
    QTest::mouseClick(dialog.DLS, Qt::LeftButton);
    // Enter from the direction box confirms and adds nothing to its list.
    dialog.LatDirS->setFocus();
    QTest::keyClick(dialog.LatDirS, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.LatDirS->count(), 2);

    const auto& s = context->settings;
    EXPECT_EQ(s.LongitudeDegrees, 200);
    EXPECT_EQ(s.LongitudeMinutes, 75.25f);
    EXPECT_EQ(s.LongitudeDirection, "East");
    EXPECT_EQ(s.LatitudeDegrees, -12);
    EXPECT_EQ(s.LatitudeMinutes, 0);
    EXPECT_EQ(s.LatitudeDirection, "S");
    EXPECT_EQ(s.DaylightSaving, 1);
    const std::string file = ReadAll(tree.settings);
    for (const char* line : {"[DAY LIGHT SAVINGS]\nVALUE= 1", "DIRECTION=East", "DEGREE= 200",
                             "MINUTES= 75.25", "DEGREE=-12", "DIRECTION=S"})
        EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
}

TEST(SetupDialog, OpeningReloadsTheFileAndClosingStoresNothing)
{
    for (bool escape : {true, false}) {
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
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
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
