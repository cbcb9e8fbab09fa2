#include "Runtime/File/StreamedResource.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
template <bool kSwap>
dynamic_array<uint8_t> Write(StreamedResource& value)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter cacher(bytes);
    StreamedBinaryWrite<kSwap> writer;
    writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
    value.Transfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

template <bool kSwap>
bool Read(StreamedResource& value, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<kSwap> reader(0);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    value.Transfer(reader);
    return !reader.HasError() && reader.GetCachedReader().End() == bytes.size();
}

uint64_t Load64(const dynamic_array<uint8_t>& bytes, size_t at)
{
    uint64_t v;
    memcpy(&v, bytes.data() + at, 8);
    return v;
}
}

TEST(StreamedResource, StreamFormInFieldOrderBothByteOrders)
{
    StreamedResource resource;
    resource.m_Source = "sharedassets0.resource";
    resource.m_Offset = 0x0102030405060708ull;
    resource.m_Size = 4096;

    dynamic_array<uint8_t> bytes = Write<false>(resource);
    // i32 length, 22 characters, 2 bytes of padding, then the two 64-bit values.
    ASSERT_EQ(4u + 22 + 2 + 16, bytes.size());
    EXPECT_EQ(0, memcmp(bytes.data() + 4, "sharedassets0.resource", 22));
    EXPECT_EQ(resource.m_Offset, Load64(bytes, 28));
    EXPECT_EQ(4096u, Load64(bytes, 36));
    StreamedResource back;
    ASSERT_TRUE(Read<false>(back, bytes));
    EXPECT_EQ(resource, back);

    dynamic_array<uint8_t> swapped = Write<true>(resource);
    EXPECT_EQ(0x0807060504030201ull, Load64(swapped, 28));
    StreamedResource swappedBack;
    ASSERT_TRUE(Read<true>(swappedBack, swapped));
    EXPECT_EQ(resource, swappedBack);

    StreamedResource empty, emptyBack;
    emptyBack.m_Source = "stale";
    emptyBack.m_Size = 9;
    dynamic_array<uint8_t> emptyBytes = Write<false>(empty);
    EXPECT_EQ(4u + 16, emptyBytes.size());
    ASSERT_TRUE(Read<false>(emptyBack, emptyBytes));
    EXPECT_EQ(empty, emptyBack);
    EXPECT_NE(resource, empty);
}

TEST(StreamedResource, TypeTreeFlagsEveryField)
{
    StreamedResource resource;
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, &resource, int(sizeof(resource)));
    proxy.Transfer(resource, "m_Resource");
    std::vector<std::string> fields;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator it(&tree, i);
        if (it.GetNode().m_Level != 1)
            continue;
        fields.push_back(std::string(it.Name()) + ":" + it.Type().c_str());
        EXPECT_EQ(1u, it.GetNode().m_MetaFlag & 1u) << it.Name();
    }
    EXPECT_EQ(std::vector<std::string>({"m_Source:string", "m_Offset:UInt64", "m_Size:UInt64"}), fields);
    EXPECT_EQ(std::string("StreamedResource"), TypeTreeIterator(&tree, 0).Type().c_str());
}
