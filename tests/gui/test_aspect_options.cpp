// The aspect options dialog driven from the keyboard and the mouse: what it
// shows, what OK stores and saves, and that closing it changes nothing.

#include "windows/OrvanHo1.h"

#include "session/clock_context.h"
#include "gui_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using sarvelo::windows::OrvanHo1;
using sarvelo::testing::ClockTree;
using sarvelo::testing::ReadAll;
using sarvelo::testing::SettingsText;

// The settings start with AspectMask 131071, seventeen low bits set, yet OK brings the mask down
// to 1023 (bits 0 to 9), which shows the dialog rewrites the whole mask from its boxes rather than
// changing single bits.
TEST(AspectOptions, DefaultMasksBecomeTheDialogsBitsOnOk)
{
    ClockTree tree;
    auto context = tree.DefaultContext();
    ASSERT_EQ(context->settings.AspectMask, 131071);
    OrvanHo1 dialog(*context);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    EXPECT_EQ(dialog.windowTitle(), "Aspects Options");
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    // Every box in both groups starts checked, even though the mask holds bits beyond the boxes;
    // the box text is streamed so a failure names the box.
    for (QCheckBox* box : dialog.Check1)
        EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
    for (QCheckBox* box : dialog.Check2)
        EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
    EXPECT_EQ(dialog.Check1[0]->text(), "Show Conjunctions 0");
    EXPECT_EQ(dialog.Check1[9]->text(), "Show Moon Aspects");
    EXPECT_EQ(dialog.Check2[0]->text(), "Show direct/Retrograde");
    EXPECT_EQ(dialog.Check2[1]->text(), "Show Ingress");
    EXPECT_EQ(dialog.Frame1->title(), "Special Angles");

    QTest::mouseClick(dialog.Command3D1, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(context->settings.AspectMask, 1023);
    EXPECT_EQ(context->settings.EventMask, 3);
    // OK both stores into context->settings and writes the settings file. The lines are matched
    // with the space after the equals sign, and ANG1 is saved as 0 although no angle was ever set.
    const std::string file = ReadAll(tree.settings);
    EXPECT_NE(file.find("VALUE= 1023"), std::string::npos) << file;
    EXPECT_NE(file.find("VALUE2= 3"), std::string::npos) << file;
    EXPECT_NE(file.find("ANG1= 0"), std::string::npos) << file;
}

// The phases and the void Moon: on by default; turned off with the mouse,
// OK stores and saves them (keys of ours, absent while on), and the dialog
// opened again shows them off.
TEST(AspectOptions, MoonPhaseAndVoidSwitches)
{
    ClockTree tree;
    auto context = tree.DefaultContext();
    {
        // The first dialog lives in its own scope, so it is destroyed before the second one is
        // built from the same context.
        OrvanHo1 dialog(*context);
        ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
        EXPECT_EQ(dialog.CheckPhases->text(), "Show Moon Phases");
        EXPECT_EQ(dialog.CheckVoid->text(), "Show Void of Course Moon");
        EXPECT_TRUE(dialog.CheckPhases->isChecked());
        EXPECT_TRUE(dialog.CheckVoid->isChecked());
        QTest::mouseClick(dialog.Command3D1, Qt::LeftButton);
        // This reads the file as saved by the first OK, before either switch is changed.
        EXPECT_EQ(ReadAll(tree.settings).find("MoonPhases"), std::string::npos) << ReadAll(tree.settings);
    }
    OrvanHo1 dialog(*context);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    // The click lands 4 pixels from the left edge at mid-height, where the indicator is drawn,
    // instead of at the widget's centre, which QTest uses when no point is given.
    QTest::mouseClick(dialog.CheckPhases, Qt::LeftButton, {}, QPoint(4, dialog.CheckPhases->height() / 2));
    QTest::mouseClick(dialog.CheckVoid, Qt::LeftButton, {}, QPoint(4, dialog.CheckVoid->height() / 2));
    QTest::mouseClick(dialog.Command3D1, Qt::LeftButton);
    EXPECT_EQ(context->settings.ShowPhases, 0);
    EXPECT_EQ(context->settings.ShowVoidMoon, 0);
    const std::string file = ReadAll(tree.settings);
    EXPECT_NE(file.find("MoonPhases= 0"), std::string::npos) << file;
    EXPECT_NE(file.find("VoidMoon= 0"), std::string::npos) << file;
    // This dialog is never shown; its constructor alone reads the stored switches into the boxes.
    OrvanHo1 again(*context);
    EXPECT_FALSE(again.CheckPhases->isChecked());
    EXPECT_FALSE(again.CheckVoid->isChecked());
}

TEST(AspectOptions, SpecialAnglesReadTheirLeadingNumber)
{
    ClockTree tree;
    // Only ANG1 and ANG5 are written. Box k shows ANG(k+1), so box 1 shows the 0.00 of a missing
    // key, and two decimals round -12.345 to -12.35.
    tree.WriteSettings(SettingsText(tree.ephem, "[OPTIONS HOR]\nANG1=72\nANG5=-12.345\n"));
    auto context = tree.LoadContext();
    OrvanHo1 dialog(*context);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    EXPECT_EQ(dialog.EspecialAngulo[0]->text(), "72.00");
    EXPECT_EQ(dialog.EspecialAngulo[1]->text(), "0.00");
    EXPECT_EQ(dialog.EspecialAngulo[4]->text(), "-12.35");

    // Boxes 0-2 stand in the left column top to bottom, 3-5 in the right.
    for (int k : {1, 2, 4, 5})
        EXPECT_GT(dialog.EspecialAngulo[k]->y(), dialog.EspecialAngulo[k - 1]->y()) << k;
    // Each left box lies left of the box three places on, its partner in the right column.
    for (int k : {0, 1, 2})
        EXPECT_LT(dialog.EspecialAngulo[k]->x(), dialog.EspecialAngulo[k + 3]->x()) << k;

    struct Row {
        const char* typed;
        float stored;
        const char* line;
    };
    // A box is read for its leading number: " 45.5deg" gives 45.5 and "1e1" gives 10 through its
    // exponent. "abc", "x72" and an empty box give 0, and that 0 is still saved.
    const Row rows[6] = {
        {"abc", 0, "ANG1= 0"},          // letters only
        {" 45.5deg", 45.5f, "ANG2= 45.5"}, // the number in front counts
        {"", 0, "ANG3= 0"},
        {"1e1", 10, "ANG4= 10"},
        {"x72", 0, "ANG5= 0"},
        {"135", 135, "ANG6= 135"},
    };
    for (int k = 0; k < 6; ++k) {
        QLineEdit* box = dialog.EspecialAngulo[static_cast<std::size_t>(k)];
        box->setFocus();
        box->selectAll();
        // keyClicks types at the cursor, so the old text is selected and deleted first; otherwise
        // the new text would be added to it.
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, QString::fromUtf8(rows[k].typed));
    }
    QTest::mouseClick(dialog.Command3D1, Qt::LeftButton);
    const std::string file = ReadAll(tree.settings);
    for (int k = 0; k < 6; ++k) {
        // SpecialAngles counts from 1, so box k is stored in SpecialAngles[k + 1], as its ANG key.
        EXPECT_EQ(context->settings.SpecialAngles[static_cast<std::size_t>(k + 1)], rows[k].stored)
            << rows[k].typed;
        EXPECT_NE(file.find(rows[k].line), std::string::npos) << rows[k].line << "\n" << file;
    }
}

// The orbs: the defaults shown beside their aspects; a value outside 0 to 15
// degrees (or no number) is refused in the message line, the dialog staying
// open with that box focused and nothing stored; valid values are stored and
// saved as the pairs that differ from the defaults.
TEST(AspectOptions, OrbsAreCheckedAndSavedAsChangedPairs)
{
    ClockTree tree;
    auto context = tree.DefaultContext();
    OrvanHo1 dialog(*context);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    // The default orbs, one per Orb box, in the order of Check1. Each box must cover vertically
    // the centre of the aspect check box with the same index.
    const char* shown[9] = {"8", "3", "2", "5", "7", "7", "2", "3", "8"};
    for (std::size_t k = 0; k < 9; ++k) {
        EXPECT_EQ(dialog.Orb[k]->text(), shown[k]) << k;
        const QRect orb = dialog.Orb[k]->geometry();
        EXPECT_TRUE(orb.top() <= dialog.Check1[k]->geometry().center().y()
                    && dialog.Check1[k]->geometry().center().y() <= orb.bottom())
            << "beside its aspect " << k;
    }
    EXPECT_EQ(dialog.EspecialOrb[5]->text(), "1");
    EXPECT_EQ(dialog.TransitOrb->text(), "1");
    EXPECT_TRUE(dialog.ProblemL->isHidden());

    const auto type = [](QLineEdit* box, const char* text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, QString::fromUtf8(text));
    };
    // Return in the box acts as OK. Values outside 0 to 15, letters, an empty box and "7x" are all
    // refused, because trailing text counts against an orb, unlike a special angle. Focus goes
    // back to the refused box.
    for (const char* refused : {"16", "-1", "abc", "", "7x"}) {
        type(dialog.Orb[4], refused);
        QTest::keyClick(dialog.Orb[4], Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible()) << refused;
        EXPECT_EQ(dialog.ProblemL->text(),
                  QStringLiteral("The orb of the square must be a number from 0 to 15 degrees, not \"%1\".")
                      .arg(QString::fromUtf8(refused)));
        EXPECT_EQ(QApplication::focusWidget(), dialog.Orb[4]);
    }
    type(dialog.Orb[4], "6");
    type(dialog.EspecialOrb[1], "15.5");
    // Orb[4] is now valid, but EspecialOrb[1] holds 15.5, so OK is refused as a whole. Even the
    // valid square orb is not stored, and no Orbs key is written.
    QTest::mouseClick(dialog.Command3D1, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.ProblemL->text().contains("special angle 2")) << dialog.ProblemL->text().toStdString();
    EXPECT_EQ(context->settings.Orbs, sarvelo::settings::kDefaultOrbs);
    EXPECT_EQ(ReadAll(tree.settings).find("Orbs"), std::string::npos);

    type(dialog.EspecialOrb[1], "0");
    type(dialog.TransitOrb, "2.5");
    QTest::mouseClick(dialog.Command3D1, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Orb[4] is stored as For(5) and EspecialOrb[1] as For(11). The saved line lists only the
    // pairs changed from the defaults, in the order square, angle2, transit.
    EXPECT_EQ(context->settings.Orbs.For(5), 6);
    EXPECT_EQ(context->settings.Orbs.For(11), 0);
    EXPECT_EQ(context->settings.Orbs.Transit(), 2.5);
    const std::string file = ReadAll(tree.settings);
    EXPECT_NE(file.find("Orbs=square=6,angle2=0,transit=2.5\n"), std::string::npos) << file;
    // The dialog opened again reads the orbs just stored.
    OrvanHo1 again(*context);
    EXPECT_EQ(again.Orb[4]->text(), "6");
    EXPECT_EQ(again.TransitOrb->text(), "2.5");
}

// A special angle outside 0 to 180 degrees is refused in the message line,
// and nothing is stored until it is put right.
TEST(AspectOptions, SpecialAnglesOutsideZeroTo180AreRefused)
{
    ClockTree tree;
    auto context = tree.DefaultContext();
    // The file as it was before the dialog, so each refused OK can be shown to leave it unchanged
    // to the byte.
    const std::string before = ReadAll(tree.settings);
    OrvanHo1 dialog(*context);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    EXPECT_TRUE(dialog.ProblemL->isHidden());
    for (const char* typed : {"400", "-10", "180.5"}) {
        // setText types no keys, yet the range check still runs when OK is pressed.
        dialog.EspecialAngulo[3]->setText(QString::fromUtf8(typed));
        QTest::mouseClick(dialog.Command3D1, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible()) << typed;
        EXPECT_TRUE(dialog.ProblemL->isVisible()) << typed;
        EXPECT_TRUE(dialog.ProblemL->text().contains(QStringLiteral("0 and 180"))) << dialog.ProblemL->text().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), dialog.EspecialAngulo[3]);
        // Box 3 is stored in SpecialAngles[4], which keeps its default 0 while the value is
        // refused.
        EXPECT_EQ(context->settings.SpecialAngles[4], 0);
        EXPECT_EQ(ReadAll(tree.settings), before);
    }
    // 180 itself is accepted, so the upper bound is inclusive; 180.5, just above it, was refused.
    dialog.EspecialAngulo[3]->setText(QStringLiteral("180"));
    QTest::mouseClick(dialog.Command3D1, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(context->settings.SpecialAngles[4], 180);
}

TEST(AspectOptions, KeyboardTogglesAndEnterConfirms)
{
    ClockTree tree;
    auto context = tree.DefaultContext();
    OrvanHo1 dialog(*context);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    // Tab order runs down the check boxes: from the first, nine tabs reach
    // "Show Moon Aspects"; space clears it, Enter is OK.
    dialog.Check1[0]->setFocus();
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialog.Check1[9]);
    QTest::keyClick(dialog.Check1[9], Qt::Key_Space);
    QTest::keyClick(dialog.Check1[9], Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // OK with all boxes on stores 1023; clearing bit 9 (512) leaves 511.
    EXPECT_EQ(context->settings.AspectMask, 511);
    EXPECT_EQ(context->settings.AspectMask & (1 << 9), 0);
}

TEST(AspectOptions, CancelEscapeAndTheCloseBoxDiscardTheEdits)
{
    enum class Way { Cancel, Escape, CloseBox };
    // Each way gets a fresh tree and context, so edits kept by one way cannot affect the next.
    for (Way way : {Way::Cancel, Way::Escape, Way::CloseBox}) {
        ClockTree tree;
        auto context = tree.DefaultContext();
        const std::string before = ReadAll(tree.settings);
        OrvanHo1 dialog(*context);
        ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
        dialog.Check1[3]->setChecked(false);
        dialog.EspecialAngulo[0]->setText(QStringLiteral("72"));
        if (way == Way::Cancel)
            QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
        else if (way == Way::Escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
        // The mask is still 131071, so even the narrowing to 1023 that OK performs did not happen;
        // SpecialAngles[1] keeps 0 although box 0 read 72.
        EXPECT_EQ(context->settings.AspectMask, 131071);
        EXPECT_EQ(context->settings.SpecialAngles[1], 0);
        EXPECT_EQ(ReadAll(tree.settings), before);
    }
}

} // namespace
