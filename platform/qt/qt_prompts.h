#pragma once
// The two ways the program answers the ephemeris store's questions: modal
// boxes in the window, and a non-blocking form for the command line
// (cli_prompts.h).

#include "ephemeris/prompts.h"
#include "platform/qt/cli_prompts.h"

#include <QString>

#include <set>
#include <string>
#include <utility>

class QWidget;

namespace sarvelo::platform {

/// Questions as modal boxes (QMessageBox / QInputDialog) carrying the
/// application's title; the input box starts empty.
class QtPrompts final : public ephemeris::UserPrompts {
public:
    /// `title` is the caption of every box; `parent` may be null (boxes then
    /// centre on the screen).
    explicit QtPrompts(QString title, QWidget* parent = nullptr);

    void SetParent(QWidget* parent) { m_parent = parent; }

    void Message(const std::string& text) override;
    std::optional<std::string> Input(const std::string& prompt) override;

private:
    QString m_title;
    QWidget* m_parent;
};

} // namespace sarvelo::platform
