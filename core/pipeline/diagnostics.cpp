// Where the messages of a compilation lie in the source.
#include "pipeline/diagnostics.h"

#include <algorithm>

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

std::string PlaceText(const TSourceMap &map, const TSourcePlace &place)
{
    if (!place.known())
        return map.FileName(TSourceMap::ScriptFile);
    // Appended piece by piece: GCC 12 warns wrongly about "literal" + std::string.
    std::string text = map.FileName(place.File);
    text += ':';
    text += std::to_string(place.Line);
    if (place.Column > 0) {
        text += ':';
        text += std::to_string(place.Column);
    }
    return text;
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
    diagnostic.text = message.text;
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
    // Most texts are one line already.
    if (text.find('\r') == std::string_view::npos && text.find('\n') == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    bool lineBreak = false; // a line break since the last character kept
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            lineBreak = true;
        } else if (!lineBreak || c != ' ') {
            if (lineBreak) {
                while (!out.empty() && out.back() == ' ')
                    out.pop_back();
                if (!out.empty())
                    out += ' ';
                lineBreak = false;
            }
            out += c;
        }
    }
    return out;
}
