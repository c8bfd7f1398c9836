// The language server on the full-image script, driven as an editor drives
// it: veltrix-lsp runs as a program of its own and gets its messages through
// a pipe. Timed are a change until its diagnostics arrive (beyond the pause
// before a compile), completion and hover answers, and the server's memory
// with ten such documents open.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "../tests/pipedchild.h"
#include "scriptgen.h"

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// The server's pause after a change before it compiles.
constexpr double PauseMs = 150.0;

// The full-image script of bench_compile: 17,000 lines, 44 in a hundred of
// them after the declarations comments and blank lines, 63 KB of code.
const std::string &FullImageScript()
{
    static const std::string text = [] {
        TScriptGenOptions options;
        options.lines = 17000;
        options.commentPercent = 44;
        return GenerateScript(options);
    }();
    return text;
}

// The lines of the script (it ends its lines with CR LF).
std::vector<std::string> ScriptLines()
{
    std::vector<std::string> lines;
    std::istringstream in(FullImageScript());
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A running veltrix-lsp and the client side of its pipes.
class TServer {
public:
    TServer()
    {
        const TPipedChild child = StartPipedChild(VELTRIX_BIN_DIR "/veltrix-lsp");
        FPid = child.pid;
        FIn = child.in;
        FOut = child.out;
        request("initialize", {{"processId", nullptr}, {"capabilities", json::object()}});
        notify("initialized", json::object());
        // The profile set is loaded after the answer to initialize; an answer
        // to a later request comes once it is.
        request("workspace/symbol", json::object());
    }
    ~TServer()
    {
        close(FIn);
        close(FOut);
        kill(FPid, SIGKILL);
        waitpid(FPid, nullptr, 0);
    }
    TServer(const TServer &) = delete;
    TServer &operator=(const TServer &) = delete;

    void send(const json &message)
    {
        const std::string body = message.dump();
        const std::string data = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t put = write(FIn, data.data() + done, data.size() - done);
            if (put <= 0)
                throw std::runtime_error("the server went away");
            done += static_cast<std::size_t>(put);
        }
    }
    void notify(const std::string &method, json params)
    {
        send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
    }
    // Sends a request and returns its answer (notifications meanwhile are kept).
    json request(const std::string &method, json params)
    {
        const int id = ++FId;
        send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
        for (;;) {
            json message = next();
            if (message.contains("id") && message["id"] == id)
                return message;
            if (message.value("method", "") == "textDocument/publishDiagnostics")
                FLastPublished[message["params"]["uri"].get<std::string>()] = message["params"].value("version", -1);
        }
    }
    // Waits for the diagnostics of a document's version.
    json diagnostics(const std::string &uri, int version)
    {
        if (const auto found = FLastPublished.find(uri); found != FLastPublished.end() && found->second == version)
            return json::array();
        for (;;) {
            json message = next();
            if (message.value("method", "") != "textDocument/publishDiagnostics")
                continue;
            const json &params = message["params"];
            FLastPublished[params["uri"].get<std::string>()] = params.value("version", -1);
            if (params["uri"] == uri && params.value("version", -1) == version)
                return params["diagnostics"];
        }
    }
    void open(const std::string &uri, const std::string &text)
    {
        notify("textDocument/didOpen",
               {{"textDocument", {{"uri", uri}, {"languageId", "veltrix"}, {"version", 1}, {"text", text}}}});
    }
    // A /proc/PID/status figure in KiB (VmRSS, VmHWM).
    long statusKiB(const std::string &field) const
    {
        std::ifstream status("/proc/" + std::to_string(FPid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind(field + ":", 0) == 0)
                return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
        return 0;
    }

    // The CPU time the server has used so far, all its threads (user and system), in ms.
    double cpuMs() const
    {
        std::ifstream stat("/proc/" + std::to_string(FPid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The fields after the program's name in parentheses; utime and stime are the 14th and 15th.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        double ticks = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i)
            if (i >= 14)
                ticks += std::strtod(field.c_str(), nullptr);
        return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

private:
    json next()
    {
        for (;;) {
            const std::size_t headerEnd = FBuffer.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                const std::size_t length = std::stoul(FBuffer.substr(FBuffer.find(':') + 1));
                if (FBuffer.size() >= headerEnd + 4 + length) {
                    json message = json::parse(FBuffer.substr(headerEnd + 4, length));
                    FBuffer.erase(0, headerEnd + 4 + length);
                    return message;
                }
            }
            pollfd fd{FOut, POLLIN, 0};
            if (poll(&fd, 1, 120000) <= 0)
                throw std::runtime_error("the server does not answer");
            char chunk[65536];
            const ssize_t got = read(FOut, chunk, sizeof chunk);
            if (got <= 0)
                throw std::runtime_error("the server went away");
            FBuffer.append(chunk, static_cast<std::size_t>(got));
        }
    }

    pid_t FPid = -1;
    int FIn = -1;
    int FOut = -1;
    int FId = 0;
    std::string FBuffer;
    std::map<std::string, int> FLastPublished;
};

const std::string Uri = "file:///tmp/veltrix-bench-lsp/full.oss";

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A change typed into the document until its diagnostics arrive. Each
// iteration inserts a line with an unknown command before the script's last
// line (the compiler then gets that far) or takes it away again, as an
// incremental change. The time includes the pause; overPause_ms is what the
// compile and the way to the client add to it, serverCpu_ms the CPU time the
// server spent on one change (all its threads; steadier on a loaded machine).
void BM_LspDiagnosticsAfterChange(benchmark::State &state)
{
    TServer server;
    server.open(Uri, FullImageScript());
    server.diagnostics(Uri, 1);
    const int last = static_cast<int>(ScriptLines().size()) - 1;
    int version = 1;
    bool inserted = false;
    double worst = 0;
    double total = 0;
    const double cpuBefore = server.cpuMs();
    for (auto _ : state) {
        json change = inserted ? json{{"range", {{"start", {{"line", last}, {"character", 0}}},
                                                 {"end", {{"line", last + 1}, {"character", 0}}}}},
                                      {"text", ""}}
                               : json{{"range", {{"start", {{"line", last}, {"character", 0}}},
                                                 {"end", {{"line", last}, {"character", 0}}}}},
                                      {"text", "Bogus;\r\n"}};
        inserted = !inserted;
        const auto start = Clock::now();
        server.notify("textDocument/didChange", {{"textDocument", {{"uri", Uri}, {"version", ++version}}},
                                                 {"contentChanges", json::array({change})}});
        const json diagnostics = server.diagnostics(Uri, version);
        const double ms = MsSince(start);
        benchmark::DoNotOptimize(diagnostics);
        state.SetIterationTime(ms / 1000.0);
        worst = std::max(worst, ms - PauseMs);
        total += ms - PauseMs;
    }
    state.counters["overPause_ms"] = total / static_cast<double>(state.iterations());
    state.counters["worstOverPause_ms"] = worst;
    state.counters["serverCpu_ms"] = (server.cpuMs() - cpuBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LspDiagnosticsAfterChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Where the requests ask: an operand of a command in the middle of the
// script, and a variable there.
struct TPlace {
    int line = 0;
    int operand = 0;  // the column after "(" of the command
    int variable = 0; // a column inside the first operand
};

TPlace MiddleCommand()
{
    const std::vector<std::string> lines = ScriptLines();
    for (std::size_t i = lines.size() / 2; i < lines.size(); ++i) {
        const std::size_t open = lines[i].find("CopyWord(");
        if (open != std::string::npos)
            return {static_cast<int>(i), static_cast<int>(open + 9), static_cast<int>(open + 10)};
    }
    throw std::runtime_error("no CopyWord in the script");
}

// One request and its answer, with the document compiled (and nine more such
// documents open when the argument is 10): completion in an operand, at the
// start of a statement, and hover on a variable.
void LspRequest(benchmark::State &state, const std::string &method, bool operand)
{
    TServer server;
    const int documents = static_cast<int>(state.range(0));
    for (int i = 1; i < documents; ++i)
        server.open("file:///tmp/veltrix-bench-lsp/other" + std::to_string(i) + ".oss", FullImageScript());
    server.open(Uri, FullImageScript());
    server.diagnostics(Uri, 1);
    const TPlace place = MiddleCommand();
    const int character = method == "textDocument/hover" ? place.variable : operand ? place.operand : 0;
    const json params = {{"textDocument", {{"uri", Uri}}}, {"position", {{"line", place.line}, {"character", character}}}};
    std::size_t items = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const json answer = server.request(method, params);
        state.SetIterationTime(MsSince(start) / 1000.0);
        if (!answer.contains("result") || answer["result"].is_null())
            state.SkipWithError("no answer");
        else if (answer["result"].contains("items"))
            items = answer["result"]["items"].size();
    }
    state.counters["items"] = static_cast<double>(items);
}
void BM_LspCompletionInOperand(benchmark::State &state) { LspRequest(state, "textDocument/completion", true); }
void BM_LspCompletionAtStatement(benchmark::State &state) { LspRequest(state, "textDocument/completion", false); }
void BM_LspHoverOnVariable(benchmark::State &state) { LspRequest(state, "textDocument/hover", true); }
BENCHMARK(BM_LspCompletionInOperand)->ArgName("documents")->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LspCompletionAtStatement)->ArgName("documents")->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LspHoverOnVariable)->ArgName("documents")->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The server's memory: languageMiB once the profile set is loaded,
// compilePeakMiB what one compile of the script added at its peak, and
// tenDocumentsMiB the resident size with ten such documents open and
// compiled; goalMiB is ten compile peaks and the language.
void BM_LspMemoryTenDocuments(benchmark::State &state)
{
    for (auto _ : state) {
        TServer server;
        const double language = static_cast<double>(server.statusKiB("VmRSS")) / 1024.0;
        server.open(Uri, FullImageScript());
        server.diagnostics(Uri, 1);
        const double compilePeak = static_cast<double>(server.statusKiB("VmHWM")) / 1024.0 - language;
        for (int i = 1; i < 10; ++i) {
            const std::string uri = "file:///tmp/veltrix-bench-lsp/other" + std::to_string(i) + ".oss";
            server.open(uri, FullImageScript());
            server.diagnostics(uri, 1);
        }
        const double ten = static_cast<double>(server.statusKiB("VmRSS")) / 1024.0;
        state.counters["languageMiB"] = language;
        state.counters["compilePeakMiB"] = compilePeak;
        state.counters["tenDocumentsMiB"] = ten;
        state.counters["tenDocumentsPeakMiB"] = static_cast<double>(server.statusKiB("VmHWM")) / 1024.0;
        state.counters["goalMiB"] = 10 * compilePeak + language;
    }
}
BENCHMARK(BM_LspMemoryTenDocuments)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
