/*
 * Checks TDapFramer, which splits a byte stream into Content-Length framed messages, and DapFrame,
 * which builds one. framesOf feeds the pieces one after another and drains every frame after each
 * piece, so the same case can be run with the stream cut at any byte. Each case lists the frames
 * expected in order: a body; a malformed header that is reported, after which reading goes on; or
 * a fatal error, after which nothing more comes.
 */
#include "dap/dapframing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Lets gtest print a frame as its kind and text in failure messages; it sits outside the anonymous
// namespace so argument lookup finds it beside TDapFrame.
void PrintTo(const TDapFrame &frame, std::ostream *out)
{
    using TKind = TDapFrame::TKind;
    *out << (frame.kind == TKind::body ? "body " : frame.kind == TKind::malformed ? "malformed " : "fatal ")
         << frame.text;
}

namespace {

using TKind = TDapFrame::TKind;

struct TFrameCase {
    const char *name;
    std::string input;
    std::vector<TDapFrame> frames; // what the input yields, in order
};

std::vector<TDapFrame> framesOf(const std::vector<std::string> &pieces)
{
    TDapFramer framer;
    std::vector<TDapFrame> frames;
    for (const std::string &piece : pieces) {
        framer.feed(piece);
        TDapFrame frame;
        // Drained after every piece, as a reader that gets partial input would do.
        while (framer.next(frame))
            frames.push_back(frame);
    }
    return frames;
}


// One byte over the body limit.
const std::string Huge = std::to_string(MaxDapBodyLength + 1);

const TFrameCase FrameCases[] = {
    {"TwoMessages", "Content-Length: 2\r\n\r\n{}Content-Length: 7\r\n\r\n{\"a\":1}",
     {{TKind::body, "{}"}, {TKind::body, "{\"a\":1}"}}},
    {"OtherFieldsAndAnyCase", "Content-Type: x\r\ncontent-length:  2 \r\n\r\n{}", {{TKind::body, "{}"}}},
    {"LengthMissing", "Content-Type: x\r\n\r\n{}Content-Length: 2\r\n\r\n[]",
     {{TKind::malformed, "a header without Content-Length"}, {TKind::body, "[]"}}},
    {"LengthNoNumber", "Content-Length: 1x\r\n\r\nContent-Length: 2\r\n\r\n[]",
     {{TKind::malformed, "Content-Length \"1x\" is no number"}, {TKind::body, "[]"}}},
    {"LengthTooShortFindsTheNextHeader", "Content-Length: 2\r\n\r\n{\"a\":1}Content-Length: 2\r\n\r\n[]",
     {{TKind::body, "{\""}, {TKind::body, "[]"}}},
    {"LengthHuge", "Content-Length: " + Huge + "\r\n\r\n{}Content-Length: 2\r\n\r\n[]",
     {{TKind::fatal, "Content-Length " + Huge + " is more than 16777216 bytes"}}},
    {"LengthBeyondAnyNumber", "Content-Length: 99999999999999999999999\r\n\r\n",
     {{TKind::fatal, "Content-Length 99999999999999999999999 is more than 16777216 bytes"}}},
    {"HeaderWithoutEnd", std::string(MaxDapHeaderLength + 1, 'x'),
     {{TKind::fatal, "a header longer than 65536 bytes"}}},
    {"BodyNotComplete", "Content-Length: 5\r\n\r\n{}", {}},
};

class DapFramingTest : public testing::TestWithParam<TFrameCase> {};

TEST_P(DapFramingTest, YieldsTheFrames)
{
    EXPECT_EQ(framesOf({GetParam().input}), GetParam().frames);
}

// A stream cut at any byte yields the same frames.
TEST_P(DapFramingTest, CutAnywhere)
{
    const std::string &input = GetParam().input;
    // HeaderWithoutEnd is 65537 bytes long, and cutting it at every byte would be slow, so long
    // inputs are skipped.
    if (input.size() > 1000)
        GTEST_SKIP();
    for (std::size_t cut = 1; cut < input.size(); ++cut)
        EXPECT_EQ(framesOf({input.substr(0, cut), input.substr(cut)}), GetParam().frames) << "cut at " << cut;
}

INSTANTIATE_TEST_SUITE_P(Streams, DapFramingTest, testing::ValuesIn(FrameCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DapFrame, CountsTheBodysBytes)
{
    // ä is two bytes in UTF-8, so the length is 8 bytes, not 7 characters.
    EXPECT_EQ(DapFrame("{\"ä\":1}"), "Content-Length: 8\r\n\r\n{\"ä\":1}");
}

} // namespace
