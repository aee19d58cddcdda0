// The aspect list window: heading and lines, the open flag, the pop-up,
// Ctrl+S and the Save As... button, the save dialog's folder and default
// name, what a saved text holds, and saves that fail.

#include "windows/OrvanHoA.h"
#include "platform/qt/placement.h"

#include "session/clock_context.h"
#include "core/datetime.h"
#include "gui_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <libical/ical.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <sys/stat.h>

namespace {

using sarvelo::aspects::DayListing;
using sarvelo::windows::ListFileFormat;
using sarvelo::aspects::ListItem;
using sarvelo::windows::OrvanHoA;
using sarvelo::testing::AnswerNextMessage;
using sarvelo::testing::ClockTree;
using sarvelo::testing::Exists;
using sarvelo::testing::OnNextModal;
using sarvelo::testing::ReadAll;
using sarvelo::testing::WriteAll;

DayListing SampleListing()
{
    DayListing listing{2026, 12, 4, {}};
    for (const char* text : {"03:12 MERCURY Retrogade", "09:41 MARS 72.00 Degrees PLUTO",
                             "14:05 SUN Trine MOON", "22:57 VENUS Ingress Gemini"}) {
        ListItem item;
        item.text = text;
        listing.items.push_back(item);
    }
    return listing;
}

QStringList Rows(const QListWidget& list)
{
    QStringList rows;
    for (int i = 0; i < list.count(); ++i)
        rows << list.item(i)->text();
    return rows;
}

// Keeps the process's working directory for one test.
struct InDirectory {
    explicit InDirectory(const QString& path) : old(QDir::currentPath()) { QDir::setCurrent(path); }
    ~InDirectory() { QDir::setCurrent(old); }
    QString old;
};

TEST(AspectListWindow, ShowsTheDayAndTracksItsOpenFlag)
{
    ClockTree tree;
    auto context = tree.DefaultContext();
    for (int how = 0; how < 3; ++how) {
        OrvanHoA window(*context);
        EXPECT_EQ(context->ShowAspectList, -1);
        window.show();
        EXPECT_EQ(window.windowTitle(), "Aspects");
        EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(window.isModal());
        EXPECT_EQ(window.Label1->text(), "Aspects for");

        window.ShowListing(SampleListing());
        EXPECT_EQ(window.Label1->text(), "Aspects for Dec 04, 2026");
        EXPECT_EQ(window.ListFileStem, "20261204");
        EXPECT_EQ(Rows(*window.Lista), QStringList({"03:12 MERCURY Retrogade", "09:41 MARS 72.00 Degrees PLUTO",
                                                    "14:05 SUN Trine MOON", "22:57 VENUS Ingress Gemini"}));
        // A rebuild for a quiet day replaces everything.
        window.ShowListing(DayListing{2027, 1, 9, {}});
        EXPECT_EQ(window.Label1->text(), "Aspects for Jan 09, 2027");
        EXPECT_EQ(window.Lista->count(), 0);

        if (how == 0)
            QTest::mouseClick(window.Command1, Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(window.Lista, Qt::Key_Escape);
        else
            window.close();
        EXPECT_FALSE(window.isVisible()) << how;
        EXPECT_EQ(context->ShowAspectList, 0) << how;
    }
}

TEST(AspectListWindow, ListStretchesWithTheWindow)
{
    ClockTree tree;
    auto context = tree.DefaultContext();
    OrvanHoA window(*context);
    window.show();
    const QSize before = window.Lista->size();
    window.resize(window.width() + 120, window.height() + 90);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Lista->width(), before.width() + 120);
    EXPECT_EQ(window.Lista->height(), before.height() + 90);
    EXPECT_LT(window.Label1->geometry().bottom(), window.Lista->geometry().top());
    EXPECT_GT(window.Command1->geometry().top(), window.Lista->geometry().bottom());
}

// A line longer than the window was opened for widens it until the line
// shows whole, with no sideways scrolling; a short day never narrows it.
TEST(AspectListWindow, WidensToItsLongestLine)
{
    ClockTree tree;
    auto context = tree.DefaultContext();
    OrvanHoA window(*context);
    window.show();
    const int opened = window.width();
    DayListing listing = SampleListing();
    ListItem longLine;
    longLine.text = "00:00 Moon void of course since Dec 03 19:12 until Dec 05 16:05, a long line";
    listing.items.push_back(longLine);
    window.ShowListing(listing);
    QCoreApplication::processEvents();
    EXPECT_GT(window.width(), opened);
    EXPECT_FALSE(window.Lista->horizontalScrollBar()->isVisible());
    EXPECT_GE(window.Lista->viewport()->width(),
              window.Lista->fontMetrics().horizontalAdvance(QString::fromStdString(longLine.text)));
    const int widened = window.width();
    window.ShowListing(DayListing{2027, 1, 9, {}});
    EXPECT_EQ(window.width(), widened);
}

// The size the user gave the window comes back the next time it opens,
// from a section of its own in the placement file.
TEST(AspectListWindow, KeepsItsSizeInThePlacementFile)
{
    ClockTree tree;
    auto context = tree.DefaultContext();
    QSize resized;
    {
        OrvanHoA window(*context);
        window.show();
        window.resize(window.width() + 150, window.height() + 60);
        QCoreApplication::processEvents();
        resized = window.size();
        window.close();
    }
    const std::string file =
        sarvelo::platform::PlacementFilePath(context->settings.EphemDirectory, context->settingsPath);
    EXPECT_NE(ReadAll(file).find("[AspectList]"), std::string::npos);
    OrvanHoA again(*context);
    again.show();
    // Within the window frame's few pixels, which the file counts in.
    EXPECT_NEAR(again.width(), resized.width(), 8);
    EXPECT_NEAR(again.height(), resized.height(), 8);
}

TEST(AspectListWindow, RightClickAndMenuKeyOpenThePopup)
{
    ClockTree tree;
    auto context = tree.DefaultContext();
    OrvanHoA window(*context);
    window.show();
    window.ShowListing(SampleListing());
    for (bool mouse : {true, false}) {
        bool shown = false;
        QTimer::singleShot(50, [&] {
            shown = window.Menupop->isVisible();
            EXPECT_EQ(window.Menupop->actions().value(0), window.MenuSaveListAs);
            window.Menupop->close();
        });
        // What the window system sends for a right click on the list, and
        // for the menu key to the list holding the focus.
        QWidget* target = mouse ? window.Lista->viewport() : static_cast<QWidget*>(window.Lista);
        QContextMenuEvent event(mouse ? QContextMenuEvent::Mouse : QContextMenuEvent::Keyboard,
                                QPoint(10, 10), target->mapToGlobal(QPoint(10, 10)));
        QCoreApplication::sendEvent(target, &event);
        EXPECT_TRUE(shown) << (mouse ? "right click" : "menu key");
    }
    EXPECT_EQ(window.MenuSaveListAs->text(), "Save As");
}

// Points the user's folders (home, documents) into a scratch tree for one test.
struct UserFolders {
    explicit UserFolders(const std::string& home)
        : oldHome(qgetenv("HOME")), oldConfig(qgetenv("XDG_CONFIG_HOME")), hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QByteArray::fromStdString(home));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home + ".config")); // no user-dirs.dirs there
    }
    ~UserFolders()
    {
        qputenv("HOME", oldHome);
        if (hadConfig)
            qputenv("XDG_CONFIG_HOME", oldConfig);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    QByteArray oldHome, oldConfig;
    bool hadConfig;
};

// Presses `open`, answers the save dialog with `typed` (a name or a path;
// nullptr keeps the offered name) and returns the folder and the name it
// offered.
std::pair<QString, QString> SaveThroughTheDialog(const std::function<void()>& open, const char* typed)
{
    QString directory, name;
    OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* nameField = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!nameField) {
            ADD_FAILURE() << "expected the save dialog";
            modal->close();
            return;
        }
        directory = dialog->directory().absolutePath();
        name = nameField->text();
        if (typed)
            nameField->setText(QString::fromUtf8(typed));
        static_cast<QDialog*>(dialog)->accept();
    });
    open();
    return {directory, name};
}

TEST(AspectListWindow, SaveAsOpensInTheLastFolderOrTheDocumentsAndSavesTheHeadingPlaceAndZone)
{
    ClockTree tree;
    tree.WriteSettings(sarvelo::testing::SettingsText(
        tree.ephem, "[SETUP]\nGMT=-5\n[LONGITUDE]\nDEGREE=74\nMINUTES=0\nDIRECTION=W\n"
                    "[LATITUDE]\nDEGREE=40\nMINUTES=43\nDIRECTION=N\n"));
    auto context = tree.LoadContext();
    const UserFolders folders(tree.root);
    const QString documents = QString::fromStdString(tree.root + "Documents");
    ASSERT_TRUE(QDir().mkpath(documents));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(tree.root + "lists")));
    InDirectory elsewhere(QString::fromStdString(tree.ephem)); // never offered

    {
        OrvanHoA window(*context);
        ASSERT_TRUE(sarvelo::testing::ShowActive(window));
        window.ShowListing(SampleListing());
        EXPECT_EQ(window.CommandSave->text(), "Save As...");
        EXPECT_EQ(window.CommandSave->y(), window.Command1->y()); // beside OK
        // No folder remembered: the documents folder.
        const auto [directory, name] = SaveThroughTheDialog(
            [&] { QTest::mouseClick(window.CommandSave, Qt::LeftButton); }, (tree.root + "lists/day.txt").c_str());
        EXPECT_EQ(directory, documents);
        EXPECT_EQ(name, "20261204.txt");
        EXPECT_TRUE(window.isVisible());
    }
    EXPECT_EQ(ReadAll(tree.root + "lists/day.txt"),
              "Aspects for Dec 04, 2026\n"
              "074W00 40N43, zone UTC-05:00, no summer time, geocentric\n"
              "03:12 MERCURY Retrogade\n09:41 MARS 72.00 Degrees PLUTO\n"
              "14:05 SUN Trine MOON\n22:57 VENUS Ingress Gemini\n");
    EXPECT_NE(ReadAll(tree.settings).find("[NC]\nLastFolder=" + tree.root + "lists\n"), std::string::npos)
        << ReadAll(tree.settings);

    // The next run remembers it; Ctrl+S offers the same.
    auto again = tree.LoadContext();
    EXPECT_EQ(again->settings.LastFolder, tree.root + "lists");
    OrvanHoA window(*again);
    ASSERT_TRUE(sarvelo::testing::ShowActive(window));
    window.ShowListing(SampleListing());
    const auto [remembered, offered] = SaveThroughTheDialog(
        [&] { QTest::keyClick(window.Lista, Qt::Key_S, Qt::ControlModifier); }, nullptr);
    EXPECT_EQ(remembered, QString::fromStdString(tree.root + "lists"));
    EXPECT_EQ(offered, "20261204.txt");
    EXPECT_TRUE(Exists(tree.root + "lists/20261204.txt"));

    // A remembered folder that is gone: the documents folder again.
    again->settings.LastFolder = tree.root + "gone";
    const auto [fallback, unused] = SaveThroughTheDialog([&] { EXPECT_TRUE(window.SaveAspects()); }, nullptr);
    (void)unused;
    EXPECT_EQ(fallback, documents);
    EXPECT_TRUE(Exists(tree.root + "Documents/20261204.txt"));

    // Cancelling writes nothing and remembers nothing.
    std::remove((tree.root + "lists/20261204.txt").c_str());
    again->settings.LastFolder = tree.root + "lists";
    OnNextModal([](QWidget* modal) { modal->close(); });
    EXPECT_FALSE(window.SaveAspects());
    EXPECT_FALSE(Exists(tree.root + "lists/20261204.txt"));
}

TEST(AspectListWindow, AFailedSaveNamesTheFileAndTheReasonAndChangesNothing)
{
    ClockTree tree;
    auto context = tree.DefaultContext();
    OrvanHoA window(*context);
    window.show();
    window.ShowListing(SampleListing());
    const std::string kept = tree.root + "kept.txt";
    WriteAll(kept, "old list\n");

    struct Row {
        std::string path;
        const char* reason;
    };
    const Row rows[] = {
        {tree.root + "ephem", std::strerror(EISDIR)},              // a directory chosen
        {tree.root + "missing/list.txt", std::strerror(ENOENT)},   // no such directory
        {tree.root + "kept.txt/list.txt", std::strerror(ENOTDIR)}, // through a file
    };
    for (const Row& row : rows) {
        QString message;
        AnswerNextMessage(message);
        EXPECT_FALSE(window.SaveListAs(QString::fromStdString(row.path), ListFileFormat::Text));
        EXPECT_TRUE(message.contains(QString::fromStdString(row.path))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(row.reason))) << message.toStdString();
        EXPECT_EQ(window.Lista->count(), 4);
    }
    EXPECT_EQ(ReadAll(kept), "old list\n");
    struct stat info {};
    EXPECT_EQ(::stat((tree.root + "ephem").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));

    // A good path replaces an old file whole.
    EXPECT_TRUE(window.SaveListAs(QString::fromStdString(kept), ListFileFormat::Text));
    EXPECT_EQ(ReadAll(kept).substr(0, 25), "Aspects for Dec 04, 2026\n");
}

// A day as the searches leave it, instants included.
DayListing SearchedListing(const sarvelo::settings::ClockSettings& settings)
{
    using sarvelo::core::DateTimeValue;
    using sarvelo::aspects::Event;
    using sarvelo::aspects::EventKind;
    sarvelo::aspects::DayEvents d;
    // The tests' settings keep zone 0: clock time is universal time.
    d.events = {Event{EventKind::Aspect, DateTimeValue(2026, 12, 4, 14, 5, 37), 1, 2, 6},
                Event{EventKind::Aspect, DateTimeValue(2026, 12, 4, 23, 59, 10), 4, 8, 4},
                Event{EventKind::Station, DateTimeValue(2026, 12, 4, 3, 12, 30), 3, 0, 0, 0, -1}};
    return {2026, 12, 4, sarvelo::aspects::BuildAspectListItems(d, settings)};
}

// Save As in each format: by the dialog's filter (the day's name follows it),
// or by the extension typed, whatever the filter.
TEST(AspectListWindow, SavesTextCsvOrCalendarByFilterOrExtension)
{
    ClockTree tree;
    auto context = tree.DefaultContext();
    context->settings.AspectMask = 1023;
    context->settings.EventMask = 3;
    context->settings.LastFolder = tree.root;
    OrvanHoA window(*context);
    ASSERT_TRUE(sarvelo::testing::ShowActive(window));
    window.ShowListing(SearchedListing(context->settings));
    ASSERT_EQ(window.Lista->count(), 3);

    struct Row {
        int filter;          // index in the dialog's filters
        const char* typed;   // nullptr: the offered name
        const char* file;    // what lands in the directory
        const char* start;   // how it begins
    };
    const Row rows[] = {
        {0, nullptr, "20261204.txt", "Aspects for Dec 04, 2026\n000W00 00N00, zone UTC+00:00, no summer time, "
                                     "geocentric\n03:12 MERCURY Retrogade\n14:05 SUN Trine MOON\n"},
        {1, nullptr, "20261204.csv", "date,time,utc,kind,"},
        {0, "week.ics", "week.ics", "BEGIN:VCALENDAR\r\n"},
        {2, "plain", "plain.ics", "BEGIN:VCALENDAR\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            auto* combo = dialog ? dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")) : nullptr;
            auto* nameField = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!combo || !nameField || combo->count() != 3) {
                ADD_FAILURE() << "expected the save dialog with three filters";
                modal->close();
                return;
            }
            // As the user picks a filter from the list.
            combo->setCurrentIndex(row.filter);
            emit combo->activated(row.filter);
            emit combo->textActivated(combo->itemText(row.filter));
            if (row.typed)
                nameField->setText(QString::fromUtf8(row.typed));
            static_cast<QDialog*>(dialog)->accept();
        });
        EXPECT_TRUE(window.SaveAspects());
        const std::string saved = ReadAll(tree.root + row.file);
        EXPECT_EQ(saved.substr(0, std::strlen(row.start)), row.start);
    }

    // The calendar holds one event per line, and the CSV one row per line.
    icalcomponent* calendar = icalparser_parse_string(ReadAll(tree.root + "week.ics").c_str());
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(icalcomponent_count_components(calendar, ICAL_VEVENT_COMPONENT), 3);
    icalcomponent_free(calendar);
    const std::string csv = ReadAll(tree.root + "20261204.csv");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4);
    EXPECT_NE(csv.find("\r\n2026-12-04,14:05,2026-12-04T14:05:37Z,Aspect,SUN,Trine,MOON,"), std::string::npos);
}

} // namespace
