/*
 * Keeps the charts in memory as read from the file at m_path and records every add, edit and
 * delete in m_changes as a before/after pair. Save reads the file again; when its bytes differ
 * from m_readBytes it reparses them and replays the changes onto that parse before writing
 * atomically. m_refusal, set by Load when IniFile::Load gives nothing back or the bytes do not
 * look like AAF, blocks every Save. Free functions beside the store find charts by name, suggest
 * near names and compare charts by full name and instant.
 */
#include "charts/chart_store.h"

#include "platform/ini_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace sarvelo::charts {

namespace {

// Lowers ASCII letters only; bytes of multi-byte UTF-8 sequences pass through unchanged, so
// accented letters must match in case.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), Lower);
    return out;
}

// Levenshtein distance over bytes kept in one row: after step i, row[j] is the distance from
// a[0..i) to b[0..j), and diagonal holds the previous row's row[j-1] before it is overwritten.
// Example: "smith" to "smyth" gives 1.
std::size_t EditDistance(std::string_view a, std::string_view b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

/// The record's chunks that another program computed from the instant and the place.
bool IsComputedChunk(const std::string& text)
{
    static constexpr const char* kComputed[] = {"#LPOS:", "#BPOS:", "#ZPOS:", "#GVAL:", "#HPOS:", "#ASP:"};
    return std::any_of(std::begin(kComputed), std::end(kComputed),
                       [&](const char* id) { return text.rfind(id, 0) == 0; });
}

} // namespace

// A path without '/' gives the bare file name, relative to the working directory; backslashes are
// not looked for.
std::string ChartsFilePath(const std::string& settingsPath)
{
    const std::size_t slash = settingsPath.rfind('/');
    return slash == std::string::npos ? "sarvelo-charts.aaf" : settingsPath.substr(0, slash + 1) + "sarvelo-charts.aaf";
}

// Three separate passes, so an exact full-name match at any index wins over an exact name match,
// and both win over a case-insensitive one; within a pass the lowest index wins among duplicates.
std::optional<std::size_t> FindChart(const std::vector<BirthChart>& charts, std::string_view name)
{
    for (std::size_t i = 0; i < charts.size(); ++i)
        if (FullName(charts[i]) == name)
            return i;
    for (std::size_t i = 0; i < charts.size(); ++i)
        if (charts[i].name == name)
            return i;
    const std::string wanted = Lowered(name);
    for (std::size_t i = 0; i < charts.size(); ++i)
        if (Lowered(FullName(charts[i])) == wanted || Lowered(charts[i].name) == wanted)
            return i;
    return std::nullopt;
}

std::vector<std::string> NearChartNames(const std::vector<BirthChart>& charts, std::string_view name,
                                        std::size_t limit)
{
    const std::string wanted = Lowered(name);
    std::vector<std::pair<std::size_t, std::string>> near;
    for (const BirthChart& chart : charts) {
        const std::string full = FullName(chart);
        const std::string lowered = Lowered(full);
        // The smaller distance to the full name or to the name counts. The limit is max(2, length
        // / 3): a 12-letter query allows 4 edits, a short one 2.
        const std::size_t distance = std::min(EditDistance(wanted, lowered), EditDistance(wanted, Lowered(chart.name)));
        // Containing the query ranks as distance 0, ahead of every edit-distance match.
        const bool holds = !wanted.empty() && lowered.find(wanted) != std::string::npos;
        if (holds || distance <= std::max<std::size_t>(2, wanted.size() / 3))
            near.emplace_back(holds ? 0 : distance, full);
    }
    // Stable, so charts at equal distance stay in their stored order.
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    // Two charts can share a full name; each name is listed once.
    for (const auto& [distance, full] : near)
        if (names.size() < limit && std::find(names.begin(), names.end(), full) == names.end())
            names.push_back(full);
    return names;
}

const AafProblem* FindSkippedRecord(const std::vector<AafProblem>& skipped, std::string_view name)
{
    // Charts holding only the two names let FindChart's match order apply; their indices line up
    // with those of skipped.
    std::vector<BirthChart> named(skipped.size());
    for (std::size_t i = 0; i < skipped.size(); ++i) {
        named[i].name = skipped[i].name;
        named[i].firstName = skipped[i].firstName;
    }
    const std::optional<std::size_t> index = FindChart(named, name);
    return index ? &skipped[*index] : nullptr;
}

std::string SkippedText(const AafProblem& problem)
{
    return "line " + std::to_string(problem.line) + ": " + problem.reason;
}

bool SameChart(const BirthChart& a, const BirthChart& b)
{
    if (FullName(a) != FullName(b))
        return false;
    const BirthMoment ma = BirthInstant(a);
    const BirthMoment mb = BirthInstant(b);
    // A chart whose instant cannot be computed is never the same as another, even one with an
    // equal name. utc is in days, so 1 / 86400 is one second.
    return ma.ok && mb.ok && std::fabs(ma.utc - mb.utc) < 1.0 / 86400;
}

ChartStore::ChartStore(std::string path) : m_path(std::move(path)) {}

bool ChartStore::Load(std::string* why)
{
    // Everything is cleared first, so a failed Load leaves no charts, no pending changes and empty
    // m_readBytes.
    m_changes.clear();
    m_readBytes.clear();
    m_encoding = TextEncoding::Utf8;
    m_charts.clear();
    m_skipped.clear();
    m_fileChunks.clear();
    m_refusal.clear();
    platform::FileState state = platform::FileState::Ok;
    const std::optional<platform::IniFile> file = platform::IniFile::Load(m_path, &state);
    if (!file) {
        m_refusal = m_path + " " + platform::DescribeFileState(state) + "; it is left as it is";
    } else if (!LooksLikeAaf(file->Bytes())) {
        m_refusal = m_path + " is not an AAF file (no \"#A93:\" or other chunk); it is left as it is";
    } else {
        m_readBytes = file->Bytes();
        AafContents contents = ParseAaf(m_readBytes);
        m_charts = std::move(contents.charts);
        m_skipped = std::move(contents.problems);
        m_fileChunks = std::move(contents.fileChunks);
        m_encoding = contents.encoding;
        return true;
    }
    if (why)
        *why = m_refusal;
    return false;
}

bool ChartStore::Add(BirthChart chart, std::string* why)
{
    const std::string problem = CheckChart(chart);
    if (!problem.empty()) {
        if (why)
            *why = problem;
        return false;
    }
    // A copy goes into the change because chart is then moved into m_charts.
    m_changes.push_back({std::nullopt, chart});
    m_charts.push_back(std::move(chart));
    return true;
}

bool ChartStore::Replace(std::size_t index, BirthChart chart, std::string* why)
{
    // The index is checked before CheckChart runs, so m_charts[index] is read only when it exists.
    std::string problem = index < m_charts.size() ? CheckChart(chart) : "there is no chart " + std::to_string(index);
    if (!problem.empty()) {
        if (why)
            *why = problem;
        return false;
    }
    const BirthChart& old = m_charts[index];
    // Every field that decides the instant or the place is compared; edits to name, note or sex
    // keep the computed chunks.
    const bool moved = old.year != chart.year || old.month != chart.month || old.day != chart.day
                    || old.hour != chart.hour || old.minute != chart.minute || old.second != chart.second
                    || old.latitudeDeg != chart.latitudeDeg || old.eastLongitudeDeg != chart.eastLongitudeDeg
                    || old.zoneKind != chart.zoneKind || old.zoneName != chart.zoneName
                    || old.zoneHours != chart.zoneHours || old.summerHours != chart.summerHours
                    || old.julianDayUt != chart.julianDayUt;
    if (moved)
        std::erase_if(chart.otherChunks, [](const RawChunk& chunk) { return IsComputedChunk(chunk.text); });
    // Compared after the drop, so an edit that changes nothing records no change.
    if (chart == old)
        return true;
    m_changes.push_back({old, chart});
    m_charts[index] = std::move(chart);
    return true;
}

bool ChartStore::Delete(std::size_t index)
{
    if (index >= m_charts.size())
        return false;
    // The deleted chart is kept as before so that Save can find it again in a re-read file.
    m_changes.push_back({m_charts[index], std::nullopt});
    m_charts.erase(m_charts.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

ImportReport ChartStore::Import(std::string_view text)
{
    ImportReport report;
    const AafContents contents = ParseAaf(text);
    for (const AafProblem& problem : contents.problems)
        report.skipped.push_back(SkippedText(problem));
    for (std::size_t i = 0; i < contents.charts.size(); ++i) {
        const BirthChart& chart = contents.charts[i];
        // m_charts grows as charts are added, so a chart that appears twice in text is added once
        // and its second copy is reported.
        const bool known = std::any_of(m_charts.begin(), m_charts.end(),
                                       [&](const BirthChart& other) { return SameChart(chart, other); });
        if (known) {
            report.skipped.push_back("line " + std::to_string(contents.chartLines[i]) + ": \"" + FullName(chart)
                                     + "\" is already among the charts");
            continue;
        }
        m_changes.push_back({std::nullopt, chart});
        m_charts.push_back(chart);
        ++report.added;
    }
    // substr(5) skips "line " and stoi reads the digits up to ':', so parse problems and
    // duplicates interleave in line order.
    std::stable_sort(report.skipped.begin(), report.skipped.end(), [](const std::string& a, const std::string& b) {
        return std::stoi(a.substr(5)) < std::stoi(b.substr(5));
    });
    return report;
}

std::string ChartStore::Export(const std::vector<std::size_t>& indices) const
{
    std::vector<BirthChart> chosen;
    // Out-of-range indices are dropped; order and repeats are kept.
    for (std::size_t index : indices)
        if (index < m_charts.size())
            chosen.push_back(m_charts[index]);
    return WriteAaf(chosen);
}

bool ChartStore::CanSave(std::string* why) const
{
    if (!m_refusal.empty() && why)
        *why = m_refusal;
    return m_refusal.empty();
}

std::string ChartStore::Text() const
{
    std::vector<std::string> others;
    // Records that could not be read are written back from their raw text.
    for (const AafProblem& problem : m_skipped)
        others.push_back(problem.text);
    return EncodeFileText(WriteAaf(m_charts, m_fileChunks, others), m_encoding);
}

void ChartStore::ApplyChanges(AafContents& contents) const
{
    std::vector<BirthChart>& charts = contents.charts;
    for (const Change& change : m_changes) {
        // A before is matched by full equality, so a chart another program edited is not found.
        const auto at = change.before ? std::find(charts.begin(), charts.end(), *change.before) : charts.end();
        if (!change.after) {
            // A deleted chart that is no longer found is left alone; whatever the other program
            // made of it stays.
            if (at != charts.end())
                charts.erase(at);
        } else if (at != charts.end()) {
            *at = *change.after;
        } else if (std::none_of(charts.begin(), charts.end(),
                                [&](const BirthChart& chart) { return SameChart(chart, *change.after); })) {
            // Added, or edited here while the other program changed or deleted it: kept as this run has it.
            charts.push_back(*change.after);
        }
    }
}

bool ChartStore::Save(std::string* why)
{
    if (!CanSave(why))
        return false;
    // A file that became something else since it was read is not replaced either.
    platform::FileState state = platform::FileState::Ok;
    const std::optional<platform::IniFile> now = platform::IniFile::Load(m_path, &state);
    if (!now || !LooksLikeAaf(now->Bytes())) {
        if (why)
            *why = m_path + (now ? std::string(" is not an AAF file") : " " + platform::DescribeFileState(state))
                 + "; it is left as it is";
        return false;
    }
    // Identical bytes mean memory already holds the file plus this run's changes, so no reparse is
    // needed.
    if (now->Bytes() != m_readBytes) {
        // Changed by another program since it was read: this run's changes go onto the file as it is now.
        AafContents contents = ParseAaf(now->Bytes());
        ApplyChanges(contents);
        m_charts = std::move(contents.charts);
        m_skipped = std::move(contents.problems);
        m_fileChunks = std::move(contents.fileChunks);
        m_encoding = contents.encoding;
        m_readBytes = now->Bytes();
    }
    // With no changes nothing is written, though the charts may now reflect another program's
    // version.
    if (m_changes.empty())
        return true;
    const std::string text = Text();
    // On failure m_changes is kept, so a later Save can try again.
    if (!platform::ReplaceFileAtomically(m_path, text)) {
        if (why)
            *why = "cannot write " + m_path + ": " + std::strerror(errno);
        return false;
    }
    m_changes.clear();
    // This makes the next Save treat this write as unchanged.
    m_readBytes = text;
    return true;
}

} // namespace sarvelo::charts
