// Headless --positions when the settings cannot be loaded: no ephemeris
// directory in the file and none to initialise it with.

#include "program/cli_positions.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

using sarvelo::program::CliArgs;
using sarvelo::program::CliMode;
using sarvelo::program::RunPositionsCommand;

TEST(PositionsCommandSettings, MissingDirectoryEndsWithStatus1)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CliArgs args;
    args.mode = CliMode::Positions;
    args.at = "2026-12-12 14:30";

    // No file at all: nothing is created, status 1.
    args.settingsPath = dir.filePath(QStringLiteral("ORVANS.INI")).toStdString();
    EXPECT_EQ(RunPositionsCommand(args, ""), 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(args.settingsPath)));

    // A file whose EPHEM Directory is empty.
    {
        std::ofstream ini(args.settingsPath);
        ini << "[EPHEM]\nDirectory=\n[SETUP]\nGMT=-5\n";
    }
    EXPECT_EQ(RunPositionsCommand(args, ""), 1);

    // The same file with a first-run directory to take: the chart is made.
    std::fflush(stdout);
    EXPECT_EQ(RunPositionsCommand(args, dir.path().toStdString() + "/"), 0);
}

TEST(PositionsCommandSettings, BadMomentBeforeAnySettings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CliArgs args;
    args.mode = CliMode::Positions;
    args.settingsPath = dir.filePath(QStringLiteral("ORVANS.INI")).toStdString();
    args.at = "2026-02-30 10:00";
    EXPECT_EQ(RunPositionsCommand(args, dir.path().toStdString() + "/"), 2);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(args.settingsPath))); // refused before the first-run initialisation
}

} // namespace
