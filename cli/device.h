#pragma once
// The device part of veltrixc: --port with --info, --download or --debug.
class TCliSession;

// Runs the device part of the command line; returns the exit status.
int RunDeviceCommand(TCliSession &session);
