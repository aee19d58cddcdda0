#pragma once
// The two ways the program answers the ephemeris store's questions: modal
// boxes in the window, and a non-blocking form for the command line
// (cli_prompts.h).

#include "ephemeris/prompts.h"
#include "session/cli_prompts.h"

#include <QPointer>
#include <QString>

#include <set>
#include <string>
#include <utility>

class QDialog;
class QWidget;

namespace sarvelo::platform {

/// Questions as modal boxes (QMessageBox / QInputDialog) carrying the
/// application's title; the input box starts empty.
class QtPrompts final : public ephemeris::UserPrompts {
public:
    /// `title` is the caption of every box. A box belongs to the program's
    /// active window, or when none is active to `parent`, which may be null
    /// (boxes then centre on the screen); it stays on top while one of the
    /// program's windows does.
    explicit QtPrompts(QString title, QWidget* parent = nullptr);

    void SetParent(QWidget* parent) { m_parent = parent; }

    /// From now on nobody can answer (the program is asked to end): the box
    /// that is open is closed unanswered, and later messages and questions
    /// go to standard error, every question unanswered.
    void SetUnattended();

    void Message(const std::string& text) override;
    std::optional<std::string> Input(const std::string& prompt) override;
    /// The store's box about a data file, with the warning icon.
    void FileMessage(const std::string& text, const ephemeris::DataFileProblem& problem) override;

private:
    QWidget* BoxParent();
    /// A message box with `icon` (a QMessageBox::Icon).
    void Show(int icon, const std::string& text);

    QString m_title;
    QWidget* m_parent;
    QPointer<QWidget> m_lastOwner; ///< the window the last box belonged to
    QDialog* m_open = nullptr;
    bool m_unattended = false;
};

} // namespace sarvelo::platform
