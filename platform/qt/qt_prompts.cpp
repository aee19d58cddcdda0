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
    QMessageBox::information(m_parent, m_title, QString::fromStdString(text), QMessageBox::Ok);
}

std::optional<std::string> QtPrompts::Input(const std::string& prompt)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(m_parent, m_title, QString::fromStdString(prompt),
                                                 QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return answer.toStdString();
}

} // namespace sarvelo::platform
