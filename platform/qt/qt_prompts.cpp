#include "platform/qt/qt_prompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace sarvelo::platform {

namespace {

// A box belongs to the window the user is working in (a dialog whose edit
// raised the question), otherwise to `fallback`; it stays on top when one of
// the program's windows does, so that no window of ours ever covers it.
QWidget* BoxParent(QWidget* fallback)
{
    QWidget* active = QApplication::activeWindow();
    return active ? active : fallback;
}

void KeepAboveOurWindows(QDialog& box)
{
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window != &box && window->isVisible() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
            return;
        }
    }
}

} // namespace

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
    QMessageBox box(QMessageBox::Information, m_title, QString::fromStdString(text), QMessageBox::Ok,
                    BoxParent(m_parent));
    KeepAboveOurWindows(box);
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
    QInputDialog box(BoxParent(m_parent));
    KeepAboveOurWindows(box);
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
