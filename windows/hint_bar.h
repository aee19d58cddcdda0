#pragma once
// The hint bar under the menu: a line of text with a close button that the
// window makes room for above its wheel, closing itself after a while.

#include <QFrame>
#include <QTimer>

class QLabel;

namespace sarvelo::windows {

class HintBarFrame : public QFrame {
    Q_OBJECT
public:
    /// A hidden bar (object name "hintBar") on `parent`.
    explicit HintBarFrame(QWidget* parent);

    /// Shows `text` with a close button; the bar closes itself after
    /// `closeAfterMs`. A later hint replaces the one shown.
    void ShowHint(const QString& text, int closeAfterMs);
    /// Hides the bar (nothing when hidden already).
    void CloseHint();

    /// The height the bar takes with `margin` pixels round it in a room
    /// `width` pixels wide; 0 while hidden.
    [[nodiscard]] int Room(int width, int margin) const;

signals:
    /// The bar was shown or hidden: the room above the wheel changed.
    void roomChanged();

private:
    QLabel* m_text = nullptr;
    QTimer m_timer;
};

} // namespace sarvelo::windows
