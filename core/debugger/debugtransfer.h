#pragma once
// The two binary transfers over the debug protocol: the script image download
// (optionally paced by the device's "." handshake) and the upload of the
// device information block.
#include "debugger/debuglink.h"
#include "debugger/imagetransfer.h"
#include "language/devicemanager.h"

#include <array>
#include <cstdint>

class IDebuggerEvents;
class IEventPump;
class TProgressReport;

class TImageTransfer final : public IImageTransfer, private IBinaryReceiver {
public:
    // Transfers over the link; an uploaded block selects the connected device
    // from the table.
    TImageTransfer(IDebugLink &link, IEventPump &pump, const TDeviceManager &devices, TConnectedDevice &device,
                   TProgressReport &progress, IDebuggerEvents &events);
    ~TImageTransfer() override;
    TImageTransfer(const TImageTransfer &) = delete;
    TImageTransfer &operator=(const TImageTransfer &) = delete;

    // IImageTransfer
    void setImage(const TEEROM *image) override { FImage = image; }
    [[nodiscard]] std::int64_t ImageSize() const override;
    bool SafeBinaryDownload(bool showError) override;
    bool SafeBinaryUpload(bool showError) override;

    // The information block read last.
    [[nodiscard]] const std::array<std::uint8_t, DeviceInfoBlockSize> &DeviceEEROM() const { return fDeviceEEROM; }

private:
    void binaryByte(std::uint8_t b) override;
    // Waits until the device sent "." or the time is up; true when it came.
    bool awaitHandshake();

    IDebugLink &FLink;
    IEventPump &FPump;
    const TDeviceManager &FDevices;
    TConnectedDevice &FConnectedDevice;
    TProgressReport &FProgress;
    IDebuggerEvents &FEvents;
    const TEEROM *FImage = nullptr;

    std::array<std::uint8_t, DeviceInfoBlockSize> fDeviceEEROM{};
    std::int32_t fUploadIndex = 0;
    std::int32_t fRemainingChars = 0;
    std::uint16_t UploadLength = 0;
    std::uint16_t UploadSum = 0;
};
