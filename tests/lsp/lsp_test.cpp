// veltrix-lsp as a client sees it: messages written to its standard input,
// answers and notifications read from its standard output.
#include "lspserver.h"
#include "scriptindex.h"
#include "../pipedchild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A running server. Reads wait at most a bound long enough for any compile of
// the tests, so that a server that hangs fails the test rather than blocking it.
class TServer {
public:
    explicit TServer(std::vector<std::string> arguments = {})
    {
        const TPipedChild child = StartPipedChild(VELTRIX_LSP, std::move(arguments));
        FPid = child.pid;
        FIn = child.in;
        FOut = child.out;
    }
    ~TServer()
    {
        closeInput();
        if (FOut >= 0)
            close(FOut);
        if (FPid > 0) {
            kill(FPid, SIGKILL);
            waitpid(FPid, nullptr, 0);
        }
    }

    void raw(const std::string &bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t put = write(FIn, bytes.data() + done, bytes.size() - done);
            if (put <= 0)
                return;
            done += static_cast<std::size_t>(put);
        }
    }
    void body(const std::string &text) { raw("Content-Length: " + std::to_string(text.size()) + "\r\n\r\n" + text); }
    void send(const json &message) { body(message.dump()); }
    void request(int id, const std::string &method, json params = json::object())
    {
        send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
    }
    void notify(const std::string &method, json params = json::object())
    {
        send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
    }
    void closeInput()
    {
        if (FIn >= 0)
            close(FIn);
        FIn = -1;
    }

    // The next message; null at the end of the output or when none comes in time.
    json next()
    {
        for (;;) {
            const std::size_t headerEnd = FBuffer.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                const std::string header = FBuffer.substr(0, headerEnd);
                const std::size_t length = std::stoul(header.substr(header.find(':') + 1));
                if (FBuffer.size() >= headerEnd + 4 + length) {
                    const std::string text = FBuffer.substr(headerEnd + 4, length);
                    FBuffer.erase(0, headerEnd + 4 + length);
                    return json::parse(text);
                }
            }
            pollfd fd{FOut, POLLIN, 0};
            if (poll(&fd, 1, 30000) <= 0)
                return nullptr;
            char chunk[65536];
            const ssize_t got = read(FOut, chunk, sizeof chunk);
            if (got <= 0)
                return nullptr;
            FBuffer.append(chunk, static_cast<std::size_t>(got));
        }
    }
    // The next message that is no diagnostics notification (those of earlier
    // compiles may come in between).
    json answer()
    {
        for (;;) {
            json message = next();
            if (message.is_null() || message.value("method", "") != "textDocument/publishDiagnostics")
                return message;
        }
    }
    // The next diagnostics published for the URI.
    json diagnosticsOf(const std::string &uri)
    {
        for (;;) {
            json message = next();
            if (message.is_null())
                return message;
            if (message.value("method", "") == "textDocument/publishDiagnostics" && message["params"]["uri"] == uri)
                return message["params"]["diagnostics"];
        }
    }
    // The exit status, once the server has ended.
    int status()
    {
        int status = 0;
        waitpid(FPid, &status, 0);
        FPid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void initialize(json options = json::object())
    {
        request(1, "initialize", {{"processId", nullptr}, {"initializationOptions", std::move(options)}});
        const json reply = answer();
        ASSERT_TRUE(reply.contains("result")) << reply.dump();
        notify("initialized");
    }

private:
    pid_t FPid = -1;
    int FIn = -1;
    int FOut = -1;
    std::string FBuffer;
};

json range(int line, int start, int end)
{
    return {{"start", {{"line", line}, {"character", start}}}, {"end", {{"line", line}, {"character", end}}}};
}

// A scratch folder with a script and an include file beside it in lib/, whose
// third line holds an unknown command.
class LspProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        FFolder = fs::temp_directory_path() / ("veltrix-lsp-test-" + std::to_string(getpid()));
        fs::create_directories(FFolder / "lib");
        std::ofstream(FFolder / "lib" / "parts.inc") << "MoveWord(w, 1);\n\n  Bogus w;\n";
        FInclude = "file://" + (FFolder / "lib" / "parts.inc").string();
        FScript = "file://" + (FFolder / "main.oss").string();
    }
    void TearDown() override { fs::remove_all(FFolder); }
    void open(TServer &server, const std::string &text)
    {
        server.notify("textDocument/didOpen",
                      {{"textDocument", {{"uri", FScript}, {"languageId", "veltrix"}, {"version", 1}, {"text", text}}}});
    }

    fs::path FFolder;
    std::string FScript;
    std::string FInclude;
    const std::string FMain = "ScriptName \"Map\";\n#define LIMIT 300\nVar w : word;\n#include <parts.inc>\n"
                              "CopyWord(w, LIMIT);\nStop;\n";
};

} // namespace

// The protocol's errors: each answered with its code, and the server answers on.
TEST(LspProtocol, BadMessagesGetErrorsAndTheServerAnswersOn)
{
    struct Case {
        const char *what;
        std::string body;
        int code;
    };
    const std::vector<Case> beforeInitialize = {
        {"a request before initialize", R"({"jsonrpc":"2.0","id":7,"method":"textDocument/hover","params":{}})",
         -32002},
    };
    const std::vector<Case> afterInitialize = {
        {"malformed JSON", "{\"jsonrpc\":\"2.0\",\"id\":", -32700},
        {"arrays nested 100,000 deep", std::string(100000, '[') + std::string(100000, ']'), -32700},
        {"no object", "[1,2]", -32600},
        {"no method", R"({"jsonrpc":"2.0","id":7})", -32600},
        {"an id that is an object", R"({"jsonrpc":"2.0","id":{},"method":"shutdown"})", -32600},
        {"an unknown method", R"({"jsonrpc":"2.0","id":7,"method":"textDocument/unheardOf"})", -32601},
        {"params of the wrong type", R"({"jsonrpc":"2.0","id":7,"method":"textDocument/didOpen","params":{"textDocument":5}})",
         -32602},
        {"a second initialize", R"({"jsonrpc":"2.0","id":7,"method":"initialize","params":{}})", -32600},
    };
    TServer server;
    for (const Case &c : beforeInitialize) {
        server.body(c.body);
        const json reply = server.answer();
        ASSERT_TRUE(reply.contains("error")) << c.what << ": " << reply.dump();
        EXPECT_EQ(reply["error"]["code"], c.code) << c.what;
    }
    server.initialize();
    for (const Case &c : afterInitialize) {
        server.body(c.body);
        const json reply = server.answer();
        ASSERT_TRUE(reply.contains("error")) << c.what << ": " << reply.dump();
        EXPECT_EQ(reply["error"]["code"], c.code) << c.what;
    }
    // A header block without a length is skipped; the next message is read.
    server.raw("Content-Type: x\r\n\r\n");
    server.request(8, "shutdown");
    EXPECT_EQ(server.answer(), (json{{"jsonrpc", "2.0"}, {"id", 8}, {"result", nullptr}}));
    server.request(9, "shutdown");
    EXPECT_EQ(server.answer()["error"]["code"], -32600) << "a request after shutdown";
    server.notify("exit");
    EXPECT_EQ(server.status(), 0);
}

TEST(LspProtocol, ExitWithoutShutdownAndAVanishingClientEndTheServerWithStatusOne)
{
    {
        TServer server;
        server.initialize();
        server.notify("exit");
        EXPECT_EQ(server.status(), 1);
    }
    {
        // The input ends in the middle of a message.
        TServer server;
        server.initialize();
        server.raw("Content-Length: 100\r\n\r\n{\"jsonrpc\":");
        server.closeInput();
        EXPECT_EQ(server.status(), 1);
    }
}

TEST(LspProtocol, AProfileSetThatFailsIsToldOnceAndTheServerAnswersOn)
{
    const fs::path empty = fs::temp_directory_path() / ("veltrix-lsp-noprofiles-" + std::to_string(getpid()));
    fs::create_directories(empty);
    TServer server({"--config", empty.string()});
    server.initialize();
    const json told = server.next();
    fs::remove_all(empty);
    ASSERT_EQ(told.value("method", ""), "window/showMessage") << told.dump();
    EXPECT_EQ(told["params"]["type"], 1);
    EXPECT_NE(told["params"]["message"].get<std::string>().find(empty.string()), std::string::npos);
    server.notify("textDocument/didOpen",
                  {{"textDocument", {{"uri", "file:///nowhere/a.oss"}, {"version", 1}, {"text", "Stop;\n"}}}});
    server.request(2, "shutdown");
    EXPECT_EQ(server.answer(), (json{{"jsonrpc", "2.0"}, {"id", 2}, {"result", nullptr}}));
}

// An error of an include file: on the include file at its token, and on the
// #include line of the script pointing there; the texts are veltrixc's.
TEST_F(LspProject, AnErrorOfAnIncludeFileIsPublishedThereAndOnTheIncludeLine)
{
    TServer server;
    server.initialize({{"includePaths", json::array({(FFolder / "lib").string()})}});
    open(server, FMain);
    const std::string text = "Pass 1 - Line 7, column 6: Unknown command \"Bogus\"";
    const json include = server.diagnosticsOf(FInclude);
    ASSERT_EQ(include.size(), 1u) << include.dump();
    EXPECT_EQ(include[0]["message"], text);
    EXPECT_EQ(include[0]["severity"], 1);
    EXPECT_EQ(include[0]["range"], range(2, 7, 8));
    const json script = server.diagnosticsOf(FScript);
    ASSERT_FALSE(script.empty());
    EXPECT_EQ(script[0]["message"], text);
    EXPECT_EQ(script[0]["range"], range(3, 0, 20));
    EXPECT_EQ(script[0]["relatedInformation"][0]["location"]["uri"], FInclude);
    EXPECT_EQ(script[0]["relatedInformation"][0]["location"]["range"], range(2, 7, 8));

    // Closing the script clears its diagnostics and those it put on the include file.
    server.notify("textDocument/didClose", {{"textDocument", {{"uri", FScript}}}});
    EXPECT_EQ(server.diagnosticsOf(FScript), json::array());
    EXPECT_EQ(server.diagnosticsOf(FInclude), json::array());
}

// An include file the client has open is compiled with its open text, unsaved
// changes included, by every document that includes it; once it is closed,
// the file on disk counts again.
TEST_F(LspProject, AnOpenIncludeFileIsCompiledWithItsOpenText)
{
    TServer server;
    server.initialize({{"includePaths", json::array({(FFolder / "lib").string()})}});
    open(server, FMain);
    // Where the script places the include file's error: its #include line,
    // pointing into the include file; none when the script compiles.
    const auto includeError = [&]() -> json {
        for (const json &d : server.diagnosticsOf(FScript))
            if (d["severity"] == 1)
                return d["relatedInformation"][0]["location"]["range"];
        return nullptr;
    };
    EXPECT_EQ(includeError(), range(2, 7, 8)) << "from the disk";
    struct Step {
        const char *what;
        const char *method;
        json textDocument;
        json changes; // for didChange
        json error;   // the range in the include file, null for none
    };
    const std::vector<Step> steps = {
        {"opened without the error", "textDocument/didOpen",
         {{"uri", FInclude}, {"languageId", "veltrix"}, {"version", 1}, {"text", "MoveWord(w, 1);\n"}}, nullptr, nullptr},
        {"an unsaved change brings one", "textDocument/didChange", {{"uri", FInclude}, {"version", 2}},
         json::array({{{"text", "MoveWord(w, 1);\nBogus w;\n"}}}), range(1, 5, 6)},
        {"closed: the disk again", "textDocument/didClose", {{"uri", FInclude}}, nullptr, range(2, 7, 8)},
    };
    for (const Step &step : steps) {
        json params = {{"textDocument", step.textDocument}};
        if (!step.changes.is_null())
            params["contentChanges"] = step.changes;
        server.notify(step.method, params);
        EXPECT_EQ(includeError(), step.error) << step.what;
    }
}

// An include file open beside a script that includes it shows what the
// script's compile found in it, never what a compile of the include file
// alone finds (its variables are the script's); once the script is closed,
// its own compile counts again.
TEST_F(LspProject, AnIncludeFileOpenBesideItsScriptShowsTheScriptsDiagnostics)
{
    TServer server;
    server.initialize({{"includePaths", json::array({(FFolder / "lib").string()})}});
    open(server, FMain);
    const std::string unknown = "Pass 1 - Line 7, column 6: Unknown command \"Bogus\"";
    ASSERT_EQ(server.diagnosticsOf(FInclude).size(), 1u);
    ASSERT_FALSE(server.diagnosticsOf(FScript).empty());
    server.notify("textDocument/didOpen", {{"textDocument", {{"uri", FInclude}, {"languageId", "veltrix"}, {"version", 1},
                                                            {"text", "MoveWord(w, 1);\n\n  Bogus w;\n"}}}});
    // Both are compiled again; every list published on the include file is the script's.
    for (;;) {
        const json message = server.next();
        ASSERT_FALSE(message.is_null());
        if (message.value("method", "") != "textDocument/publishDiagnostics")
            continue;
        const json &params = message["params"];
        if (params["uri"] == FInclude) {
            ASSERT_EQ(params["diagnostics"].size(), 1u) << params.dump();
            EXPECT_EQ(params["diagnostics"][0]["message"], unknown);
        }
        if (params["uri"] == FScript)
            break;
    }
    server.notify("textDocument/didClose", {{"textDocument", {{"uri", FScript}}}});
    EXPECT_EQ(server.diagnosticsOf(FInclude), json::array()) << "the script's are cleared";
    const json own = server.diagnosticsOf(FInclude);
    ASSERT_FALSE(own.empty()) << "its own compile's";
    EXPECT_NE(own[0]["message"], unknown);
}

// Notes and warnings are listed as the compiler options say ("Show notes",
// "Show warnings"), set at start or changed later; a message that is not
// listed is not published.
TEST_F(LspProject, NotesAndWarningsFollowTheCompilerOptions)
{
    // Two warnings and a note on lines 3 and 4, a note and a warning of pass 3.
    const std::string script = "Var b : byte;\nVar l : long;\nVar u : word;\nCopyByte(b, l);\nCopyWord(l, b);\nStop;\n";
    struct Case {
        const char *what;
        json options;
        int warnings;
        int notes;
    };
    const std::vector<Case> cases = {
        {"both shown by default", json::object(), 3, 2},
        {"notes off", {{"showNotes", false}}, 3, 0},
        {"warnings off", {{"showWarnings", false}}, 0, 2},
        {"both off", {{"showNotes", false}, {"showWarnings", false}}, 0, 0},
    };
    const auto count = [](const json &diagnostics, int severity) {
        return static_cast<int>(std::count_if(diagnostics.begin(), diagnostics.end(),
                                              [&](const json &d) { return d["severity"] == severity; }));
    };
    for (const Case &c : cases) {
        TServer server;
        server.initialize(c.options);
        open(server, script);
        const json diagnostics = server.diagnosticsOf(FScript);
        EXPECT_EQ(count(diagnostics, 1), 0) << c.what << ": " << diagnostics.dump();
        EXPECT_EQ(count(diagnostics, 2), c.warnings) << c.what << ": " << diagnostics.dump();
        EXPECT_EQ(count(diagnostics, 3), c.notes) << c.what << ": " << diagnostics.dump();
        // Changed while running: the open documents are compiled again with them.
        server.notify("workspace/didChangeConfiguration",
                      {{"settings", {{"veltrix", {{"showNotes", true}, {"showWarnings", true}}}}}});
        const json again = server.diagnosticsOf(FScript);
        EXPECT_EQ(count(again, 2), 3) << c.what << ", all on again";
        EXPECT_EQ(count(again, 3), 2) << c.what << ", all on again";
    }
}

// A client that offers workspace/configuration is asked for the section
// "veltrix"; its include paths are used for the next compiles. Settings sent
// with didChangeConfiguration are taken too.
TEST_F(LspProject, TheWorkspaceConfigurationSetsTheIncludePaths)
{
    TServer server;
    server.request(1, "initialize", {{"capabilities", {{"workspace", {{"configuration", true}}}}}});
    ASSERT_TRUE(server.answer().contains("result"));
    server.notify("initialized");
    const json ask = server.next();
    ASSERT_EQ(ask.value("method", ""), "workspace/configuration") << ask.dump();
    EXPECT_EQ(ask["params"]["items"][0]["section"], "veltrix");
    server.send({{"jsonrpc", "2.0"},
                 {"id", ask["id"]},
                 {"result", json::array({{{"includePaths", json::array({(FFolder / "lib").string()})}}})}});
    open(server, FMain);
    const json include = server.diagnosticsOf(FInclude);
    ASSERT_EQ(include.size(), 1u) << include.dump();
    EXPECT_EQ(include[0]["range"], range(2, 7, 8));
    // A changed type handling loads the profile set anew and compiles again.
    server.notify("workspace/didChangeConfiguration", {{"settings", {{"veltrix", {{"autoTypes", false}}}}}});
    EXPECT_EQ(server.diagnosticsOf(FInclude).size(), 1u);
    server.request(2, "textDocument/hover",
                   {{"textDocument", {{"uri", FScript}}}, {"position", {{"line", 4}, {"character", 2}}}});
    EXPECT_NE(server.answer()["result"].dump().find("CopyWord"), std::string::npos);
}

// Incremental and full changes edit the kept text: an error typed into the
// script is found at its place, and gone once the text is whole again.
TEST_F(LspProject, ChangesAreAppliedBeforeTheNextCompile)
{
    TServer server;
    server.initialize();
    const std::string good = "Var w : word;\nMoveWord(w, 1);\nStop;\n";
    open(server, good);
    for (const json &d : server.diagnosticsOf(FScript))
        EXPECT_NE(d["severity"], 1) << d.dump();
    struct Case {
        const char *what;
        json change;
        int errorLine; // -1: no error
    };
    const std::vector<Case> cases = {
        {"an incremental insertion", {{"range", range(1, 0, 0)}, {"text", "Bogus;\n"}}, 1},
        {"an incremental deletion", {{"range", {{"start", {{"line", 1}, {"character", 0}}}, {"end", {{"line", 2}, {"character", 0}}}}}, {"text", ""}}, -1},
        {"a full text", {{"text", "Var w : word;\n\n\nWrong w;\nStop;\n"}}, 3},
        {"a range past the end", {{"range", range(40, 3, 9)}, {"text", "Stop;\n"}}, 3},
        {"a full text again", {{"text", good}}, -1},
    };
    int version = 1;
    for (const Case &c : cases) {
        server.notify("textDocument/didChange", {{"textDocument", {{"uri", FScript}, {"version", ++version}}},
                                                 {"contentChanges", json::array({c.change})}});
        const json diagnostics = server.diagnosticsOf(FScript);
        int errorLine = -1;
        for (const json &d : diagnostics)
            if (d["severity"] == 1)
                errorLine = d["range"]["start"]["line"];
        EXPECT_EQ(errorLine, c.errorLine) << c.what << ": " << diagnostics.dump();
    }
}

// A text the compiler cannot read (a zero byte ends its text) is told as a
// diagnostic, not compiled cut short.
TEST_F(LspProject, ADocumentWithAZeroByteGetsADiagnostic)
{
    TServer server;
    server.initialize();
    open(server, std::string("Var w : word;\n\0Stop;\n", 20));
    const json diagnostics = server.diagnosticsOf(FScript);
    ASSERT_EQ(diagnostics.size(), 1u) << diagnostics.dump();
    EXPECT_EQ(diagnostics[0]["severity"], 1);
    EXPECT_NE(diagnostics[0]["message"].get<std::string>().find("cannot compile the text"), std::string::npos);
}

// The compiler works on Windows-1252 text; what its messages quote of the
// script reaches the client as the same characters in UTF-8.
TEST_F(LspProject, AMessageQuotingTheScriptKeepsItsCharacters)
{
    TServer server;
    server.initialize();
    open(server, "Var w : word;\nGr\xC3\xBC\xC3\x9F" "e w;\n"); // Grüße
    const json diagnostics = server.diagnosticsOf(FScript);
    ASSERT_FALSE(diagnostics.empty());
    EXPECT_EQ(diagnostics[0]["message"], "Pass 1 - Line 2, column 6: Unknown command \"Gr\xC3\xBC\xC3\x9F" "e\"");
}

// The profiles are Windows-1252 too: a command's description reaches the
// client's hover in UTF-8.
TEST_F(LspProject, AProfilesTextsReachTheClientInUtf8)
{
    const fs::path config = FFolder / "config";
    fs::copy(fs::path(VELTRIX_LSP).parent_path() / "config", config);
    const fs::path commands = config / "commands_ScriptRev31.xml";
    std::ifstream in(commands, std::ios::binary);
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string before = "SHORTDESCRIPTION=\"Copies the low word";
    ASSERT_NE(xml.find(before), std::string::npos);
    xml.replace(xml.find(before), before.size(), "SHORTDESCRIPTION=\"Kopiert \xFC" "ber");
    std::ofstream(commands, std::ios::binary) << xml;
    TServer server({"--config", config.string()});
    server.initialize();
    open(server, "CopyWord(w, w);\n");
    server.request(2, "textDocument/hover",
                   {{"textDocument", {{"uri", FScript}}}, {"position", {{"line", 0}, {"character", 2}}}});
    const json reply = server.answer();
    ASSERT_TRUE(reply.contains("result")) << reply.dump();
    EXPECT_NE(reply["result"]["contents"]["value"].get<std::string>().find("Kopiert \xC3\xBC" "ber"), std::string::npos)
        << reply.dump();
}

TEST(LspPositions, CompilerTextsBecomeUtf8)
{
    EXPECT_EQ(ClientText("plain"), "plain");
    EXPECT_EQ(ClientText("\"Gr\xFC\xDF\x80\""), "\"Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC\"");
    EXPECT_EQ(ClientText("/tmp/\xC3\xBC.inc"), "/tmp/\xC3\xBC.inc") << "valid UTF-8 stays";
}

// Hover, definition, references, symbols and completion over the script, its
// include files and the catalogue: each answer holds the fragments of its row
// and none of its "absent" ones.
TEST_F(LspProject, LanguageFeaturesAnswerFromTheScriptItsIncludesAndTheCatalogue)
{
    std::ofstream(FFolder / "defs.inc") << "Var count : byte; { a counter }\n:Again\n";
    const std::string defs = "file://" + (FFolder / "defs.inc").string();
    TServer server;
    server.initialize({{"includePaths", json::array({(FFolder / "lib").string()})}});
    // main.oss: 0 ScriptName, 1 #define LIMIT, 2 Var w, 3 #include <parts.inc>, 4 CopyWord(w, LIMIT), 5 Stop,
    // then 6 #include "defs.inc", 7 MoveWord(count, 1), 8 XIF w < 5 THEN :Again;
    open(server, FMain + "#include \"defs.inc\"\nMoveWord(count, 1);\nXIF w < 5 THEN :Ag\n");
    struct Case {
        const char *what;
        const char *method;
        std::string uri;
        int line;
        int character;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const std::string main = FScript;
    const std::vector<Case> cases = {
        {"hover on a define", "textDocument/hover", main, 4, 13, {"#define LIMIT 300", "main.oss:2"}, {}},
        {"hover on a variable", "textDocument/hover", main, 4, 9, {"Var w : word"}, {}},
        {"hover on a variable of an include file", "textDocument/hover", main, 7, 11, {"Var count : byte", "defs.inc:1"}, {"counter"}},
        {"hover on a command", "textDocument/hover", main, 4, 2, {"CopyWord ( _dest , _src )", "Copies the low word"}, {}},
        {"hover on nothing", "textDocument/hover", main, 5, 5, {"null"}, {}},
        {"hover in an include file on the script's variable", "textDocument/hover", FInclude, 0, 9, {"Var w : word"}, {}},
        {"definition of a variable", "textDocument/definition", main, 4, 9, {main, "\"line\":2", "\"character\":4"}, {}},
        {"definition across an include file", "textDocument/definition", main, 7, 11, {defs, "\"line\":0", "\"character\":4"}, {}},
        {"definition of an unknown label", "textDocument/definition", main, 8, 17, {"null"}, {}},
        {"definition on an #include", "textDocument/definition", main, 3, 2, {FInclude, "\"line\":0"}, {}},
        {"definition from an include file", "textDocument/definition", FInclude, 2, 8, {main, "\"line\":2"}, {}},
        {"references of a variable", "textDocument/references", main, 2, 4, {"\"start\":{\"character\":9,\"line\":4}", FInclude, "\"line\":8"}, {defs}},
        {"references of a command", "textDocument/references", main, 4, 2, {"[]"}, {}},
        {"symbols", "textDocument/documentSymbol", main, 0, 0, {"\"name\":\"LIMIT\"", "\"name\":\"w\"", "\"name\":\"parts.inc\"", "\"name\":\"defs.inc\""}, {"count"}},
        {"completion of an operand", "textDocument/completion", main, 5, 0, {"\"label\":\"w\"", "\"label\":\"LIMIT\"", "\"label\":\"count\"", "\"insertText\":\"CopyWord ( ${1:_dest} , ${2:_src} ) ; \""}, {"\"label\":\"Again\""}},
        {"completion after a colon", "textDocument/completion", main, 8, 18, {"\"label\":\"Again\""}, {"\"label\":\"w\"", "CopyWord"}},
    };
    int id = 10;
    for (const Case &c : cases) {
        json params = {{"textDocument", {{"uri", c.uri}}}, {"position", {{"line", c.line}, {"character", c.character}}}};
        server.request(++id, c.method, params);
        const json reply = server.answer();
        ASSERT_TRUE(reply.contains("result")) << c.what << ": " << reply.dump();
        const std::string result = reply["result"].dump();
        for (const std::string &fragment : c.present)
            EXPECT_NE(result.find(fragment), std::string::npos) << c.what << ": no " << fragment << " in " << result;
        for (const std::string &fragment : c.absent)
            EXPECT_EQ(result.find(fragment), std::string::npos) << c.what << ": " << fragment << " in " << result;
    }
}

// In an operand of a command, completion offers what its syntax rule takes
// there; after a successful compile, hover tells where things went.
TEST_F(LspProject, OperandsCompleteByTheSyntaxRuleAndHoverTellsTheCompiledAddresses)
{
    TServer server;
    server.initialize();
    const std::vector<std::string> lines = {
        "ScriptName \"Map\";",              // 0
        "ScriptStartBehaviour Automatic;", // 1
        "#define LIMIT 300",               // 2
        "#define SMALL 7",                 // 3
        "Var w : word;",                   // 4
        "Var b : byte;",                   // 5
        "Var l : long;",                   // 6
        "Var t : word;",                   // 7
        ":Again",                          // 8
        "MoveWord(w, 1000);",              // 9
        "CopyWord(w, 5);",                 // 10
        "CopyByte(b, b);",                 // 11
        "MoveByte(b, SMALL);",             // 12
        "IF w > LIMIT THEN GOTO :Again;",  // 13
        "CopyLong(l, l); Goto :Again;",    // 14
        "CopyLong(l, 1.5); CopyLong(l, -3);", // 15
    };
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    open(server, text);
    for (const json &d : server.diagnosticsOf(FScript))
        ASSERT_NE(d["severity"], 1) << d.dump();
    struct Case {
        const char *what;
        const char *method;
        int line;
        int character;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const std::vector<Case> cases = {
        {"a word operand: word variables and numbers", "textDocument/completion", 10, 12,
         {"\"label\":\"w\"", "\"label\":\"t\"", "\"label\":\"LIMIT\""}, {"\"label\":\"b\"", "\"label\":\"l\"", "Again", "CopyWord"}},
        {"the same with a word begun", "textDocument/completion", 10, 13, {"\"label\":\"w\""}, {"\"label\":\"b\""}},
        {"a byte operand", "textDocument/completion", 11, 9, {"\"label\":\"b\""}, {"\"label\":\"w\"", "\"label\":\"l\""}},
        {"a number in a range: defines that fit", "textDocument/completion", 12, 12,
         {"\"label\":\"SMALL\""}, {"LIMIT", "\"label\":\"b\""}},
        {"a type", "textDocument/completion", 7, 8, {"\"label\":\"WORD\"", "\"label\":\"BUFFER\""}, {"\"label\":\"w\""}},
        {"a value of the command's parameter", "textDocument/completion", 1, 21,
         {"\"label\":\"Manual\"", "\"label\":\"OnBusStart\""}, {"\"label\":\"w\""}},
        {"a parameter of the command", "textDocument/completion", 13, 5, {"\"label\":\">\""}, {"\"label\":\"w\""}},
        {"a keyword that may come, then a label", "textDocument/completion", 13, 18,
         {"\"label\":\"GOTO\"", "\"insertText\":\":Again\""}, {"\"label\":\"w\""}},
        {"a label after the second command's colon", "textDocument/completion", 14, 22, {"\"label\":\"Again\""}, {"\"insertText\"", "\"label\":\"l\""}},
        {"a long operand", "textDocument/completion", 14, 9, {"\"label\":\"l\""}, {"\"label\":\"w\""}},
        {"hover on a compiled variable", "textDocument/hover", 10, 9, {"Var w : word", "2 bytes, user RAM 0x"}, {}},
        {"hover on a compiled label", "textDocument/hover", 14, 23, {":Again", "code address 0x"}, {}},
        {"hover on a generated constant's number", "textDocument/hover", 10, 12,
         {"`5` became the generated constant `_constword_1` (Word), user RAM 0x"}, {}},
        {"hover on a float's fraction", "textDocument/hover", 15, 14,
         {"`1.5` became the generated constant `_constreal_1` (Float), user RAM 0x"}, {}},
        {"hover on a negative number", "textDocument/hover", 15, 31,
         {"`-3` became the generated constant `_constlong_2` (Long), user RAM 0x"}, {}},
        {"hover on a number that stayed one", "textDocument/hover", 9, 13, {"null"}, {}},
        {"hover on a command: its help page too", "textDocument/hover", 9, 2,
         {"Stores a word constant (0..65535)", "Stores a word constant."}, {}},
    };
    int id = 10;
    for (const Case &c : cases) {
        server.request(++id, c.method,
                       {{"textDocument", {{"uri", FScript}}}, {"position", {{"line", c.line}, {"character", c.character}}}});
        const json reply = server.answer();
        ASSERT_TRUE(reply.contains("result")) << c.what << ": " << reply.dump();
        const std::string result = reply["result"].dump();
        for (const std::string &fragment : c.present)
            EXPECT_NE(result.find(fragment), std::string::npos) << c.what << ": no " << fragment << " in " << result;
        for (const std::string &fragment : c.absent)
            EXPECT_EQ(result.find(fragment), std::string::npos) << c.what << ": " << fragment << " in " << result;
    }
}

// Signature help inside a command's parentheses: its parameters from the
// command's text, the one the position is in active.
TEST_F(LspProject, SignatureHelpHighlightsTheParameterAtThePosition)
{
    TServer server;
    server.initialize();
    open(server, "Var w : word;\nCopyWord(w, \nCopyWord (\"a,b\", \nStop;\nNoSuch(a, b\n");
    struct Case {
        const char *what;
        int line;
        int character;
        int active; // -1: no signature
    };
    const std::vector<Case> cases = {
        {"first parameter", 1, 9, 0},  {"second parameter", 1, 12, 1}, {"a comma in a string", 2, 17, 1},
        {"outside parentheses", 3, 2, -1}, {"before the parenthesis", 1, 3, -1}, {"an unknown command", 4, 10, -1},
    };
    int id = 10;
    for (const Case &c : cases) {
        server.request(++id, "textDocument/signatureHelp",
                       {{"textDocument", {{"uri", FScript}}}, {"position", {{"line", c.line}, {"character", c.character}}}});
        const json result = server.answer()["result"];
        if (c.active < 0) {
            EXPECT_TRUE(result.is_null()) << c.what << ": " << result.dump();
            continue;
        }
        ASSERT_TRUE(result.is_object()) << c.what;
        const json &signature = result["signatures"][0];
        EXPECT_EQ(signature["label"], "CopyWord ( _dest , _src )") << c.what;
        EXPECT_EQ(signature["parameters"], (json::array({{{"label", {11, 16}}}, {{"label", {19, 23}}}}))) << c.what;
        EXPECT_EQ(result["activeParameter"], c.active) << c.what;
    }
}

// Semantic tokens, decoded: line, column, length and type of each.
TEST_F(LspProject, SemanticTokensFollowTheProfilesAndTheDeclarations)
{
    TServer server;
    server.initialize();
    open(server, "#define LIMIT 300 { a {\ncomment }\nVar w : word; // note\n:Loop\nXIF w < LIMIT THEN :Loop;\n"
                 "ScriptName \"x\";\n");
    server.request(2, "textDocument/semanticTokens/full", {{"textDocument", {{"uri", FScript}}}});
    const json data = server.answer()["result"]["data"];
    ASSERT_EQ(data.size() % 5, 0u);
    enum { Command, Keyword, Variable, Label, Number, String, Comment, Directive };
    std::vector<std::array<int, 4>> tokens;
    int line = 0;
    int start = 0;
    for (std::size_t i = 0; i < data.size(); i += 5) {
        const int deltaLine = data[i];
        start = deltaLine > 0 ? data[i + 1].get<int>() : start + data[i + 1].get<int>();
        line += deltaLine;
        tokens.push_back({line, start, data[i + 2].get<int>(), data[i + 3].get<int>()});
    }
    const std::vector<std::array<int, 4>> expected = {
        {0, 0, 7, Directive}, {0, 8, 5, Variable}, {0, 14, 3, Number}, {0, 18, 5, Comment},
        {1, 0, 9, Comment},
        {2, 0, 3, Command},   {2, 4, 1, Variable}, {2, 8, 4, Keyword}, {2, 14, 7, Comment},
        {3, 0, 5, Label},
        {4, 0, 3, Command},   {4, 4, 1, Variable}, {4, 8, 5, Variable}, {4, 14, 4, Keyword}, {4, 19, 5, Label},
        {5, 0, 10, Command},  {5, 11, 3, String},
    };
    EXPECT_EQ(tokens, expected) << data.dump();
}

// A document of 100,000 lines is compiled and its diagnostics published; the
// server answers on.
TEST_F(LspProject, AHundredThousandLineDocumentIsCompiled)
{
    TServer server;
    server.initialize();
    std::string text = "Var w : word;\n";
    for (int i = 0; i < 100000; ++i)
        text += "MoveWord(w, 1);\n";
    open(server, text);
    const json diagnostics = server.diagnosticsOf(FScript);
    ASSERT_FALSE(diagnostics.empty());
    EXPECT_EQ(diagnostics[0]["message"], "Line 10923: the script's code exceeds the 65,536 bytes the image can address");
    EXPECT_EQ(diagnostics[0]["range"]["start"]["line"], 10922);
    server.request(2, "shutdown");
    EXPECT_EQ(server.answer()["id"], 2);
}

// Positions count UTF-16 units of the line; beyond a line or the text they are clamped.
TEST(LspPositions, PositionsBecomeByteOffsets)
{
    const std::string text = "ab\n\xC3\xA4x\xF0\x9F\x98\x80y\nz";
    struct Case {
        int line;
        int character;
        std::size_t offset;
    };
    const std::vector<Case> cases = {
        {0, 0, 0}, {0, 2, 2}, {0, 9, 2}, {1, 1, 5}, {1, 2, 6}, {1, 4, 10}, {1, 5, 11}, {2, 0, 12}, {2, 5, 13}, {7, 0, 13},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OffsetOfPosition(text, c.line, c.character), c.offset) << c.line << ":" << c.character;
}

TEST(LspPositions, UrisAndPathsRoundTrip)
{
    EXPECT_EQ(UriOfPath("/a b/c#.oss"), "file:///a%20b/c%23.oss");
    EXPECT_EQ(PathOfUri("file:///a%20b/c%23.oss"), "/a b/c#.oss");
}

// A text's lines end at CR LF, LF or a lone CR; an empty text and a text that
// ends with a line end have an empty last line.
TEST(LspPositions, TextsSplitIntoLinesAtEveryLineEnd)
{
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"", {""}},
        {"a", {"a"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n", {"a", ""}},
        {"\r\n\r\n", {"", "", ""}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextLines(c.text), c.lines) << json(c.text).dump();
}
