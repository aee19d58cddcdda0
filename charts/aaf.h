#pragma once
// The astrologers' exchange format (AAF): a text file of records, each
// beginning with a "#A93:" chunk (name, first name, type, date d.m.y, clock
// time h:mm[:ss], place, country), usually followed by "#B93:" (Julian day in
// universal time, latitude "49n05[:ss]", longitude "8e11[:ss]", zone
// "1he00[:ss]" east or "5hw00" west of Greenwich, summer time hours), "#ZNAM:"
// (the zone: an abbreviation, "LMT", or here a database name) and "#COM:"
// (a comment, continued on the lines that follow). A chunk begins a line with
// "#", its ID and ":"; fields are separated by commas, blanks around them
// ignored, "*" for a value not known. Chunks this program does not interpret
// (sources, positions, "#:" comments, stray lines) are kept with their
// record, or with the file when they come before the first record, and
// written back unchanged.

#include "charts/birth_chart.h"
#include "charts/encoding.h"

#include <string>
#include <string_view>
#include <vector>

namespace sarvelo::charts {

/// A record that could not be read as a chart.
struct AafProblem {
    int line = 0;        ///< 1-based line of the chunk at fault
    std::string reason;  ///< "bad date \"31.2.1970\""
    std::string text;    ///< the whole record as read (lines joined by "\n"), to keep it
    std::string name;       ///< the name its "#A93" chunk gives, "" when none
    std::string firstName;  ///< and the first name
};

struct AafContents {
    std::vector<BirthChart> charts;
    std::vector<int> chartLines;           ///< the line of each chart's "#A93" chunk
    std::vector<AafProblem> problems;      ///< records skipped, in file order
    std::vector<std::string> fileChunks;   ///< what came before the first record, kept as read
    TextEncoding encoding = TextEncoding::Utf8; ///< what the bytes were read as
};

/// Reads AAF bytes (LF, CR LF or CR line ends): UTF-8, or when they are not
/// UTF-8, Windows-1252; the texts of the result are UTF-8. A record that lacks fields,
/// has a bad date or time, impossible coordinates or an unknown zone is
/// listed in `problems` with its line and the reason, and skipped; every
/// other record is read. When a "#B93" Julian day and the "#A93" date, time
/// and zone give the same instant (within a second) the date is kept alone;
/// when they differ the Julian day is kept and wins.
[[nodiscard]] AafContents ParseAaf(std::string_view bytes);

/// Whether `text` can be taken as AAF: without NUL bytes, and blank or
/// holding at least one line that begins a chunk ("#" ID ":").
[[nodiscard]] bool LooksLikeAaf(std::string_view text);

/// One chart as an AAF record (LF line ends, each line ended). Reading it
/// back gives the same text when written again.
[[nodiscard]] std::string AafRecord(const BirthChart& chart);

/// A whole file: `fileChunks` first, then each chart's record, then
/// `otherRecords` (records kept as read, such as skipped ones).
[[nodiscard]] std::string WriteAaf(const std::vector<BirthChart>& charts,
                                   const std::vector<std::string>& fileChunks = {},
                                   const std::vector<std::string>& otherRecords = {});

} // namespace sarvelo::charts
