#include "platform/program.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace sarvelo::platform {

std::string ReplaceProcess(const std::string& path, char** argv)
{
    execv(path.c_str(), argv);
    return std::strerror(errno);
}

} // namespace sarvelo::platform
