#include "lspserver.h"

#include "compiler/eerom.h"
#include "foundation/textfile.h"
#include "language/elementsymbols.h"
#include "language/scriptitemlist.h"
#include "scriptindex.h"
#include "pipeline/diagnostics.h"
#include "pipeline/languagecontext.h"
#include "pipeline/profileset.h"

#include <algorithm>
#include <optional>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// JSON-RPC error codes.
constexpr int ParseError = -32700;
constexpr int InvalidRequest = -32600;
constexpr int MethodNotFound = -32601;
constexpr int InvalidParams = -32602;
constexpr int InternalError = -32603;
constexpr int ServerNotInitialized = -32002;

// A message body larger than this is read and dropped, not kept.
constexpr std::size_t MaxBody = 64u << 20;
// The pause after a change before the document is compiled.
constexpr auto CompilePause = std::chrono::milliseconds(150);

void logLine(const std::string &text)
{
    std::fprintf(stderr, "veltrix-lsp: %s\n", text.c_str());
}

bool isWordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The range of a place: the token at its column, or the whole line without one.
// The lines are Windows-1252, one character a byte and a UTF-16 unit.
json rangeOf(const std::vector<std::string> &lines, const TSourcePlace &place)
{
    const int line = place.Line > 0 ? place.Line - 1 : 0;
    const std::string text = line < static_cast<int>(lines.size()) ? lines[line] : std::string();
    std::size_t start = 0;
    std::size_t end = text.size();
    if (place.Column > 0) {
        start = std::min(static_cast<std::size_t>(place.Column - 1), text.size());
        end = start;
        while (end < text.size() && isWordChar(text[end]))
            ++end;
        if (end == start && end < text.size())
            ++end;
    }
    return {{"start", {{"line", line}, {"character", start}}}, {"end", {{"line", line}, {"character", end}}}};
}

int severityOf(TCompilerMessageKind kind)
{
    switch (kind) {
    case TCompilerMessageKind::Error:
        return 1;
    case TCompilerMessageKind::Warning:
        return 2;
    case TCompilerMessageKind::Note:
        break;
    }
    return 3;
}

// The Windows-1252 text the compiler reads of the client's UTF-8 text; throws
// std::runtime_error (with the reason) for what the code page cannot hold.
std::string scriptTextOf(const std::string &utf8)
{
    return DecodeScriptText("\xEF\xBB\xBF" + utf8).text;
}

std::vector<std::string> stringList(const json &value)
{
    std::vector<std::string> list;
    if (value.is_string())
        list.push_back(value.get<std::string>());
    else if (value.is_array())
        for (const json &item : value)
            if (item.is_string())
                list.push_back(item.get<std::string>());
    return list;
}

// Whether arrays and objects nest deeper than the parser and the values'
// recursion may safely go (no message of the protocol comes near).
bool nestsTooDeep(const std::string &body)
{
    constexpr int MaxDepth = 256;
    int depth = 0;
    bool string = false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                string = false;
        } else if (c == '"') {
            string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MaxDepth)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace

std::size_t OffsetOfPosition(const std::string &text, std::int64_t line, std::int64_t character)
{
    std::size_t offset = 0;
    for (std::int64_t l = 0; l < line; ++l) {
        const std::size_t lf = text.find('\n', offset);
        if (lf == std::string::npos)
            return text.size();
        offset = lf + 1;
    }
    std::int64_t units = 0;
    while (offset < text.size() && units < character && text[offset] != '\n' && text[offset] != '\r') {
        const auto byte = static_cast<unsigned char>(text[offset]);
        std::size_t length = 1;
        if (byte >= 0xF0)
            length = 4;
        else if (byte >= 0xE0)
            length = 3;
        else if (byte >= 0xC0)
            length = 2;
        units += length == 4 ? 2 : 1;
        offset = std::min(offset + length, text.size());
    }
    return offset;
}

std::string PathOfUri(const std::string &uri)
{
    std::string rest = uri;
    if (rest.rfind("file://", 0) == 0)
        rest = rest.substr(7);
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
            path += static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    return path;
}

std::string UriOfPath(const std::string &path)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (isWordChar(c) || c == '/' || c == '-' || c == '.' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += Hex[byte >> 4];
            uri += Hex[byte & 0x0F];
        }
    }
    return uri;
}

TLspServer::TLspServer(int input, int output, TLspSettings settings)
    : FInput(input), FOutput(output), FSettings(std::move(settings)),
      FContext(std::make_unique<TLanguageContext>()), FImage(std::make_unique<TEEROM>())
{
    FContext->Compiler().setImage(FImage.get());
    FWorker = std::thread([this] { work(); });
}

TLspServer::~TLspServer()
{
    {
        std::lock_guard lock(FLock);
        FStop = true;
    }
    FWake.notify_all();
    FWorker.join();
}

// ---- Input and output ----

bool TLspServer::fillBuffer()
{
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(FInput, chunk, sizeof chunk);
        if (got > 0) {
            FBuffer.append(chunk, static_cast<std::size_t>(got));
            return true;
        }
        if (got < 0 && errno == EINTR)
            continue;
        FEnd = true;
        return false;
    }
}

// One message's body; false at the end of the input. A header block without
// a usable Content-Length is logged and skipped.
bool TLspServer::readMessage(std::string &body)
{
    for (;;) {
        std::size_t headerEnd;
        while ((headerEnd = FBuffer.find("\r\n\r\n")) == std::string::npos) {
            if (FBuffer.size() > 65536) { // no header is this long: drop what came
                logLine("dropped input without a message header");
                FBuffer.clear();
            }
            if (!fillBuffer())
                return false;
        }
        const std::string headers = FBuffer.substr(0, headerEnd);
        FBuffer.erase(0, headerEnd + 4);
        std::optional<std::size_t> length;
        std::size_t at = 0;
        while (at <= headers.size()) {
            std::size_t lineEnd = headers.find("\r\n", at);
            if (lineEnd == std::string::npos)
                lineEnd = headers.size();
            const std::string line = headers.substr(at, lineEnd - at);
            at = lineEnd + 2;
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            std::string name = line.substr(0, colon);
            for (char &c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (name != "content-length")
                continue;
            const std::string value = line.substr(colon + 1);
            std::size_t pos = value.find_first_not_of(' ');
            std::size_t number = 0;
            bool digits = false;
            while (pos < value.size() && std::isdigit(static_cast<unsigned char>(value[pos])) &&
                   number <= MaxBody * 2) {
                number = number * 10 + static_cast<std::size_t>(value[pos++] - '0');
                digits = true;
            }
            if (digits)
                length = number;
        }
        if (!length) {
            logLine("a message header without Content-Length was skipped");
            continue;
        }
        if (*length > MaxBody) {
            logLine("a message of " + std::to_string(*length) + " bytes is too large; dropped");
            std::size_t left = *length;
            while (left > 0) {
                if (FBuffer.empty() && !fillBuffer())
                    return false;
                const std::size_t take = std::min(left, FBuffer.size());
                FBuffer.erase(0, take);
                left -= take;
            }
            continue;
        }
        while (FBuffer.size() < *length)
            if (!fillBuffer())
                return false;
        body = FBuffer.substr(0, *length);
        FBuffer.erase(0, *length);
        return true;
    }
}

void TLspServer::send(const json &message)
{
    const std::string body = message.dump(-1, ' ', false, json::error_handler_t::replace);
    const std::string data = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    std::lock_guard lock(FOutputLock);
    if (FOutputGone)
        return;
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t put = ::write(FOutput, data.data() + done, data.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // The client is gone: nothing more is written.
            FOutputGone = true;
            return;
        }
        done += static_cast<std::size_t>(put);
    }
}

void TLspServer::respond(const json &id, json result)
{
    send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void TLspServer::respondError(const json &id, int code, const std::string &message)
{
    send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

void TLspServer::notify(const std::string &method, json params)
{
    send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

void TLspServer::showMessage(int type, const std::string &text)
{
    notify("window/showMessage", {{"type", type}, {"message", text}});
}

// ---- Messages ----

int TLspServer::run()
{
    std::string body;
    while (!FOutputGone && readMessage(body)) {
        handle(body);
        if (FEnd)
            break;
    }
    return FShutdown ? 0 : 1;
}

void TLspServer::handle(const std::string &body)
{
    if (nestsTooDeep(body)) {
        respondError(nullptr, ParseError, "Parse error: the message nests too deeply");
        return;
    }
    const json message = json::parse(body, nullptr, false);
    if (message.is_discarded()) {
        respondError(nullptr, ParseError, "Parse error: the message is no JSON");
        return;
    }
    if (!message.is_object() || !message.contains("method") || !message["method"].is_string()) {
        // A response to a request of ours is no error; the configuration is applied.
        if (message.is_object() && message.contains("id") && (message.contains("result") || message.contains("error"))) {
            if (message["id"] == "veltrix-configuration" && message.contains("result") &&
                message["result"].is_array() && !message["result"].empty() && message["result"][0].is_object())
                applySettings(message["result"][0], true);
            return;
        }
        respondError(message.is_object() && message.contains("id") ? message["id"] : json(nullptr), InvalidRequest,
                     "Invalid request: no method");
        return;
    }
    const std::string method = message["method"].get<std::string>();
    const bool isRequest = message.contains("id");
    const json id = isRequest ? message["id"] : json(nullptr);
    if (isRequest && !id.is_string() && !id.is_number_integer()) {
        respondError(nullptr, InvalidRequest, "Invalid request: the id is neither a number nor a string");
        return;
    }
    const json params = message.contains("params") ? message["params"] : json::object();

    if (method == "exit") {
        FEnd = true;
        return;
    }
    if (!FInitialized && method != "initialize") {
        if (isRequest)
            respondError(id, ServerNotInitialized, "The server is not initialized");
        return;
    }
    if (method == "initialize" && FInitialized) {
        if (isRequest)
            respondError(id, InvalidRequest, "The server is initialized already");
        return;
    }
    if (FShutdown && isRequest) {
        respondError(id, InvalidRequest, "The server is shut down");
        return;
    }
    try {
        bool answered = false;
        json result = dispatch(method, params, answered);
        if (!answered && isRequest)
            respond(id, std::move(result));
    } catch (const json::exception &error) {
        if (isRequest)
            respondError(id, InvalidParams, std::string("Invalid params: ") + error.what());
        else
            logLine(method + ": invalid params: " + error.what());
    } catch (const std::out_of_range &error) {
        if (isRequest)
            respondError(id, MethodNotFound, "Method not found: " + method);
    } catch (const std::exception &error) {
        if (isRequest)
            respondError(id, InternalError, error.what());
        else
            logLine(method + ": " + error.what());
    }
    if (FLoadPending) {
        FLoadPending = false;
        loadProfiles();
    }
}

json TLspServer::dispatch(const std::string &method, const json &params, bool &answered)
{
    if (method == "initialize") {
        initialize(params);
        return {{"capabilities",
                 {{"textDocumentSync",
                   {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
                  {"hoverProvider", true},
                  {"definitionProvider", true},
                  {"referencesProvider", true},
                  {"documentSymbolProvider", true},
                  {"completionProvider", {{"triggerCharacters", json::array({":"})}}},
                  {"signatureHelpProvider", {{"triggerCharacters", json::array({"(", ","})}}},
                  {"semanticTokensProvider",
                   {{"legend", {{"tokenTypes", json::array({"function", "keyword", "variable", "enumMember",
                                                            "number", "string", "comment", "macro"})},
                                {"tokenModifiers", json::array()}}},
                    {"full", true}}}}},
                {"serverInfo", {{"name", "veltrix-lsp"}}}};
    }
    if (method == "initialized" || method == "workspace/didChangeConfiguration") {
        // Settings sent along are taken; otherwise they are asked for where the client can tell.
        if (params.is_object() && params.contains("settings") && params["settings"].is_object() &&
            params["settings"].contains("veltrix") && params["settings"]["veltrix"].is_object())
            applySettings(params["settings"]["veltrix"], true);
        else if (FAskConfiguration)
            send({{"jsonrpc", "2.0"},
                  {"id", "veltrix-configuration"},
                  {"method", "workspace/configuration"},
                  {"params", {{"items", json::array({{{"section", "veltrix"}}})}}}});
        return nullptr;
    }
    if (method == "shutdown") {
        FShutdown = true;
        return nullptr;
    }
    if (method == "textDocument/didOpen") {
        didOpen(params);
        return nullptr;
    }
    if (method == "textDocument/didChange") {
        didChange(params);
        return nullptr;
    }
    if (method == "textDocument/didSave") {
        const std::string uri = params.at("textDocument").at("uri").get<std::string>();
        std::lock_guard lock(FLock);
        if (FDocuments.count(uri))
            schedule(uri, true);
        return nullptr;
    }
    if (method == "textDocument/didClose") {
        didClose(params);
        return nullptr;
    }
    if (method == "textDocument/hover")
        return hover(params);
    if (method == "textDocument/definition")
        return definition(params);
    if (method == "textDocument/references")
        return references(params);
    if (method == "textDocument/documentSymbol")
        return documentSymbol(params);
    if (method == "textDocument/completion")
        return completion(params);
    if (method == "completionItem/resolve") {
        // The items carry their description already: given back as they came.
        json item = json::object();
        for (const char *field : {"label", "kind", "detail", "documentation", "insertText", "insertTextFormat"})
            if (params.contains(field) && (params[field].is_string() || params[field].is_number_integer()))
                item[field] = params[field];
        return item;
    }
    if (method == "textDocument/signatureHelp")
        return signatureHelp(params);
    if (method == "textDocument/semanticTokens/full")
        return semanticTokens(params);
    if (method.rfind("$/", 0) == 0)
        return nullptr;
    throw std::out_of_range(method);
}

void TLspServer::initialize(const json &params)
{
    if (params.contains("initializationOptions") && params["initializationOptions"].is_object())
        applySettings(params["initializationOptions"], false);
    const json capabilities = params.value("capabilities", json::object());
    FAskConfiguration = capabilities.is_object() && capabilities.contains("workspace") &&
                        capabilities["workspace"].is_object() &&
                        capabilities["workspace"].value("configuration", false) == true;
    FInitialized = true;
    FLoadPending = true;
}

// config, includePaths and autoTypes; with reload, a changed profile folder or
// type handling loads the profile set anew, and the open documents are compiled again.
void TLspServer::applySettings(const json &options, bool reload)
{
    TLspSettings settings = FSettings;
    if (options.contains("config")) {
        const auto folders = stringList(options["config"]);
        if (!folders.empty())
            settings.config = folders;
    }
    if (options.contains("includePaths"))
        settings.includePaths = stringList(options["includePaths"]);
    if (options.contains("autoTypes") && options["autoTypes"].is_boolean())
        settings.autoTypes = options["autoTypes"].get<bool>();
    const bool profilesChanged = settings.config != FSettings.config || settings.autoTypes != FSettings.autoTypes;
    {
        std::lock_guard lock(FLock);
        FSettings = settings;
    }
    if (!reload)
        return;
    if (profilesChanged)
        loadProfiles();
    std::lock_guard lock(FLock);
    for (const auto &[uri, document] : FDocuments)
        schedule(uri, false);
}

// Loads the profile set once, after the answer to initialize; a set that fails
// is told once, and the server goes on without diagnostics.
void TLspServer::loadProfiles()
{
    std::lock_guard contextLock(FContextLock);
    std::lock_guard lock(FLock);
    FContext->ClearLanguage();
    FCommands.clear();
    FKeywords.clear();
    const TProfileSetLoad load = LoadProfileSet(*FContext, FSettings.config, FSettings.autoTypes);
    FProfilesOk = load.ok;
    if (load.ok) {
        // The commands of the catalogue, with the text the IDE inserts for each.
        TScriptItemList &items = FContext->ScriptItems();
        for (int i = 0; i < items.Count(); ++i) {
            auto *item = dynamic_cast<TCommandItem *>(items.GetItems(i));
            if (!item || item->Keyword().empty() || !std::isalpha(static_cast<unsigned char>(item->Keyword()[0])))
                continue;
            TLspCommand command{item->Keyword(), item->Keyword(), item->SyntaxString(), item->sShortDescription};
            try {
                TElementSymbols symbols(FContext->Language());
                command.text = item->DefaultText(symbols);
            } catch (const std::exception &) {
            }
            if (command.text.empty())
                command.text = command.keyword;
            FCommands.push_back(std::move(command));
        }
        for (const TLspCommand &command : FCommands) {
            std::string word;
            for (const char c : command.text + " ") {
                if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
                    word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    continue;
                }
                if (!word.empty() && std::isalpha(static_cast<unsigned char>(word[0])))
                    FKeywords.insert(word);
                word.clear();
            }
        }
        for (const TLspCommand &command : FCommands) {
            std::string lower = command.keyword;
            for (char &c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            FKeywords.erase(lower);
        }
        return;
    }
    std::string text = "The profile set failed to load";
    for (const TProfilProblem &problem : load.problems) {
        text += "\n" + problem.file;
        if (problem.line > 0)
            text += ":" + std::to_string(problem.line);
        if (problem.column > 0)
            text += ":" + std::to_string(problem.column);
        text += ": " + OneLineText(problem.message);
    }
    for (const std::string &folder : load.emptyDirectories)
        text += "\n" + folder + " holds no profile file";
    logLine(text);
    showMessage(1, text);
}

// ---- Documents ----

void TLspServer::didOpen(const json &params)
{
    const json &document = params.at("textDocument");
    const std::string uri = document.at("uri").get<std::string>();
    std::lock_guard lock(FLock);
    TLspDocument &open = FDocuments[uri];
    open.text = document.at("text").get<std::string>();
    open.version = document.value("version", 0);
    ++open.generation;
    schedule(uri, false);
}

void TLspServer::didChange(const json &params)
{
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const json &changes = params.at("contentChanges");
    std::lock_guard lock(FLock);
    const auto found = FDocuments.find(uri);
    if (found == FDocuments.end())
        throw std::runtime_error("didChange of a document that is not open: " + uri);
    TLspDocument &document = found->second;
    // Checked first, so that a bad change leaves the document as it was.
    std::string text = document.text;
    for (const json &change : changes) {
        const std::string newText = change.at("text").get<std::string>();
        if (!change.contains("range")) {
            text = newText;
            continue;
        }
        const json &range = change["range"];
        const std::size_t start = OffsetOfPosition(text, range.at("start").at("line").get<std::int64_t>(),
                                                   range.at("start").at("character").get<std::int64_t>());
        const std::size_t end = std::max(start, OffsetOfPosition(text, range.at("end").at("line").get<std::int64_t>(),
                                                                 range.at("end").at("character").get<std::int64_t>()));
        text.replace(start, end - start, newText);
    }
    document.text = std::move(text);
    if (params["textDocument"].contains("version") && params["textDocument"]["version"].is_number_integer())
        document.version = params["textDocument"]["version"].get<std::int64_t>();
    ++document.generation;
    schedule(uri, false);
}

void TLspServer::didClose(const json &params)
{
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    std::set<std::string> published;
    {
        std::lock_guard lock(FLock);
        FDocuments.erase(uri);
        FDue.erase(uri);
        published = FPublished[uri];
        FPublished.erase(uri);
    }
    notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}});
    for (const std::string &include : published)
        notify("textDocument/publishDiagnostics", {{"uri", include}, {"diagnostics", json::array()}});
}

// Called with FLock held.
void TLspServer::schedule(const std::string &uri, bool now)
{
    FDue[uri] = std::chrono::steady_clock::now() + (now ? std::chrono::milliseconds(0) : CompilePause);
    FWake.notify_all();
}

// ---- The compile worker ----

void TLspServer::work()
{
    std::unique_lock lock(FLock);
    for (;;) {
        if (FStop)
            return;
        if (FDue.empty()) {
            FWake.wait(lock);
            continue;
        }
        auto next = FDue.begin();
        for (auto it = FDue.begin(); it != FDue.end(); ++it)
            if (it->second < next->second)
                next = it;
        if (std::chrono::steady_clock::now() < next->second) {
            FWake.wait_until(lock, next->second);
            continue;
        }
        const std::string uri = next->first;
        FDue.erase(next);
        const auto document = FDocuments.find(uri);
        if (document == FDocuments.end() || !FProfilesOk)
            continue;
        const std::string text = document->second.text;
        const std::uint64_t generation = document->second.generation;
        compile(uri, text, generation);
    }
}

// Compiles a document (FLock held, as the context is shared) and publishes
// its diagnostics, unless the document changed or closed meanwhile.
void TLspServer::compile(const std::string &uri, const std::string &text, std::uint64_t generation)
{
    const std::string path = PathOfUri(uri);
    // The document's diagnostics and those of each include file, by URI.
    std::map<std::string, json> byUri;
    byUri[uri] = json::array();
    std::string script;
    try {
        script = scriptTextOf(text);
    } catch (const std::exception &error) {
        byUri[uri].push_back({{"range", {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 0}, {"character", 0}}}}},
                              {"severity", 1},
                              {"source", "veltrix"},
                              {"message", std::string("cannot compile the text: ") + error.what()}});
    }
    std::shared_ptr<const TSourceMap> map;
    std::vector<TDiagnostic> diagnostics;
    if (byUri[uri].empty()) {
        TLanguageContext &context = *FContext;
        TCompiler &compiler = context.Compiler();
        compiler.ShowNotes = true;
        compiler.ShowWarnings = true;
        compiler.EnablePrecompile = true;
        compiler.NewMath = FSettings.autoTypes;
        compiler.IncludePaths = FSettings.includePaths;
        compiler.active = true;
        TDiagnosticCollector collector(compiler, context.Precompiler());
        compiler.setObserver(&collector);
        // The compile runs without the lock: the documents may change meanwhile.
        FLock.unlock();
        TCompileOutcome outcome;
        {
            std::lock_guard contextLock(FContextLock);
            try {
                outcome = CompileScript(context, WithCarriageReturns(script), path);
            } catch (const std::exception &error) {
                outcome.precompileFailure = error.what();
            }
        }
        FLock.lock();
        compiler.setObserver(nullptr);
        map = outcome.SourceMap;
        diagnostics = collector.diagnostics();
        if (!outcome.compilerRan) {
            TDiagnostic failure;
            failure.kind = TCompilerMessageKind::Error;
            failure.place = outcome.precompileFailurePlace;
            failure.text = outcome.precompileFailure;
            diagnostics.push_back(failure);
        }
    }
    const auto document = FDocuments.find(uri);
    if (document == FDocuments.end() || document->second.generation != generation || FDue.count(uri))
        return; // overtaken by a change or a close

    if (map) {
        // The lines of each file the messages are in, as the compiler read them.
        std::map<int, std::vector<std::string>> lines;
        lines[TSourceMap::ScriptFile] = TextLines(script);
        const std::vector<std::string> &scriptLines = lines[TSourceMap::ScriptFile];
        for (const TDiagnostic &diagnostic : diagnostics) {
            const TSourcePlace place = diagnostic.place.known() ? diagnostic.place : TSourcePlace{0, 1, 0};
            if (!lines.count(place.File)) {
                try {
                    lines[place.File] = TextLines(ReadScriptFile(map->FileName(place.File)).text);
                } catch (const std::exception &) {
                    lines[place.File] = {};
                }
            }
            const std::string message = OneLineText(diagnostic.text);
            json entry = {{"range", rangeOf(lines[place.File], place)},
                          {"severity", severityOf(diagnostic.kind)},
                          {"source", "veltrix"},
                          {"message", message}};
            if (place.File == TSourceMap::ScriptFile) {
                byUri[uri].push_back(entry);
                continue;
            }
            std::error_code error;
            const std::string includePath = fs::absolute(map->FileName(place.File), error).lexically_normal().string();
            const std::string includeUri = UriOfPath(includePath);
            byUri[includeUri].push_back(entry);
            // Also on the #include line of the document that names the file.
            const std::string name = fs::path(includePath).filename().string();
            for (std::size_t line = 0; line < scriptLines.size(); ++line) {
                const std::string &source = scriptLines[line];
                const std::size_t directive = source.find("#include");
                if (directive == std::string::npos || source.find(name, directive) == std::string::npos)
                    continue;
                byUri[uri].push_back(
                    {{"range", {{"start", {{"line", line}, {"character", directive}}},
                                {"end", {{"line", line}, {"character", source.size()}}}}},
                     {"severity", severityOf(diagnostic.kind)},
                     {"source", "veltrix"},
                     {"message", message},
                     {"relatedInformation",
                      json::array({{{"location", {{"uri", includeUri}, {"range", entry["range"]}}},
                                    {"message", message}}})}});
                break;
            }
        }
    }
    // Include files that had diagnostics of this document and have none now are cleared.
    std::set<std::string> &published = FPublished[uri];
    for (const std::string &include : published)
        if (!byUri.count(include))
            byUri[include] = json::array();
    published.clear();
    for (const auto &[target, list] : byUri)
        if (target != uri && !list.empty())
            published.insert(target);
    const std::int64_t version = document->second.version;
    for (auto &[target, list] : byUri) {
        json params = {{"uri", target}, {"diagnostics", std::move(list)}};
        if (target == uri)
            params["version"] = version;
        notify("textDocument/publishDiagnostics", std::move(params));
    }
}

// ---- Language features ----

namespace {

json positionJson(int line, int character)
{
    return {{"line", line}, {"character", character}};
}

json wordRange(const TWordAt &word)
{
    return {{"start", positionJson(word.line, word.start)}, {"end", positionJson(word.line, word.end)}};
}

json symbolRange(const TScriptSymbol &symbol)
{
    return {{"start", positionJson(symbol.line, symbol.column)},
            {"end", positionJson(symbol.line, symbol.column + static_cast<int>(symbol.name.size()))}};
}

// How a declaration reads in a hover.
std::string declarationText(const TScriptSymbol &symbol)
{
    switch (symbol.kind) {
    case TScriptSymbolKind::variable:
        return "Var " + symbol.name + " : " + symbol.detail;
    case TScriptSymbolKind::label:
        return ":" + symbol.name;
    case TScriptSymbolKind::define:
        return "#define " + symbol.name + " " + symbol.detail;
    case TScriptSymbolKind::include:
        break;
    }
    return "#include " + symbol.name;
}

int symbolKind(TScriptSymbolKind kind)
{
    switch (kind) {
    case TScriptSymbolKind::variable:
        return 13; // Variable
    case TScriptSymbolKind::label:
        return 20; // Key
    case TScriptSymbolKind::define:
        return 14; // Constant
    case TScriptSymbolKind::include:
        break;
    }
    return 2; // Module
}

// One parameter of a command's text: the stretch between its separators
// [from, to) and, inside it, the parameter without its blanks [first, last).
struct TParameterSpan {
    std::size_t from, first, last, to;
};

// The parameters between a command text's first "(" and last ")", in order;
// nothing when the text has no such pair.
std::optional<std::vector<TParameterSpan>> ParameterSpans(const std::string &text)
{
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return std::nullopt;
    std::vector<TParameterSpan> spans;
    std::size_t from = open + 1;
    for (;;) {
        std::size_t to = text.find(',', from);
        if (to == std::string::npos || to > close)
            to = close;
        std::size_t first = from;
        std::size_t last = to;
        while (first < last && text[first] == ' ')
            ++first;
        while (last > first && text[last - 1] == ' ')
            --last;
        spans.push_back({from, first, last, to});
        if (to == close)
            return spans;
        from = to + 1;
    }
}

// A command's text as a snippet: each parameter between its parentheses a tab
// stop with the default as its placeholder.
std::string snippetOf(const std::string &text)
{
    const auto escaped = [](const std::string &part) {
        std::string out;
        for (const char c : part) {
            if (c == '$' || c == '}' || c == '\\')
                out += '\\';
            out += c;
        }
        return out;
    };
    const auto spans = ParameterSpans(text);
    if (!spans)
        return escaped(text);
    std::string out = escaped(text.substr(0, spans->front().from));
    int stop = 0;
    for (const TParameterSpan &span : *spans) {
        if (span.from != spans->front().from)
            out += ',';
        out += text.substr(span.from, span.first - span.from);
        if (span.last > span.first)
            out += "${" + std::to_string(++stop) + ":" + escaped(text.substr(span.first, span.last - span.first)) + "}";
        out += text.substr(span.last, span.to - span.last);
    }
    return out + escaped(text.substr(spans->back().to));
}

std::string fileName(const std::string &uri)
{
    return fs::path(PathOfUri(uri)).filename().string();
}

} // namespace

// An open document's text, else the file's from disk (empty when it cannot be read).
std::string TLspServer::textOf(const std::string &uri)
{
    {
        std::lock_guard lock(FLock);
        const auto found = FDocuments.find(uri);
        if (found != FDocuments.end())
            return found->second.text;
    }
    try {
        return ReadRegularFile(PathOfUri(uri));
    } catch (const std::exception &) {
        return {};
    }
}

// Where an include file is: a quoted name beside the including file first, then
// along the include paths; a name in angle brackets along the include paths first.
std::optional<std::string> TLspServer::includeUri(const std::string &uri, const std::string &name, bool quoted)
{
    std::vector<fs::path> folders;
    const fs::path beside = fs::path(PathOfUri(uri)).parent_path();
    if (quoted)
        folders.push_back(beside);
    for (const std::string &folder : FSettings.includePaths)
        folders.emplace_back(folder);
    if (!quoted)
        folders.push_back(beside);
    for (const fs::path &folder : folders) {
        std::error_code error;
        const fs::path candidate = fs::absolute(folder / name, error).lexically_normal();
        if (!error && fs::is_regular_file(candidate, error))
            return UriOfPath(candidate.string());
    }
    return std::nullopt;
}

// The document and the files it includes, also through include files, each once.
std::vector<TLspServer::TFile> TLspServer::filesOf(const std::string &uri)
{
    std::vector<TFile> files{{uri, textOf(uri)}};
    std::set<std::string> seen{uri};
    for (std::size_t i = 0; i < files.size() && files.size() < 256; ++i) {
        for (const TScriptSymbol &symbol : ScanSymbols(files[i].text)) {
            if (symbol.kind != TScriptSymbolKind::include)
                continue;
            const auto include = includeUri(files[i].uri, symbol.name, symbol.detail == "\"");
            if (include && seen.insert(*include).second)
                files.push_back({*include, textOf(*include)});
        }
    }
    return files;
}

// filesOf the document, and of every open document that includes it, so that
// an include file finds what the scripts that include it declare.
std::vector<TLspServer::TFile> TLspServer::scopeOf(const std::string &uri)
{
    std::vector<TFile> files = filesOf(uri);
    std::vector<std::string> open;
    {
        std::lock_guard lock(FLock);
        for (const auto &[document, state] : FDocuments)
            if (document != uri)
                open.push_back(document);
    }
    for (const std::string &document : open) {
        std::vector<TFile> more = filesOf(document);
        const bool includes = std::any_of(more.begin(), more.end(), [&](const TFile &f) { return f.uri == uri; });
        if (!includes)
            continue;
        for (TFile &file : more)
            if (std::none_of(files.begin(), files.end(), [&](const TFile &f) { return f.uri == file.uri; }))
                files.push_back(std::move(file));
    }
    return files;
}

const TLspCommand *TLspServer::command(const std::string &keyword) const
{
    for (const TLspCommand &command : FCommands)
        if (SameName(command.keyword, keyword))
            return &command;
    return nullptr;
}

json TLspServer::hover(const json &params)
{
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const int line = params.at("position").at("line").get<int>();
    const int character = params.at("position").at("character").get<int>();
    const auto word = WordAt(textOf(uri), line, character);
    if (!word)
        return nullptr;
    for (const TFile &file : scopeOf(uri)) {
        for (const TScriptSymbol &symbol : ScanSymbols(file.text)) {
            if (symbol.kind == TScriptSymbolKind::include || !SameName(symbol.name, word->word))
                continue;
            std::string text = "```veltrix\n" + declarationText(symbol) + "\n```\n";
            text += fileName(file.uri) + ":" + std::to_string(symbol.line + 1);
            return {{"contents", {{"kind", "markdown"}, {"value", text}}}, {"range", wordRange(*word)}};
        }
    }
    if (const TLspCommand *found = command(word->word)) {
        std::string text = "```veltrix\n" + (found->syntax.empty() ? found->text : found->syntax) + "\n```";
        if (!found->description.empty())
            text += "\n" + found->description;
        return {{"contents", {{"kind", "markdown"}, {"value", text}}}, {"range", wordRange(*word)}};
    }
    return nullptr;
}

json TLspServer::definition(const json &params)
{
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const int line = params.at("position").at("line").get<int>();
    const int character = params.at("position").at("character").get<int>();
    const std::string text = textOf(uri);
    // On an #include line: the file.
    for (const TScriptSymbol &symbol : ScanSymbols(text)) {
        if (symbol.kind == TScriptSymbolKind::include && symbol.line == line) {
            const auto include = includeUri(uri, symbol.name, symbol.detail == "\"");
            if (!include)
                return nullptr;
            return {{"uri", *include}, {"range", {{"start", positionJson(0, 0)}, {"end", positionJson(0, 0)}}}};
        }
    }
    const auto word = WordAt(text, line, character);
    if (!word)
        return nullptr;
    for (const TFile &file : scopeOf(uri))
        for (const TScriptSymbol &symbol : ScanSymbols(file.text))
            if (symbol.kind != TScriptSymbolKind::include && SameName(symbol.name, word->word))
                return {{"uri", file.uri}, {"range", symbolRange(symbol)}};
    return nullptr;
}

json TLspServer::references(const json &params)
{
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const int line = params.at("position").at("line").get<int>();
    const int character = params.at("position").at("character").get<int>();
    const auto word = WordAt(textOf(uri), line, character);
    json result = json::array();
    if (!word)
        return result;
    const std::vector<TFile> files = scopeOf(uri);
    // Only declared names have references.
    bool declared = false;
    for (const TFile &file : files)
        for (const TScriptSymbol &symbol : ScanSymbols(file.text))
            declared = declared || (symbol.kind != TScriptSymbolKind::include && SameName(symbol.name, word->word));
    if (!declared)
        return result;
    for (const TFile &file : files)
        for (const TWordAt &place : WordPlaces(file.text, word->word))
            result.push_back({{"uri", file.uri}, {"range", wordRange(place)}});
    return result;
}

json TLspServer::documentSymbol(const json &params)
{
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    json result = json::array();
    for (const TScriptSymbol &symbol : ScanSymbols(textOf(uri))) {
        json entry = {{"name", symbol.name},
                      {"kind", symbolKind(symbol.kind)},
                      {"range", symbolRange(symbol)},
                      {"selectionRange", symbolRange(symbol)}};
        if (!symbol.detail.empty() && symbol.kind != TScriptSymbolKind::include)
            entry["detail"] = symbol.detail;
        result.push_back(std::move(entry));
    }
    return result;
}

// After a ':' the labels; elsewhere the commands, variables and defines.
json TLspServer::completion(const json &params)
{
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const int line = params.at("position").at("line").get<int>();
    const int character = params.at("position").at("character").get<int>();
    const std::vector<std::string> lines = TextLines(textOf(uri));
    std::string before;
    if (line >= 0 && line < static_cast<int>(lines.size()))
        before = lines[line].substr(0, std::min<std::size_t>(std::max(character, 0), lines[line].size()));
    std::size_t start = before.size();
    while (start > 0 && (std::isalnum(static_cast<unsigned char>(before[start - 1])) || before[start - 1] == '_'))
        --start;
    const bool label = start > 0 && before[start - 1] == ':';
    json items = json::array();
    std::set<std::string> names;
    for (const TFile &file : scopeOf(uri)) {
        for (const TScriptSymbol &symbol : ScanSymbols(file.text)) {
            if (symbol.kind == TScriptSymbolKind::include || (symbol.kind == TScriptSymbolKind::label) != label ||
                !names.insert(symbol.name).second)
                continue;
            json item = {{"label", symbol.name},
                         {"kind", symbol.kind == TScriptSymbolKind::variable ? 6
                                  : symbol.kind == TScriptSymbolKind::define ? 21
                                                                              : 18},
                         {"detail", declarationText(symbol)}};
            items.push_back(std::move(item));
        }
    }
    if (!label)
        for (const TLspCommand &command : FCommands) {
            json item = {{"label", command.keyword},
                         {"kind", 3}, // Function
                         {"detail", command.syntax.empty() ? command.text : command.syntax},
                         {"insertText", snippetOf(command.text)},
                         {"insertTextFormat", 2}};
            if (!command.description.empty())
                item["documentation"] = command.description;
            items.push_back(std::move(item));
        }
    return {{"isIncomplete", false}, {"items", std::move(items)}};
}

// The parameters of the command whose parentheses hold the position, from the
// command's text, the one the position is in active.
json TLspServer::signatureHelp(const json &params)
{
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const int line = params.at("position").at("line").get<int>();
    const int character = params.at("position").at("character").get<int>();
    const std::vector<std::string> lines = TextLines(BlankComments(textOf(uri)));
    if (line < 0 || line >= static_cast<int>(lines.size()))
        return nullptr;
    const std::string before = lines[line].substr(0, std::min<std::size_t>(std::max(character, 0), lines[line].size()));
    // The innermost open parenthesis before the position, outside strings.
    std::vector<std::size_t> open;
    std::vector<int> commas;
    bool string = false;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const char c = before[i];
        if (c == '"')
            string = !string;
        else if (string)
            continue;
        else if (c == '(') {
            open.push_back(i);
            commas.push_back(0);
        } else if (c == ')' && !open.empty()) {
            open.pop_back();
            commas.pop_back();
        } else if (c == ',' && !commas.empty())
            ++commas.back();
    }
    if (open.empty())
        return nullptr;
    std::size_t end = open.back();
    while (end > 0 && before[end - 1] == ' ')
        --end;
    std::size_t start = end;
    while (start > 0 && (std::isalnum(static_cast<unsigned char>(before[start - 1])) || before[start - 1] == '_'))
        --start;
    const TLspCommand *found = command(before.substr(start, end - start));
    if (!found)
        return nullptr;
    const auto spans = ParameterSpans(found->text);
    if (!spans)
        return nullptr;
    const std::string label = found->text.substr(0, spans->back().to + 1);
    json parameters = json::array();
    for (const TParameterSpan &span : *spans)
        if (span.last > span.first)
            parameters.push_back({{"label", json::array({span.first, span.last})}});
    json signature = {{"label", label}, {"parameters", parameters}};
    if (!found->description.empty())
        signature["documentation"] = found->description;
    const int active = std::min(commas.back(), std::max(0, static_cast<int>(parameters.size()) - 1));
    return {{"signatures", json::array({signature})}, {"activeSignature", 0}, {"activeParameter", active}};
}

// Commands, keywords, variables, labels, numbers, strings, comments and
// directives, by the loaded profiles and the declarations in scope.
json TLspServer::semanticTokens(const json &params)
{
    enum { Command, Keyword, Variable, Label, Number, String, Comment, Directive };
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const std::string text = textOf(uri);
    std::set<std::string> variables;
    for (const TFile &file : scopeOf(uri))
        for (const TScriptSymbol &symbol : ScanSymbols(file.text))
            if (symbol.kind == TScriptSymbolKind::variable || symbol.kind == TScriptSymbolKind::define) {
                std::string lower = symbol.name;
                for (char &c : lower)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                variables.insert(lower);
            }
    json data = json::array();
    int lastLine = 0;
    int lastStart = 0;
    const auto emit = [&](int line, std::size_t start, std::size_t length, int type) {
        if (length == 0)
            return;
        data.push_back(line - lastLine);
        data.push_back(static_cast<int>(start) - (line == lastLine ? lastStart : 0));
        data.push_back(static_cast<int>(length));
        data.push_back(type);
        data.push_back(0);
        lastLine = line;
        lastStart = static_cast<int>(start);
    };
    const std::vector<std::string> lines = TextLines(text);
    bool brace = false; // inside a brace comment from an earlier line
    for (std::size_t number = 0; number < lines.size(); ++number) {
        const std::string &source = lines[number];
        const int line = static_cast<int>(number);
        std::size_t i = 0;
        while (i < source.size()) {
            const char c = source[i];
            const auto isWord = [&](std::size_t at) {
                return at < source.size() && (std::isalnum(static_cast<unsigned char>(source[at])) || source[at] == '_');
            };
            if (brace || c == '{') {
                const std::size_t close = source.find('}', i);
                const std::size_t end = close == std::string::npos ? source.size() : close + 1;
                emit(line, i, end - i, Comment);
                brace = close == std::string::npos;
                i = end;
            } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
                emit(line, i, source.size() - i, Comment);
                i = source.size();
            } else if (c == '"') {
                const std::size_t close = source.find('"', i + 1);
                const std::size_t end = close == std::string::npos ? source.size() : close + 1;
                emit(line, i, end - i, String);
                i = end;
            } else if (c == '#' || (c == ':' && isWord(i + 1))) {
                std::size_t end = i + 1;
                while (isWord(end))
                    ++end;
                emit(line, i, end - i, c == '#' ? Directive : Label);
                i = end;
            } else if (std::isdigit(static_cast<unsigned char>(c)) || (c == '$' && std::isxdigit(static_cast<unsigned char>(i + 1 < source.size() ? source[i + 1] : ' ')))) {
                std::size_t end = i + 1;
                while (isWord(end))
                    ++end;
                emit(line, i, end - i, Number);
                i = end;
            } else if (isWord(i)) {
                std::size_t end = i;
                while (isWord(end))
                    ++end;
                const std::string word = source.substr(i, end - i);
                std::string lower = word;
                for (char &ch : lower)
                    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                if (command(word))
                    emit(line, i, end - i, Command);
                else if (variables.count(lower))
                    emit(line, i, end - i, Variable);
                else if (FKeywords.count(lower))
                    emit(line, i, end - i, Keyword);
                i = end;
            } else {
                ++i;
            }
        }
    }
    return {{"data", std::move(data)}};
}
