#include "TypeTreeTestSupport.h"

#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace serializetest;

namespace
{
class SafeBinaryReadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeStdConverters();
        InitializeGlobalNameConversion();
    }
    void TearDown() override
    {
        CleanupStdConverters();
        CleanupGlobalNameConversion();
    }
};

template <class T>
struct Value
{
    T value{};
    int after = 77;
    static const char* GetTypeString() { return "Value"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
        transfer.Transfer(after, "after");
    }
};

// Mixed with its fields asked for in reverse order, one renamed away and one added.
struct MixedReordered
{
    Mixed m;
    int added = 5;
    static const char* GetTypeString() { return "Mixed"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m.big, "big");
        transfer.Align();
        transfer.Transfer(m.flag, "flag");
        transfer.Transfer(m.ratio, "ratio");
        transfer.Transfer(m.shorts, "shorts");
        transfer.Transfer(m.pairs, "pairs");
        transfer.Transfer(m.table, "table");
        transfer.Transfer(m.points, "points");
        transfer.Transfer(m.words, "words");
        transfer.Transfer(m.numbers, "numbers");
        transfer.Transfer(added, "added");
        transfer.Transfer(m.name, "name");
        transfer.Transfer(m.version, "version");
    }
};

struct OldMeshFilter
{
    int m_LodMesh = 0;
    static const char* GetTypeString() { return "MeshFilter"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LodMesh, "m_LodMesh");
    }
};
struct MeshFilter
{
    int m_Mesh = 0;
    static const char* GetTypeString() { return "MeshFilter"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Mesh, "m_Mesh");
    }
};

struct Bools
{
    std::vector<uint8_t> bytes;
    std::vector<std::string> words;
    int tail = 0;
    static const char* GetTypeString() { return "Bools"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(bytes, "bytes");
        transfer.Align();
        transfer.Transfer(words, "words");
        transfer.Transfer(tail, "tail");
    }
};

template <int kVersion>
struct Versioned
{
    bool answers[4] = {};
    static const char* GetTypeString() { return "Versioned"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(kVersion);
        answers[0] = transfer.IsOldVersion(1);
        answers[1] = transfer.IsCurrentVersion();
        answers[2] = transfer.IsVersionSmallerOrEqual(1);
        answers[3] = transfer.IsVersionSmallerOrEqual(2);
    }
};

// Converts one stored value into a requested type; after must survive either way.
template <class From, class To>
To Convert(From stored, To initial)
{
    Value<From> source;
    source.value = stored;
    source.after = 1234;
    Value<To> target;
    target.value = initial;
    EXPECT_TRUE(SafeReadFrom(source, target));
    EXPECT_EQ(1234, target.after);
    return target.value;
}
}

TEST_F(SafeBinaryReadTest, ReadsMatchingReorderedAndChangedLayouts)
{
    Mixed source = MakeMixed();
    Mixed same;
    EXPECT_TRUE(SafeReadFrom(source, same));
    EXPECT_TRUE(source == same);

    MixedReordered reordered;
    EXPECT_TRUE(SafeReadFrom(source, reordered));
    EXPECT_TRUE(source == reordered.m);
    EXPECT_EQ(5, reordered.added); // not stored: keeps its value

    for (bool swap : {false, true})
    {
        Mixed swapped;
        EXPECT_TRUE(swap ? (SafeReadFrom<Mixed, Mixed, true>(source, swapped)) : SafeReadFrom(source, swapped));
        EXPECT_TRUE(source == swapped) << swap;
    }

    OldMeshFilter old;
    old.m_LodMesh = 42;
    MeshFilter current;
    EXPECT_TRUE(SafeReadFrom(old, current));
    EXPECT_EQ(42, current.m_Mesh);

    Bools bools;
    bools.bytes = {1, 0, 1};
    bools.words = {"a", "bcdef", "", "ghi"};
    bools.tail = -9;
    Bools boolsBack;
    EXPECT_TRUE(SafeReadFrom(bools, boolsBack));
    EXPECT_EQ(bools.bytes, boolsBack.bytes);
    EXPECT_EQ(bools.words, boolsBack.words);
    EXPECT_EQ(-9, boolsBack.tail);
}

TEST_F(SafeBinaryReadTest, OldNameTables)
{
    EXPECT_EQ(nullptr, GetAllowNameConversions(nullptr, "MeshFilter", "m_Mesh"));
    const AllowNameConversions::OldNames* global =
        GetAllowNameConversions(GetGlobalAllowNameConversions(), "Camera", "orthographic");
    ASSERT_NE(nullptr, global);
    EXPECT_EQ(1u, global->count("is ortho graphic"));

    // A copying table keeps its own names: the caller's buffers may go away.
    AllowNameConversions table(true);
    {
        std::string type = "Thing", oldName = "m_Old", newName = "m_New";
        RegisterAllowNameConversion(table, type.c_str(), oldName.c_str(), newName.c_str());
        RegisterAllowNameConversion(table, type.c_str(), "m_Older", newName.c_str());
        RegisterAllowNameConversion(table, type.c_str(), oldName.c_str(), newName.c_str());
    }
    const AllowNameConversions::OldNames* names = GetAllowNameConversions(&table, "Thing", "m_New");
    ASSERT_NE(nullptr, names);
    EXPECT_EQ(2u, names->size());
    EXPECT_EQ(1u, names->count("m_Old"));
    EXPECT_EQ(nullptr, GetAllowNameConversions(&table, "Thing", "m_Old"));
}

TEST_F(SafeBinaryReadTest, ConverterTableHoldsExactlyTheStandardConversions)
{
    const char* names[] = {"UInt64", "SInt64", "int", "unsigned int", "UInt16", "SInt16", "UInt8",
                           "SInt8", "bool", "float", "double", "char"};
    const char* integers[] = {"UInt64", "int", "unsigned int", "UInt16", "SInt16", "UInt8", "SInt8", "bool"};
    int found = 0;
    for (const char* from : names)
    {
        for (const char* to : names)
        {
            bool expected = std::find_if(std::begin(integers), std::end(integers), [&](const char* n) {
                                return strcmp(n, from) == 0;
                            }) != std::end(integers) &&
                            strcmp(to, "float") != 0 && strcmp(to, "double") != 0 && strcmp(to, "char") != 0;
            expected |= (strcmp(from, "float") == 0 && strcmp(to, "double") == 0) ||
                        (strcmp(from, "double") == 0 && strcmp(to, "float") == 0) ||
                        (strcmp(from, "int") == 0 && strcmp(to, "float") == 0);
            const bool has = FindConverter(from, to) != nullptr;
            EXPECT_EQ(expected, has) << from << " -> " << to;
            found += has;
        }
    }
    EXPECT_EQ(75, found);
}

TEST_F(SafeBinaryReadTest, ConversionsAtTheirBoundaries)
{
    EXPECT_EQ(-56, (Convert<uint8_t, int8_t>(200, 0)));
    EXPECT_EQ(std::numeric_limits<uint64_t>::max(), (Convert<short, unsigned long long>(-1, 0)));
    EXPECT_EQ(0xFFFFFFFFu, (Convert<int, unsigned int>(-1, 0)));
    EXPECT_EQ(-1, (Convert<unsigned int, int>(0xFFFFFFFFu, 0)));
    EXPECT_EQ(0x5678, (Convert<unsigned int, unsigned short>(0x12345678u, 0)));
    EXPECT_EQ(int64_t(-2147483647 - 1), (Convert<int, long long>(-2147483647 - 1, 0)));
    EXPECT_EQ(uint64_t(0xFFFFFFFFu), (Convert<unsigned int, unsigned long long>(0xFFFFFFFFu, 0)));
    EXPECT_EQ(-1, (Convert<unsigned long long, signed char>(0xFFFFFFFFFFFFFFFFull, 0)));
    EXPECT_EQ(1, (Convert<bool, int>(true, 5)));
    EXPECT_EQ(0, (Convert<bool, int>(false, 5)));
    EXPECT_TRUE((Convert<short, bool>(-32768, false)));
    EXPECT_FALSE((Convert<unsigned long long, bool>(0, true)));
    EXPECT_TRUE((Convert<unsigned char, bool>(2, false)));
    EXPECT_EQ(16777216.0f, (Convert<int, float>(16777217, 0)));
    EXPECT_EQ(0.1f, (Convert<double, float>(0.1, 0)));
    EXPECT_EQ(double(0.1f), (Convert<float, double>(0.1f, 0)));

    // No converter: the value is left as it was.
    EXPECT_EQ(9, (Convert<float, int>(2.5f, 9)));
    EXPECT_EQ(9, (Convert<long long, int>(1, 9)));
    EXPECT_EQ(9, (Convert<char, int>('a', 9)));
    EXPECT_EQ('z', (Convert<int, char>(1, 'z')));
    EXPECT_EQ(3.0, (Convert<unsigned short, double>(1, 3.0)));
}

TEST_F(SafeBinaryReadTest, VersionsRootNameAndArraySizeTypes)
{
    Versioned<1> v1;
    Versioned<1> readV1;
    EXPECT_TRUE(SafeReadFrom(v1, readV1));
    EXPECT_TRUE(readV1.answers[0]);
    EXPECT_TRUE(readV1.answers[1]);
    EXPECT_TRUE(readV1.answers[2]);
    Versioned<2> v2;
    Versioned<3> readV2;
    EXPECT_TRUE(SafeReadFrom(v2, readV2));
    EXPECT_FALSE(readV2.answers[0]);
    EXPECT_FALSE(readV2.answers[1]);
    EXPECT_FALSE(readV2.answers[2]);
    EXPECT_TRUE(readV2.answers[3]);

    // A root stored under another name is still read, with the error.
    Flags flags;
    flags.a = 3;
    TypeTree tree;
    GenerateTree(flags, tree);
    dynamic_array<uint8_t> bytes = WriteToBytes(flags);
    {
        LogRecorder log;
        MemoryCacheReader cacher(bytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
        Flags back;
        reader.Transfer(back, "Other");
        reader.GetCachedReader().End();
        EXPECT_EQ(3, back.a);
        EXPECT_EQ(1u, log.Count("name != m_OldBaseType.Name ()"));
    }

    // An array whose stored count is an SInt64 keeps the container's own size.
    Value<std::vector<int>> list;
    GenerateTree(list, tree);
    TypeTreeIterator size = FindNode(tree, "value.Array.size");
    ASSERT_FALSE(size.IsNull());
    tree.AssignTypeString(size, "SInt64");
    bytes = WriteToBytes(list);
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    Value<std::vector<int>> back;
    back.after = 0;
    reader.Transfer(back, "Base");
    reader.GetCachedReader().End();
    EXPECT_TRUE(back.value.empty());
    EXPECT_EQ(77, back.after);
}

TEST_F(SafeBinaryReadTest, CorruptedCountsAndTruncationFailWithoutHugeAllocations)
{
    Mixed source = MakeMixed();
    TypeTree tree;
    GenerateTree(source, tree);
    dynamic_array<uint8_t> bytes = WriteToBytes(source);

    auto read = [&](const dynamic_array<uint8_t>& data, Mixed& out) {
        MemoryCacheReader cacher(data);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, data.size(), 0).InitRead(cacher, 0, data.size());
        reader.Transfer(out, "Base");
        reader.GetCachedReader().End();
        return !reader.HasError();
    };

    // The count of "numbers" sits right after the name.
    const size_t countAt = 4 + 4 + 8;
    for (int32_t count : {-1, 0x7FFFFFFF, int32_t(bytes.size())})
    {
        LogRecorder log;
        dynamic_array<uint8_t> bad = bytes;
        memcpy(bad.data() + countAt, &count, 4);
        Mixed out;
        EXPECT_FALSE(read(bad, out)) << count;
        EXPECT_EQ(1u, log.CorruptedCount()) << count;
        EXPECT_TRUE(out.numbers.empty()) << count;
    }
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        LogRecorder log;
        dynamic_array<uint8_t> cut;
        cut.assign(bytes.begin(), bytes.begin() + length);
        Mixed out;
        EXPECT_FALSE(read(cut, out)) << length;
        EXPECT_GE(log.CorruptedCount(), 1u) << length;
    }
    // Every single bit flip ends in a result, never a crash; most are caught.
    for (size_t bit = 0; bit < bytes.size() * 8; ++bit)
    {
        dynamic_array<uint8_t> flipped = bytes;
        flipped[bit / 8] ^= uint8_t(1 << (bit % 8));
        Mixed out;
        LogRecorder log;
        read(flipped, out);
    }
}
