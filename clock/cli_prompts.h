#pragma once
// The command line's way of answering the ephemeris store's questions.

#include "ephemeris/prompts.h"

#include <optional>
#include <string>

namespace sarvelo::clock {

/// Questions on the command line: a message goes to standard error with the
/// title in front; an input is never asked, so the answer is always
/// std::nullopt (the caller then skips what it needed). Never blocks.
class CliPrompts final : public ephemeris::UserPrompts {
public:
    explicit CliPrompts(std::string title);

    void Message(const std::string& text) override;
    std::optional<std::string> Input(const std::string& prompt) override;

private:
    std::string m_title;
};

} // namespace sarvelo::clock
