/*
 * Drives the debug adapter end to end by handing it requests as JSON objects and checking the
 * responses and events it passes to its send callback. TClient wraps one adapter: it numbers each
 * request, keeps every sent message in one list, finds a response by its request_seq, and calls
 * adapter.poll while waiting for a named event so a running device keeps going. Scripts are either
 * the example counter.oss or short texts written to a temporary folder for this process, which is
 * removed when the program ends. The tests cover refused requests, compile errors, breakpoints,
 * stepping, variables, memory access, device errors, pause, log points, goto and restart.
 */
#include "dap/dapadapter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using json = nlohmann::json;

// VELTRIX_SOURCE_DIR has to be defined at build time; launch also takes the profile folder from
// here, as SourceDir + "/config".
const std::string SourceDir = VELTRIX_SOURCE_DIR;
const std::string Counter = SourceDir + "/Scripts/Examples/counter.oss";

// An adapter with what it sent, driven request by request.
class TClient {
public:
    TClient()
    {
        // Responses and events both land in sent, in the order the adapter sends them, and request
        // and waitEvent both search this one list.
        adapter.send = [this](const json &message) { sent.push_back(message); };
    }
    // Sends the request and returns its response.
    json request(const std::string &command, json arguments = json::object())
    {
        // The pre-increment makes the first seq 1, and seq is never reused, so a response that
        // matches request_seq belongs to this call and no earlier one.
        const int seq = ++FSeq;
        adapter.handle({{"seq", seq}, {"type", "request"}, {"command", command}, {"arguments", arguments}});
        // The search covers all of sent, not only the messages added by this call; since seq
        // numbers are unique, that cannot pick up an older response.
        for (const json &message : sent)
            if (message["type"] == "response" && message["request_seq"] == seq)
                return message;
        // No response gives a null json, so a test's later field checks fail instead of the client
        // throwing.
        return {};
    }
    // The first event of the name since the last call, polling a running device meanwhile.
    json waitEvent(const std::string &name)
    {
        // The cap of 200000 rounds means a device that never sends the event cannot hang the test.
        for (int round = 0; round < 200000; ++round) {
            // FSeen is shared by all calls, so the messages passed over here are consumed too: an
            // event skipped while looking for another name cannot be found by a later call.
            for (; FSeen < sent.size(); ++FSeen)
                if (sent[FSeen]["type"] == "event" && sent[FSeen]["event"] == name)
                    return sent[FSeen++];
            // A false poll with no unread messages left means nothing more will come, so the loop
            // ends early and returns null, which tests check with empty().
            if (!adapter.poll() && FSeen == sent.size())
                break;
        }
        return {};
    }
    // The texts of the output events so far.
    std::string outputs() const
    {
        // Texts are joined in send order with nothing added between them, so a test can look for
        // several log lines in a row.
        std::string text;
        for (const json &message : sent)
            if (message["type"] == "event" && message["event"] == "output")
                text += message["body"]["output"].get<std::string>();
        return text;
    }
    // initialize always comes first because requests sent before it are refused; program and
    // config replace any keys of the same name in more.
    json launch(const std::string &program, json more = json::object())
    {
        request("initialize", {{"adapterID", "veltrix"}});
        more["program"] = program;
        more["config"] = SourceDir + "/config";
        return request("launch", more);
    }
    // Public so tests can call handle, poll and finished directly, bypassing request.
    TDapAdapter adapter;
    std::vector<json> sent;

private:
    // The last seq used; the first request gets 1.
    int FSeq = 0;
    // Index of the first message in sent that waitEvent has not looked at yet.
    std::size_t FSeen = 0;
};

// The folder of the test's scripts, removed at the end.
struct TScriptFolder {
    // The process id in the name keeps test processes that run at the same time from sharing a
    // folder.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("veltrix-dap-test-" + std::to_string(getpid()));
    ~TScriptFolder()
    {
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};
// A namespace-scope object, so its destructor runs at program end and takes every written script
// with it.
const TScriptFolder ScriptFolder;

// A script in the test's folder.
std::string writeScript(const std::string &name, const std::string &text)
{
    const auto &folder = ScriptFolder.path;
    // Creating the folder on each write makes it appear only when first needed; an existing folder
    // is not an error.
    std::filesystem::create_directories(folder);
    const std::string path = (folder / name).string();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path goes to launch.
    std::ofstream(path) << text;
    return path;
}

// One refused request: whether initialize is sent first, the command with its arguments, and the
// exact message expected.
struct TRequestCase {
    const char *name;
    bool initialize;
    const char *command;
    json arguments;
    const char *message; // of the failed response
};

// Each launch case breaks one argument rule; for example {1, 2} becomes a JSON array of numbers,
// which fails the list-of-strings check for includePaths.
const TRequestCase RequestCases[] = {
    {"BeforeInitialize", false, "threads", json::object(), "the debug adapter is not initialized"},
    {"UnknownCommand", true, "frobnicate", json::object(), "unknown request frobnicate"},
    {"NoScriptLaunched", true, "setBreakpoints", {{"source", {{"path", "x.oss"}}}}, "no script is launched"},
    {"LaunchWithoutProgram", true, "launch", json::object(), "launch needs a program (the script)"},
    {"LaunchProgramNoString", true, "launch", {{"program", 3}}, "program must be a string"},
    {"LaunchAutoTypesNoBoolean", true, "launch", {{"program", "a.oss"}, {"autoTypes", "yes"}},
     "autoTypes must be true or false"},
    {"LaunchIncludePathsNoList", true, "launch", {{"program", "a.oss"}, {"includePaths", {1, 2}}},
     "includePaths must be a list of strings"},
    {"LaunchTimeoutZero", true, "launch", {{"program", "a.oss"}, {"timeout", 0}},
     "timeout must be a number of seconds above 0"},
};

class DapRequestTest : public testing::TestWithParam<TRequestCase> {};

TEST_P(DapRequestTest, IsRefused)
{
    TClient client;
    if (GetParam().initialize)
        client.request("initialize");
    const json response = client.request(GetParam().command, GetParam().arguments);
    EXPECT_EQ(response["success"], false);
    EXPECT_EQ(response["command"], GetParam().command);
    EXPECT_EQ(response["message"], GetParam().message);
}

// The name lambda gives each instance the case's name, so a failing run names the request that
// went wrong.
INSTANTIATE_TEST_SUITE_P(Requests, DapRequestTest, testing::ValuesIn(RequestCases),
                         [](const auto &info) { return std::string(info.param.name); });

// An event and a bare array are both not requests, so no response can answer them; the two inputs
// yield two messages in all, and the output carries the malformed-message text.
TEST(DapAdapter, NoRequestIsToldAsMalformed)
{
    TClient client;
    client.adapter.handle({{"seq", 1}, {"type", "event"}, {"event", "x"}});
    client.adapter.handle(json::array());
    EXPECT_EQ(client.sent.size(), 2u);
    EXPECT_NE(client.outputs().find("veltrix-dap: malformed message: not a request"), std::string::npos);
}

TEST(DapAdapter, FailedCompileNamesTheFirstErrorsPlace)
{
    TClient client;
    const std::string script = writeScript("broken.oss", "Var Count : byte;\nBogus(Count);\n");
    const json response = client.launch(script);
    EXPECT_EQ(response["success"], false);
    EXPECT_EQ(response["message"].get<std::string>().rfind(script + ":2:6: error: ", 0), 0u) << response;
    EXPECT_NE(client.outputs().find("error"), std::string::npos);
}

TEST(DapAdapter, BreakpointsAreVerifiedAtCodeOrTellWhyNot)
{
    TClient client;
    ASSERT_EQ(client.launch(Counter)["success"], true);
    const json response = client.request("setBreakpoints", {{"source", {{"path", Counter}}},
                                                            {"breakpoints", {{{"line", 1}}, {{"line", 17}}}}});
    ASSERT_EQ(response["success"], true);
    const json &answers = response["body"]["breakpoints"];
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0]["verified"], false);
    EXPECT_EQ(answers[0]["message"], "no code at 1");
    EXPECT_EQ(answers[1]["verified"], true);
    EXPECT_EQ(answers[1]["line"], 17);
}

TEST(DapAdapter, SixteenthBreakpointIsRefused)
{
    std::string text = "Var Count : byte;\n";
    json lines = json::array();
    for (int n = 0; n < 16; ++n) {
        text += "MoveByte(Count, " + std::to_string(n) + ");\n";
        lines.push_back({{"line", n + 2}});
    }
    TClient client;
    const std::string script = writeScript("sixteen.oss", text);
    ASSERT_EQ(client.launch(script)["success"], true) << client.outputs();
    const json answers =
        client.request("setBreakpoints", {{"source", {{"path", script}}}, {"breakpoints", lines}})["body"]["breakpoints"];
    ASSERT_EQ(answers.size(), 16u);
    for (int n = 0; n < 15; ++n)
        EXPECT_EQ(answers[n]["verified"], true) << n;
    EXPECT_EQ(answers[15]["verified"], false);
    EXPECT_EQ(answers[15]["message"], "All 15 breakpoints are in use");
    // Setting them again replaces them: the device's table does not overflow.
    const json again =
        client.request("setBreakpoints", {{"source", {{"path", script}}}, {"breakpoints", {{{"line", 3}}}}});
    EXPECT_EQ(again["body"]["breakpoints"][0]["verified"], true);
}

// The session a user has: stop at the start, run to a breakpoint, step, read
// and set a variable.
TEST(DapAdapter, RunsToABreakpointStepsAndSetsAVariable)
{
    // Order matters: launch, wait for initialized, set breakpoints, then configurationDone starts
    // the run, which stops at entry unless stopOnEntry is false.
    TClient client;
    ASSERT_EQ(client.launch(Counter)["success"], true);
    EXPECT_FALSE(client.waitEvent("initialized").empty());
    client.request("setBreakpoints", {{"source", {{"path", Counter}}}, {"breakpoints", {{{"line", 17}}}}});
    EXPECT_EQ(client.request("configurationDone")["success"], true);
    EXPECT_EQ(client.waitEvent("stopped")["body"]["reason"], "entry");

    EXPECT_EQ(client.request("continue", {{"threadId", 1}})["success"], true);
    EXPECT_EQ(client.waitEvent("stopped")["body"]["reason"], "breakpoint");
    json frame = client.request("stackTrace", {{"threadId", 1}})["body"]["stackFrames"][0];
    EXPECT_EQ(frame["line"], 17);
    // The frame is named after the command on the stopped line.
    EXPECT_EQ(frame["name"], "XCALCULATE");
    EXPECT_EQ(frame["source"]["name"], "counter.oss");

    // next moves one line, from 17 to 18.
    EXPECT_EQ(client.request("next", {{"threadId", 1}})["success"], true);
    EXPECT_EQ(client.waitEvent("stopped")["body"]["reason"], "step");
    frame = client.request("stackTrace", {{"threadId", 1}})["body"]["stackFrames"][0];
    EXPECT_EQ(frame["line"], 18);

    // Values are shown as two hex digits by default, so 1 reads "01"; setting "7" stores and shows
    // "07".
    EXPECT_EQ(client.request("evaluate", {{"expression", "Count"}})["body"]["result"], "01");
    const json set = client.request("setVariable", {{"variablesReference", 1}, {"name", "Count"}, {"value", "7"}});
    EXPECT_EQ(set["body"]["value"], "07") << set;
    // The lowercase name still matches, and a style word after the name changes the display: hex
    // gives "0x07", dez gives decimal.
    EXPECT_EQ(client.request("evaluate", {{"expression", "count hex"}})["body"]["result"], "0x07");
    const json bad = client.request("evaluate", {{"expression", "Nothing"}});
    EXPECT_EQ(bad["success"], false);
    EXPECT_EQ(bad["message"], "Selected text is not a variable.");

    const json variables = client.request("variables", {{"variablesReference", 1}})["body"]["variables"];
    bool found = false;
    for (const json &variable : variables)
        found = found || (variable["name"] == "Count" && variable["value"] == "07");
    EXPECT_TRUE(found) << variables;

    // The variable's bytes through the memory view.
    json count;
    for (const json &variable : variables)
        if (variable["name"] == "Count")
            count = variable;
    ASSERT_TRUE(count.contains("memoryReference"));
    // The data is base64: "Kg==" is the single byte 42, which the decimal evaluate then reads
    // back.
    EXPECT_EQ(client.request("writeMemory", {{"memoryReference", count["memoryReference"]}, {"data", "Kg=="}})["success"], true);
    EXPECT_EQ(client.request("evaluate", {{"expression", "Count dez"}})["body"]["result"], "42");
    const json memory = client.request("readMemory", {{"memoryReference", count["memoryReference"]}, {"count", 1}});
    EXPECT_EQ(memory["body"]["data"], "Kg==") << memory;
    // Only one byte lies below 0x8000, so two of the three requested bytes are unreadable; the
    // two-byte write at the same address is refused as a whole.
    const json edge = client.request("readMemory", {{"memoryReference", "0x7FFF"}, {"count", 3}});
    EXPECT_EQ(edge["body"]["unreadableBytes"], 2) << edge;
    EXPECT_EQ(client.request("writeMemory", {{"memoryReference", "0x7FFF"}, {"data", "AAA="}})["message"],
              "the device's memory ends at 0x8000");

    EXPECT_EQ(client.request("disconnect")["success"], true);
    // finished turns true once disconnect has been handled.
    EXPECT_TRUE(client.adapter.finished());
}

// A buffer variable gets a nonzero variablesReference, which opens to one child per byte; after
// writing 01 02 03 through memory, the children read [0] to [2] with no further children.
TEST(DapAdapter, BufferOpensToItsBytes)
{
    TClient client;
    const std::string script = writeScript("buffer.oss", "Var Data : buffer[3];\nVar Count : byte;\nMoveByte(Count, 1);\n");
    ASSERT_EQ(client.launch(script)["success"], true) << client.outputs();
    client.request("configurationDone");
    client.waitEvent("stopped");
    const json variables = client.request("variables", {{"variablesReference", 1}})["body"]["variables"];
    json data;
    for (const json &variable : variables)
        if (variable["name"] == "Data")
            data = variable;
    ASSERT_FALSE(data.empty()) << variables;
    ASSERT_NE(data["variablesReference"], 0);
    EXPECT_EQ(client.request("writeMemory", {{"memoryReference", data["memoryReference"]}, {"data", "AQID"}})["success"],
              true);
    const json bytes = client.request("variables", {{"variablesReference", data["variablesReference"]}})["body"]["variables"];
    EXPECT_EQ(bytes, json::parse(R"([{"name":"[0]","value":"01","variablesReference":0},
                                     {"name":"[1]","value":"02","variablesReference":0},
                                     {"name":"[2]","value":"03","variablesReference":0}])"));
}

// A breakpoint in an include file holds there, and the stop names the file.
TEST(DapAdapter, BreakpointInAnIncludeFile)
{
    const std::string include = writeScript("part.inc", "{ a part }\nMoveByte(Count, 2);\n");
    const std::string script =
        writeScript("main.oss", "Var Count : byte;\nMoveByte(Count, 1);\n#include \"part.inc\"\nMoveByte(Count, 3);\n");
    TClient client;
    // stopOnEntry false makes the breakpoint the first stop.
    ASSERT_EQ(client.launch(script, {{"stopOnEntry", false}})["success"], true) << client.outputs();
    const json answers = client.request("setBreakpoints", {{"source", {{"path", include}}},
                                                           {"breakpoints", {{{"line", 1}}, {{"line", 2}}}}})["body"]["breakpoints"];
    EXPECT_EQ(answers[0]["verified"], false);
    EXPECT_EQ(answers[0]["message"], "no code at 1");
    EXPECT_EQ(answers[1]["verified"], true);
    // The verified breakpoint and the later stop both name the include file and use its own line
    // numbers, not those of main.oss.
    EXPECT_EQ(answers[1]["source"]["path"], include);
    client.request("configurationDone");
    EXPECT_EQ(client.waitEvent("stopped")["body"]["reason"], "breakpoint");
    const json frame = client.request("stackTrace")["body"]["stackFrames"][0];
    EXPECT_EQ(frame["line"], 2);
    EXPECT_EQ(frame["source"]["path"], include);
    EXPECT_EQ(frame["name"], "MoveByte");
}

// A device error at a stop is an exception with the text of the error table.
TEST(DapAdapter, DeviceErrorStopsAsException)
{
    TClient client;
    const std::string script = writeScript("zero.oss", "Var Middle : word;\nVar Zero : word;\nMoveWord(Middle, 300);\n"
                                                       "MoveWord(Zero, 0);\nXCALCULATE(Middle, Zero, div, Middle);\n");
    ASSERT_EQ(client.launch(script, {{"stopOnEntry", false}})["success"], true) << client.outputs();
    client.request("configurationDone");
    const json stopped = client.waitEvent("stopped");
    EXPECT_EQ(stopped["body"]["reason"], "exception");
    // The stop's description joins the code and the error table's text; exceptionInfo returns them
    // as separate fields.
    EXPECT_EQ(stopped["body"]["description"], "error 0x01: Division by zero");
    const json info = client.request("exceptionInfo", {{"threadId", 1}});
    EXPECT_EQ(info["body"]["exceptionId"], "0x01");
    EXPECT_EQ(info["body"]["description"], "Division by zero");
    EXPECT_EQ(client.request("stackTrace")["body"]["stackFrames"][0]["line"], 5);
}

TEST(DapAdapter, PauseStopsARunningScript)
{
    // No stop at entry; the 50 polls let the script run before pause is sent.
    TClient client;
    ASSERT_EQ(client.launch(Counter, {{"stopOnEntry", false}})["success"], true);
    client.request("configurationDone");
    for (int n = 0; n < 50; ++n)
        client.adapter.poll();
    EXPECT_EQ(client.request("pause", {{"threadId", 1}})["success"], true);
    EXPECT_EQ(client.waitEvent("stopped")["body"]["reason"], "pause");
}

// A log point writes its message with the values and the run goes on
// without a stop; goto moves the program counter; restart stops at the start.
TEST(DapAdapter, LogPointGotoAndRestart)
{
    TClient client;
    ASSERT_EQ(client.launch(Counter)["success"], true);
    const json locations = client.request("breakpointLocations", {{"source", {{"path", Counter}}}, {"line", 15}, {"endLine", 18}});
    EXPECT_EQ(locations["body"]["breakpoints"], json::parse(R"([{"line":17},{"line":18}])"));
    client.request("setBreakpoints",
                   {{"source", {{"path", Counter}}},
                    {"breakpoints", {{{"line", 17}, {"logMessage", "Count is {Count}, {Nothing} stays"}}, {{"line", 21}}}}});
    client.request("configurationDone");
    EXPECT_EQ(client.waitEvent("stopped")["body"]["reason"], "entry");
    client.request("continue");
    EXPECT_EQ(client.waitEvent("stopped")["body"]["reason"], "breakpoint");
    EXPECT_EQ(client.request("stackTrace")["body"]["stackFrames"][0]["line"], 21);
    const std::string outputs = client.outputs();
    EXPECT_NE(outputs.find("Count is 00, {Nothing} stays\nCount is 01, {Nothing} stays\n"), std::string::npos) << outputs;
    EXPECT_EQ(client.request("exceptionInfo")["message"], "the device reported no error");

    // gotoTargets turns a line into a target id, and goto with that id moves the program counter
    // and stops with reason goto.
    const json targets = client.request("gotoTargets", {{"source", {{"path", Counter}}}, {"line", 13}});
    ASSERT_EQ(targets["success"], true) << targets;
    EXPECT_EQ(client.request("goto", {{"targetId", targets["body"]["targets"][0]["id"]}})["success"], true);
    EXPECT_EQ(client.waitEvent("stopped")["body"]["reason"], "goto");
    EXPECT_EQ(client.request("stackTrace")["body"]["stackFrames"][0]["line"], 13);
    EXPECT_EQ(client.request("gotoTargets", {{"source", {{"path", Counter}}}, {"line", 1}})["message"],
              "Line has no code. Can not set Line as current line.");

    // restart stops at entry again; the frame's name is then the address 0x0000 and not a command.
    EXPECT_EQ(client.request("restart")["success"], true);
    EXPECT_EQ(client.waitEvent("stopped")["body"]["reason"], "entry");
    // The device stops where its reset left it, as veltrixc shows it.
    EXPECT_EQ(client.request("stackTrace")["body"]["stackFrames"][0]["name"], "0x0000");
}

} // namespace
