/*
 * Keeps the one device command slot; empty until something assigns it.
 */
#include "devicehook.h"

TDeviceCommand &DeviceCommand()
{
    static TDeviceCommand command = nullptr;
    return command;
}
