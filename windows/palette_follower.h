#pragma once
// Whether the desktop's palette is dark, followed as the desktop changes it.

#include <QObject>

class QWidget;

namespace sarvelo::windows {

class PaletteFollower : public QObject {
    Q_OBJECT
public:
    /// Follows the palette changes `window` is told of.
    explicit PaletteFollower(QWidget& window);

    /// Whether the desktop uses a dark scheme (as last taken).
    [[nodiscard]] bool Dark() const { return m_dark; }
    /// Takes the desktop palette's lightness; true when it changed.
    bool Follow();

signals:
    /// The desktop turned dark or light.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_dark = false;
};

} // namespace sarvelo::windows
