#pragma once
// The command line's way of answering the ephemeris store's questions
// (no Qt: the headless program links it without the window libraries).

#include "ephemeris/prompts.h"

#include <optional>
#include <set>
#include <string>
#include <utility>

namespace sarvelo::session {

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

} // namespace sarvelo::session
