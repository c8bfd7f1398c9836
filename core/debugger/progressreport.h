#pragma once
// The progress of a long exchange (a download, a reset) as its observer is
// told: shown with a label and a range, moved, hidden. Whether it is shown is
// kept, so that a wait reports positions only while it is.
#include "debugger/debuggerevents.h"

#include <cstdint>
#include <string>

class TProgressReport {
public:
    explicit TProgressReport(IDebuggerEvents &events) : FEvents(events) {}

    void show(const std::string &label, int maximum)
    {
        FVisible = true;
        FEvents.progressShow(label, 0, maximum);
        FEvents.progressPosition(0);
    }
    void label(const std::string &text) { FEvents.progressLabel(text); }
    void position(std::int64_t position) { FEvents.progressPosition(position); }
    void hide()
    {
        FVisible = false;
        FEvents.progressHide();
    }
    [[nodiscard]] bool visible() const { return FVisible; }

private:
    IDebuggerEvents &FEvents;
    bool FVisible = false;
};
