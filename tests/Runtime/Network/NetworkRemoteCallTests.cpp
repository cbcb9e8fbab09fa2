// Remote calls between managers in one process on the fake clock: the relay modes, group masks,
// the buffer that late joiners receive and its removal, relaying to one player, the four built-in
// calls (view-ID batches, network destroy and instantiate) over real network views, and the routing
// of script calls.
#include "Platform/PeerNet/Peer.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewRPC.h"
#include "tests/Runtime/Network/NetworkManagerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace nettest;

// One received "Probe" call: who got it, with what time, mode and group.
struct Heard
{
    NetworkManager* manager;
    uint64_t timestamp;
    int32_t mode;
    uint32_t group;
};
std::vector<Heard> s_ProbesHeard;

// Every peer records the call; the server relays it with the mode and group the call carries.
void Probe(PeerNet::RPCParameters* parameters)
{
    NetworkManager* manager = NetworkManager::GetDispatchingManager();
    BitStream stream;
    stream.WriteBitsFrom(parameters->input, parameters->numberOfBitsOfData);
    int32_t mode = 0;
    uint32_t group = 0;
    stream.Read(mode);
    stream.Read(group);
    s_ProbesHeard.push_back({manager, parameters->remoteTimestamp, mode, group});
    if (manager->IsServer())
    {
        stream.ResetReadPointer();
        manager->PeformRPCRelayAll(parameters->functionName, mode, NetworkViewID::GetUnassigned(), group,
                                   parameters->remoteTimestamp, parameters->sender, stream);
    }
}

BitStream ProbeParameters(int32_t mode, uint32_t group)
{
    BitStream stream;
    stream.Write(mode);
    stream.Write(group);
    return stream;
}

int CountHeard(NetworkManager* manager)
{
    int count = 0;
    for (const Heard& heard : s_ProbesHeard)
        count += heard.manager == manager ? 1 : 0;
    return count;
}

class RemoteCallTest : public NetworkManagerTest
{
protected:
    void SetUp() override { s_ProbesHeard.clear(); }
    void TearDown() override
    {
        SetManagerPtrInContext(kNetworkManager, nullptr);
        SetIsWorldPlaying(m_WasPlaying);
    }

    NetworkManager* ProbingServer()
    {
        NetworkManager* server = Server();
        server->RegisterRPC("Probe", &Probe);
        return server;
    }
    NetworkManager* ProbingClient(NetworkManager* server)
    {
        return ConnectedClient(server, "", [](NetworkManager* client) { client->RegisterRPC("Probe", &Probe); });
    }
    // Calls name on the server from the client, with the kit's timestamp.
    void Call(NetworkManager* client, NetworkManager* server, const char* name, const BitStream& parameters,
              uint64_t timestamp = 1234)
    {
        ASSERT_TRUE(client->GetPeer()->RPC(name, &parameters, PeerNet::HIGH_PRIORITY, PeerNet::RELIABLE_ORDERED, 0,
                                           Loopback(server->GetPort()), false, &timestamp));
        world.RunFor(100);
    }

    bool m_WasPlaying = IsWorldPlaying();
};

// [SECTION] Relay modes, groups and the buffer

TEST_F(RemoteCallTest, ModesRelayAndBufferAsTheirBitsSay)
{
    NetworkManager* server = ProbingServer();
    NetworkManager* caller = ProbingClient(server);
    NetworkManager* other = ProbingClient(server);
    struct Case
    {
        int mode;
        bool relayed, buffered;
    };
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, true, false}, {3, false, false},
                          {4, false, true},  {5, true, true},  {6, true, true},  {7, false, true}};
    size_t buffered = 0;
    for (const Case& c : cases)
    {
        s_ProbesHeard.clear();
        Call(caller, server, "Probe", ProbeParameters(c.mode, 0));
        EXPECT_EQ(CountHeard(server), 1) << c.mode;
        EXPECT_EQ(CountHeard(other), c.relayed ? 1 : 0) << c.mode;
        EXPECT_EQ(CountHeard(caller), 0) << "the caller never gets its own call back, mode " << c.mode;
        buffered += c.buffered ? 1 : 0;
        EXPECT_EQ(server->GetRPCBuffer().size(), buffered) << c.mode;
    }
    // The relayed call keeps the caller's time.
    s_ProbesHeard.clear();
    Call(caller, server, "Probe", ProbeParameters(1, 0), 777);
    ASSERT_EQ(CountHeard(other), 1);
    EXPECT_EQ(s_ProbesHeard.back().timestamp, 777u);
    // The buffer keeps who called: the caller is player 1.
    EXPECT_EQ(server->GetRPCBuffer().front().sender, 1);
}

TEST_F(RemoteCallTest, GroupMasksHoldBackRelaysButLateJoinersGetTheWholeBufferAtReplayTime)
{
    NetworkManager* server = ProbingServer();
    NetworkManager* caller = ProbingClient(server);
    NetworkManager* other = ProbingClient(server);
    PlayerTable* otherEntry = server->GetPlayerEntry(server->GetPlayerAddresses()[1].address);
    ASSERT_NE(otherEntry, nullptr);
    otherEntry->maySendGroups = ~(1u << 3);

    Call(caller, server, "Probe", ProbeParameters(5, 3));
    EXPECT_EQ(CountHeard(other), 0) << "group 3 is closed to this player";
    Call(caller, server, "Probe", ProbeParameters(5, 0));
    EXPECT_EQ(CountHeard(other), 1);
    ASSERT_EQ(server->GetRPCBuffer().size(), 2u);
    EXPECT_EQ(server->GetRPCBuffer().front().group, 3u);

    world.RunFor(3000);
    s_ProbesHeard.clear();
    NetworkManager* late = ProbingClient(server);
    world.RunFor(100);
    std::vector<Heard> replayed;
    for (const Heard& heard : s_ProbesHeard)
        if (heard.manager == late)
            replayed.push_back(heard);
    ASSERT_EQ(replayed.size(), 2u) << "every buffered call, whatever its group";
    EXPECT_EQ(replayed[0].group, 3u);
    EXPECT_EQ(replayed[1].group, 0u);
    EXPECT_EQ(replayed[0].timestamp, replayed[1].timestamp) << "one replay time for all";
    EXPECT_GT(replayed[0].timestamp, 1234u) << "the time of the replay, not of the call";
    EXPECT_EQ(server->GetRPCBuffer().size(), 2u) << "the replay keeps the buffer";
}

TEST_F(RemoteCallTest, RemoveRPCsMatchesGroupViewAndPlayer)
{
    struct Entry
    {
        const char* name;
        int sender;
        NetworkViewID view;
        uint32_t group;
    };
    const Entry entries[] = {{"a", 1, NetworkViewID::Allocated(51), 0},
                             {"b", 1, NetworkViewID::Allocated(52), 1},
                             {"c", 2, NetworkViewID::Allocated(51), 0},
                             {"d", 2, NetworkViewID::GetUnassigned(), 33}};
    struct Case
    {
        int player;
        NetworkViewID view;
        uint32_t groups;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {-1, NetworkViewID::GetUnassigned(), ~0u, {"d"}},  // group 33 never matches
        {1, NetworkViewID::GetUnassigned(), ~0u, {"c", "d"}},
        {-1, NetworkViewID::GetUnassigned(), 0u, {"a", "b", "c", "d"}},
        {-1, NetworkViewID::Allocated(51), ~0u, {"b", "d"}},
        {2, NetworkViewID::GetUnassigned(), 1u, {"a", "b", "d"}},
        {1, NetworkViewID::Allocated(52), 1u << 1, {"a", "c", "d"}},
    };
    const BitStream parameters = ProbeParameters(4, 0);
    for (const Case& c : cases)
    {
        NetworkManager* manager = world.NewManager();
        for (const Entry& e : entries)
            manager->AddRPC(e.name, e.sender, e.view, e.group, parameters);
        manager->RemoveRPCs(c.player, c.view, c.groups);
        std::vector<std::string> left;
        for (const RPCMsg& message : manager->GetRPCBuffer())
            left.push_back(message.name);
        EXPECT_EQ(left, c.left) << c.player << " " << c.view.ToString() << " " << c.groups;
    }
}

TEST_F(RemoteCallTest, AClientAsksTheServerToRemoveAndDisconnectEmptiesTheBuffer)
{
    NetworkManager* server = ProbingServer();
    NetworkManager* caller = ProbingClient(server);
    Call(caller, server, "Probe", ProbeParameters(4, 0));
    Call(caller, server, "Probe", ProbeParameters(4, 2));
    ASSERT_EQ(server->GetRPCBuffer().size(), 2u);
    caller->SetDebugLevel(1);
    caller->RemoveRPCs(1, NetworkViewID::GetUnassigned(), 1u << 2);
    EXPECT_TRUE(caller->GetRPCBuffer().empty());
    EXPECT_TRUE(log.Contains("Sent remove RPCs player command to server"));
    world.RunFor(100);
    ASSERT_EQ(server->GetRPCBuffer().size(), 1u);
    EXPECT_EQ(server->GetRPCBuffer().front().group, 0u);
    server->Disconnect(0, true);
    EXPECT_TRUE(server->GetRPCBuffer().empty());
}

TEST_F(RemoteCallTest, RelayToOnePlayerCarriesTheTimeOfTheRelay)
{
    NetworkManager* server = ProbingServer();
    ProbingClient(server);
    NetworkManager* target = ProbingClient(server);
    world.RunFor(1500);
    BitStream parameters = ProbeParameters(0, 0);
    server->PerformRPCRelaySpecific("Probe", &parameters, 9);
    EXPECT_TRUE(log.Contains("Couldn't relay RPC call 'Probe' because the player 9 is not connected"));
    const uint64_t now = server->GetPeer()->GetTime();
    server->PerformRPCRelaySpecific("Probe", &parameters, 2);
    world.RunFor(100);
    ASSERT_EQ(s_ProbesHeard.size(), 1u);
    EXPECT_EQ(s_ProbesHeard[0].manager, target);
    EXPECT_GE(s_ProbesHeard[0].timestamp, now);
}

// [SECTION] View-ID batches

TEST_F(RemoteCallTest, AClientGetsAFurtherBatchOnRequest)
{
    NetworkManager* server = Server();
    server->SetDebugLevel(2);
    NetworkManager* client = ConnectedClient(server);
    ASSERT_EQ(client->GetViewIDAllocator().GetReceivedBatches(), (std::vector<uint32_t>{0, 1}));
    Call(client, server, "__RPCRequestViewIDBatch", BitStream());
    EXPECT_TRUE(log.Contains("Sent batch 2 of size 50 to 1"));
    EXPECT_EQ(server->GetViewIDAllocator().GetBatchOwners(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(client->GetViewIDAllocator().GetReceivedBatches(), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(client->GetViewIDAllocator().GetPendingBatchRequests(), -1) << "one answered request counted down";
    EXPECT_TRUE(client->WasViewIdAllocatedByMe(NetworkViewID::Allocated(120)));

    // Someone who is not a player asks.
    RawPeer stranger;
    ASSERT_TRUE(stranger.peer.Connect("127.0.0.1", server->GetPort(), nullptr, 0));
    RunWith(stranger, 100);
    stranger.peer.RPC("__RPCRequestViewIDBatch", nullptr, PeerNet::HIGH_PRIORITY, PeerNet::RELIABLE_ORDERED, 0,
                      Loopback(server->GetPort()), false, nullptr);
    RunWith(stranger, 100);
    EXPECT_TRUE(log.Contains("Failed to send RPC batch to because he is not in the player list!"));
    EXPECT_EQ(server->GetViewIDAllocator().GetBatchOwners().size(), 3u);
}

TEST_F(RemoteCallTest, ABatchFromAnyoneButTheServerIsRefused)
{
    NetworkManager* server = Server();
    NetworkManager* client = ConnectedClient(server);
    // The bytes of a batch reply, caught by a bare peer.
    RawPeer sender, catcher;
    ASSERT_TRUE(sender.peer.Connect("127.0.0.1", catcher.Address().port, nullptr, 0));
    for (int i = 0; i < 50 && sender.First(PeerNet::ID_CONNECTION_REQUEST_ACCEPTED) == nullptr; ++i)
    {
        world.Frame();
        sender.Drain();
        catcher.Drain();
    }
    catcher.got.clear();
    BitStream batch;
    batch.Write(uint32_t(7));
    sender.peer.RPC("__RPCReceiveViewIDBatch", &batch, PeerNet::HIGH_PRIORITY, PeerNet::RELIABLE_ORDERED, 0,
                    catcher.Address(), false, nullptr);
    for (int i = 0; i < 50 && catcher.First(PeerNet::ID_RPC) == nullptr; ++i)
    {
        world.Frame();
        sender.Drain();
        catcher.Drain();
    }
    const Bytes* call = catcher.First(PeerNet::ID_RPC);
    ASSERT_NE(call, nullptr);
    Access::Dispatch(*client, *call, Loopback(4000));
    EXPECT_TRUE(log.Contains("Failed receiving RPC batch index"));
    EXPECT_EQ(client->GetViewIDAllocator().GetReceivedBatches().size(), 2u);
    Access::Dispatch(*client, *call, Loopback(server->GetPort()));
    EXPECT_EQ(client->GetViewIDAllocator().GetReceivedBatches().back(), 7u) << "the same bytes from the server";
}

// [SECTION] Network views, destroy and instantiate

// A live object with one view, listed by manager.
Korvo::GameObject* LiveViewObject(NetworkManager* manager, const NetworkViewID& id,
                                  int sync = NetworkView::kSyncReliableDelta)
{
    SetManagerPtrInContext(kNetworkManager, manager);
    Korvo::GameObject* object = NewObject("Live");
    NetworkView* view = AddView(*object, id);
    view->SetStateSynchronization(sync);
    object->Activate();
    view->AwakeFromLoad(kDefaultAwakeFromLoad);
    SetManagerPtrInContext(kNetworkManager, nullptr);
    return object;
}

TEST_F(RemoteCallTest, ANetworkViewIsListedWhileEnabledAndFoundByItsID)
{
    SetIsWorldPlaying(true);
    NetworkManager* manager = world.NewManager();
    Korvo::GameObject* object = LiveViewObject(manager, NetworkViewID::Allocated(60));
    NetworkView* view = object->QueryComponent<NetworkView>();
    EXPECT_EQ(NetworkView::GetClassIDStatic(), 148);
    EXPECT_EQ(manager->ViewIDToNetworkView(NetworkViewID::Allocated(60)), view);
    EXPECT_EQ(view->GetObserved(), nullptr) << "Reset was not run";
    view->SetEnabled(false);
    EXPECT_EQ(manager->ViewIDToNetworkView(NetworkViewID::Allocated(60)), nullptr) << "only in the list of all views";
    EXPECT_TRUE(log.Contains("View ID AllocatedID: 60 not found during lookup. Strange behaviour may occur"));
    EXPECT_EQ(manager->GetAllNetworkViews().size(), 1u);
    view->SetEnabled(true);
    view->SetStateSynchronization(NetworkView::kSyncOff);
    EXPECT_EQ(manager->ViewIDToNetworkView(NetworkViewID::Allocated(60)), view) << "non-synchronised views are found";
    DestroyObjectHighLevel(object);
    EXPECT_TRUE(manager->GetAllNetworkViews().empty());
}

TEST_F(RemoteCallTest, SceneViewIDsAreAllocatedAndDuplicatesFixed)
{
    SetIsWorldPlaying(false);
    NetworkManager* manager = world.NewManager();
    SetManagerPtrInContext(kNetworkManager, manager);
    Korvo::GameObject* first = NewObject("First");
    AddView(*first)->SetViewID(NetworkViewID::Scene(4));
    Korvo::GameObject* second = NewObject("Second");
    AddView(*second)->SetViewID(NetworkViewID::Scene(4));
    Korvo::GameObject* fresh = NewObject("Fresh");
    AddView(*fresh);
    for (Korvo::GameObject* object : {first, second, fresh})
    {
        object->Activate();
        object->QueryComponent<NetworkView>()->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    EXPECT_EQ(first->QueryComponent<NetworkView>()->GetViewID(), NetworkViewID::Scene(4));
    EXPECT_EQ(second->QueryComponent<NetworkView>()->GetViewID(), NetworkViewID::Scene(5)) << "the second is fixed";
    EXPECT_TRUE(log.Contains("Fixing invalid scene view ID SceneID: 4 Level Prefix: 0"));
    EXPECT_EQ(fresh->QueryComponent<NetworkView>()->GetViewID(), NetworkViewID::Scene(6));
    // Scene ID 0 and allocated IDs are not valid scene IDs.
    NetworkView* other = fresh->QueryComponent<NetworkView>();
    EXPECT_EQ(manager->ValidateSceneViewID(*other, NetworkViewID::Scene(0)), NetworkViewID::Scene(7));
    EXPECT_EQ(manager->ValidateSceneViewID(*other, NetworkViewID::Allocated(9)), NetworkViewID::Scene(7));
    EXPECT_EQ(manager->ValidateSceneViewID(*other, NetworkViewID::Scene(6)), NetworkViewID::Scene(6)) << "its own ID";
    for (Korvo::GameObject* object : {first, second, fresh})
        DestroyObjectHighLevel(object);
}

TEST_F(RemoteCallTest, ScopeAndInitialStateTablesGrowAsTheirIndicesArrive)
{
    Korvo::GameObject* object = NewObject("Scoped");
    NetworkView* view = AddView(*object);
    EXPECT_TRUE(view->CheckScope(3));
    EXPECT_EQ(view->GetScopeTable(), (std::vector<bool>{false, false, false, true})) << "the gap is out of scope";
    EXPECT_FALSE(view->CheckScope(1));
    view->SetScope(1, true);
    EXPECT_TRUE(view->CheckScope(1));
    view->SetInitState(2, false);
    EXPECT_TRUE(view->GetInitialStateSent().empty()) << "clearing beyond the table grows nothing";
    view->SetInitState(2, true);
    EXPECT_EQ(view->GetInitialStateSent(), (std::vector<bool>{false, false, true}));
    view->ClearInitStateAndOwner();
    EXPECT_TRUE(view->GetInitialStateSent().empty());
    EXPECT_EQ(view->GetOwnerAddress().binaryAddress, 0u);
    DestroyObjectHighLevel(object);
}

TEST_F(RemoteCallTest, AViewIDNamesItsOwner)
{
    NetworkManager* server = Server();
    NetworkManager* client = ConnectedClient(server);
    Korvo::GameObject* object = NewObject("Owned");
    NetworkView* view = AddView(*object);
    SetManagerPtrInContext(kNetworkManager, client);
    view->SetViewID(NetworkViewID::Allocated(60));
    EXPECT_EQ(view->GetOwnerAddress(), client->GetPlayerAddress()) << "a batch the client holds";
    view->SetViewID(NetworkViewID::Allocated(500));
    EXPECT_EQ(view->GetOwnerAddress().binaryAddress, 0u) << "on a client another's ID has no known owner";
    SetManagerPtrInContext(kNetworkManager, server);
    view->SetViewID(NetworkViewID::Allocated(60));
    EXPECT_EQ(view->GetOwnerAddress(), server->GetPlayerAddresses()[0].address) << "the server knows player 1's batch";
    EXPECT_EQ(view->GetScopeTable().size(), 1u) << "one init index handed out";
    DestroyObjectHighLevel(object);
}

TEST_F(RemoteCallTest, NetworkDestroyEndsTheViewsObjectEverywhereButAtTheCaller)
{
    NetworkManager* server = Server();
    NetworkManager* caller = ConnectedClient(server);
    NetworkManager* other = ConnectedClient(server);
    const NetworkViewID id = NetworkViewID::Allocated(60);
    // Views without state: only the remote calls travel.
    const int onServer = LiveViewObject(server, id, NetworkView::kSyncOff)->GetInstanceID();
    const int onOther = LiveViewObject(other, id, NetworkView::kSyncOff)->GetInstanceID();
    const int onCaller = LiveViewObject(caller, id, NetworkView::kSyncOff)->GetInstanceID();
    BitStream parameters;
    id.Write(parameters);
    Call(caller, server, "__RPCNetworkDestroy", parameters);
    EXPECT_EQ(Object::IDToPointer(onServer), nullptr);
    EXPECT_EQ(Object::IDToPointer(onOther), nullptr) << "the server passed it on";
    EXPECT_NE(Object::IDToPointer(onCaller), nullptr) << "not sent back to the caller";
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());

    // An unknown view is logged and the call still goes on, in group 0.
    BitStream unknown;
    NetworkViewID::Allocated(61).Write(unknown);
    Call(caller, server, "__RPCNetworkDestroy", unknown);
    EXPECT_EQ(Errors().size(), 4u) << "the look-up and the destroy error, on the server and on the other client";
    EXPECT_TRUE(log.Contains("Couldn't perform remote Network.Destroy because the network view 'AllocatedID: 61' could "
                             "not be located."));
    EXPECT_TRUE(server->GetRPCBuffer().empty()) << "destroys are not buffered";
    DestroyObjectHighLevel(Object::IDToPointer(onCaller));
}

// The parameters of an instantiate call.
BitStream InstantiateCall(uint32_t group, const KorvoGUID& guid, uint8_t component, const std::vector<NetworkViewID>& ids)
{
    BitStream stream;
    stream.Write(group);
    for (uint32_t word : guid.data)
        stream.Write(word);
    stream.Write(component);
    for (float value : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        stream.Write(value);
    stream.Write(uint32_t(ids.size()));
    for (const NetworkViewID& id : ids)
        id.Write(stream);
    return stream;
}

class InstantiateTest : public RemoteCallTest
{
protected:
    void SetUp() override
    {
        RemoteCallTest::SetUp();
        SetIsWorldPlaying(true);
        // Ship (view) > Hull > Gun (view); Ship > Radar (view): hierarchy order Ship, Gun, Radar.
        prefab = NewObject("Ship");
        AddView(*prefab, NetworkViewID::Scene(90));
        Korvo::GameObject* hull = NewObject("Hull", prefab->QueryComponent<Transform>());
        Korvo::GameObject* gun = NewObject("Gun", hull->QueryComponent<Transform>());
        AddView(*gun, NetworkViewID::Scene(91));
        Korvo::GameObject* radar = NewObject("Radar", prefab->QueryComponent<Transform>());
        AddView(*radar, NetworkViewID::Scene(92));
        server = Server();
        caller = ConnectedClient(server);
        other = ConnectedClient(server);
        for (NetworkManager* manager : {server, caller, other})
            manager->GetAssetToPrefab()[guid] = PPtr<Korvo::GameObject>(prefab);
    }
    void TearDown() override
    {
        for (Object* object : Instances())
            DestroyObjectHighLevel(object);
        DestroyObjectHighLevel(prefab);
        RemoteCallTest::TearDown();
    }
    // Root objects named "Ship(Clone)".
    std::vector<Korvo::GameObject*> Instances() const
    {
        dynamic_array<Object*> objects;
        Object::FindObjectsOfType(Korvo::GameObject::GetClassIDStatic(), objects, true);
        std::vector<Korvo::GameObject*> out;
        for (Object* object : objects)
            if (std::string(static_cast<Korvo::GameObject*>(object)->GetName()) == "Ship(Clone)")
                out.push_back(static_cast<Korvo::GameObject*>(object));
        return out;
    }
    // The view IDs of the instance a manager lists, in hierarchy order (Ship, Gun, Radar); empty
    // when it lists none.
    std::vector<NetworkViewID> ListedIDs(NetworkManager* manager) const
    {
        for (Korvo::GameObject* instance : Instances())
        {
            NetworkView* ship = instance->QueryComponent<NetworkView>();
            if (ship == nullptr || ship->GetListingManager() != manager)
                continue;
            Transform& root = *instance->QueryComponent<Transform>();
            NetworkView* gun = root.GetChild(0).GetChild(0).GetGameObjectPtr()->QueryComponent<NetworkView>();
            NetworkView* radar = root.GetChild(1).GetGameObjectPtr()->QueryComponent<NetworkView>();
            EXPECT_EQ(manager->GetAllNetworkViews().size(), 3u);
            return {ship->GetViewID(), gun->GetViewID(), radar->GetViewID()};
        }
        return {};
    }

    const KorvoGUID guid{1, 2, 3, 4};
    Korvo::GameObject* prefab = nullptr;
    NetworkManager* server = nullptr;
    NetworkManager* caller = nullptr;
    NetworkManager* other = nullptr;
};

TEST_F(InstantiateTest, EveryOtherPeerMakesTheInstanceWithTheCallersIDsAndTheServerBuffersIt)
{
    const std::vector<NetworkViewID> ids{NetworkViewID::Allocated(60), NetworkViewID::Allocated(61),
                                         NetworkViewID::Allocated(62)};
    Call(caller, server, "__RPCNetworkInstantiate", InstantiateCall(0, guid, 255, ids));
    EXPECT_EQ(ListedIDs(server), ids) << "Ship, Gun, Radar";
    EXPECT_EQ(ListedIDs(other), ids);
    EXPECT_TRUE(ListedIDs(caller).empty());
    ASSERT_EQ(Instances().size(), 2u);
    const Transform* placed = Instances()[0]->QueryComponent<Transform>();
    EXPECT_EQ(placed->GetPosition(), Vector3f(1, 2, 3));
    ASSERT_EQ(server->GetRPCBuffer().size(), 1u);
    EXPECT_EQ(server->GetRPCBuffer().front().name, "__RPCNetworkInstantiate");
    EXPECT_TRUE(Errors().empty()) << Errors().front();

    // A late joiner makes it from the buffer.
    const KorvoGUID key = guid;
    Korvo::GameObject* source = prefab;
    NetworkManager* late = ConnectedClient(server, "", [&](NetworkManager* client) {
        client->GetAssetToPrefab()[key] = PPtr<Korvo::GameObject>(source);
    });
    world.RunFor(100);
    EXPECT_EQ(ListedIDs(late), ids);
}

TEST_F(InstantiateTest, AMismatchedIDCountKeepsTheInstanceAndLogs)
{
    struct Case
    {
        std::vector<NetworkViewID> ids;
        std::vector<NetworkViewID> expected;
    };
    const NetworkViewID a = NetworkViewID::Allocated(60), b = NetworkViewID::Allocated(61),
                        c = NetworkViewID::Allocated(62), d = NetworkViewID::Allocated(63);
    const Case cases[] = {{{a, b}, {a, b, NetworkViewID::Scene(92)}}, {{a, b, c, d}, {a, b, c}}};
    for (const Case& test : cases)
    {
        log.Clear();
        NetworkManager* manager = world.NewManager();
        manager->GetAssetToPrefab()[guid] = PPtr<Korvo::GameObject>(prefab);
        BitStream call = InstantiateCall(0, guid, 255, test.ids);
        SetManagerPtrInContext(kNetworkManager, manager);
        manager->NetworkInstantiateImpl(call, Loopback(4000), 0);
        SetManagerPtrInContext(kNetworkManager, nullptr);
        EXPECT_EQ(ListedIDs(manager), test.expected);
        EXPECT_TRUE(log.Contains("Network.Instantiate received non-matching number of view id's as contained in prefab"));
        for (Object* object : Instances())
            DestroyObjectHighLevel(object);
    }
}

TEST_F(InstantiateTest, RefusedCallsMakeNothing)
{
    // A count that claims more IDs than the call holds.
    const BitStream empty = InstantiateCall(0, guid, 255, {});
    BitStream overCounted(empty.GetData(), empty.GetNumberOfBytesUsed() - 4);
    overCounted.Write(uint32_t(1000000));
    struct Case
    {
        BitStream call;
        const char* error;
    };
    const Case cases[] = {
        {InstantiateCall(0, KorvoGUID(9, 9, 9, 9), 255, {}),
         "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project"},
        {InstantiateCall(0, guid, 2, {}), "Network.Instantiate component index is out of bounds."},
        {overCounted, "Network.Instantiate received a malformed call"},
        {BitStream(empty.GetData(), 10), "Network.Instantiate received a malformed call"},
    };
    for (const Case& test : cases)
    {
        log.Clear();
        BitStream call = test.call;
        SetManagerPtrInContext(kNetworkManager, server);
        server->NetworkInstantiateImpl(call, Loopback(4000), 0);
        SetManagerPtrInContext(kNetworkManager, nullptr);
        EXPECT_TRUE(Instances().empty()) << test.error;
        EXPECT_TRUE(log.Contains(test.error)) << test.error;
    }

    // A group the sender may not send in is ignored before anything is read.
    server->SetDebugLevel(1);
    PlayerTable* entry = server->GetPlayerEntry(server->GetPlayerAddresses()[0].address);
    ASSERT_NE(entry, nullptr);
    entry->mayReceiveGroups = ~(1u << 5);
    Call(caller, server, "__RPCNetworkInstantiate", InstantiateCall(5, guid, 255, {}));
    EXPECT_TRUE(log.Contains("Network.Instantiate was ignored since the group of the network view is disabled."));
    EXPECT_TRUE(Instances().empty());
    EXPECT_TRUE(server->GetRPCBuffer().empty());
}
} // namespace

// [SECTION] Script calls

namespace
{
std::vector<std::pair<NetworkManager*, BitStream>> s_ScriptCallsHeard;
void HearScriptCall(PeerNet::RPCParameters* parameters)
{
    BitStream stream;
    stream.WriteBitsFrom(parameters->input, parameters->numberOfBitsOfData);
    s_ScriptCallsHeard.emplace_back(NetworkManager::GetDispatchingManager(), stream);
}
}

TEST_F(RemoteCallTest, AScriptCallForOnePlayerIsPassedOnWithTheRelayBitClearedAndNotInvokedOnTheServer)
{
    s_ScriptCallsHeard.clear();
    // A script's name, known before the managers: each new one registers it.
    RegisterRPC("Greet");
    NetworkManager* server = Server();
    NetworkManager* caller = ConnectedClient(server);
    NetworkManager* target =
        ConnectedClient(server, "", [](NetworkManager* client) { client->RegisterRPC("Greet", &HearScriptCall); });
    world.RunFor(1500);
    BitStream call;
    NetworkViewID::Allocated(5).Write(call);
    call.WriteBits(3, 3);
    call.Write1();
    call.Write(int32_t(2));
    call.Write(int32_t(77));
    call.Write1();
    Call(caller, server, "Greet", call);
    ASSERT_EQ(s_ScriptCallsHeard.size(), 1u);
    EXPECT_EQ(s_ScriptCallsHeard[0].first, target);
    BitStream& got = s_ScriptCallsHeard[0].second;
    NetworkViewID id;
    uint64_t mode = 0;
    bool relay = true, flag = false;
    int32_t value = 0;
    ASSERT_TRUE(id.Read(got) && got.ReadBits(mode, 3) && got.ReadBit(relay) && got.Read(value) && got.ReadBit(flag));
    EXPECT_EQ(id, NetworkViewID::Allocated(5));
    EXPECT_EQ(mode, 3u);
    EXPECT_FALSE(relay);
    EXPECT_EQ(value, 77);
    EXPECT_TRUE(flag);
    EXPECT_EQ(got.GetNumberOfUnreadBits(), 0u) << "the rest copied bit for bit";
    EXPECT_FALSE(log.Contains("doesn't exist")) << "nothing is looked up on the relaying peer";

    // Delivered here: the view is looked up.
    BitStream here;
    NetworkViewID::Allocated(6).Write(here);
    here.WriteBits(3, 3);
    here.Write0();
    Call(caller, server, "Greet", here);
    EXPECT_TRUE(log.Contains("Could't invoke RPC function 'Greet' because the networkView 'AllocatedID: 6' doesn't exist"));
}
