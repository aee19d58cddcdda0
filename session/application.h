#pragma once
// What the program calls itself: the title on every window and box, what
// --version prints, the id of its desktop entry, and the line About and
// --help describe it with.

namespace sarvelo::session {

/// The application title, also the window caption and what --version prints.
inline constexpr char kApplicationTitle[] = "Sarvelo 2.1";
/// The id the desktop knows the program by (its desktop entry, icon and
/// software-centre entry are named after it); the command stays "sarvelo".
/// The build reads it from here (SARVELO_APP_ID) for the files it names.
inline constexpr char kApplicationId[] = "org.example.sarvelo";
/// What the program is, in the help text and in About.
inline constexpr char kApplicationDescription[] =
    "A real-time astrological chart clock: the Sun, the Moon, the planets and the lunar node on a chart wheel, "
    "moving with the present moment.";

} // namespace sarvelo::session
