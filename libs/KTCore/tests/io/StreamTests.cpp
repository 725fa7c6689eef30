#include "KTCore/stream/BufferedStream.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTCore/stream/SubsetStream.h"

#include <gmock/gmock.h>

#include <numeric>

using namespace KTCore;
using namespace std::string_literals;

TEST(Streams, ValuesAreStoredLittleEndianAndReadBack) {
    MemoryStream stream;
    stream.writeBool(true);
    stream.writeInt16(-2);
    stream.writeUInt32(1);
    stream.writeInt64(0x0102030405060708);
    stream.writeFloat(1.0F);
    stream.writeString("abc");
    stream.writeString("");
    EXPECT_EQ(stream.view(), "\1"
                             "\xFE\xFF"
                             "\1\0\0\0"
                             "\x08\7\6\5\4\3\2\1"
                             "\0\0\x80\x3F"
                             "\3\0abc"
                             "\0\0"s);

    stream.seekBegin(0);
    bool flag = false;
    long long wide = 0;
    String text;
    EXPECT_TRUE(stream.readBool(flag) && flag);
    EXPECT_EQ(stream.readInt16(), -2);
    EXPECT_EQ(stream.readUInt32(), 1U);
    EXPECT_TRUE(stream.readInt64(wide) && wide == 0x0102030405060708);
    EXPECT_EQ(stream.readFloat(), 1.0F);
    EXPECT_TRUE(stream.readString(text) && text == "abc");
    EXPECT_TRUE(stream.readString(text) && text.isEmpty());
    EXPECT_TRUE(stream.isEOS());
    EXPECT_FALSE(stream.readInt64(wide));
    EXPECT_EQ(stream.readInt32(), 0);
}

TEST(Streams, AnOverlongTextIsCutToAWellFormedRecordAndFails) {
    MemoryStream stream;
    EXPECT_FALSE(stream.writeString(String(std::string(70'000, 'x'))));
    stream.writeInt32(7);

    stream.seekBegin(0);
    char small[4] = "old";
    EXPECT_FALSE(stream.readString(small, sizeof small));
    EXPECT_STREQ(small, "");
    EXPECT_EQ(stream.readInt32(), 7);
}

TEST(Streams, MemoryGrowsInWholeStepsUnlessItIsFixed) {
    MemoryStream growing(0, 16);
    growing.writeBytes(std::string(16, 'x'));
    EXPECT_EQ(growing.getCapacity(), 32);

    unsigned char buffer[4];
    MemoryStream fixed(buffer, sizeof buffer);
    MemoryStream source("0123456789");
    EXPECT_EQ(fixed.writeStream(&source), 4);
    EXPECT_EQ(fixed.view(), "0123");

    MemoryStream measuring(nullptr, 0);
    measuring.writeString("abc");
    EXPECT_EQ(measuring.getSize(), 5);
}

TEST(Streams, MemorySeeksStayInsideAndEmptyingLeavesNoTail) {
    MemoryStream stream("0123456789");
    stream.seekEnd(3);
    EXPECT_EQ(stream.getPosition(), 7);
    stream.seekEnd(20);
    EXPECT_EQ(stream.getPosition(), 0);
    stream.seekCurrent(-1);
    EXPECT_EQ(stream.getPosition(), 10);

    EXPECT_TRUE(stream.truncate());
    stream.writeBytes("ab");
    EXPECT_EQ(stream.contents(), "ab");
}

TEST(Streams, AWindowNeverReachesOutside) {
    MemoryStream source("header-payload-trailer");
    SubsetStream window(&source, 7, 7);
    EXPECT_EQ(window.readToEnd(), "payload");
    EXPECT_EQ(window.write("x", 1), 0);
    window.seekCurrent(-20);
    EXPECT_EQ(window.readByte(), 'p');
    window.seekBegin(-3);
    EXPECT_EQ(window.getPosition(), 0);

    EXPECT_EQ(SubsetStream(&source, 15, Stream::kToEnd).readToEnd(), "trailer");
}

TEST(Streams, ReadAheadDeliversEverythingInOrderAndCanBeAbandoned) {
    for (const size_t size : {0, 25, 20'000}) {
        std::string bytes(size, '\0');
        std::iota(bytes.begin(), bytes.end(), 0U);
        MemoryStream source(bytes);
        MemoryStream copy;
        {
            BufferedStream buffered(&source, 100);
            copy.writeStream(&buffered);
            EXPECT_TRUE(buffered.isEOS());
        }
        EXPECT_EQ(copy.view(), bytes);

        source.seekBegin(0);
        BufferedStream(&source, 100).readByte();
    }
}
