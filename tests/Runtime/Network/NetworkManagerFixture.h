#pragma once
// The network manager tests' fixture: managers in one process on the fake clock, a server and
// clients through the handshake, a bare kit peer beside them, the errors logged, and game objects
// with network views.

#include "Platform/PeerNet/Peer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/Network/NetworkManagerDebug.h"
#include "tests/Runtime/Network/NetworkTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace nettest
{
using PeerNet::BitStream;
using PeerNet::Packet;
using PeerNet::Peer;
using PeerNet::SystemAddress;
using Access = NetworkManagerTestAccess;
using Bytes = std::vector<unsigned char>;

inline SystemAddress Loopback(uint16_t port)
{
    SystemAddress address;
    Peer::ResolveHostName("127.0.0.1", address.binaryAddress);
    address.port = port;
    return address;
}

// A bare kit peer beside the managers, pumped by the test.
struct RawPeer
{
    Peer peer;
    std::vector<Bytes> got;
    explicit RawPeer(unsigned connections = 4) { EXPECT_TRUE(peer.Startup(connections, 0, 0)); }
    void Drain()
    {
        while (Packet* packet = peer.Receive())
        {
            got.emplace_back(packet->data, packet->data + packet->length);
            Peer::DeallocatePacket(packet);
        }
    }
    SystemAddress Address() const { return peer.GetInternalID(); }
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const Bytes& bytes : got)
            ids.push_back(bytes.empty() ? -1 : bytes[0]);
        return ids;
    }
    const Bytes* First(int id) const
    {
        for (const Bytes& bytes : got)
            if (!bytes.empty() && bytes[0] == id)
                return &bytes;
        return nullptr;
    }
};

class NetworkManagerTest : public ::testing::Test
{
protected:
    NetworkManager* Server(unsigned connections = 8)
    {
        NetworkManager* manager = world.NewManager();
        EXPECT_TRUE(Access::StartServer(*manager, connections));
        nettest::TakeNotifications();
        return manager;
    }
    // A client manager through the handshake with the server; prepare runs before it connects.
    NetworkManager* ConnectedClient(NetworkManager* server, const std::string& password = "",
                                    const std::function<void(NetworkManager*)>& prepare = {})
    {
        NetworkManager* client = world.NewManager();
        if (prepare)
            prepare(client);
        EXPECT_EQ(client->Connect("127.0.0.1", server->GetPort(), password), 0);
        EXPECT_TRUE(world.RunUntil([&] { return client->IsClient(); }));
        return client;
    }
    void RunWith(RawPeer& raw, int ms)
    {
        for (int elapsed = 0; elapsed < ms; elapsed += 10)
        {
            world.Frame();
            raw.Drain();
        }
    }
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> out;
        for (const LogCapture::Entry& entry : log.Entries())
            if (entry.type == LogType_Error)
                out.push_back(entry.message);
        return out;
    }

    nettest::NetworkWorld world;
    LogCapture log;
};

// A game object with a transform, under parent when one is given.
inline Korvo::GameObject* NewObject(const char* name, Transform* parent = nullptr)
{
    Korvo::GameObject* object = ProduceObject<Korvo::GameObject>();
    object->SetName(name);
    Transform* transform = ProduceObject<Transform>();
    object->AddComponentInternal(transform);
    if (parent != nullptr)
        transform->SetParent(parent);
    return object;
}

inline NetworkView* AddView(Korvo::GameObject& object, const NetworkViewID& id = NetworkViewID::GetUnassigned())
{
    NetworkView* view = ProduceObject<NetworkView>();
    object.AddComponentInternal(view);
    if (id != NetworkViewID::GetUnassigned())
        view->SetViewID(id);
    return view;
}
} // namespace nettest
