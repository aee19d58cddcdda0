#include "platform/paths.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace sarvelo::platform {

std::string ConfigHome()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') {
        home = pw->pw_dir;
    } else {
        return ".config";
    }
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    return (home == "/" ? "" : home) + "/.config";
}

bool IsDirectory(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

bool CanCreateIn(std::string directory)
{
    while (!directory.empty()) {
        struct stat info {};
        if (::stat(directory.c_str(), &info) == 0)
            return S_ISDIR(info.st_mode) && ::access(directory.c_str(), W_OK | X_OK) == 0;
        if (errno != ENOENT)
            return false;
        while (directory.size() > 1 && directory.back() == '/')
            directory.pop_back();
        const std::size_t slash = directory.rfind('/');
        if (slash == std::string::npos)
            return ::access(".", W_OK | X_OK) == 0;
        directory.resize(slash == 0 ? 1 : slash);
    }
    return false;
}

std::string ExecutableDirectory()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || !exe.is_absolute())
        return {};
    return exe.parent_path().string();
}

std::string NormalPath(const std::string& path)
{
    if (path.empty())
        return path;
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    if (path.back() == '/' && !normal.empty() && normal.back() != '/')
        normal += '/';
    return normal;
}

bool MakeDirectories(const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return IsDirectory(path);
}

} // namespace sarvelo::platform
