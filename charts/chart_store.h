#pragma once
// The user's birth charts: one AAF file of ours beside the settings file,
// read whole, changed in memory and written back atomically. Records of the
// file that cannot be read as charts, and whatever the file holds beyond the
// charts, are kept and written back; a file that is not AAF is never
// overwritten. A save writes this run's changes (the charts added, edited
// and deleted) onto the file as it is then: charts another program added,
// changed or deleted since it was read stay as that program left them.

#include "charts/aaf.h"
#include "charts/birth_chart.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sarvelo::charts {

/// "sarvelo-charts.aaf" in the folder of the settings file `settingsPath`.
[[nodiscard]] std::string ChartsFilePath(const std::string& settingsPath);

/// The chart named `name` (its FullName or its name): an exact match first,
/// then one without regard to ASCII case. Nullopt when none.
[[nodiscard]] std::optional<std::size_t> FindChart(const std::vector<BirthChart>& charts, std::string_view name);

/// The full names of the charts whose names are near `name` (differing by a
/// few letters, or holding it), nearest first, at most `limit` of them: for
/// an error message about an unknown name.
[[nodiscard]] std::vector<std::string> NearChartNames(const std::vector<BirthChart>& charts, std::string_view name,
                                                      std::size_t limit = 5);

/// The record of `skipped` that `name` names (matched as FindChart matches
/// charts), or null: to say why a chart asked for by name cannot be read.
[[nodiscard]] const AafProblem* FindSkippedRecord(const std::vector<AafProblem>& skipped, std::string_view name);

/// "line 12: bad date \"31.2.1970\"": where a record was skipped and why.
[[nodiscard]] std::string SkippedText(const AafProblem& problem);

/// Whether two charts are the same chart: the same full name and the same
/// universal instant (within a second).
[[nodiscard]] bool SameChart(const BirthChart& a, const BirthChart& b);

/// What an import did.
struct ImportReport {
    std::size_t added = 0;
    /// One line per record not imported: "line 12: bad date \"31.2.1970\"",
    /// "line 30: \"Ada Lovelace\" is already among the charts".
    std::vector<std::string> skipped;
};

class ChartStore {
public:
    explicit ChartStore(std::string path);

    [[nodiscard]] const std::string& Path() const { return m_path; }

    /// Reads the file. A missing file gives no charts. Returns false, with
    /// `why`, when the file exists but cannot be read or is not AAF; the
    /// store then holds no charts and refuses to save. Records that cannot
    /// be read are listed in SkippedRecords() and kept.
    bool Load(std::string* why = nullptr);

    [[nodiscard]] const std::vector<BirthChart>& Charts() const { return m_charts; }
    /// The file's records that could not be read as charts, with line and reason.
    [[nodiscard]] const std::vector<AafProblem>& SkippedRecords() const { return m_skipped; }

    /// Adds a chart at the end; false, with why (CheckChart), when it cannot be kept.
    bool Add(BirthChart chart, std::string* why = nullptr);
    /// Replaces the chart at `index` (an edit). A changed date, time, zone or
    /// place drops the record's computed chunks (positions, cusps, aspects),
    /// which no longer hold. False, with why, for a bad index or chart.
    bool Replace(std::size_t index, BirthChart chart, std::string* why = nullptr);
    /// Deletes the chart at `index`; false for a bad index.
    bool Delete(std::size_t index);

    /// Adds the charts of AAF `text` that are not already here (SameChart),
    /// also once only when the text holds one twice.
    ImportReport Import(std::string_view text);
    /// The charts at `indices` as AAF text (bad indices are left out).
    [[nodiscard]] std::string Export(const std::vector<std::size_t>& indices) const;

    [[nodiscard]] std::optional<std::size_t> Find(std::string_view name) const { return FindChart(m_charts, name); }
    [[nodiscard]] std::vector<std::string> NearMatches(std::string_view name) const
    {
        return NearChartNames(m_charts, name);
    }

    /// Whether Save may write the file; `why` says why not.
    [[nodiscard]] bool CanSave(std::string* why = nullptr) const;
    /// Reads the file again and writes this run's changes since the last
    /// Load or Save onto it, atomically; the charts are then the file's.
    /// Nothing is written without changes. False, with why, when refused or
    /// the write failed; the old file is then intact.
    bool Save(std::string* why = nullptr);

    /// The bytes Save writes: in the encoding the file was read in (UTF-8
    /// for charts that Windows-1252 cannot hold).
    [[nodiscard]] std::string Text() const;

private:
    /// A change of this run: a chart added (no `before`), edited, or deleted (no `after`).
    struct Change {
        std::optional<BirthChart> before;
        std::optional<BirthChart> after;
    };
    /// The file's contents (`contents`) with this run's changes made.
    void ApplyChanges(AafContents& contents) const;

    std::string m_path;
    std::vector<Change> m_changes;  ///< made since the last Load or Save
    std::string m_readBytes;        ///< the file as last read or written
    std::vector<BirthChart> m_charts;
    std::vector<AafProblem> m_skipped;
    std::vector<std::string> m_fileChunks;
    std::string m_refusal; ///< why the file may not be written, "" when it may
    TextEncoding m_encoding = TextEncoding::Utf8; ///< the file's
};

} // namespace sarvelo::charts
