// The window's questions about the data files, answered in the real boxes as
// a user would: a damaged file (Escape goes on without it, "q" ends the
// program as Exit does, a folder without the file is asked about once more
// and a working one is kept) and a date beyond the data (one question per
// body and day).

#include "platform/qt/placement.h"
#include "core/datetime.h"
#include "platform/qt/qt_prompts.h"
#include "running_clock.h"
#include "settings/settings_file.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace {

using sarvelo::core::DateTimeValue;
using sarvelo::testing::ClockTree;
using sarvelo::testing::OnNextModal;
using sarvelo::testing::ReadAll;
using sarvelo::testing::SettingsText;
using sarvelo::testing::WaitUntil;
using sarvelo::testing::WriteAll;
namespace clock = sarvelo::clock;

const std::string kBuildEphem = SARVELO_BUILD_EPHEM_DIR;
constexpr int kJupiterMark = 6;
constexpr int kSaturnMark = 7;

// The text a box shows: a message box's text, an input box's label.
QString BoxText(QWidget* box)
{
    if (auto* message = qobject_cast<QMessageBox*>(box))
        return message->text();
    if (auto* input = qobject_cast<QInputDialog*>(box))
        return input->labelText();
    return QStringLiteral("<%1>").arg(QString::fromLatin1(box->metaObject()->className()));
}

using Step = std::function<void(QWidget*)>;

// Answers the boxes that come up one after the other, each with its step.
void AnswerInTurn(std::shared_ptr<std::deque<Step>> steps)
{
    if (steps->empty())
        return;
    OnNextModal([steps](QWidget* box) {
        const Step step = std::move(steps->front());
        steps->pop_front();
        step(box);
        AnswerInTurn(steps);
    });
}

void AnswerInTurn(std::vector<Step> steps)
{
    AnswerInTurn(std::make_shared<std::deque<Step>>(std::make_move_iterator(steps.begin()),
                                                    std::make_move_iterator(steps.end())));
}

// Presses `key` in the box, after noting its text in `seen`.
Step Press(Qt::Key key, QStringList& seen)
{
    return [key, &seen](QWidget* box) {
        seen << BoxText(box);
        QWidget* target = box->findChild<QLineEdit*>();
        QTest::keyClick(target ? target : box, key);
        if (box->isVisible()) {
            ADD_FAILURE() << "the box stayed open: " << BoxText(box).toStdString();
            box->close();
        }
    };
}

// Types `text` into the input box and presses Enter.
Step Type(const QString& text, QStringList& seen)
{
    return [text, &seen](QWidget* box) {
        seen << BoxText(box);
        auto* edit = box->findChild<QLineEdit*>();
        if (!edit) {
            ADD_FAILURE() << "expected an input box: " << BoxText(box).toStdString();
            box->close();
            return;
        }
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

// Runs the event loop for `ms` (the window's ticks come meanwhile) and closes
// every box that comes up; returns their texts.
QStringList BoxesWithin(int ms, const std::function<void()>& meanwhile = {})
{
    QStringList boxes;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&boxes] {
        QWidget* box = QApplication::activeModalWidget();
        if (box && box->isVisible()) {
            boxes << BoxText(box);
            box->close();
        }
    });
    poll.start(10);
    if (meanwhile)
        meanwhile();
    WaitUntil([] { return false; }, ms);
    return boxes;
}

// The clock in New York on a data folder whose JUPITER is cut to 1000 bytes,
// answering the data files' questions in real boxes.
struct ClockOnDamagedData {
    explicit ClockOnDamagedData(bool damaged = true)
    {
        if (damaged) {
            const std::string whole = ReadAll(kBuildEphem + "JUPITER");
            QFile::remove(QString::fromStdString(tree.ephem + "JUPITER"));
            WriteAll(tree.ephem + "JUPITER", whole.substr(0, 1000));
        }
        tree.WriteSettings(SettingsText(tree.ephem, sarvelo::testing::kNewYork));
        auto boxes = std::make_unique<sarvelo::platform::QtPrompts>(QStringLiteral("Sarvelo 2.1"));
        prompts = boxes.get();
        context = std::make_unique<sarvelo::session::ClockContext>(tree.settings, std::move(boxes));
        EXPECT_EQ(sarvelo::settings::LoadSettings(tree.settings, "", context->settings),
                  sarvelo::settings::LoadStatus::Ok);
        context->UtcNow = [this] { return now; };
    }
    // Opens the window; its first searches and chart ask their questions
    // once the event loop turns.
    void Open()
    {
        model = std::make_unique<clock::ClockModel>(*context);
        window = std::make_unique<sarvelo::windows::OrvanHOR>(*model, sarvelo::testing::TestOptions());
        prompts->SetParent(window.get());
        window->resize(700, 600);
    }
    float Mark(int index) const { return window->Chart().Data().geoLon[index]; }

    ClockTree tree;
    double now = DateTimeValue(2026, 3, 10, 17, 0, 0);
    sarvelo::platform::QtPrompts* prompts = nullptr;
    std::unique_ptr<sarvelo::session::ClockContext> context;
    std::unique_ptr<clock::ClockModel> model;
    std::unique_ptr<sarvelo::windows::OrvanHOR> window;
};

const char kTooShort[] = "JUPITER: too short (1000 bytes";

TEST(DataFileQuestions, EscapeGoesOnWithoutTheDamagedFileUntilTheEnd)
{
    ClockOnDamagedData c;
    QStringList seen;
    bool warning = false;
    const Step ok = Press(Qt::Key_Return, seen);
    AnswerInTurn({[&](QWidget* box) {
                      auto* message = qobject_cast<QMessageBox*>(box);
                      warning = message && message->icon() == QMessageBox::Warning;
                      ok(box);
                  },
                  Press(Qt::Key_Escape, seen)});
    c.Open();
    ASSERT_TRUE(WaitUntil([&] { return c.window->Chart().HasData(); }));
    ASSERT_EQ(seen.size(), 2) << seen.join('|').toStdString();
    // The classic first line, then the file and why, as the command line says.
    const QString file = QString::fromStdString(c.tree.ephem + "JUPITER");
    EXPECT_TRUE(seen[0].startsWith("INVALID EPHEMERIS:  " + file + "\r\n" + file + ": too short (1000 bytes"))
        << seen[0].toStdString();
    // The question names the folder once, in the file's name.
    EXPECT_TRUE(seen[1].startsWith(file + ": too short")) << seen[1].toStdString();
    EXPECT_TRUE(seen[1].contains("\r\nEnter the folder to use now (type Q to Quit)\r\n")) << seen[1].toStdString();
    EXPECT_EQ(seen[1].count(QString::fromStdString(c.tree.ephem)), 1) << seen[1].toStdString();
    EXPECT_TRUE(seen[1].contains(kTooShort)) << seen[1].toStdString();
    EXPECT_TRUE(warning);

    EXPECT_EQ(c.Mark(kJupiterMark), -1.0f); // no mark
    EXPECT_NE(c.Mark(kSaturnMark), -1.0f);
    // Ticks, and the next day's searches, ask nothing more.
    EXPECT_EQ(BoxesWithin(800, [&] {
                  c.now += 1;
                  c.window->CalcAllChart();
              }),
              QStringList());
    EXPECT_EQ(c.Mark(kJupiterMark), -1.0f);
}

TEST(DataFileQuestions, QEndsTheProgramAsExitDoes)
{
    ClockOnDamagedData c;
    QStringList seen;
    AnswerInTurn({Press(Qt::Key_Return, seen), Type(QStringLiteral("q"), seen)});
    c.Open();
    QSignalSpy unloaded(c.window.get(), &sarvelo::windows::OrvanHOR::unloaded);
    ASSERT_TRUE(WaitUntil([&] { return unloaded.count() == 1; })) << seen.join('|').toStdString();
    EXPECT_EQ(seen.size(), 2);
    // Closed the Exit way: the placement and the settings are saved.
    EXPECT_TRUE(sarvelo::testing::Exists(sarvelo::platform::PlacementFilePath(c.tree.ephem, c.tree.settings)));
    EXPECT_NE(ReadAll(c.tree.settings).find("[PRINTER]"), std::string::npos) << ReadAll(c.tree.settings);
    EXPECT_EQ(BoxesWithin(300), QStringList());
}

TEST(DataFileQuestions, AFolderWithoutTheFileIsAskedAboutOnceMoreAndAWorkingOneIsKept)
{
    ClockOnDamagedData c;
    QStringList seen;
    const QString nowhere = QString::fromStdString(c.tree.root + "nowhere");
    AnswerInTurn({Press(Qt::Key_Return, seen), Type(nowhere, seen),
                  Type(QString::fromStdString(kBuildEphem), seen)});
    c.Open();
    ASSERT_TRUE(WaitUntil([&] { return c.window->Chart().HasData() && seen.size() == 3; }))
        << seen.join('|').toStdString();
    EXPECT_TRUE(seen[2].startsWith(nowhere + "/JUPITER: missing\r\n"))
        << seen[2].toStdString();
    EXPECT_NE(c.Mark(kJupiterMark), -1.0f);
    // The folder that served is the data folder from now on, and at the next start.
    EXPECT_EQ(c.context->settings.EphemDirectory, kBuildEphem);
    EXPECT_NE(ReadAll(c.tree.settings).find("Directory=" + kBuildEphem + "\n"), std::string::npos)
        << ReadAll(c.tree.settings);
    EXPECT_EQ(BoxesWithin(300), QStringList());
}

TEST(DataFileQuestions, ADateBeyondTheDataAsksOncePerBodyAndDay)
{
    ClockOnDamagedData c(false);
    c.Open();
    ASSERT_TRUE(WaitUntil([&] { return c.window->Chart().HasData(); }));
    // The moment the date dialog would set (real time off); the dialog
    // itself refuses such dates.
    c.model->SetRealTime(false);
    c.model->SetChartMoment(DateTimeValue(3000, 6, 1, 12, 0, 0));

    // <cr> to each question skips the body.
    const auto skipEach = [] {
        QStringList boxes;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&boxes] {
            QWidget* box = QApplication::activeModalWidget();
            if (box && box->isVisible() && box->findChild<QLineEdit*>()) {
                boxes << BoxText(box);
                QTest::keyClick(box->findChild<QLineEdit*>(), Qt::Key_Return);
            }
        });
        poll.start(10);
        WaitUntil([] { return false; }, 800);
        return boxes;
    };
    QStringList asked;
    QTimer::singleShot(0, [&] { c.window->CalcAllChart(); });
    asked = skipEach();
    ASSERT_EQ(asked.size(), 5) << asked.join('|').toStdString(); // Jupiter to Pluto, once each
    for (const QString& text : asked)
        EXPECT_TRUE(text.startsWith("Date out of range of ephemeris: ")) << text.toStdString();
    EXPECT_EQ(c.Mark(kJupiterMark), -1.0f);

    // The rest of the day asks nothing; the next day asks once more.
    EXPECT_EQ(BoxesWithin(600, [&] { c.window->CalcAllChart(); }), QStringList());
    c.model->SetChartMoment(c.model->ChartMoment() + 1);
    QTimer::singleShot(0, [&] { c.window->CalcAllChart(); });
    EXPECT_EQ(skipEach().size(), 5);
}

} // namespace
