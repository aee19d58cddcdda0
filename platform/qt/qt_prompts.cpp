#include "platform/qt/qt_prompts.h"

#include <QInputDialog>
#include <QMessageBox>

#include <cstdio>

namespace sarvelo::platform {

QtPrompts::QtPrompts(QString title, QWidget* parent)
    : m_title(std::move(title)), m_parent(parent)
{
}

void QtPrompts::Message(const std::string& text)
{
    if (m_unattended) {
        std::fprintf(stderr, "sarvelo: %s\n", text.c_str());
        return;
    }
    QMessageBox box(QMessageBox::Information, m_title, QString::fromStdString(text), QMessageBox::Ok, m_parent);
    m_open = &box;
    box.exec();
    m_open = nullptr;
}

std::optional<std::string> QtPrompts::Input(const std::string& prompt)
{
    if (m_unattended) {
        std::fprintf(stderr, "sarvelo: %s (no one to answer)\n", prompt.c_str());
        return std::nullopt;
    }
    QInputDialog box(m_parent);
    box.setWindowTitle(m_title);
    box.setLabelText(QString::fromStdString(prompt));
    box.setTextValue(QString());
    m_open = &box;
    const bool ok = box.exec() == QDialog::Accepted;
    m_open = nullptr;
    if (!ok || m_unattended)
        return std::nullopt;
    return box.textValue().toStdString();
}

void QtPrompts::SetUnattended()
{
    m_unattended = true;
    if (m_open)
        m_open->reject();
}

CliPrompts::CliPrompts(std::string title) : m_title(std::move(title)) {}

void CliPrompts::Message(const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", m_title.c_str(), text.c_str());
}

std::optional<std::string> CliPrompts::Input(const std::string& prompt)
{
    std::fprintf(stderr, "%s: %s (no answer on the command line)\n", m_title.c_str(),
                 prompt.c_str());
    return std::nullopt;
}

void CliPrompts::Report(const ephemeris::DataFileProblem& problem)
{
    if (m_reported.emplace(problem.file, problem.what).second)
        std::fprintf(stderr, "%s: %s: %s\n", m_title.c_str(), problem.file.c_str(), problem.what.c_str());
}

void CliPrompts::FileMessage(const std::string&, const ephemeris::DataFileProblem& problem)
{
    Report(problem);
}

std::optional<std::string> CliPrompts::FileQuestion(const std::string&, const ephemeris::DataFileProblem& problem)
{
    Report(problem);
    return std::nullopt;
}

} // namespace sarvelo::platform
