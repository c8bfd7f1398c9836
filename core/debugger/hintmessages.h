#pragma once
// The messages of the debugger's stop window: each one a caption and a text
// that explain a device state or the outcome of an exchange with the device.
#include <string_view>

enum class THintMessages {
    gwStop,
    hmTimeout,
    hmErrorStoreFile,
    hmStoreFileOK,
    hmErrorUpdateBusdata,
    hmPendingOperation,
    hmUnknownBreak,
    hmNotImplemented,
    hmNoDateInfo,
    hmDownloadError,
    hmDeviceInCfgMode,
    hmLengthError,
    hmOverrunError,
    hmRestartRequired,
    hmVerifyError,
    hmRestartRequiredx,
};

struct THintMessageText {
    THintMessages message;
    std::string_view caption;
    std::string_view text;
};

// The row of the message table for one message.
[[nodiscard]] const THintMessageText &HintMessage(THintMessages message);
