#pragma once
// A golden script: a script and what compiling it must give (message list,
// diagnostics, exit status, image, address map, values after a run), read from
// the "//> key: text" lines inside the script, or from a NAME.expect file that
// names a script kept elsewhere. tests/golden/README.md describes the format.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// One variable's value after the image ran to its end on the simulated gateway.
struct TGoldenRunValue {
    std::string name;
    std::optional<std::int64_t> number; // the variable's bytes, big-endian
    std::string text;                   // else the first bytes of a BUFFER
};

// One case: how veltrixc is run on the script and what it must write.
struct TGoldenCase {
    std::string name;                         // test name: the path below the golden folder
    std::filesystem::path script;             // the script to compile
    std::filesystem::path expectations;       // the file the expectations were read from
    std::vector<std::string> args;            // veltrixc options, paths relative to the script's folder
    std::optional<std::vector<std::uint8_t>> deviceInfo; // bytes of a device information block
    std::optional<int> exitStatus;
    std::vector<std::string> out;             // message list lines on standard output
    std::vector<std::string> err;             // lines on standard error
    std::vector<std::string> map;             // --map lines, as veltrixc writes them (TAB-separated)
    std::vector<std::uint8_t> image;          // the .ocs; empty: no .ocs is written
    std::vector<TGoldenRunValue> run;
    std::vector<int> expectationLines;        // 0-based lines of the script that hold expectations
    std::vector<std::string> problems;        // format errors, as FILE:LINE: text
};

// What a compilation gave, in the form the expectations describe.
struct TGoldenOutput {
    int exitStatus = 0;
    std::string out; // standard output: the message list, then the --map lines
    std::string err; // standard error
    std::optional<std::vector<std::uint8_t>> image;
};

// Every case below the folder: each NAME.oss and each NAME.expect, sorted by name.
[[nodiscard]] std::vector<TGoldenCase> FindGoldenCases(const std::filesystem::path &folder);
// One case from a script or an .expect file; format errors land in problems.
[[nodiscard]] TGoldenCase ReadGoldenCase(const std::filesystem::path &file, const std::string &name);

// What the case expects standard output and standard error to hold, exactly.
[[nodiscard]] std::string ExpectedOut(const TGoldenCase &golden);
[[nodiscard]] std::string ExpectedErr(const TGoldenCase &golden);

// The expectation lines that describe an output (exit, out, err, map, image),
// for pasting into a case.
[[nodiscard]] std::string ExpectationLines(const TGoldenOutput &output);
// The expectation line of one run value.
[[nodiscard]] std::string RunValueLine(const TGoldenRunValue &value);

// The lines of a text cut at LF (a final LF ends the last line).
[[nodiscard]] std::vector<std::string> SplitLines(const std::string &text);
