#include "Runtime/Math/Gradient.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#include <string>

#include <gtest/gtest.h>

namespace
{
dynamic_array<uint8_t> Write(GradientNEW& g)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter cacher(bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
    g.Transfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

bool Read(GradientNEW& g, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> reader(0);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    g.Transfer(reader);
    return !reader.HasError() && reader.GetCachedReader().End() == bytes.size();
}
} // namespace

TEST(GradientTransfer, StoredLayoutAndRoundTrip)
{
    GradientNEW g;
    const GradientNEW::ColorKey colors[] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 1, 0, 1), 0.5f},
                                            {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    const GradientNEW::AlphaKey alphas[] = {{0.25f, 0.0f}, {1.0f, 1.0f}};
    g.SetKeys(colors, 3, alphas, 2);

    const dynamic_array<uint8_t> bytes = Write(g);
    // 8 keys of 4 bytes, 16 times of 2 bytes, two count bytes, aligned to 4.
    ASSERT_EQ(68u, bytes.size());
    EXPECT_EQ(255, bytes[0]); // key0 "rgba": r in the low byte
    EXPECT_EQ(0, bytes[1]);
    EXPECT_EQ(63, bytes[3]); // a of alpha key 0
    EXPECT_EQ(0xFF, bytes[32 + 2 * 2]); // ctime2 = 65535, little-endian
    EXPECT_EQ(3, bytes[64]);
    EXPECT_EQ(2, bytes[65]);

    GradientNEW back;
    ASSERT_TRUE(Read(back, bytes));
    EXPECT_EQ(0, std::memcmp(&g, &back, sizeof g));
}

TEST(GradientTransfer, StoredKeyCountsAreRepairedAfterReading)
{
    GradientNEW g;
    dynamic_array<uint8_t> bytes = Write(g);
    bytes[64] = 0;   // m_NumColorKeys
    bytes[65] = 200; // m_NumAlphaKeys: beyond the eight stored keys
    GradientNEW back;
    ASSERT_TRUE(Read(back, bytes));
    EXPECT_EQ(2, back.GetNumColorKeys());
    EXPECT_EQ(0, back.GetColorTime(0));
    EXPECT_EQ(65535, back.GetColorTime(1));
    EXPECT_EQ(8, back.GetNumAlphaKeys());
}

TEST(GradientTransfer, TypeTreeAndTolerantRead)
{
    GradientNEW g;
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, &g, int(sizeof g));
    proxy.Transfer(g, "Base");

    // Node: type, name, version, byte size.
    std::string shape;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator it(&tree, i);
        const TypeTreeNode& n = it.GetNode();
        shape += std::string(n.m_Level, ' ') + it.Type().c_str() + " " + it.Name() + " " + std::to_string(n.m_Version) +
                 " " + std::to_string(n.m_ByteSize) + "\n";
    }
    EXPECT_EQ(0u, shape.find("GradientNEW Base 1 66\n"
                             " ColorRGBA key0 2 4\n"
                             "  unsigned int rgba 1 4\n"
                             " ColorRGBA key1 2 4\n"));
    EXPECT_NE(std::string::npos, shape.find(" UInt16 ctime7 1 2\n UInt16 atime0 1 2\n"));
    EXPECT_NE(std::string::npos, shape.find(" UInt8 m_NumColorKeys 1 1\n UInt8 m_NumAlphaKeys 1 1\n"));

    const GradientNEW::ColorKey colors[] = {{ColorRGBAf(0, 0, 1, 1), 0.0f}, {ColorRGBAf(1, 1, 0, 1), 0.75f}};
    const GradientNEW::AlphaKey alphas[] = {{0.5f, 0.0f}, {1.0f, 1.0f}};
    g.SetKeys(colors, 2, alphas, 2);
    const dynamic_array<uint8_t> bytes = Write(g);
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    GradientNEW back;
    reader.Transfer(back, "Base");
    EXPECT_EQ(0, std::memcmp(&g, &back, sizeof g));
}

TEST(GradientTransfer, AColor32KeepsItsStoredByteOrderUnderEveryReader)
{
    // The word of a colour written on a big-endian machine: the bytes r, g, b, a in memory order.
    const uint8_t stored[] = {10, 20, 30, 40};
    dynamic_array<uint8_t> bytes;
    bytes.assign(stored, stored + 4);
    const ColorRGBA32 expected(10, 20, 30, 40);
    for (bool swap : {false, true})
    {
        MemoryCacheReader cacher(bytes);
        ColorRGBA32 color;
        if (swap)
        {
            StreamedBinaryRead<true> reader;
            reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
            color.Transfer(reader);
        }
        else
        {
            StreamedBinaryRead<false> reader;
            reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
            color.Transfer(reader);
        }
        EXPECT_EQ(expected, color) << swap;

        ColorRGBA32 shape;
        TypeTree tree;
        ProxyTransfer proxy(tree, 0, &shape, int(sizeof shape));
        proxy.Transfer(shape, "Base");
        MemoryCacheReader tolerantCacher(bytes);
        SafeBinaryRead tolerant;
        tolerant.Init(tree.Root(), 0, bytes.size(), swap ? TransferInstructionFlags(kSwapByteOrderTransfer) : TransferInstructionFlags(0))
            .InitRead(tolerantCacher, 0, bytes.size());
        ColorRGBA32 viaTree;
        tolerant.Transfer(viaTree, "Base");
        EXPECT_EQ(expected, viaTree) << swap;
    }
}
