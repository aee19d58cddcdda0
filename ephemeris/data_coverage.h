#pragma once
// Which dates the installed data files can serve: the days at which every
// outer planet has a position, and the whole years among them, so that a
// date beyond the data can be refused before anything is computed for it.

#include "ephemeris/file_store.h"

#include <string>
#include <vector>

namespace sarvelo::ephemeris {

/// A run of whole calendar years, both ends included.
struct YearRange {
    int first = 0;
    int last = 0;
};

/// The Julian days at which Jupiter, Saturn, Uranus, Neptune and Pluto all
/// have positions from the files in `ephemDir`. For each body that is what
/// its central file serves and what the spans the store reaches from it
/// serve: outward along the chain (".M1", ".M2", ... and ".P1", ...) up to
/// the first file that is missing or invalid. Sorted and disjoint; empty
/// when any of the five has no valid central file.
[[nodiscard]] std::vector<DayRange> OuterBodyDays(const std::string& ephemDir);

/// The calendar years lying wholly inside `days`, with room to spare at
/// each end for the observer's zone, delta T and the day searches, which
/// look a few days beyond the day they search.
[[nodiscard]] std::vector<YearRange> CoveredYears(const std::vector<DayRange>& days);

/// The years of `OuterBodyDays(ephemDir)`.
[[nodiscard]] std::vector<YearRange> CoveredYears(const std::string& ephemDir);

/// Whether `year` lies in one of `years`.
[[nodiscard]] bool CoversYear(const std::vector<YearRange>& years, int year);

/// "1000 to 2499"; several runs joined by ", "; a run of one year as the
/// year alone; empty for none.
[[nodiscard]] std::string YearsText(const std::vector<YearRange>& years);

} // namespace sarvelo::ephemeris
