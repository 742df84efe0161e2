// Writing to the host log through the access layer: what the host's log function receives.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

#include "log_text.h"
#include "zv_access.h"

namespace {

std::vector<QByteArray>& received()
{
    static std::vector<QByteArray> texts;
    return texts;
}

void recordingLogText(const char* text)
{
    received().emplace_back(text);
}

// Puts a recording log function in the host's place for one test, and the host's back after it.
class HostLog : public testing::Test {
protected:
    void SetUp() override
    {
        received().clear();
        hostLogText = zv_access::zvLogText;
        zv_access::zvLogText = &recordingLogText;
    }
    void TearDown() override { zv_access::zvLogText = hostLogText; }

private:
    zv_access::zvLogText_fn hostLogText = nullptr;
};

QByteArray utf8Repeated(const char* character, int times)
{
    return QString::fromUtf8(character).repeated(times).toUtf8();
}

struct LogCut {
    QByteArray what;
    QByteArray text;
    QByteArray logged;
};

// A character of `bytes` bytes starting at each offset where it ends at or past byte 252, the
// last byte before "...": the text goes up to the character's start, never into it.
std::vector<LogCut> charactersStraddlingTheCut(const char* character, int bytes)
{
    std::vector<LogCut> cases;
    for (int start = 253 - bytes; start <= 252; ++start) {
        const QByteArray lead(start, 'a');
        cases.push_back({QByteArray::number(bytes) + "-byte characters from byte " + QByteArray::number(start),
                         lead + utf8Repeated(character, 40), lead + "..."});
    }
    return cases;
}

// The host log takes 255 bytes a call: a longer text is cut before the character that reaches
// past byte 252 and ends in "...", and never loses a character in part; a text that fits is
// written whole. Each case is checked on the fitted text and on what the host receives.
TEST_F(HostLog, ATextLongerThan255BytesIsCutOnACharacterBoundary)
{
    std::vector<LogCut> cases = {
        {"255 bytes", QByteArray(255, 'a'), QByteArray(255, 'a')},
        {"255 bytes ending in a four-byte character", QByteArray(251, 'a') + "\xf0\x9f\x99\x82",
         QByteArray(251, 'a') + "\xf0\x9f\x99\x82"},
        {"255 bytes of three-byte characters", utf8Repeated("\xe2\x82\xac", 85), utf8Repeated("\xe2\x82\xac", 85)},
        {"256 bytes", QByteArray(256, 'a'), QByteArray(252, 'a') + "..."},
        {"300 bytes", QByteArray(300, 'x'), QByteArray(252, 'x') + "..."},
        // Bytes 251 and 252 hold one two-byte character, which goes whole.
        {"300 bytes, a two-byte character across the cut", "x" + utf8Repeated("\xc3\xa9", 149) + "y",
         "x" + utf8Repeated("\xc3\xa9", 125) + "..."},
        // Three-byte characters, one of which starts at byte 252.
        {"300 bytes of three-byte characters", utf8Repeated("\xe2\x82\xac", 100), utf8Repeated("\xe2\x82\xac", 84) + "..."},
    };
    for (const auto& [character, bytes] : {std::pair{"\xc3\xa9", 2}, {"\xe2\x82\xac", 3}, {"\xf0\x9f\x99\x82", 4}}) {
        const std::vector<LogCut> straddling = charactersStraddlingTheCut(character, bytes);
        cases.insert(cases.end(), straddling.begin(), straddling.end());
    }

    for (const LogCut& c : cases) {
        SCOPED_TRACE(c.what.constData());
        EXPECT_EQ(log_text::fit(c.text), c.logged);
        received().clear();
        zv_access::logText(c.text.constData());
        ASSERT_EQ(received().size(), 1u);
        EXPECT_EQ(received().front(), c.logged);
        EXPECT_LE(received().front().size(), 255);
    }
}

TEST_F(HostLog, NothingIsWrittenForANullTextOrWithoutTheHostsLogFunction)
{
    zv_access::logText(nullptr);
    EXPECT_TRUE(received().empty());

    zv_access::zvLogText = nullptr;
    zv_access::logText("Plugin> a line nobody reads");
    zv_access::logText(QByteArray(300, 'x').constData());
    EXPECT_TRUE(received().empty());
}

}  // namespace
