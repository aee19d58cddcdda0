/*
 * Builds the reminders dialog and copies values between its widgets and the context's settings:
 * seven check boxes stand for the bits of RemindKinds, a spin box for RemindMinutes and a check
 * box for KeepInTray. The constructor lays out the widgets, wires the buttons and then calls
 * Form_Load, which fills them from the settings. OkB_Click writes the widgets back, saves through
 * the context and accepts. Cancel only rejects, so the settings keep what they held when the
 * dialog opened.
 */
#include "windows/RemindersDialog.h"

#include "platform/qt/placement.h"
#include "session/clock_context.h"
#include "settings/clock_settings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace sarvelo::windows {

namespace {

// In the order of the bits of RemindKinds.
constexpr const char* kKindCaption[7] = {
    "Aspects between the bodies",
    "Transits to the birth chart",
    "Ingresses (a body entering a sign)",
    "Void of course Moon, start and end",
    "Stations (retrograde and direct)",
    "Lunar phases",
    "Planetary hour changing",
};

} // namespace

RemindersDialog::RemindersDialog(session::ClockContext& context, bool trayAvailable, QWidget* parent)
    : QDialog(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("RemindersDialog"));
    auto* kinds = new QGroupBox(QStringLiteral("Remind me of"), this);
    kinds->setObjectName(QStringLiteral("KindsFrame"));
    auto* kindList = new QVBoxLayout(kinds);
    // Box k takes caption k and an object name built from kRemindKindWords[k], so both arrays must
    // hold at least as many entries as KindC, in the same order as the bits.
    for (std::size_t k = 0; k < KindC.size(); ++k) {
        KindC[k] = new QCheckBox(QString::fromUtf8(kKindCaption[k]), kinds);
        KindC[k]->setObjectName(QStringLiteral("KindC_%1").arg(QLatin1String(settings::kRemindKindWords[k])));
        kindList->addWidget(KindC[k]);
    }

    MinutesS = new QSpinBox(this);
    MinutesS->setObjectName(QStringLiteral("MinutesS"));
    // At the minimum of 0 the spin box shows the special text "At the moment" instead of "0 min".
    MinutesS->setRange(0, settings::kMaxRemindMinutes);
    MinutesS->setSuffix(QStringLiteral(" min"));
    MinutesS->setSpecialValueText(QStringLiteral("At the moment"));
    auto* minutesL = new QLabel(QStringLiteral("&Before the event:"), this);
    minutesL->setBuddy(MinutesS);
    auto* minutes = new QHBoxLayout;
    minutes->addWidget(minutesL);
    minutes->addWidget(MinutesS);
    minutes->addStretch();

    TrayC = new QCheckBox(QStringLiteral("&Keep running in the tray"), this);
    TrayC->setObjectName(QStringLiteral("TrayC"));
    TrayC->setToolTip(QStringLiteral("The close box hides the clock; Exit ends it"));
    TrayNoteL = new QLabel(QStringLiteral("This desktop has no tray: closing the window ends the clock."), this);
    TrayNoteL->setObjectName(QStringLiteral("TrayNoteL"));
    TrayNoteL->setWordWrap(true);
    TrayNoteL->setEnabled(false);
    // Form_Load reads TrayC's enabled state, so this must be set before it runs.
    TrayC->setEnabled(trayAvailable);
    TrayNoteL->setVisible(!trayAvailable);

    auto* note = new QLabel(QStringLiteral("Reminders come through the desktop's notifications."), this);
    note->setObjectName(QStringLiteral("NoteL"));
    note->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    OkB = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    OkB->setObjectName(QStringLiteral("OkB"));
    OkB->setDefault(true);
    CancelB = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    CancelB->setObjectName(QStringLiteral("CancelB"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(kinds);
    layout->addLayout(minutes);
    layout->addWidget(note);
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addWidget(TrayC);
    layout->addWidget(TrayNoteL);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(OkB, &QPushButton::clicked, this, &RemindersDialog::OkB_Click);
    connect(CancelB, &QPushButton::clicked, this, &QDialog::reject);
    // This runs last because it fills the widgets created above.
    Form_Load();
}

void RemindersDialog::Form_Load()
{
    setWindowTitle(QStringLiteral("Reminders"));
    platform::CenterOnTop(*this);
    const settings::ClockSettings& s = m_ctx.settings;
    for (std::size_t k = 0; k < KindC.size(); ++k)
        KindC[k]->setChecked((s.RemindKinds & (int32_t{1} << k)) != 0);
    MinutesS->setValue(s.RemindMinutes);
    // Any nonzero KeepInTray counts as ticked, but a disabled box always shows unticked.
    TrayC->setChecked(TrayC->isEnabled() && s.KeepInTray != 0);
}

void RemindersDialog::OkB_Click()
{
    settings::ClockSettings& s = m_ctx.settings;
    int32_t kinds = 0;
    for (std::size_t k = 0; k < KindC.size(); ++k)
        if (KindC[k]->isChecked())
            kinds |= int32_t{1} << k;
    s.RemindKinds = kinds;
    s.RemindMinutes = MinutesS->value();
    // Without a tray the choice stays as the file has it.
    if (TrayC->isEnabled())
        s.KeepInTray = TrayC->isChecked() ? -1 : 0;
    // The save comes before accept(), so a caller that sees the dialog accepted finds the choices
    // already handed to the context.
    m_ctx.SaveReminderOptions();
    accept();
}

} // namespace sarvelo::windows
