/*
 * Tracks whether the application palette is dark and signals only when that flips, judged by the
 * lightness of the Window colour. Dark() stays false until Follow first runs.
 */
#include "windows/palette_follower.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

namespace sarvelo::windows {

PaletteFollower::PaletteFollower(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

bool PaletteFollower::Follow()
{
    // A dark scheme: the windows' background is dark.
    const bool dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    if (dark == m_dark)
        return false;
    m_dark = dark;
    return true;
}

bool PaletteFollower::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) && Follow())
        emit changed();
    // The event is always passed on; the filter only watches.
    return QObject::eventFilter(watched, event);
}

} // namespace sarvelo::windows
