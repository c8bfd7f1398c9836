#pragma once
// The question the debug controller asks when the device restarted by itself
// during a run: download the script again, or end the run.
class IRestartQuestion {
public:
    virtual ~IRestartQuestion() = default;
    // True for "Download again", false for "Stop debugging".
    [[nodiscard]] virtual bool downloadAgain() = 0;
};
