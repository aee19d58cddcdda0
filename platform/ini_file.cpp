/*
 * Reads, edits and writes INI-style settings kept as raw bytes. Load reads the whole file, and the
 * constructor's Index splits those bytes into Line records, which are offsets into m_bytes for
 * section headers, key lines and other lines. Value and ReadString scan these records without
 * regard to ASCII case. SetValue edits m_bytes in place and re-indexes, because every offset after
 * the edit shifts. Save skips the write when the disk already holds the same bytes; otherwise
 * ReplaceFileAtomically writes a temporary file beside the target and renames it over the target.
 */
#include "platform/ini_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sarvelo::platform {

namespace {

bool IsBlank(char c)
{
    // '\n' is not counted as a blank, so trimming never runs over a line end.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

char AsciiLower(char c)
{
    // Only ASCII letters fold, and no locale is consulted; UTF-8 bytes in names compare exactly.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    // The sizes must match first, because three-iterator std::equal reads a.size() elements from
    // b.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

/// Narrows [begin, end) of `text` past blanks on both sides.
void Trim(std::string_view text, std::size_t& begin, std::size_t& end)
{
    // On an all-blank range the loop stops with begin == end, which gives an empty text.
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
}

std::string_view Trimmed(std::string_view text)
{
    std::size_t begin = 0, end = text.size();
    Trim(text, begin, end);
    return text.substr(begin, end - begin);
}

bool HasLineBreakOrNul(std::string_view text)
{
    // The length 3 is given so that the NUL is part of the set instead of ending the literal.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

/// Larger files are not settings files; they are treated as unreadable.
constexpr off_t kMaxFileBytes = 64 << 20;

/// Reads the whole file: the bytes, "missing" (empty optional inside a true
/// result) or an error (false); `state` says which.
bool ReadWholeFile(const std::string& path, std::optional<std::string>& bytes, FileState& state)
{
    bytes.reset();
    // Non-blocking, so that a FIFO in the file's place cannot hang the program.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // ENOENT and ENOTDIR return true: the file counts as present without content, and Load turns
    // it into an empty IniFile.
    if (fd < 0) {
        switch (errno) {
        case ENOENT: state = FileState::Missing; return true;
        case ENOTDIR: state = FileState::PathNotDirectory; return true;
        case EACCES:
        case EPERM: state = FileState::NoPermission; return false;
        default: state = FileState::ReadError; return false;
        }
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    // This size check only screens the file early. The read loop checks the size again because the
    // file can grow while it is being read.
    state = !ok                       ? FileState::ReadError
          : S_ISDIR(st.st_mode)       ? FileState::IsDirectory
          : !S_ISREG(st.st_mode)      ? FileState::NotRegular
          : st.st_size > kMaxFileBytes ? FileState::TooLarge
                                      : FileState::Ok;
    std::string data;
    char buffer[65536];
    // EINTR retries the read. Any other read failure, or passing the size limit, changes state,
    // and that ends the loop.
    while (state == FileState::Ok) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno != EINTR)
                state = FileState::ReadError;
            continue;
        }
        if (n == 0)
            break;
        if (data.size() + static_cast<std::size_t>(n) > static_cast<std::size_t>(kMaxFileBytes))
            state = FileState::TooLarge;
        else
            data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // On failure bytes stays empty, since it was reset at the start; state tells the caller why.
    if (state != FileState::Ok)
        return false;
    bytes = std::move(data);
    return true;
}

bool ReadWholeFile(const std::string& path, std::optional<std::string>& bytes)
{
    FileState state = FileState::Ok;
    return ReadWholeFile(path, bytes, state);
}

// Examples: "a" gives ".", "/a" gives "/", and "d/a" gives "d".
std::string DirectoryOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

/// Follows symbolic links from `path` to the file they finally name (which
/// need not exist). Gives up after 40 links (a loop).
std::optional<std::string> ResolveLinks(std::string path)
{
    // Each pass replaces path with the link's target. A path that is not a link, or that lstat
    // cannot stat (for example a missing file), is returned as it stands.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        // A link's st_size is the length of its target; PATH_MAX is used when that size is 0. The
        // extra byte lets a target longer than expected show up as n == size.
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<std::size_t>(n) >= target.size())
            return std::nullopt;
        target.resize(static_cast<std::size_t>(n));
        if (target.empty())
            return std::nullopt;
        // A relative target is resolved against the link's own directory: the link "/etc/x"
        // pointing to "y" gives "/etc/y".
        if (target.front() == '/')
            path = target;
        else
            path = DirectoryOf(path) + "/" + target;
    }
    return std::nullopt;
}

bool WriteAll(int fd, std::string_view bytes)
{
    // write can take fewer bytes than asked, so the rest is sent again; EINTR repeats the call.
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

// Index must run here, because every lookup reads m_lines.
IniFile::IniFile(std::string bytes) : m_bytes(std::move(bytes))
{
    Index();
}

// Ok and Missing give empty text, because a missing file is read as an empty one rather than as an
// error.
std::string DescribeFileState(FileState state)
{
    switch (state) {
    case FileState::Ok:
    case FileState::Missing: return "";
    case FileState::PathNotDirectory: return "lies under a path that is not a directory";
    case FileState::IsDirectory: return "is a directory";
    case FileState::NotRegular: return "is not a regular file";
    case FileState::TooLarge: return "is larger than 64 MiB";
    case FileState::NoPermission: return "cannot be read (permission denied)";
    case FileState::ReadError: return "cannot be read (input/output error)";
    }
    return "";
}

// When state is non-null it receives the outcome, failures included. A missing file gives an empty
// IniFile with m_exists false, so Save always writes it.
std::optional<IniFile> IniFile::Load(const std::string& path, FileState* state)
{
    std::optional<std::string> bytes;
    FileState found = FileState::Ok;
    const bool read = ReadWholeFile(path, bytes, found);
    if (state)
        *state = found;
    if (!read)
        return std::nullopt;
    IniFile file(bytes ? std::move(*bytes) : std::string());
    file.m_exists = bytes.has_value();
    return file;
}

std::string_view IniFile::Text(std::size_t begin, std::size_t end) const
{
    // Callers pass offsets from m_lines, which must match the current m_bytes.
    return std::string_view(m_bytes).substr(begin, end - begin);
}

void IniFile::Index()
{
    m_lines.clear();
    const std::string_view all(m_bytes);
    std::size_t pos = 0;
    // A UTF-8 byte-order mark belongs to no line's text.
    if (all.substr(0, 3) == "\xEF\xBB\xBF")
        pos = 3;
    bool first = true;
    while (pos < all.size()) {
        Line line;
        // The first line's begin stays 0 even after a byte-order mark, but parsing below starts at
        // pos, past the mark; LooksLikeIniFile skips the mark again itself.
        line.begin = first ? 0 : pos;
        first = false;
        // Lines end in LF, CR LF or a lone CR.
        std::size_t brk = all.find_first_of("\r\n", pos);
        line.end = brk == std::string_view::npos ? all.size() : brk;
        // Example: "a=1\r\nb" gives end 3 and next 5 for the first line. A last line with no break
        // gets next == end, and SetValue relies on this.
        line.next = brk == std::string_view::npos ? all.size()
                  : (all.substr(brk, 2) == "\r\n") ? brk + 2 : brk + 1;

        std::size_t b = pos, e = line.end;
        Trim(all, b, e);
        if (b < e && all[b] == '[') {
            line.isSection = true;
            // Without ']' the name runs to the line's trimmed end, so "[main" names "main". Text
            // after ']' is ignored, so "[a] x" names "a".
            std::size_t close = all.substr(0, e).find(']', b + 1);
            line.nameBegin = b + 1;
            line.nameEnd = close == std::string_view::npos ? e : close;
            Trim(all, line.nameBegin, line.nameEnd);
        } else if (b < e && all[b] != ';') {
            std::size_t eq = all.substr(0, e).find('=', b);
            if (eq != std::string_view::npos) {
                line.isKey = true;
                line.nameBegin = b;
                line.nameEnd = eq;
                Trim(all, line.nameBegin, line.nameEnd);
                // valueBegin stays untrimmed, so SetValue replaces everything from '=' to the line
                // end; Value trims when it reads.
                line.valueBegin = eq + 1;
            }
        }
        m_lines.push_back(line);
        pos = line.next;
    }
}

// When a section appears twice, only the first header is ever found.
std::optional<std::size_t> IniFile::FindSection(std::string_view section) const
{
    section = Trimmed(section);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines[i];
        if (l.isSection && EqualNoCase(Text(l.nameBegin, l.nameEnd), section))
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> IniFile::FindKey(std::size_t sectionLine, std::string_view key) const
{
    key = Trimmed(key);
    // The search stops at the next header, and the first duplicate key wins. Keys above the first
    // header are never reached.
    for (std::size_t i = sectionLine + 1; i < m_lines.size() && !m_lines[i].isSection; ++i) {
        const Line& l = m_lines[i];
        if (l.isKey && EqualNoCase(Text(l.nameBegin, l.nameEnd), key))
            return i;
    }
    return std::nullopt;
}

bool IniFile::LooksLikeIniFile() const
{
    // Control bytes other than blanks and line ends (and the old end-of-file
    // mark ^Z) do not occur in text.
    for (unsigned char c : m_bytes)
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' && c != 0x1A)
            || c == 0x7F)
            return false;
    bool onlyComments = true;
    // A single header makes the text count as INI. Otherwise every line must be blank, a comment
    // or a lone ^Z, so a file of bare keys is rejected.
    for (const Line& l : m_lines) {
        if (l.isSection)
            return true;
        // This mirrors Index, where the first line begins at 0 even after a byte-order mark.
        const std::size_t begin = (l.begin == 0 && m_bytes.starts_with("\xEF\xBB\xBF")) ? 3 : l.begin;
        const std::string_view text = Trimmed(Text(begin, l.end));
        onlyComments = onlyComments && (text.empty() || text.front() == ';' || text == "\x1A");
    }
    return onlyComments; // empty, or only blank lines and comments
}


std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const
{
    // Without this check an empty key would match a line such as "=x", whose trimmed name is
    // empty.
    if (Trimmed(key).empty())
        return std::nullopt;
    auto s = FindSection(section);
    if (!s)
        return std::nullopt;
    auto k = FindKey(*s, key);
    if (!k)
        return std::nullopt;
    const Line& l = m_lines[*k];
    std::size_t b = l.valueBegin, e = l.end;
    Trim(m_bytes, b, e);
    // One pair of matching quotes of either kind is removed, so 'x y' reads as x y; a lone quote
    // or a mismatched pair is kept.
    if (e - b >= 2 && (m_bytes[b] == '"' || m_bytes[b] == '\'') && m_bytes[e - 1] == m_bytes[b]) {
        ++b;
        --e;
    }
    return std::string(Text(b, e));
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue, std::size_t bufferSize) const
{
    // bufferSize counts the terminating NUL of the classic C-string result. Size 4 with "Gemini"
    // gives "Gem", and size 0 gives empty text.
    if (bufferSize == 0)
        return {};
    std::optional<std::string> value = Value(section, key);
    std::string text = value ? std::move(*value) : std::string(defaultValue);
    // The classic call hands back a C string: it ends at the first NUL.
    if (std::size_t nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    if (text.size() > bufferSize - 1)
        text.resize(bufferSize - 1);
    return text;
}

bool IniFile::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    section = Trimmed(section);
    key = Trimmed(key);
    // These inputs would not read back as written: a key starting with '[' or ';' would become a
    // header or a comment, an '=' would split the key, a ']' would end the section name, and a
    // line break would split the entry.
    if (key.empty() || key.front() == '[' || key.front() == ';'
        || key.find('=') != std::string_view::npos
        || section.find(']') != std::string_view::npos || HasLineBreakOrNul(section)
        || HasLineBreakOrNul(key) || HasLineBreakOrNul(value))
        return false;

    // New lines end like the file's first line.
    const std::string eol = m_lines.empty() || m_lines[0].next == m_lines[0].end
        ? std::string("\n")
        : m_bytes.substr(m_lines[0].end, m_lines[0].next - m_lines[0].end);

    auto s = FindSection(section);
    if (s) {
        if (auto k = FindKey(*s, key)) {
            const Line& l = m_lines[*k];
            // Only the text after '=' is replaced, so the key's spelling and spacing are kept. The
            // value is stored unquoted.
            m_bytes.replace(l.valueBegin, l.end - l.valueBegin, value);
        } else {
            // After the section's last key, or right after its header.
            std::size_t after = *s;
            // after starts at the header line, so a section with no keys gets the new key right
            // below its header.
            for (std::size_t i = *s + 1; i < m_lines.size() && !m_lines[i].isSection; ++i)
                if (m_lines[i].isKey)
                    after = i;
            const Line& l = m_lines[after];
            std::string insert;
            // Example: for "[a]\nx=1" with no final break, the insert is "\ny=2\n".
            if (l.next == l.end) // the file's last line, without a line end
                insert += eol;
            insert.append(key).append("=").append(value).append(eol);
            m_bytes.insert(l.next, insert);
        }
    } else {
        std::string insert;
        // A new section is appended at the end of the file.
        if (!m_lines.empty()) {
            if (m_lines.back().next == m_lines.back().end)
                insert += eol; // the last line had no line end
            if (!Trimmed(Text(m_lines.back().begin, m_lines.back().end)).empty())
                insert += eol; // a blank line between sections
        }
        insert.append("[").append(section).append("]").append(eol);
        insert.append(key).append("=").append(value).append(eol);
        m_bytes += insert;
    }
    // Every offset after the edit is stale, so the index is rebuilt from the new bytes.
    Index();
    return true;
}

bool IniFile::Save(const std::string& path) const
{
    // The comparison applies only to a file that existed when loaded. A failed read falls through
    // to a write.
    if (m_exists) {
        std::optional<std::string> old;
        if (ReadWholeFile(path, old) && old && *old == m_bytes)
            return true;
    }
    return ReplaceFileAtomically(path, m_bytes);
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes)
{
    // The final target of the links is replaced, so the links themselves survive the rename.
    std::optional<std::string> resolved = ResolveLinks(path);
    if (!resolved) {
        errno = ELOOP;
        return false;
    }
    if (resolved->empty() || resolved->back() == '/') {
        errno = resolved->empty() ? ENOENT : EISDIR;
        return false;
    }
    const std::string& target = *resolved;

    struct stat old {};
    // A missing target is allowed, and the new file gets the default permissions.
    const bool hadOld = ::stat(target.c_str(), &old) == 0;
    // Renaming would get round a read-only file: honour it as a write would.
    if (hadOld && !S_ISREG(old.st_mode)) {
        errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    // access() checks against the real user and group IDs.
    if (hadOld && ::access(target.c_str(), W_OK) != 0)
        return false; // errno from access()

    std::size_t slash = target.rfind('/');
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string dir = DirectoryOf(target);
    // The temporary file sits in the target's directory so that rename stays on one file system.
    // "/home/u/x.ini" gives "/home/u/.x.ini.XXXXXX", and "/x.ini" gives "/.x.ini.XXXXXX".
    std::string temp = (dir == "/" ? "" : dir) + "/." + base + ".XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;

    // The first failing call's errno is the one reported.
    int cause = 0;
    // Only the first failure's errno is kept, and EIO is used when errno was left at 0.
    const auto step = [&cause](bool ok) {
        if (!ok && cause == 0)
            cause = errno != 0 ? errno : EIO;
        return ok;
    };
    bool ok = true;
    // errno is cleared so that a failure which sets no errno reports EIO rather than an earlier
    // value.
    errno = 0;
    if (hadOld) {
        // The old permission bits are copied, setuid, setgid and sticky included. The owner is
        // copied only when it differs, and the fchown result is ignored.
        ok = step(::fchmod(fd, old.st_mode & 07777) == 0);
        if (ok && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
            (void)!::fchown(fd, old.st_uid, old.st_gid); // allowed for root only
    } else {
        // umask can only be read by setting it, so the old mask is put straight back. The file
        // then gets 0666 minus the mask.
        mode_t mask = ::umask(0);
        ::umask(mask);
        ok = step(::fchmod(fd, 0666 & ~mask) == 0);
    }
    ok = ok && step(WriteAll(fd, bytes)) && step(::fsync(fd) == 0);
    // close is evaluated before ok, so the descriptor is closed even after a failed write.
    ok = step(::close(fd) == 0) && ok;
    // rename swaps the file in one step, so a reader sees either the old content or all of the
    // new.
    ok = ok && step(::rename(temp.c_str(), target.c_str()) == 0);
    if (!ok) {
        ::unlink(temp.c_str());
        // The temporary file is removed, and errno is set back to the first cause, which unlink
        // may have overwritten.
        errno = cause;
        return false;
    }
    // Make the rename itself durable.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failed directory fsync is ignored, because the new file is already in place.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

std::string ReadProfileString(std::string_view section, std::string_view key,
                              std::string_view defaultValue, std::size_t bufferSize,
                              const std::string& path)
{
    std::optional<IniFile> file = IniFile::Load(path);
    // A file that cannot be read is handled like an empty one, so the default value comes back.
    return (file ? *file : IniFile()).ReadString(section, key, defaultValue, bufferSize);
}

bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                        const std::string& path)
{
    std::optional<IniFile> file = IniFile::Load(path);
    // Nothing is written when the file cannot be read or the entry is rejected; a missing file is
    // created.
    return file && file->SetValue(section, key, value) && file->Save(path);
}

} // namespace sarvelo::platform
