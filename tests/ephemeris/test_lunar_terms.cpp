// The term tables compiled into the lunar theory must equal the rows of
// data/moon/*.csv, in order and value.

#include "ephemeris/lunar_terms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace sarvelo::ephemeris {
namespace {

using Row = std::vector<std::string>;

// Reads one CSV from the data directory's moon folder: the first line is dropped as a header,
// blank lines are skipped, and each other line is split on every comma with no quoting. A file
// that cannot be opened is recorded with EXPECT_TRUE, since gtest's ASSERT macros only work in
// void functions, and yields no rows, so the caller's row-count assertion then fails.
std::vector<Row> ReadCsv(const std::string& name)
{
    const std::string path = std::string(SARVELO_DATA_DIR) + "/moon/" + name;
    std::ifstream in(path);
    EXPECT_TRUE(in) << "cannot open " << path;
    std::vector<Row> rows;
    std::string line;
    // Starts true so that exactly the first line read is dropped, even if it is blank.
    bool header = true;
    while (std::getline(in, line)) {
        if (header) {
            header = false;
            continue;
        }
        if (line.empty())
            continue;
        Row row;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, ','))
            row.push_back(cell);
        rows.push_back(row);
    }
    return rows;
}

// Throws std::invalid_argument on text that is not a number. The tests compare the result with
// EXPECT_EQ, so a table value must equal the parsed double exactly, not approximately.
double Num(const std::string& s) { return std::stod(s); }

template <std::size_t N>
void ExpectTermsEqual(const std::array<LunarTerm, N>& table, const std::string& file)
{
    const std::vector<Row> rows = ReadCsv(file);
    // Stops this table on a count mismatch, so the loop below never indexes past the rows read.
    ASSERT_EQ(rows.size(), N) << file;
    for (std::size_t i = 0; i < N; ++i) {
        SCOPED_TRACE(file + " row " + std::to_string(i + 1));
        // Columns are coefficient, D, M, l, F. A short row stops before reading a missing cell.
        ASSERT_GE(rows[i].size(), 5u);
        EXPECT_EQ(table[i].coefficientArcsec, Num(rows[i][0]));
        EXPECT_EQ(table[i].D, std::stoi(rows[i][1]));
        EXPECT_EQ(table[i].M, std::stoi(rows[i][2]));
        EXPECT_EQ(table[i].l, std::stoi(rows[i][3]));
        EXPECT_EQ(table[i].F, std::stoi(rows[i][4]));
    }
}

TEST(LunarTerms, PeriodicTablesMatchDataFiles)
{
    ExpectTermsEqual(kLunarLongitudeTerms, "longitude.csv");
    ExpectTermsEqual(kLunarLatitudeAuxTerms, "latitude_aux.csv");
    ExpectTermsEqual(kLunarLatitudeGamma1cTerms, "latitude_gamma1c.csv");
    ExpectTermsEqual(kLunarLatitudeTerms, "latitude.csv");
    ExpectTermsEqual(kLunarParallaxTerms, "parallax.csv");
}

// The theory builds each term from the multiples of its four arguments up
// to kLunarMaxMultiple; a row beyond that would read outside them.
TEST(LunarTerms, MultipliersWithinTheMultiplesTable)
{
    // Generic lambda, because each table is a std::array of a different length.
    const auto check = [](const auto& table, const char* name) {
        for (const LunarTerm& t : table)
            for (const int k : {t.D, t.M, t.l, t.F})
                EXPECT_LE(std::abs(k), kLunarMaxMultiple) << name << " term " << t.coefficientArcsec;
    };
    check(kLunarLongitudeTerms, "longitude");
    check(kLunarLatitudeAuxTerms, "latitude auxiliary");
    check(kLunarLatitudeGamma1cTerms, "gamma1C");
    check(kLunarLatitudeTerms, "latitude");
    check(kLunarParallaxTerms, "parallax");
}

// Checks three files: the terms (coefficient, phase, rate), the arguments they use, and the
// corrections those arguments make to the mean elements.
TEST(LunarTerms, LongPeriodTablesMatchDataFiles)
{
    const std::vector<Row> terms = ReadCsv("long_period.csv");
    ASSERT_EQ(terms.size(), kLunarLongPeriodTerms.size());
    for (std::size_t i = 0; i < terms.size(); ++i) {
        SCOPED_TRACE("long_period.csv row " + std::to_string(i + 1));
        EXPECT_EQ(kLunarLongPeriodTerms[i].coefficientArcsec, Num(terms[i][0]));
        EXPECT_EQ(kLunarLongPeriodTerms[i].phaseRad, Num(terms[i][1]));
        EXPECT_EQ(kLunarLongPeriodTerms[i].rateRadPerCentury, Num(terms[i][2]));
    }

    const std::vector<Row> args = ReadCsv("long_period_args.csv");
    ASSERT_EQ(args.size(), kLunarLongPeriodArgs.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        SCOPED_TRACE("long_period_args.csv row " + std::to_string(i + 1));
        // Each argument row is labelled a1, a2, … in file order, so the label fixes its 1-based
        // position.
        EXPECT_EQ(args[i][0], "a" + std::to_string(i + 1));
        EXPECT_EQ(kLunarLongPeriodArgs[i].phaseRev, Num(args[i][1]));
        EXPECT_EQ(kLunarLongPeriodArgs[i].rate1e12RevPerDay, Num(args[i][2]));
        EXPECT_EQ(kLunarLongPeriodArgs[i].quad1e16RevPerDay2, Num(args[i][3]));
    }

    const std::vector<Row> elems = ReadCsv("long_period_elements.csv");
    ASSERT_EQ(elems.size(), kLunarElementCorrections.size());
    for (std::size_t i = 0; i < elems.size(); ++i) {
        SCOPED_TRACE("long_period_elements.csv row " + std::to_string(i + 1));
        const LunarElementCorrection& c = kLunarElementCorrections[i];
        const std::string& target = elems[i][0];
        // Maps the file's target names to elements. Any name other than the four listed maps to
        // NodeFactor.
        const LunarElement want = target == "dlm" ? LunarElement::MeanLongitude
            : target == "dpm"                    ? LunarElement::Perigee
            : target == "dkm"                    ? LunarElement::Node
            : target == "dls"                    ? LunarElement::SunAnomaly
                                                 : LunarElement::NodeFactor;
        EXPECT_EQ(c.target, want);
        EXPECT_EQ(c.coefficientArcsec, Num(elems[i][1]));
        // The table holds the argument as a number, and the file names it by its label. For
        // example, 3 must appear as "a3".
        EXPECT_EQ("a" + std::to_string(c.argument), elems[i][2]);
        // Only the exact text "cos" means a cosine term. Any other text means the table entry must
        // not be one.
        EXPECT_EQ(c.cosine, elems[i][3] == "cos");
    }
}

} // namespace
} // namespace sarvelo::ephemeris
