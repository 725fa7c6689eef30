#include "KTCore/stream/MemoryStream.h"
#include "KTCore/string/Convert.h"
#include "KTCore/string/RegEx.h"
#include "KTCore/string/StringPool.h"
#include "KTCore/string/StringTokenizer.h"
#include "tests/support/core/CoreFixture.h"

#include <gmock/gmock.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace KTCore;
using namespace std::string_literals;
using testing::ElementsAre;

TEST(String, CopiesShareUntilOneIsWritten) {
    const String original = "abc";
    String copy = original;
    EXPECT_TRUE(original.isShared());
    copy[0] = 'x';
    copy += copy;
    copy.format("%s-%s", copy.c_str(), original.right(2).c_str());
    EXPECT_EQ(copy, "xbcxbc-bc");
    EXPECT_EQ(original, "abc");
    EXPECT_FALSE(original.isShared());
}

TEST(String, FormatsAnyLengthAndNeverOverrunsABuffer) {
    EXPECT_EQ(String::formatted("%20000d", 1).getLength(), 20000);
    char buffer[4];
    String::format(buffer, sizeof(buffer), "%d", 123456);
    EXPECT_STREQ(buffer, "123");
}

TEST(String, HashesCaseBlindWithSignedBytes) {
    EXPECT_EQ(String("Ab").hash(), 97u * 119 + 98 * 120);
    EXPECT_EQ(String("\xFF").hash(), 0u - 119);
    EXPECT_EQ(String::nicmp("Hello", "he", 0), 0);
    EXPECT_NE(String::nicmp("h", "he", 0), 0);
    EXPECT_GT(String::icmp(nullptr, "a"), 0);
    EXPECT_EQ(String::cmp(nullptr, nullptr), 0);
}

TEST(String, ChangesItsTextInPlace) {
    const std::tuple<std::function<void(String&)>, const char*, const char*> cases[] = {
        {&String::trim, " \ta b\r\n", "a b"},
        {&String::trimRight, "   ", ""},
        {[](String& text) { text.uppercase(); }, "é ß÷ÿ € 😀 z", "É ß÷ÿ € 😀 Z"},
        {[](String& text) { text.lowercase(); }, "É×Z\xC3", "é×z\xC3"},
        {[](String& text) { text.capitalize(); }, "WINSTON-SALEM éCOLE ÉTÉ", "Winston-Salem École Été"},
        {&String::encodeURL, "a b&c/é:~", "a%20b%26c%2fé:%7e"},
    };
    for (const auto& [change, before, after] : cases) {
        String text = before;
        change(text);
        EXPECT_EQ(text, after);
    }
}

TEST(String, DecodesXmlReferences) {
    std::string text = "x&LT;y&#65;&#x42;&#233;&#x1F600;";
    int length = 0;
    ASSERT_TRUE(String::encodeXML(text.data(), &length));
    EXPECT_EQ(text.substr(0, length), "x<yABé😀");
    for (std::string faulty : {"a&amp", "&nbsp;", "&#x110000;", "&#-5;"}) {
        EXPECT_FALSE(String::encodeXML(faulty.data())) << faulty;
    }
}

TEST(String, StoredFormSkipsWhatDoesNotFitAndReportsWhatWasCut) {
    MemoryStream stream;
    EXPECT_EQ(String("abc").serializeTo(&stream), 0);
    EXPECT_EQ(stream.view(), "\3\0abc"s);
    EXPECT_NE(String(std::string(70000, 'x')).serializeTo(&stream), 0);
    stream.writeBytes("\5\0ab"s);

    stream.seekBegin(0);
    char small[3] = "??";
    EXPECT_NE(String::serializeFrom(&stream, small, sizeof(small)), 0);
    EXPECT_STREQ(small, "");
    String text;
    EXPECT_EQ(text.serializeFrom(&stream), 0);
    EXPECT_EQ(text.getLength(), 65535);
    EXPECT_NE(text.serializeFrom(&stream), 0);
    EXPECT_TRUE(text.isEmpty());
}

TEST(StringPool, SharesTextsAndDropsUnheldOnesAsItGrows) {
    StringPool pool;
    const String held = pool.getString("Main St");
    EXPECT_EQ(pool.getString("Main St").c_str(), held.c_str());
    pool.getString(std::string(4000, 'a').c_str());
    EXPECT_EQ(pool.getCount(), 2);
    const String crossing = pool.getString(std::string(100, 'b').c_str());
    EXPECT_EQ(pool.getCount(), 2);
    EXPECT_TRUE(crossing.isShared());

    // A large pool whose texts are held still lets go of the others as it grows.
    std::vector<String> streets;
    for (int street = 0; street < 200; ++street) {
        streets.push_back(pool.getString(("Street " + std::to_string(street) + std::string(100, 'c')).c_str()));
    }
    for (int passing = 0; passing < 400; ++passing) {
        pool.getString(("Passing " + std::to_string(passing) + std::string(100, 'd')).c_str());
    }
    EXPECT_LT(pool.getCount(), 2 + 200 + 400 / 2);
    EXPECT_EQ(pool.getString(streets.front().c_str()).c_str(), streets.front().c_str());
}

TEST(StringPool, SpreadsNamesThatDifferOnlyInTheirNumber) {
    constexpr unsigned int kNames = 4096;
    std::set<unsigned int> buckets;
    for (unsigned int street = 0; street < kNames; ++street) {
        const std::string name = "Street 1-" + std::to_string(street);
        buckets.insert(static_cast<unsigned int>(PooledText(name.c_str())) % kNames);
    }
    // Well-spread keys leave about a third of the buckets empty; the string hash fills a fifth of them.
    EXPECT_GT(buckets.size(), kNames / 2) << buckets.size();
}

template <class Value, class Function>
void expectConversions(Function convert, std::initializer_list<std::pair<const char*, Value>> cases) {
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(Value(convert(text)), value) << (text ? text : "null");
    }
}

TEST(Convert, ReadsNumbersAndSettings) {
    expectConversions<int>(Convert::toInt32,
                           {{"0X1f", 31}, {"010", 10}, {"-12abc", -12}, {"3000000000", INT_MAX}, {nullptr, 0}});
    expectConversions<float>(Convert::toFloat, {{"50%", 0.5f}, {"1.25", 1.25f}, {"", 0}, {"nan", 0}, {"1e99", 0}});
    expectConversions<int>([](const char* text) { return Convert::toFixed(text).raw; },
                           {{"1.05", 68812}, {"-2.5", -163840}, {"50%", 0x8000}, {"0.50000000000000000000", 0x8000}});
    expectConversions<bool>(Convert::toBool, {{"Yes", true}, {"no", false}, {"2", true}, {"0", false}, {"", false}});
    expectConversions<unsigned>([](const char* text) { return Convert::toColor(text).getRaw(); },
                                {{"#FF8000", 0xFF8000FF}, {"#123456789", 0x12345678}, {"#GG0000", 0}, {"red", ~0u}});
    expectConversions<int>(Convert::stringToSeconds,
                           {{"P1DT2H30M", 95400}, {"P1M", 2592000}, {"PT12.5S", 12}, {"1H", 0}, {"P999Y", INT_MAX}});
    expectConversions<unsigned>(Convert::stringToVersion, {{"2.13", 0x2000D}, {"300.1", 0x2C0001}, {"4", 0x40000}});
    expectConversions<String>(Convert::stringToBase64, {{"abc", "YWJj"}, {"ab", "YWI="}, {"", ""}});
    EXPECT_EQ(Convert::versionToString(0x2000D), "2.13");
}

std::string tokensOf(StringTokenizer&& tokenizer) {
    std::string joined;
    for (String token; tokenizer.readToken(token);) {
        joined += "[" + token.str() + "]";
    }
    EXPECT_TRUE(tokenizer.isDone());
    return joined;
}

TEST(StringTokenizer, SplitsTextAndChunkedStreamsAlike) {
    const std::string fillsAChunk(8191, 'x');
    const std::tuple<std::string, const char*, unsigned, std::string> cases[] = {
        {"a,,b", ",", 4, "[a][,][][,][b]"},
        {"a,,b", ",", 0, "[a][][b]"},
        {"key=value", "=", 8, "[key][value]"},
        {"key = value", "=", 8, "[key][][value]"},
        {"\"a b\" c \"\" \"open", nullptr, 10, "[a b][c][][open]"},
        {"x // note\ny /* a\nb */ z /* open", nullptr, 9, "[x][y][z]"},
        {fillsAChunk + "/* across */y", nullptr, 1, "[" + fillsAChunk + "y]"},
        {"", nullptr, 0, ""},
    };
    for (const auto& [text, delimiters, flags, tokens] : cases) {
        EXPECT_EQ(tokensOf(StringTokenizer(text.c_str(), delimiters, flags)), tokens);
        MemoryStream stream(text);
        EXPECT_EQ(tokensOf(StringTokenizer(&stream, delimiters, flags | StringTokenizer::kChunked)), tokens);
    }
}

TEST(StringTokenizer, PutsAnUnexpectedTokenBackAndCountsLines) {
    StringTokenizer tokenizer("\n0x1F=rest of line\nz", "=", 12);
    EXPECT_FALSE(tokenizer.expectToken('='));
    EXPECT_EQ(tokenizer.getLine(), 1);
    EXPECT_EQ(tokenizer.readInt32(), 31);
    EXPECT_FALSE(tokenizer.expectToken(':'));
    EXPECT_TRUE(tokenizer.expectToken('='));
    String line;
    EXPECT_TRUE(tokenizer.readEOL(line));
    EXPECT_EQ(line, "rest of line");
    EXPECT_EQ(tokenizer.getLine(), 3);
}

TEST(RegEx, MatchesWholeTextsOnly) {
    RegEx::MatchResults groups;
    EXPECT_TRUE(RegEx("a(b)?c").matchExact("ac", &groups));
    EXPECT_FALSE(RegEx("a(b)?c").matchExact("abcd", &groups));
    EXPECT_THAT(groups, ElementsAre("ac", ""));
    EXPECT_TRUE(RegEx("a|abc", RegEx::kIgnoreCase).matchExact("ABC"));
    EXPECT_FALSE(RegEx("abc").matchExact("ABC"));

    const Testing::LogCapture log;
    EXPECT_FALSE(RegEx("(open").matchExact("(open"));
    EXPECT_THAT(log.text(), testing::HasSubstr("(open"));
}

TEST(RegEx, ReplacesEveryMatch) {
    const std::array<const char*, 4> cases[] = {
        {"o", "foo", "0", "f00"},
        {"o", "bar", "0", "bar"},
        {"x*", "ab", "-", "-a-b-"},
        {"b", "abc", "[$`|$&|$'|$_|$$]", "a[a|b|c|abc|$]c"},
        {"(?<first>a)(b)(c)?", "ab", "$2${first}${1}0$+$3$", "baa0b$"},
        {R"((\w+) (\w+))", "main ST", R"(\U$1 \L$2\E X)", "MAIN st X"},
    };
    for (const auto& [pattern, text, replacement, expected] : cases) {
        String result = text;
        EXPECT_EQ(RegEx(pattern).replace(result, replacement, result), String(text) != expected);
        EXPECT_EQ(result, expected);
    }
}

} // namespace
