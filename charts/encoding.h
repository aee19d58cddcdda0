#pragma once
// The two encodings of exchange files: UTF-8, and Windows-1252, in which the
// classic charting programs write them (a superset of Latin-1). Files are
// read into UTF-8 and written back in the encoding they came in.

#include <string>
#include <string_view>

namespace sarvelo::charts {

enum class TextEncoding { Utf8, Windows1252 };

/// Whether `bytes` are well-formed UTF-8 (no overlong forms, no surrogates).
[[nodiscard]] bool IsUtf8(std::string_view bytes);

/// The text of a file's bytes as UTF-8: bytes that are UTF-8 as they are,
/// any others read as Windows-1252; `encoding` receives which.
[[nodiscard]] std::string DecodeFileText(std::string_view bytes, TextEncoding* encoding = nullptr);

/// UTF-8 `text` as the bytes of a file in `encoding`. Text that
/// Windows-1252 cannot hold stays UTF-8 as a whole, so that nothing is lost;
/// `used` receives the encoding of the bytes.
[[nodiscard]] std::string EncodeFileText(std::string_view text, TextEncoding encoding,
                                         TextEncoding* used = nullptr);

} // namespace sarvelo::charts
