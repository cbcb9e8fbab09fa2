// Packets of any bytes through the network manager's dispatch (the engine, kit, NAT and proxy
// messages and the built-in remote calls), with one manager in the server role and one in the
// client role; the first input byte chooses the manager and the sender. The
// managers keep their state across inputs, as a live session would. Each manager lists a view
// (allocated ID 21, observing its transform) that state updates and remote calls reach, and the
// script remote call "ScriptCall" is registered, so its header reader runs.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewRPC.h"
#include "tests/Runtime/Network/NetworkManagerDebug.h"
#include "tests/Runtime/Network/NetworkTestSupport.h"
#include "tests/Shared/FuzzInput.h"

#include <cstdio>
#include <vector>

namespace
{
// A live game object with a view of the ID, listed by the manager.
void AddListedView(NetworkManager& manager, const NetworkViewID& id)
{
    SetManagerPtrInContext(kNetworkManager, &manager);
    Korvo::GameObject* object = ProduceObject<Korvo::GameObject>();
    object->SetName("Viewed");
    Transform* transform = ProduceObject<Transform>();
    object->AddComponentInternal(transform);
    NetworkView* view = ProduceObject<NetworkView>();
    object->AddComponentInternal(view);
    view->SetViewID(id);
    view->SetObserved(transform);
    object->Activate();
    view->AwakeFromLoad(kDefaultAwakeFromLoad);
    SetManagerPtrInContext(kNetworkManager, nullptr);
}

struct Managers
{
    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
    Managers()
    {
        nettest::InitializeNetworkTestWorld();
        SetConsoleFile(std::fopen("/dev/null", "w"));
        RegisterRPC("ScriptCall");
        for (NetworkManager** manager : {&server, &client})
        {
            *manager = ProduceObject<NetworkManager>();
            (*manager)->Reset();
            (*manager)->AwakeFromLoad(kDefaultAwakeFromLoad);
            (*manager)->SetDebugLevel(2);
        }
        NetworkManagerTestAccess::StartServer(*server, 4);
        NetworkManagerTestAccess::SetRole(*client, NetworkManager::kRoleClient, 1);
        PeerNet::SystemAddress proxy;
        PeerNet::Peer::ResolveHostName("127.0.0.1", proxy.binaryAddress);
        proxy.port = 4100;
        NetworkManagerTestAccess::SetProxy(*client, proxy, false);
        // The server a client init may come from: the first sender.
        PeerNet::SystemAddress joined = proxy;
        joined.port = 4000;
        NetworkManagerTestAccess::SetServerAddress(*client, joined);
        for (NetworkManager* manager : {server, client})
            AddListedView(*manager, NetworkViewID::Allocated(21));
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Managers s_Managers;
    korvotest::FuzzInput input{data, size};
    const uint8_t choice = input.Take<uint8_t>();
    NetworkManager& manager = (choice & 1) ? *s_Managers.client : *s_Managers.server;
    PeerNet::SystemAddress from;
    PeerNet::Peer::ResolveHostName("127.0.0.1", from.binaryAddress);
    from.port = uint16_t(4000 + ((choice >> 1) & 7) * 50);
    if (input.size == 0)
        return 0;
    NetworkManagerTestAccess::Dispatch(manager, std::vector<unsigned char>(input.data, input.data + input.size), from);
    // The tables and the call buffer stay bounded however long the run.
    if (manager.GetConnectionCount() > 64 || manager.GetRPCBuffer().size() > 256)
        manager.Disconnect(0, false), NetworkManagerTestAccess::StartServer(manager, 4);
    return 0;
}
