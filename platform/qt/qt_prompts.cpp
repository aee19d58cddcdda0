#include "platform/qt/qt_prompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

namespace sarvelo::platform {

namespace {

// Hands the keyboard back to the window a box belonged to once it closes, as
// a window manager does, so that the next box belongs to it as well.
void Reactivate(const QPointer<QWidget>& parent)
{
    if (parent && parent->isVisible())
        parent->activateWindow();
}

// A box stays on top when one of the program's windows does, so that no
// window of ours ever covers it.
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

QWidget* QtPrompts::BoxParent()
{
    // The window the user is working in (a dialog whose edit raised the
    // question); right after a box closed none is active yet, and the next
    // box goes where the last one went.
    if (QWidget* active = QApplication::activeWindow())
        m_lastOwner = active;
    else if (!m_lastOwner || !m_lastOwner->isVisible())
        m_lastOwner = m_parent;
    return m_lastOwner;
}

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
    const QPointer<QWidget> parent = BoxParent();
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), m_title, QString::fromStdString(text), QMessageBox::Ok,
                    parent);
    KeepAboveOurWindows(box);
    m_open = &box;
    box.exec();
    m_open = nullptr;
    Reactivate(parent);
}

std::optional<std::string> QtPrompts::Input(const std::string& prompt)
{
    if (m_unattended) {
        std::fprintf(stderr, "sarvelo: %s (no one to answer)\n", prompt.c_str());
        return std::nullopt;
    }
    const QPointer<QWidget> parent = BoxParent();
    QInputDialog box(parent);
    KeepAboveOurWindows(box);
    box.setWindowTitle(m_title);
    box.setLabelText(QString::fromStdString(prompt));
    box.setTextValue(QString());
    m_open = &box;
    const bool ok = box.exec() == QDialog::Accepted;
    m_open = nullptr;
    Reactivate(parent);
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
