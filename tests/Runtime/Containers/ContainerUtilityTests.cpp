#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Containers/DateTime.h"
#include "Runtime/Containers/GrowableBuffer.h"
#include "Runtime/Containers/MemoryPool.h"
#include "Runtime/Containers/MessageLoop.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Containers/UserList.h"
#include "Runtime/Containers/WeakPtr.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"

// A stand-in for the engine object: only its address matters to the user lists.
class Object
{
public:
    explicit Object(int id) : m_ID(id), list(this), node(this) {}
    int m_ID;
    UserList list;
    UserListNode node;
};

namespace
{
struct TestMessage
{
};
struct TestData
{
    std::vector<int> receivers;
    UserList* clearOnFirst = nullptr;
};
} // namespace

void SendMessageDirect(Object& receiver, const TestMessage&, TestData& data)
{
    data.receivers.push_back(receiver.m_ID);
    if (data.clearOnFirst)
    {
        data.clearOnFirst->Clear();
        data.clearOnFirst = nullptr;
    }
}

namespace
{
const MessageIdentifier kTestEngineMessage("OnTestEngineMessage", 0, nullptr, MessageIdentifier::kDontSendToScripts);
struct EngineDelivery
{
    int receiver;
    const MessageIdentifier* message;
    intptr_t data;
};
std::vector<EngineDelivery> s_EngineDeliveries;
} // namespace

namespace Korvo
{
// Stands in for the engine's dispatch, which this test program does not link.
void SendMessageDirect(Object& receiver, const MessageIdentifier& message, MessageData& data)
{
    s_EngineDeliveries.push_back(EngineDelivery{receiver.m_ID, &message, data.data});
}
} // namespace Korvo

namespace
{
std::vector<std::string> s_Errors;
void RecordLog(const std::string& message, const std::string&, int, bool)
{
    s_Errors.push_back(message);
}
} // namespace

TEST(MemoryPool, BlocksBubblesAndLimits)
{
    MemoryPool tiny(false, "tiny", 2, 5000, kMemPoolAlloc, 16);
    EXPECT_EQ(tiny.GetBlockSize(), (int)sizeof(void*)); // a free block holds a pointer
    EXPECT_EQ(tiny.GetBubbleSize(), 8192);

    MemoryPool pool(false, "pool", 24, 4096, kMemPoolAlloc, 16);
    const int perBubble = pool.GetBlocksPerBubble();
    EXPECT_EQ(perBubble, 4096 / 24);
    std::set<void*> blocks;
    for (int i = 0; i < perBubble + 1; i++)
        blocks.insert(pool.Allocate());
    EXPECT_EQ(blocks.size(), (size_t)perBubble + 1);
    EXPECT_EQ(pool.GetBubbleCount(), 2u);
    void* first = *blocks.begin();
    pool.Deallocate(first);
    EXPECT_EQ(pool.Allocate(), first); // last freed, first reused
    pool.Deallocate(nullptr);

    GlobalCallbacks::Get().logMessage.Register(RecordLog);
    s_Errors.clear();
    EXPECT_EQ(pool.Allocate(25), nullptr);
    ASSERT_EQ(s_Errors.size(), 1u);
    EXPECT_EQ(s_Errors[0], "requested larger amount than block size! requested: 25, blocksize: 24");

    pool.DeallocateAll();
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
    pool.SetAllowGrowth(false);
    EXPECT_EQ(pool.Allocate(), nullptr);
    EXPECT_EQ(s_Errors.size(), 1u); // no growth allowed: no message
    GlobalCallbacks::Get().logMessage.Unregister(RecordLog);

    // A block bigger than the bubble still fits one bubble.
    MemoryPool wide(false, "wide", 10000, 4096, kMemPoolAlloc, 16);
    EXPECT_EQ(wide.GetBubbleSize(), 12288);
    EXPECT_NE(wide.Allocate(), nullptr);
}

TEST(UserList, LinksStayConsistentOnRemovalAndClear)
{
    Object owner(0), a(1), b(2), c(3), peer(4);
    owner.list.AddUser(a.node);
    owner.list.AddUser(b.node);
    owner.list.AddUser(c.node);
    EXPECT_EQ(c.node.GetIndex(), 2);
    owner.list.RemoveIndex(0); // c moves into slot 0
    EXPECT_FALSE(a.node.IsConnected());
    EXPECT_EQ(c.node.GetIndex(), 0);
    EXPECT_EQ(UserList::OwnerOf(owner.list.GetEntry(0)), &c);

    owner.list.AddUser(peer.list); // mutual
    EXPECT_EQ(peer.list.GetSize(), 1u);
    EXPECT_EQ(UserList::OwnerOf(peer.list.GetEntry(0)), &owner);
    b.node.Clear(); // b sits in slot 1; the peer link moves into it and its reverse entry follows
    EXPECT_EQ(owner.list.GetSize(), 2u);
    EXPECT_EQ(peer.list.GetEntry(0).index, 1);
    c.node.Clear();
    EXPECT_EQ(peer.list.GetEntry(0).index, 0);

    owner.list.AddUser(a.node);
    a.list.AddUser(a.node); // moves the node to another list
    EXPECT_EQ(a.node.GetList(), &a.list);
    EXPECT_EQ(owner.list.GetSize(), 1u);
    owner.list.Clear();
    EXPECT_EQ(peer.list.GetSize(), 0u);
    EXPECT_EQ(owner.list.GetSize(), 0u);
}

TEST(UserList, SendMessageVisitsLastFirstAndSurvivesAClear)
{
    Object owner(0), a(1), b(2), peer(3);
    owner.list.AddUser(a.node);
    owner.list.AddUser(b.node);
    owner.list.AddUser(peer.list);
    TestData data;
    owner.list.SendMessage(TestMessage(), data);
    EXPECT_EQ(data.receivers, (std::vector<int>{3, 2, 1}));

    TestData clearing;
    clearing.clearOnFirst = &owner.list;
    owner.list.SendMessage(TestMessage(), clearing);
    EXPECT_EQ(clearing.receivers, (std::vector<int>{3}));
    EXPECT_FALSE(a.node.IsConnected());
    EXPECT_EQ(peer.list.GetSize(), 0u);
}

TEST(UserList, EngineMessagesGoThroughTheEngineDispatchWithOrWithoutData)
{
    Object owner(0), a(1), peer(2);
    owner.list.AddUser(a.node);
    owner.list.AddUser(peer.list);
    s_EngineDeliveries.clear();
    MessageData data = MessageData::Int(7);
    owner.list.SendMessage(kTestEngineMessage, data);
    owner.list.SendMessage(kTestEngineMessage); // empty data
    ASSERT_EQ(s_EngineDeliveries.size(), 4u);
    const int receivers[] = {2, 1, 2, 1};
    const intptr_t values[] = {7, 7, 0, 0};
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(s_EngineDeliveries[i].receiver, receivers[i]);
        EXPECT_EQ(s_EngineDeliveries[i].message, &kTestEngineMessage);
        EXPECT_EQ(s_EngineDeliveries[i].data, values[i]);
    }
    owner.list.Clear();
}

TEST(GrowableBuffer, GrowsAndCopies)
{
    GrowableBuffer buffer(0);
    for (int i = 0; i < 1000; i++)
        ASSERT_TRUE(buffer.Write(i));
    EXPECT_EQ(buffer.GetSize(), 4000u);
    EXPECT_EQ((uintptr_t)buffer.GetData() % 64, 0u);
    GrowableBuffer copy(buffer);
    EXPECT_EQ(copy.GetCapacity(), buffer.GetCapacity());
    EXPECT_EQ(copy.GetSize(), 4000u);
    EXPECT_EQ(memcmp(copy.GetData(), buffer.GetData(), 4000), 0);
    int last;
    memcpy(&last, copy.GetData() + 3996, 4);
    EXPECT_EQ(last, 999);

    GrowableBuffer stepped(256);
    stepped.Append(nullptr, 0);
    stepped.Write(1);
    EXPECT_EQ(stepped.GetCapacity(), 256u);
}

TEST(DateTime, UnixTimeConversionAndClock)
{
    struct Case
    {
        long seconds;
        uint16_t high;
        uint32_t low;
    } cases[] = {{0, 0, 0}, {-1, 0xFFFF, 0xFFFFFFFFu}, {1700000000, 0, 1700000000u}, {-86400, 0xFFFF, 0xFFFEAE80u}};
    for (const Case& c : cases)
    {
        DateTime t;
        UnixTimeToKorvoTime(c.seconds, t);
        EXPECT_EQ(t.highSeconds, c.high);
        EXPECT_EQ(t.lowSeconds, c.low);
        EXPECT_EQ(t.fraction, 0);
    }
    EXPECT_TRUE(DateTime().IsEmpty());

    uint64_t t0 = GetHighResolutionTicks();
    uint64_t t1 = GetHighResolutionTicks();
    EXPECT_GE(t1, t0);
    EXPECT_EQ(TimeToNanoseconds(1234567), 1234567u);
}

TEST(WeakPtrSharedData, FreesItselfWithItsLabelOnLastRelease)
{
    BaseAllocator* objects = GetMemoryManager().GetAllocator(kMemBaseObject);
    const int before = objects->GetNumberOfAllocations();
    WeakPtrSharedData* data = WeakPtrSharedData::Create(kMemBaseObject);
    EXPECT_EQ(data->GetRefCount(), 1);
    EXPECT_EQ(data->GetMemoryLabel(), kMemBaseObject);
    EXPECT_EQ(objects->GetNumberOfAllocations(), before + 1);
    data->AddRef();
    data->Release();
    EXPECT_EQ(objects->GetNumberOfAllocations(), before + 1);
    data->Release();
    EXPECT_EQ(objects->GetNumberOfAllocations(), before);
}

TEST(StaticRegistry, CreatesTheMessageLoopAndCleansUpStaticPools)
{
    BaseAllocator* pools = GetMemoryManager().GetAllocator(kMemPoolAlloc);
    const int before = pools->GetNumberOfAllocations();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    ASSERT_NE(GetMessageLoop(), nullptr);
    MemoryPool* pool = KORVO_NEW(MemoryPool, kMemPoolAlloc)(false, "static", 32, 4096, kMemPoolAlloc, 16);
    RegisterStaticMemoryPool(pool);
    EXPECT_NE(pool->Allocate(), nullptr);
    EXPECT_GT(pools->GetNumberOfAllocations(), before);
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_EQ(GetMessageLoop(), nullptr);
    EXPECT_EQ(pools->GetNumberOfAllocations(), before); // pool, its bubble and the registry are gone
}
