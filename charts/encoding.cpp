/*
 * Converts between file bytes and UTF-8 text. Bytes that validate as UTF-8 are taken unchanged;
 * otherwise each byte is mapped through Windows-1252 into UTF-8. Encoding reverses that mapping,
 * using kHighControls for 0x80 to 0x9F, and returns the whole text as UTF-8 whenever a code point
 * has no single-byte form. Because the five undefined bytes map to control code points of the same
 * value, decoding a Windows-1252 file and encoding it back gives the same bytes.
 */
#include "charts/encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace sarvelo::charts {

namespace {

/// Unicode of the Windows-1252 bytes 0x80 to 0x9F; the five it leaves
/// undefined stand for the control characters of the same number, so that
/// every byte reads and writes back as itself.
constexpr std::array<char32_t, 32> kHighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Handles code points below 0x10000, which covers every value that kHighControls or a single byte
// produces.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

/// The code point of the UTF-8 sequence at `bytes[i]` and its length; 0
/// length when malformed.
std::pair<char32_t, std::size_t> NextCodePoint(std::string_view bytes, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
    const std::uint8_t lead = byte(i);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    // Lead bytes 0xC0, 0xC1 and those above 0xF4 are refused outright, since they can only start
    // overlong or out-of-range forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        return {0, 0};
    }
    // Also refuses a sequence cut off at the end of the bytes.
    if (i + length > bytes.size())
        return {0, 0};
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return {0, 0};
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // least rejects overlong three- and four-byte forms: E0 80 80 decodes to 0, which is below
    // 0x800.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {0, 0};
    return {c, length};
}

} // namespace

bool IsUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = NextCodePoint(bytes, i).second;
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string DecodeFileText(std::string_view bytes, TextEncoding* encoding)
{
    // A pure-ASCII file is valid UTF-8 and is reported as Utf8.
    const bool utf8 = IsUtf8(bytes);
    if (encoding)
        *encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    if (utf8)
        return std::string(bytes);
    std::string text;
    // Bytes from 0x80 up grow to two or three bytes, hence the extra room.
    text.reserve(bytes.size() + bytes.size() / 8);
    for (const char b : bytes) {
        const auto byte = static_cast<std::uint8_t>(b);
        AppendUtf8(text, byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char32_t{byte});
    }
    return text;
}

std::string EncodeFileText(std::string_view text, TextEncoding encoding, TextEncoding* used)
{
    if (used)
        *used = TextEncoding::Utf8;
    if (encoding == TextEncoding::Utf8)
        return std::string(text);
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto [c, length] = NextCodePoint(text, i);
        // Malformed input, or any code point with no single-byte form, returns the whole text
        // unchanged with used left as Utf8.
        if (length == 0)
            return std::string(text);
        i += length;
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            bytes += static_cast<char>(c);
            continue;
        }
        const auto at = std::find(kHighControls.begin(), kHighControls.end(), c);
        if (at == kHighControls.end())
            return std::string(text);
        // The position in the table gives the byte: index 0 is 0x80.
        bytes += static_cast<char>(0x80 + (at - kHighControls.begin()));
    }
    if (used)
        *used = TextEncoding::Windows1252;
    return bytes;
}

} // namespace sarvelo::charts
