#pragma once
// Private-profile (INI) files in the classic format shared with the host
// charting program: "[SECTION]" lines open sections, "key=value" lines follow.
//
// Reading follows the classic profile calls: section and key names match
// without regard to ASCII case, blanks around the key and the value are
// dropped, a value enclosed in matching single or double quotes loses the
// quotes, the first matching section and key win, and the text is cut to the
// caller's buffer size less one. Lines starting with ";" are comments.
// The file is treated as bytes: NUL bytes, invalid UTF-8, very long lines and
// lines outside any section are loaded as they are (a leading UTF-8 byte-order
// mark is skipped when matching). Lines end in LF, CR LF or a lone CR.
//
// Writing changes the one value it is asked to change and keeps every other
// byte of the file (comments, blank lines, unknown sections, other keys, line
// endings, a missing final newline). The file is replaced atomically: a
// temporary file in the same directory is written, flushed to disk and renamed
// over the old one; a symbolic link is followed so the link stays and its
// target is replaced. A failed write leaves the old file whole.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sarvelo::platform {

/// What reading a file found, beyond its bytes.
enum class FileState {
    Ok,              ///< read whole
    Missing,         ///< no such file
    PathNotDirectory,///< a part of the path before the name is not a directory
    IsDirectory,     ///< the path names a directory
    NotRegular,      ///< a FIFO, a device, a socket
    TooLarge,        ///< larger than 64 MiB, the most an INI file is taken to hold
    NoPermission,    ///< reading is not permitted
    ReadError,       ///< an I/O error while reading
};

/// Why a file in `state` could not be read, as the end of a sentence about
/// it ("is a directory", "is larger than 64 MiB"); "" for Ok and Missing.
[[nodiscard]] std::string DescribeFileState(FileState state);

/// An INI file held in memory as its exact bytes, with an index of its lines.
/// Load once, answer many reads, apply several changes, save once.
class IniFile {
public:
    /// An empty file (no bytes).
    IniFile() = default;
    /// A file holding exactly `bytes`.
    explicit IniFile(std::string bytes);

    /// Loads the file at `path`. A missing file (or a path through a
    /// non-directory) gives an empty IniFile with Exists() false; a file that
    /// exists but cannot be read (permissions, not a regular file, larger than
    /// 64 MiB, I/O error) gives std::nullopt, so that a writer never replaces
    /// what it could not read.
    /// `state`, when given, receives what the read found (PathNotDirectory
    /// comes with an empty file, like Missing).
    [[nodiscard]] static std::optional<IniFile> Load(const std::string& path,
                                                     FileState* state = nullptr);

    /// Whether Load found a file (true for objects built from bytes).
    [[nodiscard]] bool Exists() const { return m_exists; }

    /// Whether the bytes read as an INI file: text without NUL or other
    /// control bytes that holds a section line, or nothing but blank lines
    /// and comments. Binary data or a stray text file does not, and a writer
    /// must not add keys to it.
    [[nodiscard]] bool LooksLikeIniFile() const;

    /// The file's exact bytes, with any changes made by SetValue.
    [[nodiscard]] const std::string& Bytes() const { return m_bytes; }

    /// The value of `key` in `section` (trimmed, quotes removed, not cut),
    /// or std::nullopt when the section or key is missing. A key present with
    /// an empty value gives an empty string.
    [[nodiscard]] std::optional<std::string> Value(std::string_view section,
                                                   std::string_view key) const;

    /// The classic profile read: the value of `key` in `section`, or
    /// `defaultValue` when the section or key is missing, ending at its first
    /// NUL byte (the classic call returns a C string) and cut to at most
    /// `bufferSize` - 1 bytes (a 255-byte buffer gives at most 254 characters;
    /// a buffer size of 0 gives ""). The character count of the classic call
    /// is the size of the returned string.
    [[nodiscard]] std::string ReadString(std::string_view section, std::string_view key,
                                         std::string_view defaultValue,
                                         std::size_t bufferSize) const;

    /// Sets `key` in `section` to `value` in memory: replaces the value of the
    /// first matching key line (keeping its key spelling and line ending),
    /// or adds "key=value" after the last key of the first matching section,
    /// or appends "[section]" and the key at the end of the file. New lines
    /// end like the file's first line (LF for a file without line ends).
    /// Returns false, changing nothing, when a name or the value could not be
    /// stored and read back: an empty key, a key holding "=" or starting with
    /// "[" or ";", a section holding "]", or a CR, LF or NUL byte in any of
    /// the three.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value);

    /// Writes Bytes() to `path` atomically (see the file comment). When the
    /// file already holds exactly these bytes nothing is written. Returns
    /// false when the file could not be replaced; the old file is then intact.
    [[nodiscard]] bool Save(const std::string& path) const;

private:
    struct Line {
        std::size_t begin = 0;      ///< first byte of the line
        std::size_t end = 0;        ///< end of its text, before CR LF / LF
        std::size_t next = 0;       ///< first byte of the next line
        bool isSection = false;
        bool isKey = false;
        std::size_t nameBegin = 0;  ///< section or key name, trimmed
        std::size_t nameEnd = 0;
        std::size_t valueBegin = 0; ///< key lines: first byte after "="
    };
    void Index();
    [[nodiscard]] std::string_view Text(std::size_t begin, std::size_t end) const;
    [[nodiscard]] std::optional<std::size_t> FindSection(std::string_view section) const;
    [[nodiscard]] std::optional<std::size_t> FindKey(std::size_t sectionLine,
                                                     std::string_view key) const;

    std::string m_bytes;
    std::vector<Line> m_lines;
    bool m_exists = true;
};

/// The classic profile read on the file as it is now: the value of `key` in
/// `section` of the file at `path`, or `defaultValue` when the file, section
/// or key is missing or the file cannot be read, cut to `bufferSize` - 1
/// bytes. The character count of the classic call is the result's size().
[[nodiscard]] std::string ReadProfileString(std::string_view section, std::string_view key,
                                            std::string_view defaultValue,
                                            std::size_t bufferSize, const std::string& path);

/// The classic profile write: sets `key` in `section` of the file at `path` to
/// `value`, creating the file, section or key as needed and keeping every other
/// byte (see IniFile::SetValue). Returns false when nothing could be written
/// (unreadable old file, unwritable directory, full disk, invalid name or
/// value); the old file is then intact.
bool WriteProfileString(std::string_view section, std::string_view key,
                        std::string_view value, const std::string& path);

/// Writes `bytes` to `path` atomically: a temporary file in the same directory,
/// flushed to disk and renamed over the old file, whose permission bits (and,
/// when allowed, owner) it takes; symbolic links are followed so the link stays.
/// New files are created with mode 0666 less the umask. An old file that is
/// read-only for this user, or not a regular file, is not replaced. Returns
/// false on any failure, leaving the old file intact and no temporary file behind;
/// errno then holds the cause (EACCES, ENOSPC, EISDIR for a directory, ...).
[[nodiscard]] bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

} // namespace sarvelo::platform
