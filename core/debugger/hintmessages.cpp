/*
 * Gives each THintMessages value its caption and text by looking it up in a constant table indexed
 * by the enum's underlying value. HintMessage picks the row by position and never reads the row's
 * message field, so the rows must stay in the enum's order. The length check below only compares
 * the table's size with the last enumerator plus one. A new message therefore needs its enumerator
 * and its row at the same position, and the check must name whichever enumerator is then last.
 */
#include "debugger/hintmessages.h"

#include <cstddef>
#include <iterator>

namespace {

// One row per message, in the order of THintMessages. Texts keep the device
// documentation's wording; the line breaks are LF followed by CR.
constexpr THintMessageText HintMessageTable[] = {
    {THintMessages::gwStop, "Device stopped",
     "The last command executed by the device was a stop command.\n\rYou should perform a reset to start "
     "the script again or set the ProgramCounter to any position in the script"},
    {THintMessages::hmTimeout, "Timeout",
     "A timeout occured on the last operation.\n\rThe device may be in running state or not in Debug mode."},
    {THintMessages::hmErrorStoreFile, "Error",
     "An error occured on store data into EEROM. The device may have a hardware error."},
    {THintMessages::hmStoreFileOK, "Store file ok",
     "The script is now persistent in the devices memory until the memory is erased by a reset or "
     "overwritten by a new script."},
    {THintMessages::hmErrorUpdateBusdata, "Error updating busdata",
     "An error occured while the program try to read the devices memory.If you get this message often you "
     "should check your developing environment."},
    {THintMessages::hmPendingOperation, "Pending operation",
     "At least one operation like upload, download, read bus data etc is still running.Wait until this "
     "operation is finished or restart the Veltrix"},
    {THintMessages::hmUnknownBreak, "Unknown Break address",
     "The device stopped at an address which is notdefined as a break in the Veltrix. You should restart the "
     "device tosolve this problem"},
    {THintMessages::hmNotImplemented, "Function not implemented",
     "This function will be implemented in a coming release."},
    {THintMessages::hmNoDateInfo, "No Date",
     "The compiler has no date information. The actual date is assumed as Script date.Use the #DATE "
     "direktive for changing script date manually"},
    {THintMessages::hmDownloadError, "Download Error",
     "Last downlaod was not successful. Please check connection and assure the device is startet after the "
     "software was launched. Wait for message \"Device started in debug mode\". The device must NOT be in "
     "configuration mode"},
    {THintMessages::hmDeviceInCfgMode, "Device Start",
     "The device is connected to the right interface but it has been started in configuration mode.Please "
     "take the device out of configuration mode (see device manual)."},
    {THintMessages::hmLengthError, "Length Error",
     "The script length exceeds the capacity of the device. Reduce your script code to get it stored in the "
     "device."},
    {THintMessages::hmOverrunError, "Overrun Error",
     "The device was overrun by the last download. Try again. If it fails again please restart the device "
     "and try again. On any other following errors please contact Orvanto support."},
    {THintMessages::hmRestartRequired, "Restart required",
     "Settings of the Software were changed and take effect after restarting the Veltrix."},
    {THintMessages::hmVerifyError, "Verify Error",
     "The last download itself was ok, but the device detected an error while verifying the content of the "
     "EEROM.Please download the file again."},
    {THintMessages::hmRestartRequiredx, "Restart required",
     "Settings of the Software were changed and take effect after restarting the Veltrix.\n\rCAUTION: This "
     "Option is only available with devices with a Scriptrev > 35"},
};

// The enum runs from gwStop at 0 to hmRestartRequiredx at 15, so it has 16 values and the table
// needs exactly 16 rows. A missing or extra row stops compilation, but two swapped rows still pass
// this check.
static_assert(std::size(HintMessageTable) == static_cast<std::size_t>(THintMessages::hmRestartRequiredx) + 1);

} // namespace

// Returns a reference into the static table, so it stays valid for the whole program and its
// string_views refer to string literals. The argument must be one of the declared enumerators,
// since the index is not checked.
const THintMessageText &HintMessage(THintMessages message)
{
    // For example, hmTimeout has the underlying value 1, so it selects the second row, whose
    // caption is "Timeout".
    return HintMessageTable[static_cast<std::size_t>(message)];
}
