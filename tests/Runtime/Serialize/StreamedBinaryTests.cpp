#include "SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <list>

using namespace serializetest;

// Only containers whose elements lie back to back take the bulk copy.
static_assert(serialize_detail::IsContiguous<std::vector<int>>());
static_assert(serialize_detail::IsContiguous<dynamic_array<float>>());
static_assert(serialize_detail::IsContiguous<std::string>());
static_assert(!serialize_detail::IsContiguous<std::vector<bool>>());
static_assert(!serialize_detail::IsContiguous<std::list<int>>());
static_assert(!serialize_detail::IsContiguous<std::deque<int>>());

namespace
{
struct Typeless
{
    std::vector<uint8_t> data;
    StreamingInfo info;
    int after = 0;
    static const char* GetTypeString() { return "Typeless"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        unsigned size = unsigned(data.size());
        transfer.TransferTypeless(&size, "m_Data");
        if (TransferFunction::IsReading())
            data.resize(size);
        transfer.TransferTypelessData(size, data.data());
        transfer.TransferResourceImage(kResourceImageNotSupported, "m_Resource", info);
        transfer.Transfer(after, "after");
    }
};

// A byte, then a typeless block: the count starts off a multiple of 4.
struct TypelessAfterByte
{
    uint8_t flag = 0;
    std::vector<uint8_t> data;
    int after = 0;
    static const char* GetTypeString() { return "TypelessAfterByte"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flag, "flag");
        unsigned size = unsigned(data.size());
        transfer.TransferTypeless(&size, "m_Data");
        if (TransferFunction::IsReading())
            data.resize(size);
        transfer.TransferTypelessData(size, data.data());
        transfer.Transfer(after, "after");
    }
};

struct Versions
{
    bool answers[3] = {};
    static const char* GetTypeString() { return "Versions"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        answers[0] = transfer.IsOldVersion(1);
        answers[1] = transfer.IsCurrentVersion();
        answers[2] = transfer.IsVersionSmallerOrEqual(1);
    }
};
}

TEST(StreamedBinary, LayoutOfTheStandardShapes)
{
    Flags flags;
    flags.a = 1;
    flags.b = true;
    flags.d = 2.5f;
    dynamic_array<uint8_t> bytes = WriteToBytes(flags);
    ASSERT_EQ(12u, bytes.size());
    EXPECT_EQ(1, bytes[4]);
    EXPECT_EQ(0, bytes[6] | bytes[7]); // padding is zero

    struct Case
    {
        std::string s;
        std::vector<std::string> list;
        size_t size;
    } cases[] = {
        {"", {}, 4 + 4},
        {"abcde", {}, 12 + 4},
        {"", {"a", "bb", "ccc"}, 4 + 4 + 8 + 8 + 8},
        {"abcd", {""}, 8 + 4 + 4},
    };
    for (const Case& c : cases)
    {
        Strings strings{c.s, c.list};
        dynamic_array<uint8_t> out = WriteToBytes(strings);
        EXPECT_EQ(c.size, out.size()) << c.s;
        Strings back{"junk", {"x"}};
        EXPECT_TRUE(ReadFromBytes(back, out));
        EXPECT_EQ(c.s, back.s);
        EXPECT_EQ(c.list, back.list);
    }

    // A container without storage takes the reader's memory label.
    Holder<dynamic_array<int>> labelled;
    labelled.value.push_back(4);
    dynamic_array<uint8_t> labelledBytes = WriteToBytes(labelled);
    Holder<dynamic_array<int>> read;
    {
        MemoryCacheReader cacher(labelledBytes);
        StreamedBinaryRead<false> reader(0, kMemAnimation);
        reader.GetCachedReader().InitRead(cacher, 0, labelledBytes.size());
        read.Transfer(reader);
        reader.GetCachedReader().End();
    }
    ASSERT_EQ(1u, read.value.size());
    EXPECT_EQ(4, read.value[0]);
    EXPECT_EQ(kMemAnimation, read.value.get_memory_label());

    Holder<std::vector<int>> empty;
    dynamic_array<uint8_t> emptyBytes = WriteToBytes(empty);
    EXPECT_EQ(4u, emptyBytes.size());
    Holder<std::vector<int>> filled{{1, 2, 3}};
    EXPECT_TRUE(ReadFromBytes(filled, emptyBytes));
    EXPECT_TRUE(filled.value.empty());
}

TEST(StreamedBinary, MixedClassRoundTripsInBothByteOrders)
{
    Mixed source = MakeMixed();
    dynamic_array<uint8_t> native = WriteToBytes(source);
    Mixed back;
    EXPECT_TRUE(ReadFromBytes(back, native));
    EXPECT_TRUE(source == back);
    EXPECT_EQ(3u, back.pairs.size()); // a multimap keeps equal keys

    dynamic_array<uint8_t> swapped = WriteToBytes<Mixed, true>(source);
    ASSERT_EQ(native.size(), swapped.size());
    EXPECT_EQ(0, swapped[0] | swapped[1] | swapped[2]); // 7 stored big-endian
    EXPECT_EQ(7, swapped[3]);
    Mixed swappedBack;
    EXPECT_TRUE((ReadFromBytes<Mixed, true>(swappedBack, swapped)));
    EXPECT_TRUE(source == swappedBack);

    // A map reader clears the container and keeps the first of equal keys.
    Holder<std::map<int, int>> map{{{9, 9}}};
    Holder<std::multimap<int, int>> multi{{{1, 1}, {1, 2}}};
    dynamic_array<uint8_t> multiBytes = WriteToBytes(multi);
    EXPECT_TRUE(ReadFromBytes(map, multiBytes));
    EXPECT_EQ((std::map<int, int>{{1, 1}}), map.value);
}

TEST(StreamedBinary, TypelessBlocksResourceImagesAndVersions)
{
    Typeless empty;
    empty.after = 5;
    dynamic_array<uint8_t> bytes = WriteToBytes(empty);
    EXPECT_EQ(4u + 4 + 4 + 4 + 4, bytes.size()); // count, offset, size, empty path, after

    Typeless source;
    source.data = {1, 2, 3, 4, 5};
    source.info.offset = 64;
    source.info.size = 100;
    source.info.path = "archive:/res";
    source.after = -1;
    bytes = WriteToBytes(source);
    EXPECT_EQ(4u + 8 + 8 + 4 + 12 + 4, bytes.size());
    Typeless back;
    EXPECT_TRUE(ReadFromBytes(back, bytes));
    EXPECT_EQ(source.data, back.data);
    EXPECT_EQ(source.info.path, back.info.path);
    EXPECT_EQ(100u, back.info.size);
    EXPECT_EQ(-1, back.after);

    // Writer and reader agree on the padding after an empty block whose count is unaligned:
    // 1 + 4 (count) + 3 (padding) + 4.
    for (size_t length : {size_t(0), size_t(3)})
    {
        TypelessAfterByte unaligned;
        unaligned.flag = 7;
        unaligned.data.assign(length, 9);
        unaligned.after = 1234;
        bytes = WriteToBytes(unaligned);
        EXPECT_EQ(12u, bytes.size()) << length; // 3 bytes: 1 + 4 + 3, no padding
        TypelessAfterByte read;
        EXPECT_TRUE(ReadFromBytes(read, bytes)) << length;
        EXPECT_EQ(7, read.flag);
        EXPECT_EQ(unaligned.data, read.data);
        EXPECT_EQ(1234, read.after) << length;
    }

    Versions versions;
    dynamic_array<uint8_t> none = WriteToBytes(versions);
    EXPECT_TRUE(ReadFromBytes(versions, none));
    EXPECT_FALSE(versions.answers[0]);
    EXPECT_TRUE(versions.answers[1]);
    EXPECT_FALSE(versions.answers[2]);
}

TEST(StreamedBinary, BadCountsAndTruncationFailTheReadWithoutAllocating)
{
    struct Case
    {
        const char* what;
        dynamic_array<uint8_t> bytes;
    } cases[] = {
        {"negative", Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        {"huge", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4})},
        {"one element too many", Bytes({3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0})},
        {"truncated", Bytes({2, 0})},
    };
    for (Case& c : cases)
    {
        LogRecorder log;
        Holder<std::vector<int>> ints{{42}};
        EXPECT_FALSE(ReadFromBytes(ints, c.bytes)) << c.what;
        EXPECT_GE(log.CorruptedCount(), 1u) << c.what;
        EXPECT_LE(ints.value.capacity(), 1u) << c.what;

        LogRecorder stringLog;
        Holder<std::string> text;
        EXPECT_FALSE(ReadFromBytes(text, c.bytes)) << c.what;
        EXPECT_LE(text.value.size(), c.bytes.size()) << c.what;

        Holder<std::map<int, std::string>> map;
        EXPECT_FALSE(ReadFromBytes(map, c.bytes)) << c.what;

        Typeless typeless;
        EXPECT_FALSE(ReadFromBytes(typeless, c.bytes)) << c.what;
        EXPECT_LE(typeless.data.size(), c.bytes.size()) << c.what;
    }

    // Every truncation of a valid stream fails and logs.
    Mixed source = MakeMixed();
    dynamic_array<uint8_t> bytes = WriteToBytes(source);
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        LogRecorder log;
        dynamic_array<uint8_t> cut;
        cut.assign(bytes.begin(), bytes.begin() + length);
        Mixed back;
        EXPECT_FALSE(ReadFromBytes(back, cut)) << length;
        EXPECT_GE(log.CorruptedCount(), 1u) << length;
    }
}

TEST(StreamedBinary, BoolBytesAreNormalisedAndConstantStringsStreamAsStrings)
{
    Holder<bool> flag;
    EXPECT_TRUE(ReadFromBytes(flag, Bytes({0x7F})));
    EXPECT_TRUE(flag.value);

    Holder<ConstantString> constant;
    constant.value.assign("a name", kMemString);
    Holder<std::string> plain{"a name"};
    dynamic_array<uint8_t> bytes = WriteToBytes(constant);
    dynamic_array<uint8_t> plainBytes = WriteToBytes(plain);
    ASSERT_EQ(plainBytes.size(), bytes.size());
    EXPECT_EQ(0, memcmp(bytes.data(), plainBytes.data(), bytes.size()));
    Holder<ConstantString> back;
    EXPECT_TRUE(ReadFromBytes(back, bytes));
    EXPECT_STREQ("a name", back.value.c_str());
}
