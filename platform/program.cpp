#include "platform/program.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace sarvelo::platform {

std::string ExecutableDirectory()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    const std::string file(path, static_cast<size_t>(n));
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

std::string ReplaceProcess(const std::string& path, char** argv)
{
    execv(path.c_str(), argv);
    return std::strerror(errno);
}

} // namespace sarvelo::platform
