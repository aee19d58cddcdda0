/*
 * Answers the ephemeris store's prompts without any dialogue: messages and questions are written
 * to standard error under the title, and every question answers none. Data file problems go
 * through Report, which prints each file and problem pair only once per object.
 */
#include "session/cli_prompts.h"

#include <cstdio>

namespace sarvelo::session {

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

void CliPrompts::Report(const ephemeris::DataFileProblem& problem)
{
    // emplace fails on a pair already seen, so repeats print nothing.
    if (m_reported.emplace(problem.file, problem.what).second)
        std::fprintf(stderr, "%s: %s: %s\n", m_title.c_str(), problem.file.c_str(), problem.what.c_str());
}

void CliPrompts::FileMessage(const std::string&, const ephemeris::DataFileProblem& problem)
{
    Report(problem);
}

std::optional<std::string> CliPrompts::FileQuestion(const std::string&, const ephemeris::DataFileProblem& problem)
{
    Report(problem);
    return std::nullopt;
}

} // namespace sarvelo::session
