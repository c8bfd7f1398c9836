/*
 * Cuts a growing byte buffer into Debug Adapter Protocol bodies and builds the frame of an
 * outgoing body. feed only appends; next finds the first blank line, looks for a Content-Length
 * field anywhere in the header's lines, and hands out the body once all its bytes are buffered,
 * erasing what it consumed. A header without a usable length is dropped as malformed, while a
 * header that never ends or an oversized length clears the buffer and sets FBroken, after which
 * next returns no more frames.
 */
#include "dapframing.h"

#include <charconv>

namespace {

constexpr std::string_view HeaderEnd = "\r\n\r\n";
constexpr std::string_view LengthField = "content-length:";

// Whether the text starts with the field name, in any case.
bool startsWithField(std::string_view text, std::string_view field)
{
    if (text.size() < field.size())
        return false;
    // Only the text is lowered, so the field must already be written in lower case, as LengthField
    // is.
    for (std::size_t i = 0; i < field.size(); ++i)
        if (static_cast<char>(std::tolower(static_cast<unsigned char>(text[i]))) != field[i])
            return false;
    return true;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

} // namespace

bool TDapFramer::next(TDapFrame &frame)
{
    if (FBroken)
        return false;
    const std::size_t end = FBuffer.find(HeaderEnd);
    if (end == std::string::npos) {
        if (FBuffer.size() <= MaxDapHeaderLength)
            return false;
        FBroken = true;
        FBuffer.clear();
        // Without the end of this header no message boundary can be found, so every buffered byte
        // is discarded.
        frame = {TDapFrame::TKind::fatal, "a header longer than " + std::to_string(MaxDapHeaderLength) + " bytes"};
        return true;
    }
    // The header's lines; bytes before a line that starts a header (the rest
    // of a body whose length was given too short) are skipped.
    const std::string_view header = std::string_view(FBuffer).substr(0, end);
    std::string lengthText;
    bool haveLength = false;
    std::size_t at = 0;
    // The test is <= so the last line, which has no CRLF of its own, is read too; the step past
    // lineEnd by 2 then moves at beyond the header and ends the loop.
    while (at <= header.size()) {
        std::size_t lineEnd = header.find("\r\n", at);
        if (lineEnd == std::string_view::npos)
            lineEnd = header.size();
        std::string_view line = header.substr(at, lineEnd - at);
        // Each 'C' or 'c' is tried as the start of the field, so "}xContent-Length: 12" matches at
        // index 2; a later matching line overwrites the length from an earlier one.
        const std::size_t field = line.find_first_of("Cc");
        for (std::size_t i = field; i != std::string_view::npos; i = line.find_first_of("Cc", i + 1))
            if (startsWithField(line.substr(i), LengthField)) {
                lengthText = std::string(trimmed(line.substr(i + LengthField.size())));
                haveLength = true;
                break;
            }
        at = lineEnd + 2;
    }
    if (!haveLength) {
        FBuffer.erase(0, end + HeaderEnd.size());
        frame = {TDapFrame::TKind::malformed, "a header without Content-Length"};
        return true;
    }
    std::size_t length = 0;
    // Overflow is kept apart from bad text, so a huge number becomes fatal instead of malformed;
    // "12a" stops before the 'a' and is malformed.
    const auto [stop, error] = std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
    if (lengthText.empty() || stop != lengthText.data() + lengthText.size() ||
        (error != std::errc() && error != std::errc::result_out_of_range)) {
        FBuffer.erase(0, end + HeaderEnd.size());
        frame = {TDapFrame::TKind::malformed, "Content-Length \"" + lengthText + "\" is no number"};
        return true;
    }
    if (error == std::errc::result_out_of_range || length > MaxDapBodyLength) {
        FBroken = true;
        frame = {TDapFrame::TKind::fatal, "Content-Length " + lengthText + " is more than " +
                                              std::to_string(MaxDapBodyLength) + " bytes"};
        FBuffer.clear();
        return true;
    }
    // The header stays buffered while the body is incomplete, so a later call parses it again.
    if (FBuffer.size() - end - HeaderEnd.size() < length)
        return false;
    frame = {TDapFrame::TKind::body, FBuffer.substr(end + HeaderEnd.size(), length)};
    FBuffer.erase(0, end + HeaderEnd.size() + length);
    return true;
}

std::string DapFrame(std::string_view body)
{
    // A body "{}" is framed as "Content-Length: 2\r\n\r\n{}".
    std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    frame.append(body);
    return frame;
}
