/*
 * Runs a Language Server Protocol server over two file descriptors. run reads Content-Length
 * framed JSON-RPC messages, handle checks them and routes them through dispatch, and every reply
 * or notification is written by send under its own lock. Open documents live in FDocuments under
 * FLock, and each edit raises a generation and schedules a delayed compile in FDue. A worker
 * thread started by the constructor takes due entries earliest first, compiles with the shared
 * language context under FContextLock, and publishes diagnostics for the document and its include
 * files. Hover, definition, references, completion, signature help and semantic tokens work from a
 * cached per-file index of declarations, the commands taken from the profile set, and facts kept
 * from the last compile. The worker compiles nothing until loadProfiles succeeds, because it drops
 * due documents while FProfilesOk is false.
 */
#include "lspserver.h"

#include "compiler/eerom.h"
#include "foundation/datafolder.h"
#include "foundation/textfile.h"
#include "language/elementsymbols.h"
#include "language/rule.h"
#include "language/scriptitemlist.h"
#include "language/symboltable.h"
#include "language/typecodes.h"
#include "scriptindex.h"
#include "pipeline/diagnostics.h"
#include "pipeline/languagecontext.h"
#include "pipeline/profileset.h"
#include "precompiler/includefiles.h"

#include <algorithm>
#include <optional>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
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

// Each call writes one line to standard error with a fixed prefix; protocol traffic goes only
// through send on the output descriptor.
void logLine(const std::string &text)
{
    std::fprintf(stderr, "veltrix-lsp: %s\n", text.c_str());
}

// ASCII letters, digits and underscore only: bytes above 0x7F, such as Windows-1252 letters, end a
// word in ranges, tokens and constant names.
bool isWordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The range of a place: the token at its column, or the whole line without one.
// The lines are Windows-1252, one character a byte and a UTF-16 unit.
json rangeOf(const std::vector<std::string> &lines, const TSourcePlace &place)
{
    // Place lines and columns count from 1 and 0 means unknown, while the client's lines count
    // from 0. For the line "MOVE abc12,1" and Column 6, start is 5 and the word runs to 10. At
    // Column 11 (the comma) no word follows, so the range takes that one character. A line past
    // the end gives an empty range at character 0.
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
    // Maps to the LSP severities 1 Error and 2 Warning; a note, or any value outside the three
    // listed, falls to 3 Information.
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

// A lone string becomes a one-item list and non-string items of an array are skipped. Any other
// value yields an empty list, which applySettings ignores for config but takes as clearing
// includePaths.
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
    // Counts brackets outside string literals only; a backslash skips the next character, so an
    // escaped quote does not end a string. The 257th unclosed opener returns true. Surplus closers
    // only lower the count and are left to the parser to reject.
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

// Converts byte by byte. It builds the case-insensitive keys of variables, labels, generated
// constants and value lists, so both stored and looked-up names must pass through it.
std::string upperCase(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A command's syntax rule chain as completion reads it.
std::vector<TLspRule> copyChain(const TRule *rule)
{
    // Follows NextRule links in order and, for an optional group, copies each alternative's chain
    // recursively. A rule that is neither keyword nor group keeps the default kind of TLspRule.
    // ranged is false only when the maximum equals the largest int64, so such a rule accepts any
    // number.
    std::vector<TLspRule> chain;
    for (; rule; rule = rule->NextRule.get()) {
        TLspRule element;
        if (rule->Kind == TRule::kKeyword) {
            element.kind = TLspRule::TKind::keyword;
        } else if (rule->Kind == TRule::kOptionalGroup) {
            element.kind = TLspRule::TKind::group;
            for (const auto &head : rule->OptionalItems)
                element.chains.push_back(copyChain(head.get()));
        }
        element.text = rule->FValue;
        element.type = rule->Kind;
        element.min = rule->iMinValue;
        element.max = rule->iMaxValue;
        element.ranged = rule->iMaxValue != std::numeric_limits<std::int64_t>::max();
        element.parameter = rule->ParamName;
        chain.push_back(std::move(element));
    }
    return chain;
}

// The addresses of a successful compile's variables and labels, and where its
// generated constants were written (the context is the one that compiled).
std::shared_ptr<const TLspCompileFacts> compileFacts(TLanguageContext &context, const TCompileOutcome &outcome)
{
    // Variables are keyed by upper-cased name with address, size and type text. Labels lose one
    // leading colon, so ":Start" and "Start" share the key START. A later symbol with the same key
    // overwrites the earlier one.
    auto facts = std::make_shared<TLspCompileFacts>();
    const TSymbolTable &symbols = context.SymbolTable();
    for (int i = 0; i < symbols.Count(); ++i) {
        const TSymbol *symbol = symbols.GetItems(i);
        if (const auto *variable = dynamic_cast<const TVariableSymbol *>(symbol))
            facts->variables[upperCase(variable->Name)] = {variable->Value, variable->Size, variable->GetTypeString()};
        else if (const auto *label = dynamic_cast<const TLabelSymbol *>(symbol))
            facts->labels[upperCase(label->Name.rfind(':', 0) == 0 ? label->Name.substr(1) : label->Name)] = label->Value;
    }
    // The generated constants: "var NAME : Type; MoveConst(NAME,VALUE);".
    const Tprecompile &precompiler = context.Precompiler();
    std::map<std::string, TLspCompileFacts::TConstant> generated;
    // Declarations and values pair by index, up to the shorter list. For "var _const3 : Word;
    // MoveConst(_const3,$FF);" the name is the text from offset 4 up to " : " (_const3) and the
    // type runs up to the first semicolon (Word). Any declaration not of this shape is skipped.
    for (std::size_t i = 0; i < precompiler.generatedDeclarations.size() && i < precompiler.addivals.size(); ++i) {
        const std::string &declaration = precompiler.generatedDeclarations[i];
        const std::size_t colon = declaration.find(" : ");
        const std::size_t semicolon = declaration.find(';');
        if (declaration.rfind("var ", 0) != 0 || colon == std::string::npos || semicolon == std::string::npos ||
            semicolon < colon)
            continue;
        TLspCompileFacts::TConstant constant{declaration.substr(4, colon - 4),
                                             declaration.substr(colon + 3, semicolon - colon - 3),
                                             precompiler.addivals[i]};
        // The address comes from the variable of the same name when the compile allocated one.
        // Otherwise the constant keeps its default address, and hover shows an address only when
        // it is not negative.
        const auto found = facts->variables.find(upperCase(constant.name));
        if (found != facts->variables.end())
            constant.address = found->second.address;
        generated[upperCase(constant.name)] = std::move(constant);
    }
    // Without generated constants the precompiled text is not walked at all; the caller only gets
    // here with a non-null SourceMap, which the walk dereferences.
    if (generated.empty())
        return facts;
    // Each line of the precompiled text that names one: the source line it came from.
    const TSourceMap &map = *outcome.SourceMap;
    std::map<int, std::string> keys;
    const std::string &text = outcome.Debugtext;
    std::size_t lineStart = 0;
    std::size_t lineEnd = text.find('\n');
    int number = 1;
    // Occurrences of "_const" are found in ascending order, so the line counter only moves forward
    // and the whole walk stays linear. number is the 1-based line of the precompiled text, the
    // index the source map is read by.
    for (std::size_t at = text.find("_const"); at != std::string::npos; at = text.find("_const", at + 1)) {
        while (lineEnd != std::string::npos && lineEnd < at) {
            lineStart = lineEnd + 1;
            lineEnd = text.find('\n', lineStart);
            ++number;
        }
        // An occurrence preceded by a word character lies inside a longer identifier, such as
        // x_const, and is not a generated name.
        if (at > lineStart && isWordChar(text[at - 1]))
            continue;
        const TSourceLine *origin = map.Line(number);
        // Lines without an origin, and those the precompiler produced itself, have no place in a
        // user's file to attach the constant to.
        if (!origin || origin->Generated)
            continue;
        std::size_t wordEnd = at;
        while (wordEnd < text.size() && isWordChar(text[wordEnd]))
            ++wordEnd;
        const auto constant = generated.find(upperCase(text.substr(at, wordEnd - at)));
        if (constant == generated.end())
            continue;
        // Each source file index is turned into its include-file key only once per call, since
        // IncludeFileKey touches the file system.
        if (!keys.count(origin->File))
            keys[origin->File] = IncludeFileKey(map.FileName(origin->File));
        // Constants are stored by file key and 0-based line, because hover looks them up by the
        // word's line. A name appears at most once per line, even when it occurs there several
        // times.
        auto &list = facts->constants[{keys[origin->File], origin->Line - 1}];
        if (std::none_of(list.begin(), list.end(),
                         [&](const TLspCompileFacts::TConstant &c) { return c.name == constant->second.name; }))
            list.push_back(constant->second);
    }
    return facts;
}

// The include files a compile reads: the text the client has open for a file
// it has open, else the file on disk.
class TOpenIncludeFiles final : public IIncludeFiles {
public:
    // The open text (UTF-8) of a file by its key; nothing once it is closed.
    using TReader = std::function<std::optional<std::string>(const std::string &key)>;
    // open is the set of IncludeFileKey values of the documents open when the compile started.
    // reader fetches the current text and may find that the document has closed since.
    TOpenIncludeFiles(std::set<std::string> open, TReader reader)
        : FOpen(std::move(open)), FReader(std::move(reader))
    {
    }

    [[nodiscard]] bool FileExists(const std::string &path) const override
    {
        return isOpen(path) || FDisk.FileExists(path);
    }
    [[nodiscard]] bool Exists(const std::string &path) const override { return isOpen(path) || FDisk.Exists(path); }
    [[nodiscard]] std::optional<std::vector<std::string>> ReadLines(const std::string &path,
                                                                  std::string &error) const override
    {
        // An open file's text is converted from UTF-8, and a conversion failure is reported
        // through error without falling back to disk. A file closed after the snapshot is read
        // from disk instead.
        if (isOpen(path)) {
            if (const auto text = FReader(IncludeFileKey(path))) {
                try {
                    return TextFileLines(scriptTextOf(*text));
                } catch (const std::exception &failure) {
                    error = failure.what();
                    return std::nullopt;
                }
            }
        }
        return FDisk.ReadLines(path, error);
    }
    // Open files are identified by their key, the same value the open set and the reader use;
    // other files by the disk reader's identity.
    [[nodiscard]] std::string Identity(const std::string &path) const override
    {
        return isOpen(path) ? IncludeFileKey(path) : FDisk.Identity(path);
    }

private:
    [[nodiscard]] bool isOpen(const std::string &path) const
    {
        // The empty check saves the file-system work of computing a key when no document is open.
        return !FOpen.empty() && FOpen.count(IncludeFileKey(path)) != 0;
    }

    std::set<std::string> FOpen;
    TReader FReader;
    TDiskIncludeFiles FDisk;
};

} // namespace

std::string ClientText(const std::string &text)
{
    // Valid UTF-8 (ASCII, or a path of the file system) stays as it is.
    bool utf8 = true;
    // The lead byte decides the length: below 0x80 one byte, C2 to DF two, E0 to EF three, F0 to
    // F4 four. C0, C1, bytes from F5 up and stray continuation bytes end the scan as invalid, and
    // so does a sequence cut off by the end of the text.
    for (std::size_t i = 0; i < text.size() && utf8;) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = byte < 0x80 ? 1 : (byte & 0xE0) == 0xC0 && byte >= 0xC2 ? 2
                                   : (byte & 0xF0) == 0xE0                   ? 3
                                   : (byte & 0xF8) == 0xF0 && byte <= 0xF4   ? 4
                                                                             : 0;
        utf8 = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; utf8 && k < length; ++k)
            utf8 = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        i += length;
    }
    if (utf8)
        return text;
    // The choice holds for the whole string: one invalid sequence makes every byte count as
    // Windows-1252. Code points below 0x800 take two bytes and others three. Code point 0xE9 gives
    // 0xC0|(0xE9>>6)=0xC3 and 0x80|(0xE9&0x3F)=0xA9.
    std::string out;
    for (const char c : text) {
        const char32_t code = Cp1252ToCodePoint(static_cast<unsigned char>(c));
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

// The key lets a path from a URI, a path from the source map and a path on disk compare equal.
// Relative paths are made absolute against the working directory, existing parts are resolved by
// weakly_canonical, and dots are removed. On an error the less resolved form is used.
std::string IncludeFileKey(const std::string &path)
{
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error)
        return path;
    const fs::path canonical = fs::weakly_canonical(absolute, error);
    return (error ? absolute : canonical).lexically_normal().string();
}

std::size_t OffsetOfPosition(const std::string &text, std::int64_t line, std::int64_t character)
{
    // Converts an LSP position into a byte offset in UTF-8 text by counting UTF-16 units: a
    // four-byte sequence counts two units, shorter ones one. A line past the end gives the text's
    // size, and a character past a line's end stops before its CR or LF. For "a", a two-byte
    // letter, then a four-byte character, with character 3, the offsets go 1, 3, 7 and the units
    // 1, 2, 4, so 7 is returned, although 3 falls inside the surrogate pair.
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
    // The compiler is pointed at FImage before the worker starts. The thread is created last, once
    // every member it reads exists, and it waits until FDue has entries.
    FContext->Compiler().setImage(FImage.get());
    FWorker = std::thread([this] { work(); });
}

TLspServer::~TLspServer()
{
    {
        // FStop is set under FLock, so the worker cannot check it and then start waiting after the
        // notification has gone. join waits for any compile in progress to end.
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
        // One successful read appends what arrived and returns. A read interrupted by a signal is
        // retried, while end of input or any other error sets FEnd and returns false.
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
            // Without a header terminator within 64 KiB the buffered bytes are discarded and
            // reading goes on.
            if (FBuffer.size() > 65536) { // no header is this long: drop what came
                logLine("dropped input without a message header");
                FBuffer.clear();
            }
            if (!fillBuffer())
                return false;
        }
        const std::string headers = FBuffer.substr(0, headerEnd);
        // The header block and its blank line are removed first, so the body starts at the front
        // of the buffer.
        FBuffer.erase(0, headerEnd + 4);
        std::optional<std::size_t> length;
        std::size_t at = 0;
        // The <= bound lets the last header line, which has no CRLF of its own, be read. Lines
        // without a colon are ignored, names compare without case, and a later Content-Length line
        // replaces an earlier one.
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
            // Leading blanks are skipped and digits are read up to the first non-digit, so "12abc"
            // gives 12. Reading stops once the value passes twice MaxBody, so a huge number cannot
            // overflow and still lands in the oversized branch.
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
            // The bytes after an unusable header are taken as the start of the next header block.
            continue;
        }
        if (*length > MaxBody) {
            logLine("a message of " + std::to_string(*length) + " bytes is too large; dropped");
            // The oversized body is discarded chunk by chunk as it arrives and is never held
            // whole; end of input during it ends reading.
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
        // Blocks until the whole body is buffered; if the input ends first, false is returned and
        // no message is produced.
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
    // The replace handler turns invalid UTF-8 inside strings into replacement characters instead
    // of throwing, so a bad byte from a script cannot stop a reply.
    const std::string body = message.dump(-1, ' ', false, json::error_handler_t::replace);
    const std::string data = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    // The lock keeps replies from the message thread and diagnostics from the worker from
    // interleaving their bytes on the stream.
    std::lock_guard lock(FOutputLock);
    if (FOutputGone)
        return;
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t put = ::write(FOutput, data.data() + done, data.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        // A write that returns nothing, or that fails other than by interruption, marks the output
        // gone for good. Later sends return at once, and run stops reading.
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

// type is an LSP MessageType; loadProfiles passes 1, Error.
void TLspServer::showMessage(int type, const std::string &text)
{
    notify("window/showMessage", {{"type", type}, {"message", text}});
}

// ---- Messages ----

int TLspServer::run()
{
    // Reading ends at exit, at the end of input, or once the output is gone. The result is 0 only
    // after a shutdown request and 1 otherwise.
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
    // Parsing without exceptions yields a discarded value on bad input. That is answered with a
    // null id, since no id can be read.
    const json message = json::parse(body, nullptr, false);
    if (message.is_discarded()) {
        respondError(nullptr, ParseError, "Parse error: the message is no JSON");
        return;
    }
    if (!message.is_object() || !message.contains("method") || !message["method"].is_string()) {
        // A response to a request of ours is no error; the configuration is applied.
        if (message.is_object() && message.contains("id") && (message.contains("result") || message.contains("error"))) {
            // Only the reply to the configuration request sent with the id "veltrix-configuration"
            // is used, and only its first result when that is an object. Every other reply is
            // dropped silently.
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
    // A message counts as a request whenever it has an id, even a null one. Such an id must be a
    // string or an integer; otherwise the error goes out with a null id.
    if (isRequest && !id.is_string() && !id.is_number_integer()) {
        respondError(nullptr, InvalidRequest, "Invalid request: the id is neither a number nor a string");
        return;
    }
    const json params = message.contains("params") ? message["params"] : json::object();

    // exit is taken in any state, even before initialize, and run ends after this message.
    if (method == "exit") {
        FEnd = true;
        return;
    }
    // Before initialize only initialize gets through: requests get an error and notifications are
    // dropped. After shutdown, requests are refused, but notifications such as didClose are still
    // handled.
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
        // json errors from at() and get() mean malformed params. The library's out_of_range
        // derives from json::exception and not from std::out_of_range, so a missing field lands
        // here.
        if (isRequest)
            respondError(id, InvalidParams, std::string("Invalid params: ") + error.what());
        else
            logLine(method + ": invalid params: " + error.what());
    } catch (const std::out_of_range &error) {
        // Only dispatch's own throw for an unknown method reaches here; an unknown notification is
        // ignored without a log line.
        if (isRequest)
            respondError(id, MethodNotFound, "Method not found: " + method);
    } catch (const std::exception &error) {
        if (isRequest)
            respondError(id, InternalError, error.what());
        else
            logLine(method + ": " + error.what());
    }
    // Profiles load after the initialize reply has been sent, so the reply is not held up by
    // loading and any failure message follows it.
    if (FLoadPending) {
        FLoadPending = false;
        loadProfiles();
    }
}

json TLspServer::dispatch(const std::string &method, const json &params, bool &answered)
{
    if (method == "initialize") {
        initialize(params);
        // change 2 is incremental sync, which the range handling in didChange implements. The
        // token types must stay in the order of the enum in semanticTokens: Command is function,
        // Label is enumMember and Directive is macro.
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
        // The configuration reply comes back through handle, which recognises it by the fixed id
        // sent above; the notification itself gets no result.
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
        // A save compiles at once, without the pause, and only for a document that is open.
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
        // Only these fields are copied back, and only as strings or integers, so a documentation
        // given as an object is dropped.
        for (const char *field : {"label", "kind", "detail", "documentation", "insertText", "insertTextFormat"})
            if (params.contains(field) && (params[field].is_string() || params[field].is_number_integer()))
                item[field] = params[field];
        return item;
    }
    if (method == "textDocument/signatureHelp")
        return signatureHelp(params);
    if (method == "textDocument/semanticTokens/full")
        return semanticTokens(params);
    // Messages starting with "$/", such as cancellation, are accepted and ignored; sent as a
    // request, one gets a null result.
    if (method.rfind("$/", 0) == 0)
        return nullptr;
    // handle turns this into MethodNotFound for a request and ignores it for a notification.
    throw std::out_of_range(method);
}

void TLspServer::initialize(const json &params)
{
    // Options are applied without reload, because no document is open yet and the profiles load
    // afterwards through FLoadPending.
    if (params.contains("initializationOptions") && params["initializationOptions"].is_object())
        applySettings(params["initializationOptions"], false);
    const json capabilities = params.value("capabilities", json::object());
    // Configuration is asked for later only when the client declares workspace.configuration as
    // true.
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
    // Works on a copy, so profilesChanged can compare against the old settings. config is replaced
    // only by a non-empty list, while includePaths takes even an empty one, which clears the
    // paths.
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
    if (options.contains("showNotes") && options["showNotes"].is_boolean())
        settings.showNotes = options["showNotes"].get<bool>();
    if (options.contains("showWarnings") && options["showWarnings"].is_boolean())
        settings.showWarnings = options["showWarnings"].get<bool>();
    // Only config and autoTypes require reloading the profile set; the other settings take effect
    // on the next compile.
    const bool profilesChanged = settings.config != FSettings.config || settings.autoTypes != FSettings.autoTypes;
    {
        std::lock_guard lock(FLock);
        // Stored under FLock, because the worker reads FSettings while compiling with that lock
        // held.
        FSettings = settings;
    }
    if (!reload)
        return;
    // loadProfiles takes FContextLock and FLock itself, so it is called here with neither of them
    // held.
    if (profilesChanged)
        loadProfiles();
    // Every open document compiles again after the usual pause, so new include paths or message
    // settings show up.
    std::lock_guard lock(FLock);
    for (const auto &[uri, document] : FDocuments)
        schedule(uri, false);
}

// Loads the profile set once, after the answer to initialize; a set that fails
// is told once, and the server goes on without diagnostics.
void TLspServer::loadProfiles()
{
    // The context lock comes first, the same order in which a compile's include reader takes them
    // (context held, then FLock). FLock also keeps the worker from reading the tables while they
    // are rebuilt.
    std::lock_guard contextLock(FContextLock);
    std::lock_guard lock(FLock);
    FContext->ClearLanguage();
    FCommands.clear();
    FKeywords.clear();
    FValues.clear();
    FTypes.clear();
    FHelpFolder = DataFolder().path + "help/";
    const TProfileSetLoad load = LoadProfileSet(*FContext, FSettings.config, FSettings.autoTypes);
    // FProfilesOk gates the worker: while it is false, due documents are taken off FDue without
    // compiling.
    FProfilesOk = load.ok;
    if (load.ok) {
        // The commands of the catalogue, with the text the IDE inserts for each.
        TScriptItemList &items = FContext->ScriptItems();
        for (int i = 0; i < items.Count(); ++i) {
            auto *item = dynamic_cast<TCommandItem *>(items.GetItems(i));
            // Only command items whose keyword starts with a letter become commands for completion
            // and hover.
            if (!item || item->Keyword().empty() || !std::isalpha(static_cast<unsigned char>(item->Keyword()[0])))
                continue;
            TLspCommand command;
            command.keyword = item->Keyword();
            command.text = command.keyword;
            command.syntax = ClientText(item->SyntaxString());
            command.description = ClientText(item->sShortDescription);
            command.help = item->sUrlHelp;
            command.rule = copyChain(item->SyntaxRule.get());
            for (const TParameterItem *parameter : items.ParametersOfCommand(item->Keyword()))
                if (!parameter->Keyword().empty())
                    command.parameters.push_back(ClientText(parameter->Keyword()));
            // DefaultText may throw; the keyword then stands as the text.
            try {
                TElementSymbols symbols(FContext->Language());
                command.text = ClientText(item->DefaultText(symbols));
            } catch (const std::exception &) {
            }
            if (command.text.empty())
                command.text = command.keyword;
            FCommands.push_back(std::move(command));
        }
        // Values are grouped by the upper-cased name of their parameter, the key that
        // operandCompletion looks them up by.
        for (int i = 0; i < items.Count(); ++i)
            if (const auto *value = dynamic_cast<const TValueItem *>(items.GetItems(i)); value && !value->Keyword().empty())
                FValues[upperCase(value->Parameter)].push_back(ClientText(value->Keyword()));
        const TSymbolTable &symbols = FContext->SymbolTable();
        for (int i = 0; i < symbols.Count(); ++i)
            if (dynamic_cast<const TTypeSymbol *>(symbols.GetItems(i)))
                FTypes.push_back(symbols.GetItems(i)->Name);
        // Every word of the commands' default texts that starts with a letter is collected in
        // lower case, and the appended blank flushes the last word. For "Delay(ms)" the words are
        // delay and ms.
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
        // Command keywords are removed again, so in semantic tokens they stay commands and only
        // the other words, such as ms above, count as keywords.
        for (const TLspCommand &command : FCommands) {
            std::string lower = command.keyword;
            for (char &c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            FKeywords.erase(lower);
        }
        return;
    }
    // Each problem reads "file:line:column: message", with a zero line or column left out. The
    // text is logged and shown as an error, and with FProfilesOk false no diagnostics are
    // published.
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
    showMessage(1, ClientText(text));
}

// ---- Documents ----

void TLspServer::didOpen(const json &params)
{
    const json &document = params.at("textDocument");
    const std::string uri = document.at("uri").get<std::string>();
    std::string text = document.at("text").get<std::string>();
    // The key is computed before the lock is taken, since it touches the file system.
    const std::string file = IncludeFileKey(PathOfUri(uri));
    std::lock_guard lock(FLock);
    // Reopening a URI replaces its text. The generation still grows, so a compile already running
    // for the old text does not publish.
    TLspDocument &open = FDocuments[uri];
    open.text = std::move(text);
    open.file = file;
    open.version = document.value("version", 0);
    ++open.generation;
    schedule(uri, false);
    // Open documents that included this file compile again and now read its open text.
    scheduleIncluders(open.file);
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
        // Each range is resolved against the text that the earlier changes left, and a reversed
        // range becomes an insertion at its start. For "abc\ndef", the range 1:1 to 1:2 and the
        // text "X", start is 5 and end is 6, giving "abc\ndXf".
        const std::size_t start = OffsetOfPosition(text, range.at("start").at("line").get<std::int64_t>(),
                                                   range.at("start").at("character").get<std::int64_t>());
        const std::size_t end = std::max(start, OffsetOfPosition(text, range.at("end").at("line").get<std::int64_t>(),
                                                                 range.at("end").at("character").get<std::int64_t>()));
        text.replace(start, end - start, newText);
    }
    document.text = std::move(text);
    // Without an integer version the previous one is kept. The generation, not the version,
    // decides whether a compile is stale.
    if (params["textDocument"].contains("version") && params["textDocument"]["version"].is_number_integer())
        document.version = params["textDocument"]["version"].get<std::int64_t>();
    ++document.generation;
    schedule(uri, false);
    scheduleIncluders(document.file);
}

void TLspServer::didClose(const json &params)
{
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    std::set<std::string> published;
    {
        std::lock_guard lock(FLock);
        const auto found = FDocuments.find(uri);
        if (found != FDocuments.end()) {
            const std::string file = found->second.file;
            FDocuments.erase(found);
            // Who included its open text reads the file again.
            scheduleIncluders(file);
        }
        // Removing the due entry keeps the worker from compiling a closed document.
        FDue.erase(uri);
        // Its open include files show their own diagnostics again.
        const std::set<std::string> included = std::move(FIncluded[uri]);
        FIncluded.erase(uri);
        for (const std::string &file : included)
            scheduleOpen(file);
        FFacts.erase(uri);
        FIndexed.erase(uri);
        // The set is copied out, so the empty diagnostics can be sent after FLock is released.
        published = FPublished[uri];
        FPublished.erase(uri);
    }
    // Clearing the document and every include file it published to removes all the diagnostics
    // this document produced.
    notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}});
    for (const std::string &include : published)
        notify("textDocument/publishDiagnostics", {{"uri", include}, {"diagnostics", json::array()}});
}

// Called with FLock held.
void TLspServer::schedule(const std::string &uri, bool now)
{
    // Each call replaces the due time, so a burst of edits compiles once, 150 ms after the last
    // one; now=true makes the compile due at once. The notification lets the worker recompute its
    // earliest deadline.
    FDue[uri] = std::chrono::steady_clock::now() + (now ? std::chrono::milliseconds(0) : CompilePause);
    FWake.notify_all();
}

// Called with FLock held.
void TLspServer::scheduleOpen(const std::string &file)
{
    for (const auto &[document, state] : FDocuments)
        if (state.file == file)
            schedule(document, false);
}

// Called with FLock held.
void TLspServer::scheduleIncluders(const std::string &file)
{
    // Only documents still open are scheduled. A document whose own file is the file that changed
    // is skipped, since its own event schedules it.
    for (const auto &[document, files] : FIncluded)
        if (files.count(file) && FDocuments.count(document) && FDocuments[document].file != file)
            schedule(document, false);
}

// ---- The compile worker ----

void TLspServer::work()
{
    // The worker holds FLock at all times except while waiting and during the unlocked middle of
    // compile.
    std::unique_lock lock(FLock);
    for (;;) {
        if (FStop)
            return;
        if (FDue.empty()) {
            FWake.wait(lock);
            continue;
        }
        // A linear scan finds the earliest due time. When that lies ahead, wait_until sleeps until
        // then or until a new schedule wakes it, and the loop chooses again.
        auto next = FDue.begin();
        for (auto it = FDue.begin(); it != FDue.end(); ++it)
            if (it->second < next->second)
                next = it;
        if (std::chrono::steady_clock::now() < next->second) {
            FWake.wait_until(lock, next->second);
            continue;
        }
        const std::string uri = next->first;
        // The entry is removed before compiling, so an edit during the compile adds it back and
        // compile then discards its stale result.
        FDue.erase(next);
        const auto document = FDocuments.find(uri);
        // Without loaded profiles the entry is dropped, not kept; after a reload, applySettings
        // reschedules every open document.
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
        // Text the code page cannot hold yields one error at the document's start and no compile.
        // Unless the result is stale, facts are then erased and the error is published.
        byUri[uri].push_back({{"range", {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 0}, {"character", 0}}}}},
                              {"severity", 1},
                              {"source", "veltrix"},
                              {"message", std::string("cannot compile the text: ") + error.what()}});
    }
    std::shared_ptr<const TSourceMap> map;
    std::vector<TDiagnostic> diagnostics;
    std::unique_ptr<TOpenIncludeFiles> files;
    std::map<int, std::vector<std::string>> lines;
    std::shared_ptr<const TLspCompileFacts> facts;
    if (byUri[uri].empty()) {
        TLanguageContext &context = *FContext;
        TCompiler &compiler = context.Compiler();
        // The compiler is configured on every compile, because the context is shared by all
        // documents.
        compiler.ShowNotes = FSettings.showNotes;
        compiler.ShowWarnings = FSettings.showWarnings;
        compiler.EnablePrecompile = true;
        compiler.NewMath = FSettings.autoTypes;
        compiler.IncludePaths = FSettings.includePaths;
        compiler.active = true;
        TDiagnosticCollector collector(compiler, context.Precompiler());
        compiler.setObserver(&collector);
        std::set<std::string> open;
        // The set of open files is taken while FLock is held. The reader below takes FLock itself,
        // so it must only run while this thread does not hold it.
        for (const auto &[other, state] : FDocuments)
            open.insert(state.file);
        files = std::make_unique<TOpenIncludeFiles>(std::move(open), [this](const std::string &key) {
            std::lock_guard lock(FLock);
            for (const auto &[other, state] : FDocuments)
                if (state.file == key)
                    return std::optional<std::string>(state.text);
            return std::optional<std::string>();
        });
        // The compile runs without the lock: the documents may change meanwhile.
        FLock.unlock();
        TCompileOutcome outcome;
        {
            std::lock_guard contextLock(FContextLock);
            // The include reader is installed only for this compile and removed before the context
            // lock is released, so the context never keeps a pointer to files beyond it.
            context.Precompiler().setIncludeFiles(files.get());
            try {
                outcome = CompileScript(context, WithCarriageReturns(script), path);
            } catch (const std::exception &error) {
                outcome.precompileFailure = error.what();
            }
            context.Precompiler().setIncludeFiles(nullptr);
            compiler.setObserver(nullptr);
            // Facts are gathered only when fCodeActual is set and a source map exists.
            if (outcome.fCodeActual && outcome.SourceMap)
                facts = compileFacts(context, outcome);
        }
        map = outcome.SourceMap;
        diagnostics = collector.diagnostics();
        // When the compiler did not run, the precompile's failure becomes one more error at the
        // place it reports.
        if (!outcome.compilerRan) {
            TDiagnostic failure;
            failure.kind = TCompilerMessageKind::Error;
            failure.place = outcome.precompileFailurePlace;
            failure.text = outcome.precompileFailure;
            diagnostics.push_back(failure);
        }
        // The lines of each file the messages are in, as the compile read them
        // (read before the lock is taken again: an open include file's text is
        // taken under it).
        lines[TSourceMap::ScriptFile] = TextLines(script);
        if (map)
            for (TDiagnostic &diagnostic : diagnostics) {
                if (!diagnostic.place.known())
                    diagnostic.place = TSourcePlace{TSourceMap::ScriptFile, 1, 0};
                if (lines.count(diagnostic.place.File))
                    continue;
                std::string error;
                // Each file's lines are read once. An unreadable file gives no lines, and rangeOf
                // then yields an empty range at character 0.
                lines[diagnostic.place.File] = files->ReadLines(map->FileName(diagnostic.place.File), error)
                                                   .value_or(std::vector<std::string>());
            }
        FLock.lock();
    }
    const auto document = FDocuments.find(uri);
    // A changed generation, a close, or a new due entry (an edit, or a change in one of its
    // includes) makes the result stale. Nothing is published, and FFacts keeps its old value.
    if (document == FDocuments.end() || document->second.generation != generation || FDue.count(uri))
        return; // overtaken by a change or a close
    if (facts)
        FFacts[uri] = facts;
    else
        FFacts.erase(uri);
    if (map) {
        // The include files it read: a change of one that is open compiles it again.
        std::set<std::string> &included = FIncluded[uri];
        const std::set<std::string> before = std::move(included);
        included.clear();
        // The source-map file indices after ScriptFile are the include files this compile read.
        for (int file = TSourceMap::ScriptFile + 1; file < map->FileCount(); ++file)
            included.insert(IncludeFileKey(map->FileName(file)));
        // An open include file it no longer reads shows its own diagnostics again.
        for (const std::string &file : before)
            if (!included.count(file))
                scheduleOpen(file);
    }
    // An include file that an open document includes shows what the compile of
    // that document found in it: its own compile, without the declarations of
    // the script around it, would only contradict that.
    for (const auto &[other, files] : FIncluded)
        if (other != uri && FDocuments.count(other) && files.count(document->second.file))
            return;

    if (map) {
        const std::vector<std::string> &scriptLines = lines[TSourceMap::ScriptFile];
        for (const TDiagnostic &diagnostic : diagnostics) {
            const TSourcePlace &place = diagnostic.place;
            const std::string message = ClientText(OneLineText(diagnostic.text));
            json entry = {{"range", rangeOf(lines[place.File], place)},
                          {"severity", severityOf(diagnostic.kind)},
                          {"source", "veltrix"},
                          {"message", message}};
            if (place.File == TSourceMap::ScriptFile) {
                byUri[uri].push_back(entry);
                continue;
            }
            std::error_code error;
            // The include's URI is built from the absolute, lexically normal path, without the
            // link resolution that IncludeFileKey performs.
            const std::string includePath = fs::absolute(map->FileName(place.File), error).lexically_normal().string();
            const std::string includeUri = UriOfPath(includePath);
            byUri[includeUri].push_back(entry);
            // Also on the #include line of the document that names the file.
            const std::string name = fs::path(includePath).filename().string();
            // The first script line that has "#include" followed anywhere by the include's file
            // name gets the copy, so when two directives name files with the same name, the first
            // one matches.
            for (std::size_t line = 0; line < scriptLines.size(); ++line) {
                const std::string &source = scriptLines[line];
                const std::size_t directive = source.find("#include");
                if (directive == std::string::npos || source.find(name, directive) == std::string::npos)
                    continue;
                // The copy spans from the directive to the end of the line and points back to the
                // place in the include file through relatedInformation.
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
    // published becomes the include URIs that have at least one diagnostic now, the ones a later
    // compile or close must clear.
    published.clear();
    for (const auto &[target, list] : byUri)
        if (target != uri && !list.empty())
            published.insert(target);
    // Only the document's own notification carries a version; include files get none.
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
    // A one-line range over the length of the name, starting at its column.
    return {{"start", positionJson(symbol.line, symbol.column)},
            {"end", positionJson(symbol.line, symbol.column + static_cast<int>(symbol.name.size()))}};
}

// How a declaration reads in a hover.
std::string declarationText(const TScriptSymbol &symbol)
{
    // A variable, for example, reads "Var count : Byte", with the type taken from the symbol's
    // detail.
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
    // Uses the first "(" and the last ")", so commas inside nested parentheses split parameters
    // too. For "Move(a, b )" the spans run from 5 to 6 with "a" at 5..6, and from 7 to 10 with "b"
    // at 8..9. "Foo()" gives one empty span.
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
    // $, } and backslash are escaped, as the snippet syntax requires, both in the text around the
    // parameters and in the defaults. "Delay(100)" becomes "Delay(${1:100})". An empty parameter
    // gets no tab stop, and the stops count up from 1 in order.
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
    // A file that cannot be read gives empty text, which indexOf scans as a file without
    // declarations.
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
    // Relative include paths resolve against the working directory. The result is the first
    // candidate that is a regular file, as a URI of its absolute, lexically normal path.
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

// The text of an open document or a file with its lines and declarations,
// scanned again only when it changed.
std::shared_ptr<const TLspServer::TIndexedText> TLspServer::indexOf(const std::string &uri)
{
    // FIndexed is used without FLock; in this code only request handlers and didClose, all reached
    // from handle, touch it.
    auto &cached = FIndexed[uri];
    auto indexed = std::make_shared<TIndexedText>();
    {
        std::lock_guard lock(FLock);
        const auto found = FDocuments.find(uri);
        if (found != FDocuments.end()) {
            // An open document's entry is reused while its generation is unchanged. Only an entry
            // with a negative stamp is reused this way, and disk entries never get one.
            if (cached && cached->stamp < 0 && cached->generation == found->second.generation)
                return cached;
            indexed->text = found->second.text;
            indexed->generation = found->second.generation;
        }
    }
    // A generation of 0 is taken to mean that no open document supplied the text, so the file is
    // read from disk.
    if (indexed->generation == 0) {
        std::error_code error;
        const fs::path path = PathOfUri(uri);
        const auto size = fs::file_size(path, error);
        const auto time = error ? fs::file_time_type() : fs::last_write_time(path, error);
        // A stamp of the file's time and size, kept positive (unsigned arithmetic wraps).
        const std::uint64_t mixed = static_cast<std::uint64_t>(time.time_since_epoch().count()) * 31u +
                                    static_cast<std::uint64_t>(size);
        // The shift by one keeps the value within the positive int64 range. A stamp of 0 (a failed
        // size or time lookup) never matches, so such a file is read and scanned every time.
        indexed->stamp = error ? 0 : static_cast<std::int64_t>(mixed >> 1);
        if (cached && cached->stamp == indexed->stamp && indexed->stamp != 0)
            return cached;
        indexed->text = textOf(uri);
    }
    // Comments are blanked before the lines are split, so names inside comments are not taken as
    // declarations.
    indexed->lines = TextLines(BlankComments(indexed->text));
    indexed->symbols = ScanSymbols(indexed->lines);
    cached = indexed;
    return cached;
}

// The document and the files it includes, also through include files, each once.
std::vector<TLspServer::TFile> TLspServer::filesOf(const std::string &uri)
{
    std::vector<TFile> files{{uri, indexOf(uri)}};
    std::set<std::string> seen{uri};
    // Walks the include symbols breadth-first. seen stops cycles, and the loop stops adding once
    // 256 files are listed. A quoted name (detail a double quote) searches beside the including
    // file first.
    for (std::size_t i = 0; i < files.size() && files.size() < 256; ++i) {
        for (const TScriptSymbol &symbol : files[i].symbols()) {
            if (symbol.kind != TScriptSymbolKind::include)
                continue;
            const auto include = includeUri(files[i].uri, symbol.name, symbol.detail == "\"");
            if (include && seen.insert(*include).second)
                files.push_back({*include, indexOf(*include)});
        }
    }
    return files;
}

// filesOf the document, and of every open document that includes it, so that
// an include file finds what the scripts that include it declare.
std::vector<TLspServer::TFile> TLspServer::scopeOf(const std::string &uri)
{
    // The open URIs are copied under FLock, and filesOf runs without it because indexOf takes
    // FLock itself. The document's own files come first, so lookups that take the first match
    // prefer its own declarations.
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

std::vector<std::shared_ptr<const TLspCompileFacts>> TLspServer::factsFor(const std::string &uri)
{
    // The document's own facts come first, then those of every document whose last compile
    // recorded this file among its includes.
    const std::string key = IncludeFileKey(PathOfUri(uri));
    std::vector<std::shared_ptr<const TLspCompileFacts>> list;
    std::lock_guard lock(FLock);
    if (const auto own = FFacts.find(uri); own != FFacts.end())
        list.push_back(own->second);
    for (const auto &[document, files] : FIncluded)
        if (document != uri && files.count(key))
            if (const auto facts = FFacts.find(document); facts != FFacts.end())
                list.push_back(facts->second);
    return list;
}

namespace {

std::string withoutTags(const std::string &html)
{
    // Everything between < and > is dropped, then the entities are replaced. &amp; comes last, so
    // "&amp;lt;" ends as "&lt;" and not as "<".
    std::string text;
    bool tag = false;
    for (const char c : html) {
        if (c == '<')
            tag = true;
        else if (c == '>')
            tag = false;
        else if (!tag)
            text += c;
    }
    for (const auto &[entity, character] : {std::pair<const char *, const char *>{"&lt;", "<"}, {"&gt;", ">"},
                                             {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"}}) {
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::strlen(entity), character);
    }
    return text;
}

} // namespace

// The command's text on its help page: the last cell of the table row whose
// first cell has the command's keyword as its id; "" without one.
std::string TLspServer::helpText(const TLspCommand &command)
{
    if (command.help.empty() || FHelpFolder.empty())
        return {};
    // The page is the help reference before any "#". A page containing ".." is refused, which
    // keeps reads inside the help folder.
    const std::string page = command.help.substr(0, command.help.find('#'));
    if (page.find("..") != std::string::npos)
        return {};
    std::string html;
    try {
        html = ReadRegularFile(FHelpFolder + page);
    } catch (const std::exception &) {
        return {};
    }
    const std::size_t id = html.find("id=\"" + command.keyword + "\"");
    if (id == std::string::npos)
        return {};
    const std::size_t rowEnd = html.find("</tr>", id);
    // The cell is the last "<td" before the row's end, and it must come after the id. For <tr><td
    // id="Delay">Delay</td><td>Waits</td></tr> the result is Waits. The id must match the
    // keyword's case exactly.
    const std::size_t cell = html.rfind("<td", rowEnd);
    if (rowEnd == std::string::npos || cell == std::string::npos || cell < id)
        return {};
    const std::size_t contentStart = html.find('>', cell);
    const std::size_t contentEnd = html.find("</td>", contentStart);
    if (contentStart == std::string::npos || contentEnd == std::string::npos || contentEnd > rowEnd)
        return {};
    const std::string text = withoutTags(html.substr(contentStart + 1, contentEnd - contentStart - 1));
    return text;
}

const TLspCommand *TLspServer::command(const std::string &keyword) const
{
    // A linear search with SameName, in which the first matching command wins.
    for (const TLspCommand &command : FCommands)
        if (SameName(command.keyword, keyword))
            return &command;
    return nullptr;
}

namespace {

// The tokens of a statement as the scanner reads them, near enough for
// completion: words and numbers, strings, and one symbol character each.
std::vector<std::string> statementTokens(const std::string &text)
{
    // A word may start with $ or a dot and may include dots, so "$FF" and "1.5" are single tokens.
    // A string keeps its quotes, and an unclosed one runs to the end. "Goto :Loop" gives Goto, the
    // colon, and Loop.
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        std::size_t end = i + 1;
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        if (c == '"') {
            end = text.find('"', i + 1);
            end = end == std::string::npos ? text.size() : end + 1;
        } else if (isWordChar(c) || c == '$' || c == '.') {
            while (end < text.size() && (isWordChar(text[end]) || text[end] == '.'))
                ++end;
        }
        tokens.push_back(text.substr(i, end - i));
        i = end;
    }
    return tokens;
}

bool isNumberToken(const std::string &token)
{
    // A minus is a token of its own, so "-5" is read as a minus followed by a number.
    return !token.empty() && (std::isdigit(static_cast<unsigned char>(token[0])) || token[0] == '$');
}

// The value of a define's number (decimal, $ or 0x hexadecimal, 0b binary, signed).
std::optional<std::int64_t> numberValue(const std::string &text)
{
    // "$FF" gives 255, "0b101" gives 5 and "-12" gives -12. A decimal point, a letter outside the
    // base, an empty digit string such as "$" alone, more than 19 digits, or a value past the
    // int64 maximum gives no value; "0x" alone fails on the x.
    std::string digits = text;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        negative = digits[0] == '-';
        digits.erase(0, 1);
    }
    int base = 10;
    if (digits.rfind("$", 0) == 0) {
        base = 16;
        digits.erase(0, 1);
    } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.erase(0, 2);
    } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'b' || digits[1] == 'B')) {
        base = 2;
        digits.erase(0, 2);
    }
    if (digits.empty() || digits.size() > 19)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : digits) {
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : std::isxdigit(static_cast<unsigned char>(c))
                              ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                              : 99;
        if (digit >= base || value > (std::numeric_limits<std::int64_t>::max() - digit) / base)
            return std::nullopt;
        value = value * base + digit;
    }
    return negative ? -value : value;
}

// What a statement expects next, by its command's syntax rule.
struct TExpected {
    const TLspRule *element = nullptr; // the named element, none when a keyword
    bool colon = false;                // an ADDRESS whose colon is written
    std::vector<std::string> keywords; // keywords that may come instead (or next)
    std::string parameter;             // the parameter keyword the statement chose
};

// done: the element was consumed; expected: the tokens end where the element stands; failed: the
// tokens do not fit the chain.
enum class TMatch { done, expected, failed };

// Consumes one operand of a named element.
TMatch matchOperand(const TLspRule &element, const std::vector<std::string> &tokens, std::size_t &pos,
                    TExpected &expected)
{
    // at yields an empty token past the end, so lookahead needs no bounds check.
    const auto at = [&](std::size_t i) { return i < tokens.size() ? tokens[i] : std::string(); };
    switch (element.type) {
    case tcADDRESS:
        // An address is written as a colon and a label. A colon as the last token expects the
        // label with its colon already typed, so completion then inserts the bare name.
        if (at(pos) != ":")
            return TMatch::failed;
        if (++pos == tokens.size()) {
            expected.element = &element;
            expected.colon = true;
            return TMatch::expected;
        }
        ++pos;
        return TMatch::done;
    case tcNUMBER:
        // A minus as the last token expects the number that follows it.
        if (at(pos) == "-" && ++pos == tokens.size()) {
            expected.element = &element;
            return TMatch::expected;
        }
        if (isNumberToken(at(pos)))
            ++pos;
        else if (element.ranged)
            return TMatch::failed;
        return TMatch::done; // without a range the number may be left out
    case tcVALUE:
        if ((SameName(at(pos), "LONG") || SameName(at(pos), "WORD") || SameName(at(pos), "BYTE")) &&
            at(pos + 1) == "(") {
            // A type cast: the value is inside its parentheses.
            int depth = 0;
            // With pos on the "(", depth starts at 1 and the loop stops on its matching ")". An
            // unclosed cast means the cursor is inside it.
            for (pos += 1; pos < tokens.size(); ++pos) {
                depth += tokens[pos] == "(" ? 1 : tokens[pos] == ")" ? -1 : 0;
                if (depth == 0)
                    break;
            }
            if (pos >= tokens.size()) {
                expected.element = &element;
                return TMatch::expected;
            }
            ++pos;
            return TMatch::done;
        }
        // Any other value takes one token, so "a+1" consumes only "a".
        ++pos;
        return TMatch::done;
    case tcPARAMETER:
        // The chosen parameter keyword is kept for a later VALUE, whose offered values depend on
        // it.
        expected.parameter = at(pos);
        ++pos;
        return TMatch::done;
    default:
        ++pos;
        if (element.type != tcSTRING && at(pos) == "[") { // a buffer index or size
            while (pos < tokens.size() && tokens[pos] != "]")
                ++pos;
            if (pos == tokens.size())
                return TMatch::expected; // inside the brackets: a number, nothing to offer
            ++pos;
        }
        return TMatch::done;
    }
}

// Follows a chain over the tokens; what comes when they end there.
TMatch matchChain(const std::vector<TLspRule> &chain, const std::vector<std::string> &tokens, std::size_t &pos,
                  TExpected &expected)
{
    // When the tokens end before an element, an optional group offers the first keywords of its
    // alternatives and matching goes on, so the element after it is offered too; a keyword offers
    // itself, and a named element becomes what is expected. If only groups remain, the result is
    // done and nothing collected from them is used. For the rule A [B x] C and the token A alone,
    // both B and C are offered.
    for (const TLspRule &element : chain) {
        if (pos == tokens.size()) {
            if (element.kind == TLspRule::TKind::group) {
                // It may be left out: its keywords, or what follows it.
                for (const auto &group : element.chains)
                    if (!group.empty() && group[0].kind == TLspRule::TKind::keyword)
                        expected.keywords.push_back(group[0].text);
                continue;
            }
            if (element.kind == TLspRule::TKind::keyword)
                expected.keywords.push_back(element.text);
            else
                expected.element = &element;
            return TMatch::expected;
        }
        switch (element.kind) {
        case TLspRule::TKind::keyword:
            if (!SameName(tokens[pos], element.text))
                return TMatch::failed;
            ++pos;
            break;
        case TLspRule::TKind::group:
            // Alternatives are tried again as long as one whose first keyword equals the current
            // token matches, so groups may repeat. An alternative that does not end as done
            // returns its result at once.
            for (bool again = true; again && pos < tokens.size();) {
                again = false;
                for (const auto &group : element.chains) {
                    if (pos == tokens.size() || group.empty() || group[0].kind != TLspRule::TKind::keyword ||
                        !SameName(tokens[pos], group[0].text))
                        continue;
                    const TMatch match = matchChain(group, tokens, pos, expected);
                    if (match != TMatch::done)
                        return match;
                    again = true;
                }
            }
            break;
        case TLspRule::TKind::named:
            if (const TMatch match = matchOperand(element, tokens, pos, expected); match != TMatch::done)
                return match;
            break;
        }
    }
    return TMatch::done;
}

// The size of a variable of the declared type: 1, 2, 4 or a buffer's size; 0 when not known.
int sizeOfType(const std::string &type)
{
    // "Buffer[16]" and "BUFFER[$10]" both give 16. A buffer without brackets or without a readable
    // number gives 0, as does an unknown type name. Names compare in upper case.
    const std::string upper = upperCase(type);
    if (upper.rfind("BUFFER", 0) == 0) {
        const std::size_t open = upper.find('[');
        const auto size = open == std::string::npos ? std::nullopt
                                                    : numberValue(upper.substr(open + 1, upper.find(']') - open - 1));
        return size ? static_cast<int>(*size) : 0;
    }
    return upper == "BYTE" ? 1 : upper == "WORD" ? 2 : upper == "LONG" || upper == "FLOAT" ? 4 : 0;
}

// Whether a variable of the declared type fits a pointer operand without the
// compiler moving its address (a narrower or wider access): bytes and buffers
// for BPTR, words for WPTR, longs and floats for LPTR; any for the others.
bool fitsPointer(std::uint32_t kind, const std::string &type)
{
    // Prefix tests, so "Buffer[8]" counts as BUFFER; SPTR, XPTR and all other kinds accept any
    // variable.
    const std::string upper = upperCase(type);
    const auto is = [&](const char *name) { return upper.rfind(name, 0) == 0; };
    switch (kind) {
    case tcBPTR:
        return is("BYTE") || is("BUFFER");
    case tcWPTR:
        return is("WORD");
    case tcLPTR:
        return is("LONG") || is("FLOAT");
    default:
        return true;
    }
}

} // namespace

json TLspServer::hover(const json &params)
{
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const int line = params.at("position").at("line").get<int>();
    const int character = params.at("position").at("character").get<int>();
    const auto index = indexOf(uri);
    const auto word = WordAt(index->lines, line, character);
    if (!word)
        return nullptr;
    // At least four upper-case hex digits, as in 0x0040; a negative value prints as its 64-bit
    // two's complement.
    const auto hex = [](std::int64_t value) {
        char text[32];
        std::snprintf(text, sizeof text, "0x%04llX", static_cast<unsigned long long>(value));
        return std::string(text);
    };
    const std::vector<std::shared_ptr<const TLspCompileFacts>> facts = factsFor(uri);
    const auto reply = [&](const std::string &text) -> json {
        return {{"contents", {{"kind", "markdown"}, {"value", text}}}, {"range", wordRange(*word)}};
    };
    // A number that became a generated constant on this line: the whole number
    // as written ($FF, 1.5, -3).
    const std::string &source = index->lines[word->line];
    // The word is widened over digits, letters, dots and $, plus one preceding minus, so in "x :=
    // y -$FF" the written number is "-$FF".
    std::size_t from = static_cast<std::size_t>(word->start);
    std::size_t to = static_cast<std::size_t>(word->end);
    const auto inNumber = [&](char c) { return isWordChar(c) || c == '.' || c == '$'; };
    while (from > 0 && inNumber(source[from - 1]))
        --from;
    while (to < source.size() && inNumber(source[to]))
        ++to;
    if (from > 0 && source[from - 1] == '-')
        --from;
    std::string written = source.substr(from, to - from);
    const char first = written[0] == '-' && written.size() > 1 ? written[1] : written[0];
    // A number is looked up only as a generated constant on this line, in the facts of this
    // document and of the documents that include it. When none matches, hover shows nothing.
    if (std::isdigit(static_cast<unsigned char>(first)) || first == '$') {
        const std::string key = IncludeFileKey(PathOfUri(uri));
        for (const auto &compiled : facts) {
            const auto found = compiled->constants.find({key, word->line});
            if (found == compiled->constants.end())
                continue;
            for (const TLspCompileFacts::TConstant &constant : found->second) {
                if (!SameName(constant.value, written) &&
                    !(written[0] == '-' && SameName(constant.value, written.substr(1))))
                    continue;
                // When only the value without its minus matched, the minus belongs to a
                // subtraction and is dropped from the shown text.
                if (!SameName(constant.value, written))
                    written.erase(0, 1); // a minus of a subtraction
                std::string text = "`" + written + "` became the generated constant `" + constant.name + "` (" +
                                   constant.type + ")";
                if (constant.address >= 0)
                    text += ", user RAM " + hex(constant.address);
                return reply(text);
            }
        }
        return nullptr;
    }
    // Declarations come before commands, and the first declaration of the name across the scope is
    // taken. A variable's size comes from its type and is replaced by the compiled size when that
    // is known; the first facts holding the name give its address.
    for (const TFile &file : scopeOf(uri)) {
        for (const TScriptSymbol &symbol : file.symbols()) {
            if (symbol.kind == TScriptSymbolKind::include || !SameName(symbol.name, word->word))
                continue;
            std::string text = "```veltrix\n" + declarationText(symbol) + "\n```\n";
            if (symbol.kind == TScriptSymbolKind::variable) {
                int size = sizeOfType(symbol.detail);
                std::string address;
                for (const auto &compiled : facts) {
                    const auto found = compiled->variables.find(upperCase(symbol.name));
                    if (found == compiled->variables.end())
                        continue;
                    if (found->second.size > 0)
                        size = found->second.size;
                    address = ", user RAM " + hex(found->second.address);
                    break;
                }
                if (size > 0)
                    text += std::to_string(size) + (size == 1 ? " byte" : " bytes") + address + "\n\n";
            } else if (symbol.kind == TScriptSymbolKind::label) {
                for (const auto &compiled : facts) {
                    const auto found = compiled->labels.find(upperCase(symbol.name));
                    if (found != compiled->labels.end()) {
                        text += "code address " + hex(found->second) + "\n\n";
                        break;
                    }
                }
            }
            // Ends with the declaring file's name and its 1-based line.
            text += fileName(file.uri) + ":" + std::to_string(symbol.line + 1);
            return reply(text);
        }
    }
    // A command shows its syntax, or its default text when it has none, then its description, then
    // the help text unless that repeats the description.
    if (const TLspCommand *found = command(word->word)) {
        std::string text = "```veltrix\n" + (found->syntax.empty() ? found->text : found->syntax) + "\n```";
        if (!found->description.empty())
            text += "\n" + found->description;
        const std::string help = helpText(*found);
        if (!help.empty() && help != found->description)
            text += "\n\n" + help;
        return reply(text);
    }
    return nullptr;
}

json TLspServer::definition(const json &params)
{
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const int line = params.at("position").at("line").get<int>();
    const int character = params.at("position").at("character").get<int>();
    const auto index = indexOf(uri);
    // On an #include line: the file.
    for (const TScriptSymbol &symbol : index->symbols) {
        // Any position on an include line jumps to the start of the file it names, or to nothing,
        // without looking at the word.
        if (symbol.kind == TScriptSymbolKind::include && symbol.line == line) {
            const auto include = includeUri(uri, symbol.name, symbol.detail == "\"");
            if (!include)
                return nullptr;
            return {{"uri", *include}, {"range", {{"start", positionJson(0, 0)}, {"end", positionJson(0, 0)}}}};
        }
    }
    const auto word = WordAt(index->lines, line, character);
    if (!word)
        return nullptr;
    // The first declaration of the name across the scope wins, the document's own files first.
    for (const TFile &file : scopeOf(uri))
        for (const TScriptSymbol &symbol : file.symbols())
            if (symbol.kind != TScriptSymbolKind::include && SameName(symbol.name, word->word))
                return {{"uri", file.uri}, {"range", symbolRange(symbol)}};
    return nullptr;
}

json TLspServer::references(const json &params)
{
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const int line = params.at("position").at("line").get<int>();
    const int character = params.at("position").at("character").get<int>();
    const auto word = WordAt(indexOf(uri)->lines, line, character);
    json result = json::array();
    if (!word)
        return result;
    const std::vector<TFile> files = scopeOf(uri);
    // Only declared names have references.
    bool declared = false;
    for (const TFile &file : files)
        for (const TScriptSymbol &symbol : file.symbols())
            declared = declared || (symbol.kind != TScriptSymbolKind::include && SameName(symbol.name, word->word));
    if (!declared)
        return result;
    // Every textual occurrence in each scope file is listed, the declaration included, without
    // regard to which declaration an occurrence refers to.
    for (const TFile &file : files)
        for (const TWordAt &place : WordPlaces(file.text(), word->word))
            result.push_back({{"uri", file.uri}, {"range", wordRange(place)}});
    return result;
}

json TLspServer::documentSymbol(const json &params)
{
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    json result = json::array();
    // A flat list in the order the scan found the symbols, with both ranges covering only the
    // name. An include's detail is left out.
    for (const TScriptSymbol &symbol : indexOf(uri)->symbols) {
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
    const auto index = indexOf(uri);
    const std::vector<std::string> &lines = index->lines;
    std::string before;
    if (line >= 0 && line < static_cast<int>(lines.size()))
        before = lines[line].substr(0, std::min<std::size_t>(std::max(character, 0), lines[line].size()));
    std::size_t start = before.size();
    while (start > 0 && (std::isalnum(static_cast<unsigned char>(before[start - 1])) || before[start - 1] == '_'))
        --start;
    // A word right after a colon completes labels only; anywhere else, labels are left out.
    const bool label = start > 0 && before[start - 1] == ':';
    const std::vector<TFile> scope = scopeOf(uri);
    // In an operand of a command: what fits there.
    {
        std::string statement = before;
        bool string = false;
        std::size_t from = 0;
        // The statement starts after the last semicolon outside quotes before the cursor.
        for (std::size_t i = 0; i < statement.size(); ++i)
            if (statement[i] == '"')
                string = !string;
            else if (statement[i] == ';' && !string)
                from = i + 1;
        if (auto items = operandCompletion(statement.substr(from), scope))
            return {{"isIncomplete", false}, {"items", std::move(*items)}};
    }
    json items = json::array();
    std::set<std::string> names;
    for (const TFile &file : scope) {
        for (const TScriptSymbol &symbol : file.symbols()) {
            // A name repeated across files is offered once, by exact spelling. The kinds are 6
            // Variable, 21 Constant, and 18 Reference for labels.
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
            // Commands are offered with kind 3, Function, as snippets (insertTextFormat 2) of
            // their default text.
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

std::optional<json> TLspServer::operandCompletion(const std::string &statement, const std::vector<TFile> &scope)
{
    std::string text = statement;
    // The word being typed is what the items complete, not a token of its own.
    std::size_t typed = text.size();
    // The partly typed word, including a $ prefix, is cut off, so "Goto :Lo" is tokenised as Goto
    // and a colon.
    while (typed > 0 && (isWordChar(text[typed - 1]) || text[typed - 1] == '$'))
        --typed;
    text.erase(typed);
    const std::vector<std::string> tokens = statementTokens(text);
    if (tokens.empty())
        return std::nullopt;
    // The first token must be a command with a syntax rule, and the whole statement must match the
    // rule up to a point where something is expected; otherwise general completion takes over.
    const TLspCommand *found = command(tokens[0]);
    if (!found || found->rule.empty())
        return std::nullopt;
    std::size_t pos = 0;
    TExpected expected;
    if (matchChain(found->rule, tokens, pos, expected) != TMatch::expected)
        return std::nullopt;

    json items = json::array();
    std::set<std::string> seen;
    const auto add = [&](const std::string &label, int kind, const std::string &detail, std::string insert = {},
                         bool snippet = false) {
        // Labels are offered once regardless of case. Kinds are LSP CompletionItemKind numbers: 18
        // Reference, 6 Variable, 21 Constant, 25 TypeParameter, 20 EnumMember and 14 Keyword.
        if (!seen.insert(upperCase(label)).second)
            return;
        json item = {{"label", label}, {"kind", kind}};
        if (!detail.empty())
            item["detail"] = detail;
        if (!insert.empty()) {
            item["insertText"] = std::move(insert);
            if (snippet)
                item["insertTextFormat"] = 2;
        }
        items.push_back(std::move(item));
    };
    std::vector<std::reference_wrapper<const TScriptSymbol>> symbols;
    for (const TFile &file : scope)
        for (const TScriptSymbol &symbol : file.symbols())
            symbols.emplace_back(symbol);
    // Defines whose value is a number (within the range when there is one).
    const auto numericDefines = [&](const TLspRule *range) {
        for (const TScriptSymbol &symbol : symbols) {
            if (symbol.kind != TScriptSymbolKind::define)
                continue;
            const auto value = numberValue(symbol.detail);
            // With a ranged element the value must lie between min and max; with no range, or with
            // no element, any numeric define is offered.
            if (value && (!range || !range->ranged || (*value >= range->min && *value <= range->max)))
                add(symbol.name, 21, declarationText(symbol));
        }
    };
    const auto values = [&](const std::string &parameter) {
        const auto list = FValues.find(upperCase(parameter));
        if (list != FValues.end())
            for (const std::string &value : list->second)
                add(value, 20, parameter); // EnumMember
    };
    if (const TLspRule *element = expected.element) {
        switch (element->type) {
        case tcADDRESS:
            // A label is inserted with its colon unless the colon is already typed.
            for (const TScriptSymbol &symbol : symbols)
                if (symbol.kind == TScriptSymbolKind::label)
                    add(symbol.name, 18, declarationText(symbol), expected.colon ? std::string() : ":" + symbol.name);
            break;
        case tcBPTR:
        case tcWPTR:
        case tcLPTR:
        case tcSPTR:
        case tcXPTR:
            for (const TScriptSymbol &symbol : symbols)
                if (symbol.kind == TScriptSymbolKind::variable && fitsPointer(element->type, symbol.detail))
                    add(symbol.name, 6, declarationText(symbol));
            // A number there becomes a generated constant with automatic type handling.
            if (FSettings.autoTypes)
                numericDefines(nullptr);
            break;
        case tcTYPE:
            // BUFFER is inserted with a size placeholder whose default is 1.
            for (const std::string &type : FTypes)
                if (SameName(type, "BUFFER"))
                    add(type, 25, {}, type + "[${1:1}]", true);
                else
                    add(type, 25, {});
            break;
        case tcNUMBER:
            numericDefines(element);
            break;
        case tcSTRING:
            for (const TScriptSymbol &symbol : symbols) {
                if (symbol.kind != TScriptSymbolKind::define)
                    continue;
                const std::string &value = symbol.detail;
                const auto number = numberValue(value);
                const bool isString = value.size() >= 2 && value.front() == '"' && value.back() == '"';
                // A numeric define must not exceed the maximum, and the content of a quoted define
                // (its size less the two quotes) must not be longer than the maximum.
                if ((number && (!element->ranged || *number <= element->max)) ||
                    (isString && (!element->ranged || static_cast<std::int64_t>(value.size() - 2) <= element->max)))
                    add(symbol.name, 21, declarationText(symbol));
            }
            break;
        case tcPARAMETER:
            for (const std::string &parameter : found->parameters)
                add(parameter, 20, found->keyword);
            break;
        case tcPARAMVALUE:
            // A PARAMVALUE offers the values of the parameter its rule names; a VALUE offers those
            // of the parameter the statement chose earlier.
            values(element->parameter);
            numericDefines(nullptr);
            break;
        case tcVALUE:
            values(expected.parameter);
            for (const char *cast : {"LONG", "WORD", "BYTE"})
                add(cast, 25, {}, std::string(cast) + "(${1})", true);
            numericDefines(nullptr);
            break;
        default: // VARIABLE and LABEL name something new
            break;
        }
    }
    for (const std::string &keyword : expected.keywords)
        if (!keyword.empty() && std::isalpha(static_cast<unsigned char>(keyword[0])))
            add(keyword, 14, {}); // Keyword
    // An empty array still counts as operand completion, so general completion does not run and
    // the client gets no items.
    return items;
}

// The parameters of the command whose parentheses hold the position, from the
// command's text, the one the position is in active.
json TLspServer::signatureHelp(const json &params)
{
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const int line = params.at("position").at("line").get<int>();
    const int character = params.at("position").at("character").get<int>();
    const auto index = indexOf(uri);
    const std::vector<std::string> &lines = index->lines;
    if (line < 0 || line >= static_cast<int>(lines.size()))
        return nullptr;
    const std::string before = lines[line].substr(0, std::min<std::size_t>(std::max(character, 0), lines[line].size()));
    // The innermost open parenthesis before the position, outside strings.
    std::vector<std::size_t> open;
    std::vector<int> commas;
    bool string = false;
    // Each unclosed "(" outside strings gets its own comma count, so the commas of a closed inner
    // call count only for that call, and the innermost open parenthesis decides.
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
    // The command name is the word right before that parenthesis, with blanks allowed in between.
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
    // The label is the command's text up to its last ")", and each non-empty parameter is given as
    // offsets [first, last) into that label.
    const std::string label = found->text.substr(0, spans->back().to + 1);
    json parameters = json::array();
    for (const TParameterSpan &span : *spans)
        if (span.last > span.first)
            parameters.push_back({{"label", json::array({span.first, span.last})}});
    json signature = {{"label", label}, {"parameters", parameters}};
    if (!found->description.empty())
        signature["documentation"] = found->description;
    // The comma count selects the parameter, clamped to the last one; with no parameters it is 0.
    const int active = std::min(commas.back(), std::max(0, static_cast<int>(parameters.size()) - 1));
    return {{"signatures", json::array({signature})}, {"activeSignature", 0}, {"activeParameter", active}};
}

// Commands, keywords, variables, labels, numbers, strings, comments and
// directives, by the loaded profiles and the declarations in scope.
json TLspServer::semanticTokens(const json &params)
{
    // The enum order matches the token types declared in the legend of the initialize reply.
    enum { Command, Keyword, Variable, Label, Number, String, Comment, Directive };
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    // The raw text is used, not the index's blanked text, so that comments can be marked.
    const std::string text = textOf(uri);
    std::set<std::string> variables;
    for (const TFile &file : scopeOf(uri))
        for (const TScriptSymbol &symbol : file.symbols())
            if (symbol.kind == TScriptSymbolKind::variable || symbol.kind == TScriptSymbolKind::define) {
                std::string lower = symbol.name;
                for (char &c : lower)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                variables.insert(lower);
            }
    json data = json::array();
    int lastLine = 0;
    int lastStart = 0;
    // Each token is five numbers: the line delta, the start relative to the previous token on the
    // same line (or absolute on a new line), the length, the type, and no modifiers. Tokens at 0:2
    // with length 3 and then at 0:7 with length 1 give 0,2,3 and 0,5,1. Empty tokens are skipped.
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
            // A brace comment runs to its "}" and carries over to the following lines until one is
            // found.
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
                // Commands win over declared variables and defines, which in turn win over profile
                // keywords; declared names and keywords match in lower case, and any other word
                // gets no token.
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
