// The two binary transfers: the script image download (optionally paced by
// the device's "." handshake) and the upload of the device information block.
// Both close with a 16-bit sum of the data bytes, high byte first.
#include "debugger/debugtransfer.h"

#include "compiler/eerom.h"
#include "debugger/debuggerevents.h"
#include "debugger/eventpump.h"
#include "debugger/progressreport.h"
#include "debugger/serialport.h"

#include <stdexcept>

namespace {

constexpr std::int64_t HandshakeTimeoutMs = 2000;
constexpr std::int64_t UploadTimeoutMs = 4000;
// The device acknowledges after 96 bytes, then after every further 128.
constexpr int FirstBlockCounter = 32;
constexpr int BlockSize = 128;
// A byte on the line: start bit, eight data bits, stop bit.
constexpr std::int64_t LineBitsPerByte = 10;
// Beyond the image's time on the line, for a status the device sent at its end.
constexpr std::int64_t StatusSlackMs = 20;

} // namespace

TImageTransfer::TImageTransfer(IDebugLink &link, IEventPump &pump, const TDeviceManager &devices,
                               TConnectedDevice &device, TProgressReport &progress,
                               IDebuggerEvents &events)
    : FLink(link), FPump(pump), FDevices(devices), FConnectedDevice(device), FProgress(progress), FEvents(events)
{
    FLink.setBinaryReceiver(this);
}

TImageTransfer::~TImageTransfer()
{
    FLink.setBinaryReceiver(nullptr);
}

std::int64_t TImageTransfer::ImageSize() const
{
    return FImage ? FImage->UseSize() : 0;
}

bool TImageTransfer::awaitHandshake()
{
    FLink.ClearReceivedText();
    const std::int64_t t0 = FPump.nowMs();
    while (FLink.ReceivedText().find('.') == std::string::npos) {
        if (FPump.nowMs() - t0 >= HandshakeTimeoutMs || FLink.ConnectionLost())
            return false;
        FPump.pump();
    }
    return true;
}

// Sends "D", the size, the image bytes and their sum, then waits for the
// device's status character: 20 ms per byte plus 15120 ms. A port that goes
// away ends the transfer at once; so does a block the device does not
// acknowledge in handshake mode (told once, with "Termination after timeout":
// a device that stopped answering is not fed the rest of the image). A status
// before the sum went out cannot be the device's verdict on the image: an
// early "O" ends the download as an error (without the handshake the sum
// waits until the image has had the time to leave the port).
bool TImageTransfer::SafeBinaryDownload(bool showError)
{
    FLink.ClearReceivedText();
    if (FLink.OperationState() == TOperationState::oPending)
        return false;
    FLink.BeginMessage(IDebugLink::mcDownload);
    FLink.SetOperationState(TOperationState::oPending);
    bool result = false;
    try {
        const std::uint16_t size = FImage ? static_cast<std::uint16_t>(FImage->UseSize()) : 0;
        FLink.SendChar('D');
        FLink.SendChar(static_cast<std::uint8_t>(size >> 8));
        FLink.SendChar(static_cast<std::uint8_t>(size));

        // A "." within 150 ms of the size selects handshake mode.
        FLink.WaitMilliseconds(50);
        const std::int64_t t1 = FPump.nowMs();
        while (FPump.nowMs() - t1 < 100 && !FLink.ConnectionLost())
            FPump.pump();
        const bool handshake = FLink.ReceivedText().find('.') != std::string::npos;

        FProgress.show(handshake ? "Downloading script with handshake" : "Downloading script", size - 1);
        const std::int64_t start = FPump.nowMs();

        int counter = FirstBlockCounter;
        std::uint32_t index = 0;
        std::uint16_t sum = 0;
        bool blockTimedOut = false;
        while (FLink.OperationState() == TOperationState::oPending && index < size) {
            const std::uint8_t b = FImage->GetByteIdx(index);
            FLink.SendChar(b);
            sum = static_cast<std::uint16_t>(sum + b);
            ++counter;
            ++index;
            if (handshake && counter >= BlockSize && index != size) {
                counter = 0;
                if (!awaitHandshake() && FLink.OperationState() != TOperationState::oConnectionBroken) {
                    FEvents.messageBox("", "Termination after timeout", false);
                    blockTimedOut = true;
                    if (FLink.OperationState() == TOperationState::oPending)
                        FLink.SetOperationState(TOperationState::oTimeout);
                }
                FProgress.position((FPump.nowMs() - start) / 2);
            }
        }
        // A device that did not acknowledge a block has been told about; the
        // rest of the image and the sum stay unsent, no verdict is waited for.
        if (blockTimedOut && FLink.OperationState() == TOperationState::oTimeout) {
            FLink.EndMessage();
            return false;
        }
        if (handshake && FLink.OperationState() != TOperationState::oConnectionBroken)
            awaitHandshake();
        // Without the handshake nothing paces the image: its bytes wait in the
        // port's buffers and leave at the line's speed. The time they need on
        // the line passes before the sum goes out, so that a status the device
        // sent before it had the whole image arrives before the sum as well.
        if (!handshake) {
            const std::int64_t onTheLineMs = static_cast<std::int64_t>(index) * LineBitsPerByte * 1000 / DeviceBaudRate;
            while (FLink.OperationState() == TOperationState::oPending && !FLink.ConnectionLost() &&
                   FPump.nowMs() - start < onTheLineMs + StatusSlackMs)
                FPump.pump();
        }

        if (FLink.OperationState() != TOperationState::oConnectionBroken) {
            FPump.pump();
            // An "O" before the sum is no verdict on the image.
            if (FLink.OperationState() == TOperationState::oOK)
                FLink.SetOperationState(TOperationState::oError);
            FLink.SendChar(static_cast<std::uint8_t>(sum >> 8));
            FLink.SendChar(static_cast<std::uint8_t>(sum));
        }
        if (FLink.OperationState() == TOperationState::oLengthError) {
            FLink.DropOutput();
            FEvents.messageBox("", "Length error", false);
        }
        const TOperationState state = FLink.WaitReply((static_cast<std::int64_t>(size) + 756) * 20, [this, start] {
            if (FProgress.visible())
                FProgress.position(FPump.nowMs() - start);
        });
        result = state == TOperationState::oOK;
        if (!result && showError)
            FLink.ShowResultHint(state);
    } catch (const std::exception &) {
        result = false;
    }
    FLink.EndMessage();
    return result;
}

// Sends "U" and waits up to 4000 ms for length, data and sum; a correct block
// selects the device in the device table.
bool TImageTransfer::SafeBinaryUpload(bool showError)
{
    UploadLength = 0;
    UploadSum = 0;
    FLink.BeginMessage(IDebugLink::mcUpload);
    fUploadIndex = -1;
    fRemainingChars = 4;
    FLink.SendChar('U');
    FLink.SetOperationState(TOperationState::oPending);
    const TOperationState state = FLink.WaitReply(UploadTimeoutMs);
    if (state == TOperationState::oOK)
        FConnectedDevice.SetData(FDevices, fDeviceEEROM);
    FLink.EndMessage();
    fRemainingChars = 0;
    return state == TOperationState::oOK;
}

// One byte of the upload: length high and low, the data bytes, the sum high
// and low. Only the first DeviceInfoBlockSize data bytes are kept; all count for the sum.
void TImageTransfer::binaryByte(std::uint8_t b)
{
    --fRemainingChars;
    switch (fUploadIndex) {
    case -1:
        UploadLength = static_cast<std::uint16_t>(b << 8);
        UploadSum = 0;
        fUploadIndex = -2;
        break;
    case -2:
        UploadLength = static_cast<std::uint16_t>(UploadLength + b);
        fRemainingChars = UploadLength + 2;
        fUploadIndex = 0;
        break;
    case -3:
        UploadLength = static_cast<std::uint16_t>(b << 8);
        fUploadIndex = -4;
        break;
    case -4:
        UploadLength = static_cast<std::uint16_t>(UploadLength + b);
        break;
    default:
        if (fUploadIndex >= 0 && fUploadIndex <= 16383) {
            UploadSum = static_cast<std::uint16_t>(UploadSum + b);
            if (static_cast<std::size_t>(fUploadIndex) < fDeviceEEROM.size())
                fDeviceEEROM[static_cast<std::size_t>(fUploadIndex)] = b;
            ++fUploadIndex;
            if (fUploadIndex == UploadLength)
                fUploadIndex = -3;
        }
        break;
    }
    if (fRemainingChars == 0) {
        FLink.EndMessage();
        FLink.SetOperationState(UploadLength == UploadSum ? TOperationState::oOK : TOperationState::oError);
    }
}
