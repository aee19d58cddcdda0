#include "platform/qt/qt_prompts.h"

#include <QInputDialog>
#include <QMessageBox>

namespace sarvelo::platform {

QtPrompts::QtPrompts(QString title, QWidget* parent)
    : m_title(std::move(title)), m_parent(parent)
{
}

void QtPrompts::Message(const std::string& text)
{
    Show(QMessageBox::Information, text);
}

void QtPrompts::FileMessage(const std::string& text, const ephemeris::DataFileProblem&)
{
    // A data file the clock cannot use is an error, not news.
    Show(QMessageBox::Warning, text);
}

void QtPrompts::Show(int icon, const std::string& text)
{
    if (m_unattended) {
        std::fprintf(stderr, "sarvelo: %s\n", text.c_str());
        return;
    }
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), m_title, QString::fromStdString(text), QMessageBox::Ok,
                    m_parent);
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

} // namespace sarvelo::platform
