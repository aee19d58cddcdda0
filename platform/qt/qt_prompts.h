#pragma once
// The two ways the program answers the ephemeris store's questions: modal
// boxes in the window, and a non-blocking form for the command line.

#include "ephemeris/prompts.h"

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

/// Questions on the command line: a message goes to standard error with the
/// title in front; an input is never asked, so the answer is always
/// std::nullopt (the caller then skips what it needed). A data file's
/// problem is said plainly instead of the store's box texts, once per run
/// for each file and problem. Never blocks.
class CliPrompts final : public ephemeris::UserPrompts {
public:
    explicit CliPrompts(std::string title);

    void Message(const std::string& text) override;
    std::optional<std::string> Input(const std::string& prompt) override;
    void FileMessage(const std::string& text, const ephemeris::DataFileProblem& problem) override;
    std::optional<std::string> FileQuestion(const std::string& prompt,
                                            const ephemeris::DataFileProblem& problem) override;

private:
    void Report(const ephemeris::DataFileProblem& problem);

    std::string m_title;
    std::set<std::pair<std::string, std::string>> m_reported;
};

} // namespace sarvelo::platform
