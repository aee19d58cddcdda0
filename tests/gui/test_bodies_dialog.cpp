// The bodies dialog: the classic eleven checked at first, OK stores and
// saves a new choice (the key of ours only then), Cancel changes nothing,
// and OK waits for at least one body.

#include "windows/BodiesDialog.h"

#include "session/clock_context.h"
#include "gui_fixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using sarvelo::windows::BodiesDialog;
using sarvelo::ephemeris::kDefaultBodies;
using sarvelo::testing::ClockTree;
using sarvelo::testing::ReadAll;

TEST(BodiesDialog, ChoosesSavesAndCancels)
{
    ClockTree tree;
    auto context = tree.DefaultContext();
    {
        BodiesDialog dialog(*context);
        ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
        EXPECT_EQ(dialog.windowTitle(), "Bodies");
        EXPECT_EQ(dialog.Chosen(), kDefaultBodies);
        EXPECT_EQ(dialog.CheckBody[12]->text(), QStringLiteral("\u26B7  Chiron"));
        // Every box unchecked: OK waits.
        for (size_t i = 1; i < dialog.CheckBody.size(); ++i)
            dialog.CheckBody[i]->setChecked(false);
        EXPECT_FALSE(dialog.CommandOK->isEnabled());
        dialog.CheckBody[12]->click(); // Chiron
        dialog.CheckBody[13]->click(); // Lilith
        EXPECT_TRUE(dialog.CommandOK->isEnabled());
        QTest::mouseClick(dialog.CommandCancel, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(context->settings.Bodies, kDefaultBodies);
    EXPECT_EQ(ReadAll(tree.settings).find("Bodies"), std::string::npos);

    {
        BodiesDialog dialog(*context);
        ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
        dialog.CheckBody[2]->click();  // the Moon off
        dialog.CheckBody[12]->click(); // Chiron on
        QTest::mouseClick(dialog.CommandOK, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(context->settings.Bodies, sarvelo::ephemeris::BodySet(kDefaultBodies).reset(2).set(12));
    const std::string file = ReadAll(tree.settings);
    EXPECT_NE(file.find("\nBodies=sun,mercury,venus,mars,jupiter,saturn,uranus,neptune,pluto,node,chiron\n"),
              std::string::npos)
        << file;

    // Back to the eleven: the key says so.
    BodiesDialog dialog(*context);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    QTest::mouseClick(dialog.CommandClassic, Qt::LeftButton);
    EXPECT_EQ(dialog.Chosen(), kDefaultBodies);
    QTest::mouseClick(dialog.CommandOK, Qt::LeftButton);
    EXPECT_EQ(context->settings.Bodies, kDefaultBodies);
}

} // namespace
