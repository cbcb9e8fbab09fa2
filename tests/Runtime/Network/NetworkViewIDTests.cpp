// View IDs on the wire and as text, and the batch allocator on a server and on a client.
#include "Platform/PeerNet/BitStream.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/NetworkViewIDAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
using PeerNet::BitStream;

size_t WrittenBits(const NetworkViewID& id)
{
    BitStream stream;
    EXPECT_TRUE(id.Write(stream)) << id.ToString();
    return stream.GetNumberOfBitsUsed();
}

void ExpectRoundTrip(const NetworkViewID& id)
{
    BitStream stream;
    ASSERT_TRUE(id.Write(stream)) << id.ToString();
    NetworkViewID back(9, 9, 9);
    ASSERT_TRUE(back.Read(stream)) << id.ToString();
    EXPECT_EQ(back, id) << id.ToString() << " read as " << back.ToString();
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
}

TEST(NetworkViewID, EncodedWidths)
{
    struct Case
    {
        NetworkViewID id;
        size_t bits;
    };
    const Case cases[] = {
        {NetworkViewID::Scene(1023, 3), 16},      {NetworkViewID::Scene(5, 16), 32},
        {NetworkViewID::Scene(1024, 0), 32},      {NetworkViewID::Scene(0, 15), 16},
        {NetworkViewID::Allocated(16383), 16},    {NetworkViewID::Allocated(16384), 32},
        {NetworkViewID::Allocated((1u << 29) - 1), 32},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(WrittenBits(c.id), c.bits) << c.id.ToString();
        EXPECT_EQ(c.id.GetWireBits(), int(c.bits));
    }
}

TEST(NetworkViewID, TheShortFormsAreTheirMarkersAndFields)
{
    BitStream scene;
    NetworkViewID::Scene(1023, 3).Write(scene);
    // 0 0, prefix 0011, id 1111111111
    EXPECT_EQ(scene.GetData()[0], 0x0F);
    EXPECT_EQ(scene.GetData()[1], 0xFF);
    BitStream allocated;
    NetworkViewID::Allocated(51).Write(allocated);
    // 0 1, id 00000000110011
    EXPECT_EQ(allocated.GetData()[0], 0x40);
    EXPECT_EQ(allocated.GetData()[1], 0x33);
}

TEST(NetworkViewID, EveryEncodableIDRoundTrips)
{
    for (uint32_t prefix = 0; prefix < 16; ++prefix)
        for (uint32_t id = 0; id < 1024; ++id)
            ExpectRoundTrip(NetworkViewID::Scene(id, prefix));
    for (uint32_t prefix = 0; prefix < 32768; prefix += 97)
        for (uint32_t id = 0; id < 16384; id += 61)
            ExpectRoundTrip(NetworkViewID::Scene(id, prefix));
    ExpectRoundTrip(NetworkViewID::Scene(16383, 32767));
    for (uint32_t id = 0; id < 16384; ++id)
        ExpectRoundTrip(NetworkViewID::Allocated(id));
    for (uint32_t id = 16384; id < (1u << 29) - 4099; id += 4099)
        ExpectRoundTrip(NetworkViewID::Allocated(id));
    ExpectRoundTrip(NetworkViewID::Allocated((1u << 29) - 1));
}

TEST(NetworkViewID, IDsWithoutAWireFormWriteNothing)
{
    for (const NetworkViewID& id : {NetworkViewID::Scene(16384, 0), NetworkViewID::Scene(0, 32768),
                                    NetworkViewID::Allocated(1u << 29), NetworkViewID::Allocated(0xFFFFFFFFu)})
    {
        BitStream stream;
        EXPECT_FALSE(id.Write(stream)) << id.ToString();
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
        EXPECT_EQ(id.GetWireBits(), 0);
    }
}

TEST(NetworkViewID, ShortStreamsFailAndTheReservedFormReadsAfterThreeBits)
{
    BitStream fifteen;
    fifteen.WriteBits(0x3FFF, 15);
    NetworkViewID id(1, 2, 1);
    EXPECT_FALSE(id.Read(fifteen));
    EXPECT_EQ(id, NetworkViewID());

    // A 32-bit marker followed by too few bits.
    BitStream shortLong;
    shortLong.WriteBits(0b101, 3);
    shortLong.WriteBits(0, 26);
    EXPECT_FALSE(id.Read(shortLong));
    EXPECT_EQ(id, NetworkViewID());

    for (bool allocated : {true, false})
    {
        BitStream reserved;
        reserved.WriteBits(allocated ? 0b111 : 0b110, 3);
        reserved.WriteBits(0x1234567890ABCDEFull, 61);
        ASSERT_TRUE(id.Read(reserved));
        EXPECT_EQ(reserved.GetReadOffset(), 3u);
        EXPECT_EQ(id, NetworkViewID(0, 0, allocated ? NetworkViewID::kAllocatedID : NetworkViewID::kSceneID));
    }
    // Under 64 bits the reserved marker fails.
    BitStream shortReserved;
    shortReserved.WriteBits(0b111, 3);
    shortReserved.WriteBits(0, 58);
    EXPECT_FALSE(id.Read(shortReserved));
}

TEST(NetworkViewID, TextsAndComparison)
{
    EXPECT_EQ(NetworkViewID::Scene(7, 2).ToString(), "SceneID: 7 Level Prefix: 2");
    EXPECT_EQ(NetworkViewID::Allocated(51).ToString(), "AllocatedID: 51");
    EXPECT_EQ(NetworkViewID::Allocated(4294967295u).ToString(), "AllocatedID: 4294967295");
    NetworkViewID scene;
    scene.SetSceneID(7);
    EXPECT_EQ(scene, NetworkViewID(0, 7, NetworkViewID::kSceneID));
    scene.ReplaceLevelPrefix(2);
    EXPECT_EQ(scene, NetworkViewID::Scene(7, 2));
    EXPECT_NE(scene, NetworkViewID::Scene(7, 3));
    EXPECT_NE(NetworkViewID::Scene(7), NetworkViewID::Allocated(7));
    EXPECT_EQ(NetworkViewID::GetUnassigned(), NetworkViewID(0, 0, 0));
}

TEST(NetworkViewIDAllocator, ServerHandsOutBatchesInOrder)
{
    NetworkViewIDAllocator allocator;
    EXPECT_EQ(allocator.GetBatchSize(), 50);
    EXPECT_EQ(allocator.GetMinimumAvailable(), 100);
    EXPECT_EQ(allocator.GetServerPlayer(), 0);
    EXPECT_EQ(allocator.GetLocalPlayer(), -1);
    EXPECT_EQ(allocator.GetPendingBatchRequests(), 0);
    EXPECT_EQ(allocator.AllocateBatch(7), 0);
    EXPECT_EQ(allocator.AllocateBatch(7), 1);
    EXPECT_EQ(allocator.AllocateBatch(3), 2);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(0)), 7);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(99)), 7);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(100)), 3);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(150)), -1) << "beyond the owner table";
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Scene(150, 4)), 0) << "scene IDs are the server's";
}

TEST(NetworkViewIDAllocator, ClientKnowsItsOwnBatches)
{
    NetworkViewIDAllocator allocator;
    allocator.AllocateBatch(1);
    allocator.Clear(50, 100, 0, 4);
    EXPECT_TRUE(allocator.GetBatchOwners().empty());
    allocator.FeedAvailableBatchOnClient(2);
    allocator.FeedAvailableBatchOnClient(5);
    EXPECT_EQ(allocator.GetReceivedBatches(), (std::vector<uint32_t>{2, 5}));
    ASSERT_EQ(allocator.GetAvailableBatches().size(), 2u);
    EXPECT_EQ(allocator.GetAvailableBatches()[1].first, 250u);
    EXPECT_EQ(allocator.GetAvailableBatches()[1].count, 50u);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(120)), 4);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(299)), 4);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(60)), 0);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Scene(120)), 0);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Scene(3, 9)), 0);
    // A batch size of 0 from a malformed message is held as 1.
    allocator.Clear(0, 100, 0, 4);
    EXPECT_EQ(allocator.GetBatchSize(), 1);
}
} // namespace
