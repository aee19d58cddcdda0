// The placement operations' view of a real top-level widget.

#include "platform/qt/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace sarvelo::platform {

namespace {

constexpr char kBorderStyleProperty[] = "sarveloBorderStyle";

QScreen* ScreenOf(const QWidget& widget)
{
    QScreen* screen = widget.screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

double TwipsPerPixel(const QWidget& widget)
{
    const QScreen* screen = ScreenOf(widget);
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

void ApplyBorderStyle(QWidget& widget, BorderStyle style)
{
    Qt::WindowFlags flags = Qt::Window;
    switch (style) {
    case BorderStyle::None:
        flags |= Qt::FramelessWindowHint;
        break;
    case BorderStyle::FixedSingle:
        flags |= Qt::MSWindowsFixedSizeDialogHint;
        break;
    case BorderStyle::Sizable:
        break;
    case BorderStyle::FixedDialog:
        flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
        break;
    case BorderStyle::FixedToolWindow:
        flags = Qt::Tool | Qt::MSWindowsFixedSizeDialogHint;
        break;
    case BorderStyle::SizableToolWindow:
        flags = Qt::Tool;
        break;
    }
    widget.setWindowFlags(flags);
    if (IsFixedBorder(style))
        widget.setFixedSize(widget.size());
    widget.setProperty(kBorderStyleProperty, static_cast<int>(style));
}

WidgetPlacement::WidgetPlacement(QWidget& widget)
    : m_widget(widget), m_twipsPerPixel(TwipsPerPixel(widget))
{
}

int WidgetPlacement::ToPixels(double twips) const
{
    const double pixels = std::round(twips / m_twipsPerPixel);
    // Keep corrupt values within what a window system can place.
    return static_cast<int>(std::clamp(pixels, -1.0e6, 1.0e6));
}

double WidgetPlacement::Left() const { return m_widget.frameGeometry().x() * m_twipsPerPixel; }
double WidgetPlacement::Top() const { return m_widget.frameGeometry().y() * m_twipsPerPixel; }
double WidgetPlacement::Width() const
{
    return m_widget.frameGeometry().width() * m_twipsPerPixel;
}
double WidgetPlacement::Height() const
{
    return m_widget.frameGeometry().height() * m_twipsPerPixel;
}

void WidgetPlacement::SetLeft(double twips)
{
    m_widget.move(ToPixels(twips), m_widget.frameGeometry().y());
}

void WidgetPlacement::SetTop(double twips)
{
    m_widget.move(m_widget.frameGeometry().x(), ToPixels(twips));
}

void WidgetPlacement::SetWidth(double twips)
{
    // The outer width less the frame is the widget's own width. A window is
    // never made larger than the whole desktop.
    const int frame = m_widget.frameGeometry().width() - m_widget.width();
    const QScreen* screen = ScreenOf(m_widget);
    const int limit = screen ? screen->virtualSize().width() : 1 << 14;
    m_widget.resize(std::clamp(ToPixels(twips) - frame, 1, std::max(limit, 1)), m_widget.height());
}

void WidgetPlacement::SetHeight(double twips)
{
    const int frame = m_widget.frameGeometry().height() - m_widget.height();
    const QScreen* screen = ScreenOf(m_widget);
    const int limit = screen ? screen->virtualSize().height() : 1 << 14;
    m_widget.resize(m_widget.width(), std::clamp(ToPixels(twips) - frame, 1, std::max(limit, 1)));
}

int16_t WidgetPlacement::State() const
{
    const Qt::WindowStates states = m_widget.windowState();
    if (states & Qt::WindowMinimized)
        return kStateMinimized;
    if (states & Qt::WindowMaximized)
        return kStateMaximized;
    return kStateNormal;
}

void WidgetPlacement::SetState(int16_t state)
{
    Qt::WindowStates states = m_widget.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == kStateMinimized)
        states |= Qt::WindowMinimized;
    else if (state == kStateMaximized)
        states |= Qt::WindowMaximized;
    else if (state != kStateNormal)
        return;
    m_widget.setWindowState(states);
}

BorderStyle WidgetPlacement::Border() const
{
    const QVariant style = m_widget.property(kBorderStyleProperty);
    return style.isValid() ? static_cast<BorderStyle>(style.toInt()) : BorderStyle::Sizable;
}

double WidgetPlacement::ScreenWidth() const
{
    const QScreen* screen = ScreenOf(m_widget);
    return screen ? screen->geometry().width() * m_twipsPerPixel : 0;
}

double WidgetPlacement::ScreenHeight() const
{
    const QScreen* screen = ScreenOf(m_widget);
    return screen ? screen->geometry().height() * m_twipsPerPixel : 0;
}

void CenterOnTop(QWidget& window)
{
    window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window.ensurePolished();
    if (!window.testAttribute(Qt::WA_Resized))
        window.adjustSize();
    WidgetPlacement placement(window);
    CenterWindow(placement);
}

} // namespace sarvelo::platform
