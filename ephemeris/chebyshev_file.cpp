/*
 * Reads a binary file of Chebyshev coefficient records and gives the position, or position and
 * velocity, of one of its series at a Julian day. The constructor checks the header, each series'
 * layout and the file's length once, and leaves either m_ok set or a reason in m_problem. RecordAt
 * maps a day to a record and reads it from disk into a cache slot chosen by record number modulo
 * the cache size. A failed read or a damaged record clears m_ok, so every later call returns
 * nothing. Evaluate sums the coefficients of the sub-interval that holds the day; State and
 * Position call it with and without velocity.
 */
#include "ephemeris/chebyshev_file.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace sarvelo::ephemeris {

namespace {

static_assert(std::endian::native == std::endian::little, "the precise file is read as little-endian");

constexpr char kMagic[8] = {'C', 'H', 'E', 'B', 'Y', 'S', 'H', '1'};
constexpr int kSeriesCount = static_cast<int>(ChebSeries::Count);
// The fixed header is the 8-byte magic, four int32 counts and four doubles, 56 bytes in all,
// followed by 12 bytes of layout for each series.
constexpr int64_t kFixedHeader = 8 + 4 * 4 + 4 * 8;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

template <class T>
bool ReadValue(std::FILE* f, T& value)
{
    return std::fread(&value, sizeof value, 1, f) == 1;
}

} // namespace

ChebyshevFile::ChebyshevFile(std::string path) : m_path(std::move(path))
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(m_path, ec)) {
        m_problem = "missing";
        return;
    }
    const File f(std::fopen(m_path.c_str(), "rb"));
    if (!f) {
        m_problem = "unreadable";
        return;
    }
    char magic[8];
    int32_t source = 0, series = 0, records = 0, perRecord = 0;
    if (std::fread(magic, 1, sizeof magic, f.get()) != sizeof magic || std::memcmp(magic, kMagic, sizeof magic) != 0
        || !ReadValue(f.get(), source) || !ReadValue(f.get(), series) || !ReadValue(f.get(), records)
        || !ReadValue(f.get(), perRecord) || !ReadValue(f.get(), m_firstJd) || !ReadValue(f.get(), m_recordDays)
        || !ReadValue(f.get(), m_kmPerAu) || !ReadValue(f.get(), m_earthMoonRatio)) {
        m_problem = "not a precise ephemeris file";
        return;
    }
    // The !(x > 0) form also refuses NaN lengths and ratios.
    if (series != kSeriesCount || records < 1 || perRecord < 2 || !std::isfinite(m_firstJd)
        || !(m_recordDays > 0) || !(m_kmPerAu > 0) || !(m_earthMoonRatio > 0)) {
        m_problem = "not a precise ephemeris file";
        return;
    }
    for (Layout& l : m_layout) {
        int32_t v[3];
        // For each series the three values are its first value in the record, its coefficients per
        // axis and its sub-intervals. The first value is at least 2, past the record's start and
        // end days. The coefficients are at most the 32 that the evaluation arrays hold. Every
        // axis of every sub-interval must fit inside one record.
        if (std::fread(v, sizeof v[0], 3, f.get()) != 3 || v[0] < 2 || v[1] < 1 || v[1] > 32 || v[2] < 1
            || static_cast<int64_t>(v[0]) + 3LL * v[1] * v[2] > perRecord) {
            m_problem = "not a precise ephemeris file";
            return;
        }
        l = {v[0], v[1], v[2]};
    }
    m_recordCount = records;
    m_perRecord = perRecord;
    m_dataOffset = kFixedHeader + 12LL * kSeriesCount;
    const auto size = static_cast<int64_t>(std::filesystem::file_size(m_path, ec));
    // A longer file is accepted. A shorter one is refused, as is one whose size cannot be read,
    // which is reported as 0 bytes.
    const int64_t expected = m_dataOffset + 8LL * perRecord * records;
    if (ec || size < expected) {
        m_problem = "too short (" + std::to_string(ec ? 0 : size) + " bytes)";
        return;
    }
    m_ok = true;
}

const ChebyshevFile::Record* ChebyshevFile::RecordAt(double jd)
{
    // The negated test also turns away a NaN day.
    if (!m_ok || !(jd >= m_firstJd))
        return nullptr;
    auto index = static_cast<int64_t>(std::floor((jd - m_firstJd) / m_recordDays));
    // With 10 records, a day exactly 10 record lengths past the first gives index 10, one past the
    // end. When that day is the file's last, it is read from the last record instead.
    if (index == m_recordCount && jd == Days().last)
        index = m_recordCount - 1; // the last instant belongs to the last record
    if (index >= m_recordCount)
        return nullptr;
    Record& r = m_records[static_cast<size_t>(index) % m_records.size()];
    if (r.index == index)
        return &r;
    // The slot is marked empty before reading, so a failed read leaves no slot claiming this index
    // with half-read values.
    r.index = -1;
    r.values.resize(static_cast<size_t>(m_perRecord));
    const File f(std::fopen(m_path.c_str(), "rb"));
    if (!f || std::fseek(f.get(), static_cast<long>(m_dataOffset + 8LL * m_perRecord * index), SEEK_SET) != 0
        || std::fread(r.values.data(), sizeof(double), r.values.size(), f.get()) != r.values.size()) {
        m_problem = "unreadable";
        m_ok = false;
        return nullptr;
    }
    // A record must start where the header says and hold finite numbers.
    const double start = m_firstJd + m_recordDays * static_cast<double>(index);
    // The record's stored start and end must match, within 1e-6 days, the start computed from the
    // header and that start plus one record length.
    if (std::fabs(r.values[0] - start) > 1e-6 || std::fabs(r.values[1] - (start + m_recordDays)) > 1e-6) {
        m_problem = "damaged (record " + std::to_string(index) + ")";
        m_ok = false;
        return nullptr;
    }
    for (const double v : r.values)
        if (!std::isfinite(v)) {
            m_problem = "damaged (record " + std::to_string(index) + ")";
            m_ok = false;
            return nullptr;
        }
    r.index = index;
    return &r;
}

template <bool kVelocity>
std::optional<StateKm> ChebyshevFile::Evaluate(ChebSeries series, double jd)
{
    const Record* r = RecordAt(jd);
    if (r == nullptr)
        return std::nullopt;
    const Layout& l = m_layout[static_cast<size_t>(series)];
    const double subDays = m_recordDays / l.subintervals;
    const double into = jd - r->values[0];
    // Clamping puts a day at the record's very end into the last sub-interval, and x maps that
    // sub-interval onto [-1, 1]. With 32-day records in 4 sub-intervals, each is 8 days long; 19
    // days in gives sub 2 and x = 2 * 3 / 8 - 1 = -0.25.
    const int sub = std::min(static_cast<int>(into / subDays), l.subintervals - 1);
    const double x = 2.0 * (into - sub * subDays) / subDays - 1.0; // [-1, 1]

    // T_k(x) and T_k'(x) by their recurrences.
    std::array<double, 32> t{}, dt{};
    const int n = l.coefficients;
    t[0] = 1.0;
    t[1] = x;
    dt[0] = 0.0;
    dt[1] = 1.0;
    for (int k = 2; k < n; ++k) {
        t[k] = 2.0 * x * t[k - 1] - t[k - 2];
        // The derivative comes from differentiating T_k = 2x T_{k-1} - T_{k-2}. With a single
        // coefficient the loop never runs and only t[0] is used.
        if constexpr (kVelocity)
            dt[k] = 2.0 * t[k - 1] + 2.0 * x * dt[k - 1] - dt[k - 2];
    }
    // Each sub-interval holds 3 * n values: n coefficients for x, then n for y, then n for z,
    // which the axis loop walks by advancing c by n.
    const double* c = r->values.data() + l.offset + static_cast<ptrdiff_t>(3 * n * sub);
    StateKm s;
    double* pos[3] = {&s.pos.x, &s.pos.y, &s.pos.z};
    double* vel[3] = {&s.vel.x, &s.vel.y, &s.vel.z};
    // The velocity sum is a derivative in x; multiplying by dx/dt = 2 / subDays gives change per
    // day. Without velocity, v stays 0 and so does the velocity.
    for (int axis = 0; axis < 3; ++axis, c += n) {
        double p = 0.0, v = 0.0;
        for (int k = n - 1; k >= 0; --k) {
            p += c[k] * t[k];
            if constexpr (kVelocity)
                v += c[k] * dt[k];
        }
        *pos[axis] = p;
        *vel[axis] = v * 2.0 / subDays;
    }
    return s;
}

std::optional<StateKm> ChebyshevFile::State(ChebSeries series, double jd)
{
    return Evaluate<true>(series, jd);
}

std::optional<Vec3d> ChebyshevFile::Position(ChebSeries series, double jd)
{
    const std::optional<StateKm> s = Evaluate<false>(series, jd);
    if (!s)
        return std::nullopt;
    return s->pos;
}

} // namespace sarvelo::ephemeris
