#pragma once
// veltrixc --debug: a debugging session on a downloaded script, driven by the
// command lines of a file or of standard input.
#include <cstdio>
#include <string>

class IEventPump;
class ISerialPort;
class TCliSession;
struct TCliOptions;

// Runs the session on the port (the image is already downloaded) with the
// commands read from the file; returns the exit status.
int RunDebugSession(TCliSession &session, ISerialPort &port, IEventPump &pump, std::FILE *commands);
// With --debug and --junit: the report of a session that could not start,
// for the reason given, so that no report of an earlier run stays behind;
// returns the exit status (status, or that of a report not written). With the
// session, the report is not written over any file it read either.
int ReportSessionNotRun(const TCliOptions &options, int status, const std::string &reason,
                        const TCliSession *session = nullptr);
