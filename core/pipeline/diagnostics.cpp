// Where the messages of a compilation lie in the source.
#include "pipeline/diagnostics.h"

#include <algorithm>
#include <charconv>

#include "precompiler/precompile.h"

TSourcePlace MessagePlace(const TSourceMap &map, const TCompilerMessage &message)
{
    if (message.precompilerIndex >= 0) {
        const auto index = static_cast<std::size_t>(message.precompilerIndex);
        return message.kind == TCompilerMessageKind::Error ? map.ErrorPlace(index) : map.WarningPlace(index);
    }
    if (message.namedLine > 0)
        return map.Locate(message.namedLine, message.namedColumn);
    if (message.line > 0)
        return map.Locate(message.line, message.column);
    return {};
}

namespace {

void appendNumber(std::string &out, int value)
{
    char digits[12];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

} // namespace

std::string PlaceText(const TSourceMap &map, const TSourcePlace &place)
{
    std::string text;
    AppendPlaceText(text, map, place);
    return text;
}

void AppendPlaceText(std::string &out, const TSourceMap &map, const TSourcePlace &place)
{
    if (!place.known()) {
        out += map.FileName(TSourceMap::ScriptFile);
        return;
    }
    out += map.FileName(place.File);
    out += ':';
    appendNumber(out, place.Line);
    if (place.Column > 0) {
        out += ':';
        appendNumber(out, place.Column);
    }
}

const char *MessageKindName(TCompilerMessageKind kind)
{
    switch (kind) {
    case TCompilerMessageKind::Error:
        return "error";
    case TCompilerMessageKind::Warning:
        return "warning";
    case TCompilerMessageKind::Note:
        break;
    }
    return "note";
}

void TDiagnosticCollector::compileStarted()
{
    FDiagnostics.clear();
    FAppended.clear();
    FCaret = FCompiler.Messages().CaretLine();
}

// A precompiler message was appended as the last row so far (rows typed at the
// caret are counted in when the list is read); any other was typed at the caret.
void TDiagnosticCollector::message(const TCompilerMessage &message)
{
    if (!message.listed)
        return;
    TDiagnostic diagnostic;
    diagnostic.kind = message.kind;
    diagnostic.text.assign(message.text);
    if (const auto map = FPrecompiler.sourceMap())
        diagnostic.place = MessagePlace(*map, message);
    const bool appended = message.precompilerIndex >= 0;
    if (appended) {
        diagnostic.row = static_cast<int>(std::count(FAppended.begin(), FAppended.end(), true));
    } else {
        diagnostic.row = FCaret;
        FCaret = FCompiler.Messages().CaretLine();
    }
    FDiagnostics.push_back(std::move(diagnostic));
    FAppended.push_back(appended);
}

std::vector<TDiagnostic> TDiagnosticCollector::diagnostics() const
{
    // The rows typed at the caret stand before the appended ones.
    const int typed = FCaret;
    std::vector<TDiagnostic> result = FDiagnostics;
    for (std::size_t i = 0; i < result.size(); ++i)
        if (FAppended[i])
            result[i].row += typed;
    return result;
}

std::string OneLineText(std::string_view text)
{
    std::string out;
    AppendOneLineText(out, text);
    return out;
}

// The text goes part by part, a part being what lies between two line breaks.
void AppendOneLineText(std::string &out, std::string_view text)
{
    // Most texts are one line already.
    if (FindLineBreak(text) == text.size()) {
        out += text;
        return;
    }
    const std::size_t start = out.size();
    bool lineBreak = false; // a line break since the last character kept
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = FindLineBreak(text, at);
        std::string_view part = text.substr(at, end - at);
        if (lineBreak) {
            const std::size_t first = part.find_first_not_of(' ');
            part = first == std::string_view::npos ? std::string_view() : part.substr(first);
            if (!part.empty()) {
                while (out.size() > start && out.back() == ' ')
                    out.pop_back();
                if (out.size() > start)
                    out += ' ';
                lineBreak = false;
            }
        }
        out += part;
        lineBreak = lineBreak || end < text.size();
        at = end + 1;
    }
}
