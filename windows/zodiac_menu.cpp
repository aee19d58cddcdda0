/*
 * Builds the Zodiac submenu under Options and keeps its check marks in step with the window's
 * settings. Tropical and Sidereal form one exclusive action group, and the ayanamsa items form
 * another. Items are found again later by their object names. Each choice writes settings.Zodiac,
 * then Apply copies it into the ephemeris, rechecks the items, saves, and redraws the charts and
 * reminders.
 */
#include "windows/zodiac_menu.h"

#include "ephemeris/ayanamsa.h"
#include "session/clock_context.h"
#include "windows/OrvanHOR.h"
#include "windows/charts_controller.h"
#include "windows/menu_items.h"
#include "windows/reminder_tray.h"

#include <QAction>
#include <QActionGroup>
#include <QInputDialog>
#include <QMenu>

#include <array>
#include <string>

namespace sarvelo::windows {

namespace {

// In the order of ephemeris::Ayanamsa, each with a letter of its own beside
// Tropical and Sidereal.
constexpr std::array<const char*, ephemeris::kAyanamsaCount> kAyanamsaCaptions{
    "&Lahiri", "&Raman", "&Krishnamurti (KP)", "&Fagan-Bradley", "True &Chitra", "&Yukteshwar", "&User Value..."};

// Object name of the ayanamsa item at `index`, built from that ayanamsa's key. The constructor
// sets it and Check looks it up, so both must build it here.
std::string AyanamsaItemName(int index)
{
    return "HAyanamsa_" + std::string(ephemeris::AyanamsaKey(static_cast<ephemeris::Ayanamsa>(index)));
}

} // namespace

ZodiacMenu::ZodiacMenu(OrvanHOR& window, QMenu& options, QAction* before) : QObject(&window), m_window(window)
{
    setObjectName(QStringLiteral("zodiacMenu"));
    m_menu = new QMenu(QStringLiteral("&Zodiac"), &options);
    m_menu->setObjectName(QStringLiteral("HZodiacs"));
    m_menu->menuAction()->setObjectName(QStringLiteral("HZodiac"));
    options.insertMenu(before, m_menu);
    // The two groups are separate, so picking an ayanamsa does not by itself uncheck Tropical.
    // ChooseAyanamsa sets the sidereal zodiac, and Apply's Check then moves the mark.
    auto* zodiacs = new QActionGroup(this);
    QAction* tropical = AddItem(m_menu, "&Tropical", "HTropical", true);
    QAction* sidereal = AddItem(m_menu, "&Sidereal", "HSidereal", true);
    zodiacs->addAction(tropical);
    zodiacs->addAction(sidereal);
    connect(tropical, &QAction::triggered, this, [this] { ChooseSidereal(false); });
    connect(sidereal, &QAction::triggered, this, [this] { ChooseSidereal(true); });
    m_menu->addSeparator();
    auto* ayanamsas = new QActionGroup(this);
    for (int i = 0; i < ephemeris::kAyanamsaCount; ++i) {
        // The caption is indexed by `i`, so kAyanamsaCaptions must stay in the enum's order.
        QAction* item = AddItem(m_menu, kAyanamsaCaptions[static_cast<size_t>(i)], AyanamsaItemName(i).c_str(), true);
        ayanamsas->addAction(item);
        if (static_cast<ephemeris::Ayanamsa>(i) == ephemeris::Ayanamsa::User)
            connect(item, &QAction::triggered, this, &ZodiacMenu::AskUserValue);
        else
            connect(item, &QAction::triggered, this, [this, i] { ChooseAyanamsa(i); });
    }
    // Start with the marks matching the saved settings.
    Check();
}

void ZodiacMenu::Check()
{
    const ephemeris::ZodiacChoice& z = m_window.Context().settings.Zodiac;
    // findChild depends on the object names set in the constructor. A renamed item would give a
    // null action here.
    m_menu->findChild<QAction*>(QStringLiteral("HTropical"))->setChecked(!z.Sidereal());
    m_menu->findChild<QAction*>(QStringLiteral("HSidereal"))->setChecked(z.Sidereal());
    for (int i = 0; i < ephemeris::kAyanamsaCount; ++i) {
        QAction* item = m_menu->findChild<QAction*>(QString::fromStdString(AyanamsaItemName(i)));
        item->setChecked(static_cast<int>(z.ayanamsa) == i);
        // While the user value is chosen, its caption shows that value to four places, e.g. "&User
        // Value (23.8500°)...". Otherwise it shows the plain caption.
        if (static_cast<ephemeris::Ayanamsa>(i) == ephemeris::Ayanamsa::User)
            item->setText(z.ayanamsa == ephemeris::Ayanamsa::User
                              ? QStringLiteral("&User Value (%1\u00B0)...").arg(z.userDegrees, 0, 'f', 4)
                              : QString::fromLatin1(kAyanamsaCaptions[static_cast<size_t>(i)]));
    }
}

void ZodiacMenu::ChooseSidereal(bool sidereal)
{
    m_window.Context().settings.Zodiac.zodiac = sidereal ? ephemeris::Zodiac::Sidereal : ephemeris::Zodiac::Tropical;
    Apply();
}

void ZodiacMenu::ChooseAyanamsa(int index)
{
    ephemeris::ZodiacChoice& z = m_window.Context().settings.Zodiac;
    z.ayanamsa = static_cast<ephemeris::Ayanamsa>(index);
    z.zodiac = ephemeris::Zodiac::Sidereal; // an ayanamsa chosen means the sidereal zodiac
    Apply();
}

void ZodiacMenu::AskUserValue()
{
    ephemeris::ZodiacChoice& z = m_window.Context().settings.Zodiac;
    bool ok = false;
    // The dialog offers 23.85 until a user value has been chosen, and it keeps the answer within
    // kUserAyanamsaMin to kUserAyanamsaMax.
    const double value = QInputDialog::getDouble(
        &m_window, QStringLiteral("User Ayanamsa"),
        QStringLiteral("The ayanamsa at J2000.0, in degrees (%1 to %2);\nthe precession carries it to each moment:")
            .arg(ephemeris::kUserAyanamsaMin)
            .arg(ephemeris::kUserAyanamsaMax),
        z.ayanamsa == ephemeris::Ayanamsa::User ? z.userDegrees : 23.85, ephemeris::kUserAyanamsaMin,
        ephemeris::kUserAyanamsaMax, 4, &ok);
    // The group has already checked the triggered item, so a cancelled dialog must restore the
    // previous mark and leave the settings as they were.
    if (!ok) {
        Check(); // the item's mark back where it was
        return;
    }
    z.userDegrees = value;
    z.ayanamsa = ephemeris::Ayanamsa::User;
    z.zodiac = ephemeris::Zodiac::Sidereal;
    Apply();
}

void ZodiacMenu::Apply()
{
    session::ClockContext& ctx = m_window.Context();
    // The ephemeris reads its own copy of the choice, so a change to the settings does nothing
    // until it is copied here.
    ctx.ephemeris.zodiac = ctx.settings.Zodiac;
    Check();
    ctx.SaveSettings();
    // Every sign can change: the birth chart's points, the day's ingresses
    // (and the transits to those points), the wheel, the aspect list and the
    // reminders.
    m_window.ChartsMenu().ShowChosen(true);
    m_window.Reminders().SettingsChanged();
}

} // namespace sarvelo::windows
