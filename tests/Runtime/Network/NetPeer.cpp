// netpeer: one side of the two-process network scenarios, a real network manager in a minimal
// headless engine on the process clock. Prints checkpoint lines: "listening <port>", "notify
// <notification>", "log <engine log line>", "connected ...", "done"; exits 0 when its scenario
// completed and 1 on a time-out or a failure.
//
//   netpeer --server [--minimum <view IDs>] [--batch-size <n>] [--players <n>]
//       serves until n players (1) have connected and left
//   netpeer --client <host:port> [--more-batches <n>]
//       connects, reports its role, player index and batches, asks the server for n (0) further
//       batches and reports each that arrives, and disconnects
//   netpeer --server --sync / netpeer --client <host:port> --sync
//       both hold game objects whose network views observe a transform (scene ID 1), a rigid body
//       (2) and a legacy animation (3), the last two through stand-ins of the physics module and
//       the animation-state provider; the server turns and scales the transform and moves it along
//       z while a player is connected, and the client reports the states that reach it
//       ("synced ..."), then disconnects
//   netpeer --kit-client <host:port>
//       a bare kit peer: connects, sends the connect request and prints the client init it gets
#include "Platform/PeerNet/Peer.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "tests/Runtime/Network/NetworkManagerDebug.h"
#include "tests/Runtime/Network/NetworkTestSupport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr auto kScenarioLimit = std::chrono::seconds(20);

void PrintLog(const std::string& message, const std::string&, int, bool)
{
    std::string line = message;
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    std::printf("log %s\n", line.c_str());
    std::fflush(stdout);
}

// A game object with a transform, the component (when given) and a view of the ID observing the
// component or else the transform, listed by the manager in context.
Transform* AddSynced(const NetworkViewID& id, Korvo::Component* observed = nullptr)
{
    Korvo::GameObject* object = ProduceObject<Korvo::GameObject>();
    object->SetName("Synced");
    Transform* transform = ProduceObject<Transform>();
    object->AddComponentInternal(transform);
    if (observed != nullptr)
        object->AddComponentInternal(observed);
    NetworkView* view = ProduceObject<NetworkView>();
    object->AddComponentInternal(view);
    view->SetViewID(id);
    view->SetObserved(observed != nullptr ? observed : transform);
    object->Activate();
    view->AwakeFromLoad(kDefaultAwakeFromLoad);
    return transform;
}

bool SplitHostPort(const char* text, std::string& host, int& port)
{
    const char* colon = std::strrchr(text, ':');
    if (colon == nullptr)
        return false;
    host.assign(text, colon);
    port = std::atoi(colon + 1);
    return port > 0 && port <= 0xFFFF;
}

int KitClient(const std::string& host, int port)
{
    PeerNet::Peer peer;
    if (!peer.Startup(1, 0, 0) || !peer.Connect(host.c_str(), uint16_t(port), nullptr, 0))
        return 1;
    const auto deadline = Clock::now() + kScenarioLimit;
    while (Clock::now() < deadline)
    {
        peer.WaitForTraffic(5);
        while (PeerNet::Packet* packet = peer.Receive())
        {
            const uint8_t id = packet->length > 0 ? packet->data[0] : 0;
            if (id == PeerNet::ID_CONNECTION_REQUEST_ACCEPTED)
            {
                const unsigned char request[] = {kNetConnectRequest, 0, 0, 0, 1};
                peer.Send(request, sizeof(request), PeerNet::HIGH_PRIORITY, PeerNet::RELIABLE_ORDERED, 0,
                          packet->systemAddress, false);
            }
            else if (id == kNetClientInit)
            {
                std::string hex;
                char byte[4];
                for (uint32_t i = 0; i < packet->length; ++i)
                {
                    std::snprintf(byte, sizeof(byte), "%s%02x", i ? " " : "", packet->data[i]);
                    hex += byte;
                }
                std::printf("129 %s\n", hex.c_str());
                std::fflush(stdout);
                PeerNet::Peer::DeallocatePacket(packet);
                peer.Shutdown(0);
                return 0;
            }
            PeerNet::Peer::DeallocatePacket(packet);
        }
    }
    std::printf("timed out\n");
    return 1;
}

int Run(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    std::string host;
    int port = 0;
    if (mode == "--kit-client")
        return argc > 2 && SplitHostPort(argv[2], host, port) ? KitClient(host, port) : 2;

    int minimum = 100, batchSize = 50, players = 1, moreBatches = 0;
    bool sync = false;
    for (int i = 2 + (mode == "--client" ? 1 : 0); i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--sync")
        {
            sync = true;
            continue;
        }
        if (i + 1 >= argc)
            break;
        ++i;
        if (option == "--minimum")
            minimum = std::atoi(argv[i]);
        else if (option == "--batch-size")
            batchSize = std::atoi(argv[i]);
        else if (option == "--players")
            players = std::atoi(argv[i]);
        else if (option == "--more-batches")
            moreBatches = std::atoi(argv[i]);
    }

    FILE* quiet = std::fopen("/dev/null", "w");
    RegisterClass_Rigidbody();
    RegisterClass_Animation();
    nettest::InitializeNetworkTestWorld();
    SetConsoleFile(quiet);
    GlobalCallbacks::Get().logMessage.Register(&PrintLog);
    NetworkManager* manager = ProduceObject<NetworkManager>();
    manager->Reset();
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    manager->SetDebugLevel(1);
    SetManagerPtrInContext(kNetworkManager, manager);
    Korvo::GameObject* listener = ProduceObject<Korvo::GameObject>();
    listener->AddComponentInternal(ProduceObject<Transform>());
    listener->AddComponentInternal(ProduceObject<nettest::NetworkListener>());
    listener->Activate();

    const bool server = mode == "--server";
    Transform* synced = sync ? AddSynced(NetworkViewID::Scene(1)) : nullptr;
    nettest::HeldBodies bodies;
    nettest::HeldAnimationStates animationStates;
    Rigidbody* body = nullptr;
    if (sync)
    {
        SetIPhysics(&bodies);
        SetIAnimationStateNetworkProvider(&animationStates);
        body = ProduceObject<Rigidbody>();
        AddSynced(NetworkViewID::Scene(2), body);
        AddSynced(NetworkViewID::Scene(3), ProduceObject<Animation>());
        if (server)
        {
            bodies.states[body] = {Vector3f(4, 5, 6), Quaternionf(0, 0, 0.6f, 0.8f), Vector3f(0, -9, 0),
                                   Vector3f(0, 0, 2)};
            animationStates.states = {{true, 1.0f, 0.5f}, {false, 0.0f, 0.0f}, {true, 0.25f, 3.0f}};
        }
    }
    const Quaternionf turned(0, 0.6f, 0, 0.8f);
    const Vector3f scaled(2, 2, 2);
    std::vector<float> seen;
    auto lastMove = Clock::now();
    if (server)
    {
        manager->GetViewIDAllocator().Clear(batchSize, 100, 0, -1);
        NetworkManagerTestAccess::SetMinimumViewIDs(*manager, minimum);
        if (!NetworkManagerTestAccess::StartServer(*manager, 8))
            return 1;
        std::printf("listening %d\n", manager->GetPort());
    }
    else if (mode != "--client" || argc < 3 || !SplitHostPort(argv[2], host, port) ||
             manager->Connect(host, port, "") != 0)
        return 2;
    std::fflush(stdout);

    int left = 0;
    size_t batchesWanted = 0;
    const auto deadline = Clock::now() + kScenarioLimit;
    bool joined = false;
    while (Clock::now() < deadline)
    {
        manager->NetworkUpdate();
        if (synced != nullptr && server && manager->GetConnectionCount() > 0 &&
            Clock::now() - lastMove > std::chrono::milliseconds(100))
        {
            lastMove = Clock::now();
            synced->SetLocalTRS(Vector3f(1, 2, synced->GetLocalPosition().z + 0.5f), turned, scaled);
        }
        if (synced != nullptr && joined)
        {
            const Vector3f position = synced->GetLocalPosition();
            if (position.x == 1 && position.y == 2 && (seen.empty() || seen.back() != position.z))
                seen.push_back(position.z);
            if (seen.size() >= 3)
            {
                const Quaternionf rotation = synced->GetLocalRotation();
                const Vector3f scale = synced->GetLocalScale();
                std::printf("synced %zu positions, rising %d\n", seen.size(), int(seen[2] > seen[1] && seen[1] > seen[0]));
                std::printf("synced rotation %g %g %g %g scale %g %g %g\n", rotation.x, rotation.y, rotation.z,
                            rotation.w, scale.x, scale.y, scale.z);
                const IPhysics::RigidBodyState& state = bodies.states[body];
                std::printf("synced body %g %g %g turned %g %g %g %g moving %g %g %g spinning %g %g %g\n",
                            state.position.x, state.position.y, state.position.z, state.rotation.x, state.rotation.y,
                            state.rotation.z, state.rotation.w, state.velocity.x, state.velocity.y, state.velocity.z,
                            state.angularVelocity.x, state.angularVelocity.y, state.angularVelocity.z);
                std::string animation = "synced animation";
                for (const AnimationStateForNetwork& record : animationStates.states)
                {
                    char text[64];
                    std::snprintf(text, sizeof(text), " %d %g %g", int(record.enabled), record.weight, record.time);
                    animation += text;
                }
                std::printf("%s\n", animation.c_str());
                manager->Disconnect(0, true);
                std::printf("done\n");
                std::fflush(stdout);
                return 0;
            }
        }
        const size_t batches = manager->GetViewIDAllocator().GetReceivedBatches().size();
        if (!server && batchesWanted != 0 && batches >= batchesWanted)
        {
            std::printf("batches %zu last %u\n", batches, manager->GetViewIDAllocator().GetReceivedBatches().back());
            manager->Disconnect(0, true);
            std::printf("done\n");
            std::fflush(stdout);
            return 0;
        }
        for (const std::string& heard : nettest::TakeNotifications())
        {
            std::printf("notify %s\n", heard.c_str());
            if (server && heard.rfind("OnPlayerDisconnected(", 0) == 0 && ++left == players)
            {
                std::printf("done\n");
                std::fflush(stdout);
                return 0;
            }
            if (!server && heard == "OnConnectedToServer")
            {
                std::printf("connected role %d player %d batches %zu size %d\n", manager->GetPeerRole(),
                            manager->GetPlayerID(), manager->GetViewIDAllocator().GetReceivedBatches().size(),
                            manager->GetViewIDAllocator().GetBatchSize());
                if (synced != nullptr)
                {
                    joined = true;
                    continue;
                }
                if (moreBatches > 0)
                {
                    batchesWanted = manager->GetViewIDAllocator().GetReceivedBatches().size() + size_t(moreBatches);
                    for (int i = 0; i < moreBatches; ++i)
                        manager->GetPeer()->RPC("__RPCRequestViewIDBatch", nullptr, PeerNet::HIGH_PRIORITY,
                                                PeerNet::RELIABLE_ORDERED, 0,
                                                NetworkManagerTestAccess::GetServerAddress(*manager), false, nullptr);
                    continue;
                }
                manager->Disconnect(0, true);
                std::printf("done\n");
                std::fflush(stdout);
                return 0;
            }
            if (!server && heard.rfind("OnFailedToConnect(", 0) == 0)
                return 1;
        }
        std::fflush(stdout);
        manager->GetPeer()->WaitForTraffic(5);
    }
    std::printf("timed out\n");
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    // The process ends without tearing the engine down: the scenario is over.
    const int code = Run(argc, argv);
    std::fflush(stdout);
    std::_Exit(code);
}
