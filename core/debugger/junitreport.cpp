/*
 * Turns a debugging session's expect results, refused commands and optional session error into one
 * JUnit XML document built as a string. JUnitReport first counts tests, failures and errors, then
 * writes the header and one testcase per expect, one per problem and, if there is one, a "session"
 * case. Every text passes through XmlEscaped, which emits only ASCII.
 */
#include "debugger/junitreport.h"

#include "foundation/conversions.h"

#include <algorithm>

namespace {

// The Unicode characters of the Windows-1252 bytes 0x80 to 0x9F; the five
// unassigned ones stand for themselves.
constexpr unsigned Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

// Named entities replace the five XML special characters. Bytes of 0x80 and above become
// hexadecimal character references: 0x80 to 0x9F go through the table, and 0xA0 to 0xFF keep their
// own code point, so byte 0xE9 becomes "&#xE9;". Other control characters become literal text, so
// byte 0x07 gives "\x07".
std::string XmlEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Taken as unsigned so that high bytes compare as 128 to 255 rather than as negative
        // values.
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            if (b >= 0x80) {
                out += Format("&#x%X;", b < 0xA0 ? Cp1252High[b - 0x80] : b);
            } else if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') {
                // Control characters cannot appear in XML 1.0 at all.
                out += Format("\\x%2.2X", b);
            } else {
                out += c;
            }
            break;
        }
    }
    return out;
}

std::string JUnitReport(std::string_view suiteName, const std::vector<TExpectResult> &results,
                        std::string_view sessionError, const std::vector<TCommandProblem> &problems)
{
    // Failed expects plus every problem: 5 results with 2 failed and 3 problems give 5 failures.
    const auto failures = static_cast<std::size_t>(
        std::count_if(results.begin(), results.end(), [](const auto &r) { return !r.passed; })) + problems.size();
    const std::size_t errors = sessionError.empty() ? 0 : 1;
    // Must match the testcases written below: 5 results, 3 problems and a session error give 9.
    const std::size_t tests = results.size() + problems.size() + errors;
    const std::string suite = XmlEscaped(suiteName);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml += Format("<testsuites tests=\"%zu\" failures=\"%zu\" errors=\"%zu\">\n", tests, failures, errors);
    xml += Format("  <testsuite name=\"%s\" tests=\"%zu\" failures=\"%zu\" errors=\"%zu\" skipped=\"0\">\n",
                  suite.c_str(), tests, failures, errors);
    for (const TExpectResult &result : results) {
        // An expect numbered 3 with the text "x > 1" is named "3 - x &gt; 1".
        const std::string name = XmlEscaped(Format("%d - %s", result.number, result.text.c_str()));
        xml += Format("    <testcase classname=\"%s\" name=\"%s\"", suite.c_str(), name.c_str());
        if (result.passed) {
            xml += "/>\n";
            continue;
        }
        // The same escaped text goes into both the message attribute and the element body.
        const std::string message = XmlEscaped("got " + result.got);
        xml += Format(">\n      <failure message=\"%s\">%s</failure>\n    </testcase>\n", message.c_str(),
                      message.c_str());
    }
    for (const TCommandProblem &problem : problems) {
        const std::string message = XmlEscaped(problem.message);
        xml += Format("    <testcase classname=\"%s\" name=\"%s\">\n      <failure message=\"%s\">%s</failure>\n"
                      "    </testcase>\n",
                      suite.c_str(), XmlEscaped(problem.place).c_str(), message.c_str(), message.c_str());
    }
    // Uses an error element rather than failure, in line with the errors count and not the
    // failures count.
    if (errors > 0) {
        const std::string message = XmlEscaped(sessionError);
        xml += Format("    <testcase classname=\"%s\" name=\"session\">\n      <error message=\"%s\">%s</error>\n"
                      "    </testcase>\n",
                      suite.c_str(), message.c_str(), message.c_str());
    }
    xml += "  </testsuite>\n</testsuites>\n";
    return xml;
}
