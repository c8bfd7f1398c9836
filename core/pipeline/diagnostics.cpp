// Where the messages of a compilation lie in the source.
#include "pipeline/diagnostics.h"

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
