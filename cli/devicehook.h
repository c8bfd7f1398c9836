#pragma once
// The device commands of veltrixc (--port with --info or --download) live in
// cli/device.cpp, which registers its entry point here at start-up:
//   static const bool registered = (DeviceCommand() = &RunDeviceCommand, true);
class TCliSession;

// Runs the device part of the command line; returns the exit status.
using TDeviceCommand = int (*)(TCliSession &session);

// The registered device command; empty in a build without device support.
TDeviceCommand &DeviceCommand();
