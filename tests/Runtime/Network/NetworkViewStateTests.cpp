// The bit-stream packer's wire forms and delta coding, the rigid-body and animation serializers
// over recording modules, the view's stored form, and network views sending the state of an
// observed transform between managers in one process on the fake clock: the initial state, delta
// updates only for changes, unreliable full updates, and updates that come before any initial
// state.
#include "Platform/PeerNet/BitStream.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/PackStateBuiltins.h"
#include "tests/Runtime/Network/NetworkManagerFixture.h"
#include "tests/Shared/StreamedTransfer.h"
#include "tests/Shared/TypeTreeNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace nettest;

std::vector<uint8_t> StateOf(float value)
{
    std::vector<uint8_t> state(4);
    std::memcpy(state.data(), &value, 4);
    return state;
}

// [SECTION] The packer

TEST(BitstreamPacker, DeltaFloatsKeepTheReceiversValueUntilTheyPassTheThreshold)
{
    struct Case
    {
        float value;
        size_t bits;
        float kept;
        bool changed;
    };
    const Case cases[] = {{1.005f, 1, 1.0f, false}, {1.02f, 33, 1.02f, true}, {1.0f, 1, 1.0f, false}};
    const std::vector<uint8_t> previous = StateOf(1.0f);
    for (const Case& c : cases)
    {
        BitStream stream;
        std::vector<uint8_t> next;
        BitstreamPacker packer(stream, &next, previous.data(), int(previous.size()), false);
        float value = c.value;
        packer.Serialize(value, 0.01f);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits) << c.value;
        EXPECT_EQ(next, StateOf(c.kept)) << c.value;
        EXPECT_EQ(packer.HasChanged(), c.changed) << c.value;
    }
}

TEST(BitstreamPacker, AnEmptyOrShortPreviousStateCountsAsZeros)
{
    BitStream stream;
    std::vector<uint8_t> next;
    const uint8_t shortState[] = {5, 0}; // holds the u8, not the u32 after it
    BitstreamPacker packer(stream, &next, shortState, 2, false);
    unsigned char small = 5;
    unsigned int zero = 0;
    float none = 0;
    packer.Serialize(small);
    packer.Serialize(zero);
    packer.Serialize(none, 0.0f);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 3u) << "three unchanged values, a bit each";
    EXPECT_FALSE(packer.HasChanged());
    EXPECT_EQ(next.size(), 9u) << "1 + 4 + 4 bytes, the read position advancing past the short state";

    // A previous string whose length runs past the state reads as empty and moves past it.
    const uint8_t badString[] = {50, 0, 0, 0, 'a'};
    BitStream strings;
    std::vector<uint8_t> nextStrings;
    BitstreamPacker texts(strings, &nextStrings, badString, 5, false);
    std::string empty;
    texts.Serialize(empty);
    EXPECT_EQ(strings.GetNumberOfBitsUsed(), 1u) << "equal to the empty previous string";
}

TEST(BitstreamPacker, BoolsAlwaysTakeTheirBitAndChangeOnlyWhenTheyDiffer)
{
    for (bool value : {false, true})
    {
        BitStream stream;
        std::vector<uint8_t> next;
        const uint8_t previous[] = {1};
        BitstreamPacker packer(stream, &next, previous, 1, false);
        packer.Serialize(value);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1u);
        EXPECT_EQ(packer.HasChanged(), !value);
        EXPECT_EQ(next, std::vector<uint8_t>{uint8_t(value)});
    }
    BitStream stream;
    BitstreamPacker plain(stream, false);
    bool value = false;
    plain.Serialize(value);
    EXPECT_TRUE(plain.HasChanged()) << "without delta every write is a change";
}

TEST(BitstreamPacker, ValuesRoundTripWithAndWithoutDelta)
{
    for (bool delta : {false, true})
    {
        const std::vector<uint8_t> previous = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        BitStream stream;
        std::vector<uint8_t> written, read;
        BitstreamPacker writer(stream, delta ? &written : nullptr, delta ? previous.data() : nullptr, 16, false);
        bool flag = true;
        unsigned char byte = 200;
        short wide = -300;
        unsigned int word = 70000;
        Vector3f position(1, -2, 3);
        NetworkViewID id = NetworkViewID::Scene(9, 2);
        std::string text = "ship";
        writer.Serialize(flag);
        writer.Serialize(byte);
        writer.Serialize(wide);
        writer.Serialize(word);
        writer.Serialize(position, 0.001f);
        writer.Serialize(id);
        writer.Serialize(text);

        BitStream received(stream.GetData(), stream.GetNumberOfBytesUsed());
        BitstreamPacker reader(received, delta ? &read : nullptr, delta ? previous.data() : nullptr, 16, true);
        bool flag2 = false;
        unsigned char byte2 = 0;
        short wide2 = 0;
        unsigned int word2 = 0;
        Vector3f position2;
        NetworkViewID id2;
        std::string text2;
        reader.Serialize(flag2);
        reader.Serialize(byte2);
        reader.Serialize(wide2);
        reader.Serialize(word2);
        reader.Serialize(position2, 0.001f);
        reader.Serialize(id2);
        reader.Serialize(text2);
        EXPECT_TRUE(flag2);
        EXPECT_EQ(byte2, 200);
        EXPECT_EQ(wide2, -300);
        EXPECT_EQ(word2, 70000u);
        EXPECT_EQ(position2, position);
        EXPECT_EQ(id2, id);
        EXPECT_EQ(text2, "ship");
        EXPECT_TRUE(reader.HasNoError());
        EXPECT_EQ(read, written) << "both sides hold the same new state";
    }
}

TEST(BitstreamPacker, AReadPastTheEndClearsTheNoErrorFlagAndLeavesTheValue)
{
    const unsigned char bytes[] = {0xFF, 0xC0}; // 10 of these bits are read from
    BitStream stream(bytes, 2);
    stream.IgnoreBits(6);
    BitstreamPacker packer(stream, true);
    unsigned int value = 7;
    packer.Serialize(value);
    EXPECT_EQ(value, 7u);
    EXPECT_FALSE(packer.HasNoError());
    NetworkViewID id = NetworkViewID::Scene(3);
    BitStream empty;
    BitstreamPacker ids(empty, true);
    ids.Serialize(id);
    EXPECT_EQ(id, NetworkViewID::GetUnassigned()) << "an ID that cannot be read is unassigned";
}

// [SECTION] Rigid bodies and legacy animations

// Records what the serializers take and give; never looks at the component.
struct RecordingPhysics : IPhysics
{
    RigidBodyState given, taken;
    void GetRigidBodyState(Rigidbody&, RigidBodyState& out) override { out = given; }
    void SetRigidBodyState(Rigidbody&, const RigidBodyState& state) override { taken = state; }
};
struct RecordingAnimations : IAnimationStateNetworkProvider
{
    std::vector<AnimationStateForNetwork> states, applied;
    int GetNetworkAnimationStateCount(Animation&) override { return int(states.size()); }
    void GetNetworkAnimationState(Animation&, AnimationStateForNetwork* out, int count) override
    {
        std::copy(states.begin(), states.begin() + count, out);
    }
    void SetNetworkAnimationState(Animation&, const AnimationStateForNetwork* in, int count) override
    {
        applied.assign(in, in + count);
    }
};

TEST(StateSerializers, ARigidBodyTravelsWithItsVelocities)
{
    RecordingPhysics physics;
    IPhysics* before = GetIPhysics();
    SetIPhysics(&physics);
    int storage = 0;
    Rigidbody& body = *reinterpret_cast<Rigidbody*>(&storage);
    physics.given.position = Vector3f(1, 2, 3);
    physics.given.rotation = Quaternionf(0, 0.6f, 0, 0.8f);
    physics.given.velocity = Vector3f(0, -9, 0);
    physics.given.angularVelocity = Vector3f(0, 0, 2);
    BitStream stream;
    std::vector<uint8_t> sent;
    BitstreamPacker writer(stream, &sent, nullptr, 0, false);
    EXPECT_TRUE(SerializeRigidbody(body, writer));
    BitStream received(stream.GetData(), stream.GetNumberOfBytesUsed());
    std::vector<uint8_t> got;
    BitstreamPacker reader(received, &got, nullptr, 0, true);
    SerializeRigidbody(body, reader);
    EXPECT_EQ(physics.taken.position, Vector3f(1, 2, 3));
    EXPECT_EQ(physics.taken.velocity, Vector3f(0, -9, 0)) << "the velocities are applied too";
    EXPECT_EQ(physics.taken.angularVelocity, Vector3f(0, 0, 2));
    EXPECT_EQ(physics.taken.rotation.w, 0.8f);
    EXPECT_EQ(got, sent);
    SetIPhysics(before);
}

TEST(StateSerializers, AnimationStatesTravelInOrderAndNeedTheProvider)
{
    int storage = 0;
    Animation& animation = *reinterpret_cast<Animation*>(&storage);
    IAnimationStateNetworkProvider* before = GetIAnimationStateNetworkProvider();
    SetIAnimationStateNetworkProvider(nullptr);
    BitStream none;
    BitstreamPacker plain(none, false);
    EXPECT_FALSE(SerializeAnimation(animation, plain));
    EXPECT_EQ(none.GetNumberOfBitsUsed(), 0u) << "nothing without a provider";

    RecordingAnimations provider;
    provider.states = {{true, 1.0f, 0.5f}, {false, 0.0f, 0.0f}, {true, 0.25f, 3.0f}};
    SetIAnimationStateNetworkProvider(&provider);
    BitStream stream;
    BitstreamPacker writer(stream, false);
    EXPECT_TRUE(SerializeAnimation(animation, writer));
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), size_t(3 * (1 + 32 + 32)));
    BitStream received(stream.GetData(), stream.GetNumberOfBytesUsed());
    BitstreamPacker reader(received, true);
    SerializeAnimation(animation, reader);
    ASSERT_EQ(provider.applied.size(), 3u);
    EXPECT_TRUE(provider.applied[2].enabled);
    EXPECT_EQ(provider.applied[2].weight, 0.25f);
    EXPECT_EQ(provider.applied[2].time, 3.0f);
    EXPECT_FALSE(provider.applied[1].enabled);
    SetIAnimationStateNetworkProvider(before);
}

// A receiver holding fewer states than were sent leaves the surplus unread; one holding more reads
// past the end, which clears no-error, and gets zeros for the rest. 200 states pass the 165 kept on
// the stack.
TEST(StateSerializers, AnimationReceiversWithOtherStateCounts)
{
    int storage = 0;
    Animation& animation = *reinterpret_cast<Animation*>(&storage);
    IAnimationStateNetworkProvider* before = GetIAnimationStateNetworkProvider();
    struct Case
    {
        int sent, held;
        bool noError;
    };
    const Case cases[] = {{3, 2, true}, {2, 3, false}, {200, 200, true}, {200, 170, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.sent) + " sent, " + std::to_string(c.held) + " held");
        RecordingAnimations provider;
        SetIAnimationStateNetworkProvider(&provider);
        for (int i = 0; i < c.sent; ++i)
            provider.states.push_back({true, 0.5f, float(i + 1)});
        BitStream stream;
        BitstreamPacker writer(stream, false);
        SerializeAnimation(animation, writer);
        provider.states.assign(size_t(c.held), AnimationStateForNetwork{true, 9.0f, 9.0f});
        BitStream received(stream.GetData(), stream.GetNumberOfBytesUsed());
        BitstreamPacker reader(received, true);
        SerializeAnimation(animation, reader);
        EXPECT_EQ(reader.HasNoError(), c.noError);
        ASSERT_EQ(provider.applied.size(), size_t(c.held));
        for (int i = 0; i < c.held; ++i)
            EXPECT_EQ(provider.applied[size_t(i)].time, i < c.sent ? float(i + 1) : 0.0f) << i;
        if (c.sent >= c.held)
        {
            const size_t padding = stream.GetNumberOfBytesUsed() * 8 - stream.GetNumberOfBitsUsed();
            EXPECT_EQ(received.GetNumberOfUnreadBits(), size_t(c.sent - c.held) * (1 + 32 + 32) + padding);
        }
    }
    SetIAnimationStateNetworkProvider(before);
}

// [SECTION] The view's stored form

TEST(NetworkViewStored, FieldsAndTheViewIDsForm)
{
    nettest::InitializeNetworkTestWorld();
    NetworkView* view = ProduceObject<NetworkView>();
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, view, int(sizeof(NetworkView)));
    view->VirtualRedirectTransfer(proxy);
    const std::vector<std::string> names = korvotest::ChildNames(tree.Root());
    const auto first = std::find(names.begin(), names.end(), "m_StateSynchronization");
    EXPECT_EQ(std::vector<std::string>(first, names.end()),
              (std::vector<std::string>{"m_StateSynchronization", "m_Observed", "m_ViewID"}));
    for (TypeTreeIterator it = tree.Root().Children(); !it.IsNull(); it = it.Next())
        if (std::string(it.Name()) == "m_ViewID")
        {
            EXPECT_EQ(std::string(it.Type().c_str()), "NetworkViewID");
            EXPECT_EQ(it.GetNode().m_MetaFlag & 16u, 16u);
            EXPECT_EQ(korvotest::ChildNames(it), (std::vector<std::string>{"m_ID", "m_Type"}));
        }

    // The level prefix is not stored.
    view->SetStateSynchronization(NetworkView::kSyncUnreliable);
    NetworkViewID id = NetworkViewID::Scene(12, 3);
    view->SetViewID(id);
    const dynamic_array<uint8_t> bytes = korvotest::WriteStreamed(*view);
    NetworkView* back = ProduceObject<NetworkView>();
    EXPECT_EQ(korvotest::ReadStreamed(*back, bytes), bytes.size());
    EXPECT_EQ(back->GetViewID(), NetworkViewID::Scene(12, 0));
    EXPECT_EQ(back->GetStateSynchronization(), int(NetworkView::kSyncUnreliable));
    DestroySingleObject(view);
    DestroySingleObject(back);
}

// [SECTION] Views sending a transform

class ViewStateTest : public NetworkManagerTest
{
protected:
    void SetUp() override { SetIsWorldPlaying(true); }
    void TearDown() override
    {
        for (Korvo::GameObject* object : m_Objects)
            DestroyObjectHighLevel(object);
        SetManagerPtrInContext(kNetworkManager, nullptr);
        SetIsWorldPlaying(m_WasPlaying);
    }
    // A live object whose view observes its transform, listed by manager.
    NetworkView* ObservedView(NetworkManager* manager, const NetworkViewID& id, int sync = NetworkView::kSyncReliableDelta)
    {
        SetManagerPtrInContext(kNetworkManager, manager);
        Korvo::GameObject* object = NewObject("Synced");
        NetworkView* view = AddView(*object, id);
        view->Reset();
        view->SetStateSynchronization(sync);
        object->Activate();
        view->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(kNetworkManager, nullptr);
        m_Objects.push_back(object);
        return view;
    }
    Transform& TransformOf(NetworkView* view) { return *view->GetGameObjectPtr()->QueryComponent<Transform>(); }
    int Count(const std::string& text) const
    {
        int count = 0;
        for (const std::string& message : log.Messages())
            count += message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    std::vector<Korvo::GameObject*> m_Objects;
    bool m_WasPlaying = IsWorldPlaying();
};

TEST_F(ViewStateTest, TheServersTransformReachesTheClientFirstWholeThenOnlyWhenItMoves)
{
    NetworkManager* server = Server();
    server->SetDebugLevel(2);
    NetworkManager* client = ConnectedClient(server);
    NetworkView* source = ObservedView(server, NetworkViewID::Scene(5));
    NetworkView* copy = ObservedView(client, NetworkViewID::Scene(5));
    EXPECT_EQ(source->GetObserved(), &TransformOf(source)) << "Reset observes the transform";
    TransformOf(source).SetLocalTRS(Vector3f(1, 2, 3), Quaternionf::identity(), Vector3f(1, 1, 1));
    world.RunFor(200);
    EXPECT_EQ(TransformOf(copy).GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_TRUE(copy->GetInitialStateReceived());
    EXPECT_EQ(Count("Sending generic initial state update, broadcast on, view ID 'SceneID: 5 Level Prefix: 0'"), 1);
    EXPECT_EQ(source->GetSendPackState().size(), 40u) << "ten floats";
    EXPECT_EQ(copy->GetReceivePackState(), source->GetSendPackState());

    // Standing still sends nothing; a move beyond the threshold sends an update.
    log.Clear();
    world.RunFor(500);
    EXPECT_EQ(Count("Sending generic state update"), 0);
    TransformOf(source).SetLocalTRS(Vector3f(1, 2, 3.5f), Quaternionf::identity(), Vector3f(1, 1, 1));
    world.RunFor(200);
    EXPECT_EQ(Count("Sending generic state update, broadcast on"), 1);
    EXPECT_EQ(TransformOf(copy).GetLocalPosition(), Vector3f(1, 2, 3.5f));
}

TEST_F(ViewStateTest, UnreliableViewsSendEveryRoundInFull)
{
    NetworkManager* server = Server();
    server->SetDebugLevel(2);
    NetworkManager* client = ConnectedClient(server);
    NetworkView* source = ObservedView(server, NetworkViewID::Scene(5), NetworkView::kSyncUnreliable);
    NetworkView* copy = ObservedView(client, NetworkViewID::Scene(5), NetworkView::kSyncUnreliable);
    world.RunFor(1000);
    EXPECT_GE(Count("Sending generic state update"), 12) << "about 15 rounds a second, each sent";
    EXPECT_TRUE(source->GetSendPackState().empty()) << "no pack state outside delta mode";
    TransformOf(source).SetLocalTRS(Vector3f(4, 0, 0), Quaternionf::identity(), Vector3f(1, 1, 1));
    world.RunFor(200);
    EXPECT_EQ(TransformOf(copy).GetLocalPosition(), Vector3f(4, 0, 0));
}

TEST_F(ViewStateTest, AnUpdateBeforeAnyInitialStateIsDropped)
{
    NetworkManager* server = Server();
    NetworkManager* client = ConnectedClient(server);
    NetworkView* copy = ObservedView(client, NetworkViewID::Scene(5));
    TransformOf(copy).SetLocalTRS(Vector3f(9, 9, 9), Quaternionf::identity(), Vector3f(1, 1, 1));
    // A 127 for scene view 5 whose values all changed.
    BitStream update;
    update.Write(uint8_t(kNetStateUpdate));
    NetworkViewID::Scene(5).Write(update);
    for (int i = 0; i < 10; ++i)
    {
        update.Write1();
        update.Write(0.0f);
    }
    Access::Dispatch(*client, Bytes(update.GetData(), update.GetData() + update.GetNumberOfBytesUsed()),
                     Loopback(server->GetPort()));
    EXPECT_TRUE(log.Contains("Received state update for view ID SceneID: 5 Level Prefix: 0 but no initial state has "
                             "ever been sent. Ignoring message.\n"));
    EXPECT_EQ(TransformOf(copy).GetLocalPosition(), Vector3f(9, 9, 9));
    EXPECT_TRUE(copy->GetReceivePackState().empty());
}

TEST_F(ViewStateTest, AnUnsupportedObservedComponentSendsTheHeaderOnly)
{
    NetworkManager* server = Server();
    ConnectedClient(server);
    NetworkView* source = ObservedView(server, NetworkViewID::Scene(5));
    source->SetObserved(source);
    BitStream message;
    EXPECT_FALSE(source->Pack(message, nullptr, nullptr, 0, kNetInitialState));
    EXPECT_TRUE(log.Contains("Network View synchronization of  NetworkView is not supported. Pack the state manually "
                             "from a script."));
    EXPECT_EQ(message.GetNumberOfBitsUsed(), size_t(8 + 64 + 8 + 16)) << "timestamp marker, time, ID, view ID";
}
} // namespace
