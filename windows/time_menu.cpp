/*
 * Builds the Time menu on the window's menu bar and wires its items to the clock model: single
 * steps, animation either way, jumps between events, and Now, which triggers the window's
 * "HRealTime" action. The step sizes form an exclusive group whose checked item mirrors
 * settings.StepSize and saves it when it changes. The model's signals drive the rest:
 * animationChanged sets the two Animate checks, notice shows a hint, and chartChanged and
 * realTimeChanged refresh the title's distance from now. A focus change to another of the
 * application's windows stops the animation.
 */
#include "windows/time_menu.h"

#include "clock/clock_model.h"
#include "core/time_step.h"
#include "session/application.h"
#include "session/clock_context.h"
#include "windows/OrvanHOR.h"
#include "windows/menu_items.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>

#include <string>

namespace sarvelo::windows {

namespace {

/// How long a hint about a move stays, ms.
constexpr int kHintMs = 15000;

// Gives each step item the object name "HStep_" followed by the step's key.
std::string StepItemName(core::TimeStep step) { return "HStep_" + std::string(core::TimeStepKey(step)); }

} // namespace

TimeMenu::TimeMenu(OrvanHOR& window, QAction* before)
    : QObject(&window), m_window(window), m_model(window.Model()), m_ctx(window.Context())
{
    setObjectName(QStringLiteral("timeMenu"));
    m_menu = AddMenu(*window.menuBar(), "&Time", "HTime", before);
    connect(AddItem(m_menu, "Step &Forward", "HStepForward", false, Qt::CTRL | Qt::Key_Right), &QAction::triggered,
            this, [this] { m_model.Step(1); });
    connect(AddItem(m_menu, "Step &Back", "HStepBack", false, Qt::CTRL | Qt::Key_Left), &QAction::triggered, this,
            [this] { m_model.Step(-1); });
    QMenu* sizes = m_menu->addMenu(QStringLiteral("Ste&p"));
    sizes->setObjectName(QStringLiteral("HStep"));
    m_steps = new QActionGroup(this);
    m_steps->setExclusive(true);
    // Items are added to the group in kTimeSteps order, so ChooseStep can use the same index for
    // both.
    for (size_t i = 0; i < core::kTimeSteps.size(); ++i) {
        const core::TimeStep step = core::kTimeSteps[i];
        const std::string caption(core::TimeStepName(step));
        QAction* item = AddItem(sizes, caption.c_str(), StepItemName(step).c_str(), true);
        m_steps->addAction(item);
        // Checks only the item equal to the saved step; if none is equal, none is checked.
        item->setChecked(step == m_ctx.settings.StepSize);
        connect(item, &QAction::triggered, this, [this, i] { ChooseStep(static_cast<int>(i)); });
    }
    m_menu->addSeparator();
    m_animate = AddItem(m_menu, "&Animate", "HAnimate", true, Qt::Key_Space);
    // triggered passes the new checked state, so unchecking an item sends 0 and stops the
    // animation.
    connect(m_animate, &QAction::triggered, this, [this](bool checked) { Animate(1, checked); });
    m_animateBack = AddItem(m_menu, "Animate Back&ward", "HAnimateBack", true, Qt::SHIFT | Qt::Key_Space);
    connect(m_animateBack, &QAction::triggered, this, [this](bool checked) { Animate(-1, checked); });
    m_menu->addSeparator();
    connect(AddItem(m_menu, "&Next Event", "HNextEvent", false, Qt::ALT | Qt::Key_Right), &QAction::triggered, this,
            [this] { Jump(true); });
    connect(AddItem(m_menu, "Pre&vious Event", "HPreviousEvent", false, Qt::ALT | Qt::Key_Left),
            &QAction::triggered, this, [this] { Jump(false); });
    m_menu->addSeparator();
    // Does nothing when the window has no action named "HRealTime".
    connect(AddItem(m_menu, "N&ow", "HNow", false, Qt::Key_Home), &QAction::triggered, this, [this] {
        // As Options > Real Time.
        if (QAction* realTime = m_window.findChild<QAction*>(QStringLiteral("HRealTime")))
            realTime->trigger();
    });

    // Both checks follow one direction, so at most one is checked and 0 clears both.
    connect(&m_model, &clock::ClockModel::animationChanged, this, [this](int direction) {
        m_animate->setChecked(direction > 0);
        m_animateBack->setChecked(direction < 0);
    });
    connect(&m_model, &clock::ClockModel::notice, this, [this](const QString& text) {
        // Empty notices are ignored, so they never replace a hint already shown.
        if (!text.isEmpty())
            m_window.ShowHint(text, kHintMs);
    });
    connect(&m_model, &clock::ClockModel::chartChanged, this, &TimeMenu::ShowFromNow);
    connect(&m_model, &clock::ClockModel::realTimeChanged, this, &TimeMenu::ShowFromNow);
    // An application-wide signal: it fires for focus changes in any of the application's windows,
    // not only this one.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &TimeMenu::FocusMoved);
}

QString TimeMenu::FromNow() const
{
    // Empty in real time; otherwise the text for the model's signed distance in days.
    return m_model.RealTime() ? QString() : QString::fromStdString(core::FromNowText(m_model.DaysFromNow()));
}

void TimeMenu::ChooseStep(int index)
{
    const core::TimeStep step = core::kTimeSteps[static_cast<size_t>(index)];
    // Checks the item even when the step is unchanged; only a real change writes the settings.
    m_steps->actions().at(index)->setChecked(true);
    if (step == m_ctx.settings.StepSize)
        return;
    m_ctx.settings.StepSize = step;
    m_ctx.SaveSettings();
}

void TimeMenu::Animate(int direction, bool on)
{
    // The item's mark follows the model (animationChanged).
    m_model.SetAnimation(on ? direction : 0);
}

void TimeMenu::Jump(bool forward)
{
    m_model.JumpToEvent(forward);
}

void TimeMenu::ShowFromNow()
{
    const QString from = FromNow();
    const QString title = QString::fromUtf8(session::kApplicationTitle);
    // For example "TITLE — +3 d 04:00 from now"; in real time the title is bare.
    m_window.setWindowTitle(from.isEmpty() ? title : title + QStringLiteral(" \u2014 ") + from);
}

void TimeMenu::FocusMoved(QWindow* window)
{
    // Focus leaving the application (a null window) or coming back to the main window keeps the
    // animation running.
    if (window != nullptr && window != m_window.windowHandle())
        m_model.SetAnimation(0);
}

} // namespace sarvelo::windows
