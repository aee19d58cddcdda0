#pragma once
// Charts > Dashas: a window listing the Vimshottari periods of the birth
// chart shown (the maha periods, each with its antar periods; the present
// antar with its pratyantar periods), the present ones marked and opened.

class QWidget;

namespace sarvelo::windows {
class OrvanHOR;

/// Opens the dasha window of the chart `window` shows; without one, says
/// so in the hint bar.
void ShowDashas(OrvanHOR& window);

} // namespace sarvelo::windows
