#pragma once
// Questions that the ephemeris store must put to the user. The window
// answers them with message and input boxes; the command line answers
// without blocking.

#include <optional>
#include <string>

namespace sarvelo::ephemeris {

/// What the store found wrong with one data file: its path, and what is
/// wrong ("missing", "too short (10 bytes)", ...). The same problem always
/// has the same text, so that a reporter can say it once.
struct DataFileProblem {
    std::string file;
    std::string what;
};

class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    /// A message with an OK button (the application's title).
    virtual void Message(const std::string& text) = 0;
    /// An input box with an empty starting answer; std::nullopt when the user
    /// cancels or when no answer can be had (the command line).
    virtual std::optional<std::string> Input(const std::string& prompt) = 0;

    /// The store's message and questions about a data file: `text` is the
    /// classic box text, `problem` the same thing said plainly. By default
    /// the box text is shown (Message, Input); a reporter without boxes may
    /// say the problem instead.
    virtual void FileMessage(const std::string& text, const DataFileProblem& /*problem*/) { Message(text); }
    virtual std::optional<std::string> FileQuestion(const std::string& prompt, const DataFileProblem& /*problem*/)
    {
        return Input(prompt);
    }
};

} // namespace sarvelo::ephemeris
