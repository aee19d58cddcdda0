#pragma once
// A main window running on a fixed present, for the tests of the chart cycle
// and of the windows it opens.

#include "windows/OrvanHOR.h"
#include "session/clock_context.h"
#include "clock/clock_model.h"
#include "gui_fixture.h"

#include <QAction>

#include <memory>

namespace sarvelo::testing {

inline sarvelo::windows::OrvanHOROptions TestOptions()
{
    sarvelo::windows::OrvanHOROptions options;
    options.instanceServerName = UniqueInstanceName();
    options.hostServerDirectory = QStringLiteral("/nonexistent-host-dir");
    return options;
}

// New York, summer time on: local clock = universal - 5 h + 1 h.
inline constexpr char kNewYork[] = "[SETUP]\nGMT=-5\n[DAY LIGHT SAVINGS]\nVALUE=1\n[LONGITUDE]\nDEGREE=74\n"
                                   "MINUTES=1\nDIRECTION=W\n[LATITUDE]\nDEGREE=40\nMINUTES=43\nDIRECTION=N\n"
                                   "[OPTIONS HOR]\nVALUE= 1023\n[NC]\nShowAspectsLines=-1\nInterval=D\nTipo=0\n";

/// The clock in New York with the present fixed at `now` (universal time,
/// days since 1899-12-30); tests move `now` to let time pass.
struct RunningClock {
    explicit RunningClock(double utc) : now(utc)
    {
        tree.WriteSettings(SettingsText(tree.ephem, kNewYork));
        context = tree.LoadContext();
        context->UtcNow = [this] { return now; };
        model = std::make_unique<clock::ClockModel>(*context);
        window = std::make_unique<sarvelo::windows::OrvanHOR>(*model, TestOptions());
        window->resize(700, 600);
        // The first chart, then the day's searches, run once the event loop turns.
        WaitUntil([this] { return window->Chart().HasData() && model->DaySearchCount() > 0; });
    }
    QAction* Item(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }

    ClockTree tree;
    double now;
    std::unique_ptr<sarvelo::session::ClockContext> context;
    std::unique_ptr<clock::ClockModel> model;
    std::unique_ptr<sarvelo::windows::OrvanHOR> window;
};

} // namespace sarvelo::testing
