#pragma once
// One run of veltrixc: loads the profile set, compiles the script the way the
// IDE's Compile command does and writes the message list and the outputs.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "clioptions.h"
#include "outputbuffer.h"
#include "compiler/compiler.h"
#include "compiler/eerom.h"
#include "pipeline/languagecontext.h"

class IPrecompilerEvents;

// Lines for standard error, written at once or held and written together.
class TStderrLines {
public:
    TStderrLines() : FOut(stderr) {}
    // Writes the line and a line break (or keeps them while held, writing
    // what is kept in large pieces).
    void write(std::string_view line);
    void hold() { FHeld = true; }
    // Writes what was held; lines are written at once again.
    void release();

private:
    bool FHeld = false;
    TOutputBuffer FOut;
};

class TCliSession {
public:
    explicit TCliSession(TCliOptions options);
    ~TCliSession();

    // Loads the profile set once; false when a file failed to load or no
    // profile file was found. Names each folder without a profile file.
    bool loadProfiles();
    // The problems of a failed load, and an empty profile set, on standard error.
    void reportProfileFailure() const;
    // --check-profiles: every problem as FILE:LINE:COLUMN: error: TEXT.
    int checkProfiles();
    // Reads --device-info into the device table (as after an upload); false
    // with a message on standard error when the file cannot be used.
    bool applyDeviceInfo();
    // Whether the output may be written: it is none of the files the run reads
    // (the script, the include files the compilation found, the commands file,
    // the device information file, the profile files), by identity, whatever
    // its name. Otherwise says which one it is on standard error.
    [[nodiscard]] bool outputAllowed(const std::string &output) const;
    // Compiles the script: message list on standard output, each error, warning
    // and note on standard error at its place in the source, then --precompiled,
    // --source-map, -o and --map. Returns the exit status.
    int compile();

    [[nodiscard]] const TCliOptions &options() const { return FOptions; }
    [[nodiscard]] TEEROM &image() { return FImage; }
    [[nodiscard]] TCompiler &compiler() { return FContext.Compiler(); }
    // The loaded profile set and the compilation.
    [[nodiscard]] TLanguageContext &context() { return FContext; }
    [[nodiscard]] const std::string &precompiledText() const { return FDebugtext; }
    // Where the lines of the precompiled text came from (after compile()).
    [[nodiscard]] const std::shared_ptr<const TSourceMap> &sourceMap() const { return FSourceMap; }
private:
    void printDiagnostic(const std::string &file, int line, int column, const char *kind, std::string text) const;
    // outputAllowed for -o, --precompiled and --junit.
    [[nodiscard]] bool outputsAllowed() const;
    int writeOutputs(TOutputBuffer &out);
    void writeMap(const TCode &code, TOutputBuffer &out) const;
    void writeSourceMap(TOutputBuffer &out) const;

    TCliOptions FOptions;
    TStderrLines FStderr;
    TEEROM FImage;
    TLanguageContext FContext;
    std::unique_ptr<IPrecompilerEvents> FPrecompilerEvents;
    std::vector<TProfilProblem> FProblems;
    std::vector<std::string> FProfileFiles; // every profile file found
    mutable std::vector<std::string> FRefusedOutputs; // outputs already refused, told once
    std::string FDebugtext;
    std::shared_ptr<const TSourceMap> FSourceMap;
    bool FProfilesLoaded = false;
    bool FProfilesOk = false;
    bool FProfilesEmpty = false;
};
