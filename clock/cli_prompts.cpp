#include "clock/cli_prompts.h"

#include <cstdio>

namespace sarvelo::clock {

CliPrompts::CliPrompts(std::string title) : m_title(std::move(title)) {}

void CliPrompts::Message(const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", m_title.c_str(), text.c_str());
}

std::optional<std::string> CliPrompts::Input(const std::string& prompt)
{
    std::fprintf(stderr, "%s: %s (no answer on the command line)\n", m_title.c_str(),
                 prompt.c_str());
    return std::nullopt;
}

} // namespace sarvelo::clock
