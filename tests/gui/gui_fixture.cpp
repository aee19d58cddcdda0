#include "gui_fixture.h"

#include "settings/settings_file.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace sarvelo::testing {

ProgramResult RunToEnd(const QString& program, const QStringList& arguments,
                       const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    ProgramResult result;
    const bool finished = process.waitForFinished(60000);
    EXPECT_TRUE(finished) << program.toStdString();
    if (!finished) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

ProgramResult RunToEnd(const QString& program, const QStringList& arguments, bool withoutDisplay)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (withoutDisplay) {
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
    }
    return RunToEnd(program, arguments, env);
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

ClockTree::ClockTree()
{
    root = dir.path().toStdString() + "/";
    ephem = root + "ephem/";
    settings = root + "cfg/ORVANS.INI";
    QDir(dir.path()).mkpath(QStringLiteral("ephem"));
    QDir(dir.path()).mkpath(QStringLiteral("cfg"));
    // The generated ephemeris data, linked in, so that the window computes
    // real charts without asking for files.
    const QDir data(QStringLiteral(SARVELO_BUILD_EPHEM_DIR));
    for (const QString& name : data.entryList(QDir::Files)) {
        if (name.endsWith(QStringLiteral(".INI"), Qt::CaseInsensitive))
            continue; // a placement file left by a manual run
        QFile::link(data.filePath(name), QString::fromStdString(ephem) + name);
    }
}

void ClockTree::WriteSettings(const std::string& bytes) const { WriteAll(settings, bytes); }

std::unique_ptr<sarvelo::session::ClockContext> ClockTree::LoadContext()
{
    auto context = std::make_unique<sarvelo::session::ClockContext>(
        settings, std::make_unique<RecordingPrompts>(messages));
    EXPECT_EQ(settings::LoadSettings(settings, "", context->settings), settings::LoadStatus::Ok);
    context->NoteSettingsRead(context->settings);
    return context;
}

std::unique_ptr<sarvelo::session::ClockContext> ClockTree::DefaultContext()
{
    WriteSettings(SettingsText(ephem));
    return LoadContext();
}

void ProgramOnSettings::WriteSettings(const std::string& lines)
{
    ASSERT_TRUE(dir.isValid());
    WriteAll(settings.toStdString(), SettingsText(SARVELO_BUILD_EPHEM_DIR, lines));
}

ProgramResult ProgramOnSettings::Run(const QStringList& arguments, bool withoutDisplay) const
{
    return RunToEnd(QStringLiteral(SARVELO_BINARY_DIR "/sarvelo"),
                    QStringList{"--settings", settings} + arguments, withoutDisplay);
}

std::string SettingsText(const std::string& ephemDirectory, const std::string& lines)
{
    return "[EPHEM]\nDirectory=" + ephemDirectory + "\n" + lines;
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void OnNextModal(std::function<void(QWidget*)> action, int timeoutMs)
{
    auto* poll = new QTimer;
    auto deadline = std::make_shared<QDeadlineTimer>(timeoutMs);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            poll->stop();
            poll->deleteLater();
            action(modal);
        } else if (deadline->hasExpired()) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(10);
}

bool ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    return WaitUntil([&window] { return window.isActiveWindow(); }, 2000);
}

void AnswerNextMessage(QString& text)
{
    OnNextModal([&text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            ADD_FAILURE() << "expected a message box, got " << modal->metaObject()->className();
            modal->close();
            return;
        }
        text = box->text();
        box->accept();
    });
}

QString UniqueInstanceName()
{
    static int count = 0;
    return QStringLiteral("sarvelo-test-window-%1").arg(++count);
}

} // namespace sarvelo::testing
