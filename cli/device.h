#pragma once
// The device part of veltrixc: --port with --info or --download.
class TCliSession;

// Runs the device part of the command line; returns the exit status.
int RunDeviceCommand(TCliSession &session);
