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
//   netpeer --kit-client <host:port>
//       a bare kit peer: connects, sends the connect request and prints the client init it gets
#include "Platform/PeerNet/Peer.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/NetworkManager.h"
#include "tests/Runtime/Network/NetworkManagerDebug.h"
#include "tests/Runtime/Network/NetworkTestSupport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
    for (int i = 2 + (mode == "--client" ? 1 : 0); i + 1 < argc; i += 2)
    {
        const std::string option = argv[i];
        if (option == "--minimum")
            minimum = std::atoi(argv[i + 1]);
        else if (option == "--batch-size")
            batchSize = std::atoi(argv[i + 1]);
        else if (option == "--players")
            players = std::atoi(argv[i + 1]);
        else if (option == "--more-batches")
            moreBatches = std::atoi(argv[i + 1]);
    }

    FILE* quiet = std::fopen("/dev/null", "w");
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
    while (Clock::now() < deadline)
    {
        manager->NetworkUpdate();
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
