// The reminders dialog: what OK stores and saves, that Cancel changes
// nothing, and that without a tray "Keep running in the tray" cannot be
// chosen, says why, and does not keep the clock running.

#include "windows/RemindersDialog.h"

#include "windows/reminder_tray.h"
#include "running_clock.h"
#include "session/clock_context.h"
#include "core/datetime.h"
#include "settings/settings_file.h"
#include "gui_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using sarvelo::windows::RemindersDialog;
using sarvelo::testing::ClockTree;
using sarvelo::testing::ReadAll;

void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2)); }

TEST(RemindersDialog, OkStoresTheChoicesAndCancelNothing)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        ClockTree tree;
        auto context = tree.DefaultContext();
        const std::string before = ReadAll(tree.settings);
        RemindersDialog dialog(*context, true);
        ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
        EXPECT_EQ(dialog.windowTitle(), "Reminders");
        for (QCheckBox* box : dialog.KindC)
            EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
        EXPECT_EQ(dialog.MinutesS->value(), 10);
        EXPECT_TRUE(dialog.TrayC->isEnabled());
        EXPECT_FALSE(dialog.TrayNoteL->isVisible());

        Click(dialog.KindC[0]); // aspect
        Click(dialog.KindC[6]); // hour
        dialog.MinutesS->selectAll();
        QTest::keyClicks(dialog.MinutesS, "25");
        Click(dialog.TrayC);
        QTest::mouseClick(ok ? dialog.OkB : dialog.CancelB, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), ok ? QDialog::Accepted : QDialog::Rejected);

        const auto& s = context->settings;
        EXPECT_EQ(s.RemindKinds, ok ? sarvelo::settings::kRemindAspect | sarvelo::settings::kRemindHour : 0);
        EXPECT_EQ(s.RemindMinutes, ok ? 25 : 10);
        EXPECT_EQ(s.KeepInTray, ok ? -1 : 0);
        const std::string file = ReadAll(tree.settings);
        if (ok)
            EXPECT_NE(file.find("RemindKinds=aspect,hour\nRemindMinutes=25\nKeepInTray=-1\n"), std::string::npos)
                << file;
        else
            EXPECT_EQ(file, before);
    }
}

TEST(RemindersDialog, WithoutATrayTheTrayOptionIsDisabledWithANote)
{
    ClockTree tree;
    tree.WriteSettings(sarvelo::testing::SettingsText(tree.ephem, "[NC]\nKeepInTray=-1\nRemindKinds=phase\n"));
    auto context = tree.LoadContext();
    RemindersDialog dialog(*context, false);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    EXPECT_TRUE(dialog.KindC[5]->isChecked()); // phase
    EXPECT_FALSE(dialog.TrayC->isEnabled());
    EXPECT_FALSE(dialog.TrayC->isChecked());
    EXPECT_TRUE(dialog.TrayNoteL->isVisible());
    EXPECT_TRUE(dialog.TrayNoteL->text().contains("no tray")) << dialog.TrayNoteL->text().toStdString();
    QTest::mouseClick(dialog.OkB, Qt::LeftButton);
    // The file's choice stays for a desktop that has a tray.
    EXPECT_EQ(context->settings.KeepInTray, -1);
}

// A file that keeps the clock in the tray, on a desktop without one: the
// close box still ends the clock, never leaving it running unseen.
TEST(RemindersDialog, WithoutATrayTheCloseBoxStillEnds)
{
    sarvelo::testing::RunningClock clock(sarvelo::core::DateTimeValue(2026, 12, 12, 15, 0, 0));
    clock.context->settings.KeepInTray = -1;
    ASSERT_FALSE(clock.window->Reminders().HasTray());
    QSignalSpy unloaded(clock.window.get(), &sarvelo::windows::OrvanHOR::unloaded);
    clock.window->show();
    clock.window->close();
    EXPECT_EQ(unloaded.count(), 1);
    EXPECT_FALSE(clock.window->isVisible());
}

} // namespace
