#pragma once
// The language server: JSON-RPC messages with Content-Length framing on two
// file descriptors, documents kept as the client sends them, and diagnostics
// from compiles of the open documents, placed by the source map. Nothing but
// protocol messages goes to the output; logs go to standard error.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "scriptindex.h"

class TLanguageContext;
class TEEROM;

struct TLspSettings {
    std::vector<std::string> config;       // profile folders ("config"; none: the data folder's)
    std::vector<std::string> includePaths; // "includePaths"
    bool autoTypes = true;                 // "autoTypes": "Automatic type handling"
    bool showNotes = true;                 // "showNotes": "Show notes" (off: counted, not listed)
    bool showWarnings = true;              // "showWarnings": "Show warnings"
};

// One open document.
struct TLspDocument {
    std::string text; // UTF-8, as the client has it
    std::string file; // the file's path as compiles compare it (IncludeFileKey)
    std::int64_t version = 0;
    std::uint64_t generation = 0; // counts the changes; a compile of an older one is dropped
};

// One element of a command's syntax rule, as completion reads it: a keyword,
// an optional group of chains, or a named element of a kind.
struct TLspRule {
    enum class TKind { keyword, group, named };
    TKind kind = TKind::named;
    std::string text;        // a keyword's text; a named element's name
    std::uint32_t type = 0;  // a named element's kind (the type code of its kind word)
    std::int64_t min = 0;    // NUMBER and STRING: the range, the most a string holds
    std::int64_t max = 0;
    bool ranged = false;     // a range or length was given
    std::string parameter;   // PARAMVALUE: the parameter whose values it takes
    std::vector<std::vector<TLspRule>> chains; // a group's chains
};

// A command of the catalogue as completion and hover show it.
struct TLspCommand {
    std::string keyword;     // its first word
    std::string text;        // the text the IDE inserts, from the command's defaults
    std::string syntax;      // its syntax rule
    std::string description; // its short description
    std::string help;        // its help page (relative to the help folder), "" for none
    std::vector<TLspRule> rule;          // its syntax rule's chain
    std::vector<std::string> parameters; // the keywords of its parameters
};

// What a successful compile of a document found out, for hover: the user-RAM
// address of each variable, the code address of each label, and the numbers
// that became generated constants.
struct TLspCompileFacts {
    struct TVariable {
        std::int64_t address = 0;
        std::int32_t size = 0;
        std::string type;
    };
    struct TConstant {
        std::string name;  // the generated variable
        std::string type;  // its declared type
        std::string value; // the number as written
        std::int64_t address = -1;
    };
    std::map<std::string, TVariable> variables; // by upper-case name
    std::map<std::string, std::int64_t> labels; // by upper-case name, without the colon
    // The generated constants written on a source line: (file key, line from 0) -> constants.
    std::map<std::pair<std::string, int>, std::vector<TConstant>> constants;
};

class TLspServer {
public:
    TLspServer(int input, int output, TLspSettings settings);
    ~TLspServer();
    TLspServer(const TLspServer &) = delete;
    TLspServer &operator=(const TLspServer &) = delete;

    // Reads and answers messages until exit or the end of the input; returns
    // the exit status (0 after shutdown, 1 otherwise).
    int run();

private:
    // Input.
    bool readMessage(std::string &body);
    bool fillBuffer();
    // Output (from both threads).
    void send(const nlohmann::json &message);
    void respond(const nlohmann::json &id, nlohmann::json result);
    void respondError(const nlohmann::json &id, int code, const std::string &message);
    void notify(const std::string &method, nlohmann::json params);
    void showMessage(int type, const std::string &text);

    void handle(const std::string &body);
    nlohmann::json dispatch(const std::string &method, const nlohmann::json &params, bool &answered);
    void initialize(const nlohmann::json &params);
    void loadProfiles();
    // Settings of workspace/configuration (section "veltrix") or initializationOptions.
    void applySettings(const nlohmann::json &options, bool reload);

    // Documents.
    void didOpen(const nlohmann::json &params);
    void didChange(const nlohmann::json &params);
    void didClose(const nlohmann::json &params);
    void schedule(const std::string &uri, bool now);
    // Schedules the open documents whose last compile read the file (FLock held).
    void scheduleIncluders(const std::string &file);
    // Schedules the open document of the file, if it is open (FLock held).
    void scheduleOpen(const std::string &file);

    // Language features, from the texts of the document and its include files.
    // A text as the features read it, kept until it changes.
    struct TIndexedText {
        std::string text;
        std::vector<std::string> lines; // with comments blanked
        std::vector<TScriptSymbol> symbols;
        std::uint64_t generation = 0;   // an open document's
        std::int64_t stamp = -1;        // a file's modification time and size, -1 for an open document
    };
    struct TFile {
        std::string uri;
        std::shared_ptr<const TIndexedText> index;
        [[nodiscard]] const std::string &text() const { return index->text; }
        [[nodiscard]] const std::vector<TScriptSymbol> &symbols() const { return index->symbols; }
    };
    std::shared_ptr<const TIndexedText> indexOf(const std::string &uri);
    std::vector<TFile> filesOf(const std::string &uri);
    std::vector<TFile> scopeOf(const std::string &uri);
    std::string textOf(const std::string &uri);
    std::optional<std::string> includeUri(const std::string &uri, const std::string &name, bool quoted);
    nlohmann::json hover(const nlohmann::json &params);
    nlohmann::json definition(const nlohmann::json &params);
    nlohmann::json references(const nlohmann::json &params);
    nlohmann::json documentSymbol(const nlohmann::json &params);
    nlohmann::json completion(const nlohmann::json &params);
    nlohmann::json signatureHelp(const nlohmann::json &params);
    nlohmann::json semanticTokens(const nlohmann::json &params);
    const TLspCommand *command(const std::string &keyword) const;
    // The compile facts that know a document's names: its own, else those of
    // an open document whose last compile read it.
    std::vector<std::shared_ptr<const TLspCompileFacts>> factsFor(const std::string &uri);
    // Completion items of what the operand at the end of the text may be;
    // nothing when the text is no operand position of a known command.
    std::optional<nlohmann::json> operandCompletion(const std::string &statement, const std::vector<TFile> &scope);
    std::string helpText(const TLspCommand &command);

    // The compile worker.
    void work();
    void compile(const std::string &uri, const std::string &text, std::uint64_t generation);

    int FInput;
    int FOutput;
    TLspSettings FSettings;
    std::string FBuffer;
    bool FEnd = false;
    bool FInitialized = false;
    bool FLoadPending = false; // the profile set is loaded after the answer to initialize
    bool FAskConfiguration = false; // the client offers workspace/configuration
    bool FShutdown = false;
    bool FOutputGone = false;
    std::mutex FOutputLock;

    // Shared with the worker under FLock.
    std::mutex FLock;
    std::condition_variable FWake;
    std::map<std::string, TLspDocument> FDocuments;
    std::map<std::string, std::chrono::steady_clock::time_point> FDue; // documents waiting for a compile
    std::map<std::string, std::set<std::string>> FPublished; // document: include files it published on
    std::map<std::string, std::set<std::string>> FIncluded;  // document: include files its last compile read (keys)
    bool FStop = false;
    bool FProfilesOk = false;
    std::vector<TLspCommand> FCommands; // filled with the profile set, read-only after it
    std::set<std::string> FKeywords;    // the other words of the commands' texts (THEN, Automatic), lower case
    std::map<std::string, std::vector<std::string>> FValues; // upper-case parameter: its values' keywords
    std::vector<std::string> FTypes;    // the registered type names
    std::string FHelpFolder;            // where the help pages are
    std::map<std::string, std::shared_ptr<const TLspCompileFacts>> FFacts; // document: its last successful compile
    std::map<std::string, std::shared_ptr<const TIndexedText>> FIndexed; // by URI; used by the requests only

    std::mutex FContextLock; // held by a compile and by a load of the profile set
    std::unique_ptr<TLanguageContext> FContext; // used by the worker only once loaded
    std::unique_ptr<TEEROM> FImage;
    std::thread FWorker;
};

// Helpers, public for the tests.
// The byte offset in UTF-8 text of an LSP position (line, UTF-16 units);
// positions past a line's end or the text's end are clamped.
[[nodiscard]] std::size_t OffsetOfPosition(const std::string &text, std::int64_t line, std::int64_t character);
// file:// URIs and paths.
[[nodiscard]] std::string PathOfUri(const std::string &uri);
[[nodiscard]] std::string UriOfPath(const std::string &path);
// A compiler message for the client: the compiler's texts are Windows-1252 (a
// script's words in them too), the protocol's UTF-8; a text that is valid
// UTF-8 already (ASCII, a path) stays as it is.
[[nodiscard]] std::string ClientText(const std::string &text);
// One spelling for every path of a file: absolute, normal and with links resolved
// as far as the file exists.
[[nodiscard]] std::string IncludeFileKey(const std::string &path);
