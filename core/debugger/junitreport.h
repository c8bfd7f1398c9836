#pragma once
// The results of a scripted debugging session's expects as a JUnit XML report,
// the form CI systems read test results in.
#include "debugger/debugsession.h"

#include <string>
#include <string_view>
#include <vector>

// A report with one test suite named after the script and one test case per
// expect, a failed one with what was found instead. Each refused command is a
// failed test case of its own, named by its place. A session that failed (it
// could not start, or the device failed during it) adds the test case
// "session" with that error. Texts are escaped for XML; bytes outside ASCII are
// taken as Windows-1252 characters.
[[nodiscard]] std::string JUnitReport(std::string_view suiteName, const std::vector<TExpectResult> &results,
                                      std::string_view sessionError = {},
                                      const std::vector<TCommandProblem> &problems = {});

// The text as XML character data or attribute value.
[[nodiscard]] std::string XmlEscaped(std::string_view text);
