/*
 * Keeps a one-line hint shown above the wheel and tells the window when the room it takes changes.
 * ShowHint sets the text, shows the bar and starts a single-shot timer whose timeout, like the
 * close button, calls CloseHint; each change of visibility emits roomChanged, and the window then
 * asks Room for the height to leave free.
 */
#include "windows/hint_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace sarvelo::windows {

HintBarFrame::HintBarFrame(QWidget* parent) : QFrame(parent), m_timer(this)
{
    setObjectName(QStringLiteral("hintBar"));
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral("QFrame#hintBar { background: #e3f0fb; border: 1px solid #7fb2e0; "
                                 "border-radius: 4px; } QLabel, QToolButton { background: transparent; "
                                 "border: none; color: #1d2b38; }"));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("hintText"));
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("hintClose"));
    close->setText(QStringLiteral("\u00d7"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 6, 6);
    layout->addWidget(m_text, 1);
    layout->addWidget(close, 0, Qt::AlignTop);
    // Starts hidden, so Room gives 0 until the first hint.
    hide();
    connect(close, &QToolButton::clicked, this, &HintBarFrame::CloseHint);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &HintBarFrame::CloseHint);
}

void HintBarFrame::ShowHint(const QString& text, int closeAfterMs)
{
    m_text->setText(text);
    show();
    raise();
    // Restarting the single-shot timer drops any pending close, so the new hint gets its full
    // `closeAfterMs`.
    m_timer.start(closeAfterMs);
    // Emitted even when the bar was already shown, since new text may wrap to a different height.
    emit roomChanged();
}

void HintBarFrame::CloseHint()
{
    // Stopped before the hidden check, so a close while hidden still cancels a pending timeout.
    m_timer.stop();
    if (isHidden())
        return;
    hide();
    emit roomChanged();
}

int HintBarFrame::Room(int width, int margin) const
{
    if (isHidden())
        return 0;
    // Clamped to 1 so a room narrower than its margins still asks a positive width. With width 800
    // and margin 8, barWidth is 784; if the wrapped text needs 30 pixels there, Room gives 30 + 16
    // = 46.
    const int barWidth = std::max(width - 2 * margin, 1);
    // The word-wrapped label gives the bar a height that depends on width; without that, the fixed
    // size hint's height is used.
    const int barHeight = hasHeightForWidth() ? heightForWidth(barWidth) : sizeHint().height();
    return barHeight + 2 * margin;
}

} // namespace sarvelo::windows
