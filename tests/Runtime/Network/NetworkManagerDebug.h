#pragma once
// Operations on the network manager that the program lacks: starting the peer as a server, the
// proxy, facilitator and tester targets, the view-ID minimum, and dispatching bytes as if the peer
// had delivered them. Tests and the netpeer harness only.

#include "Platform/PeerNet/Peer.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/Ping.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NetworkManagerTestAccess
{
public:
    // The peer listens on port (0: any) for up to maxConnections clients; this peer is player 0.
    static bool StartServer(NetworkManager& manager, unsigned maxConnections, uint16_t port = 0)
    {
        if (manager.m_Peer == nullptr || !manager.m_Peer->Startup(maxConnections, 0, port))
            return false;
        manager.m_MaxConnections = int(maxConnections);
        manager.m_PeerRole = NetworkManager::kRoleServer;
        manager.m_OwnPlayerIndex = 0;
        manager.m_SendingEnabledGroups = 0xFFFFFFFFu;
        manager.SendToAllNetworkViews(kServerInitialized, 0);
        return true;
    }
    static void SetProxy(NetworkManager& manager, const PeerNet::SystemAddress& proxy, bool use,
                         const std::string& password = "", uint16_t relayPort = 0)
    {
        manager.m_ProxyAddress = proxy;
        manager.m_UseProxy = use;
        manager.m_ProxyPassword = password;
        manager.m_RelayPort = relayPort;
    }
    static void SetFacilitator(NetworkManager& manager, const PeerNet::SystemAddress& address, bool useNAT)
    {
        manager.m_FacilitatorAddress = address;
        manager.m_UseNAT = useNAT;
    }
    static void SetConnectionTester(NetworkManager& manager, const PeerNet::SystemAddress& address)
    {
        manager.m_ConnectionTesterAddress = address;
    }
    static void SetOldAddresses(NetworkManager& manager, const PeerNet::SystemAddress& masterServer,
                                const PeerNet::SystemAddress& facilitator)
    {
        manager.m_OldMasterServerAddress = masterServer;
        manager.m_OldFacilitatorAddress = facilitator;
    }
    static void SetMinimumViewIDs(NetworkManager& manager, int minimum) { manager.m_MinimumViewIDs = minimum; }
    static void SetNATTarget(NetworkManager& manager, PeerNet::PeerGUID guid) { manager.m_NATTargetGUID = guid; }
    static void StartNATTargetPing(NetworkManager& manager, double now)
    {
        manager.m_NATTargetPingPending = true;
        manager.m_NATTargetPingTime = now;
    }
    static bool IsNATTargetPingPending(const NetworkManager& manager) { return manager.m_NATTargetPingPending; }
    // A tester of the mode against the manager's tester address.
    static void StartConnectionTest(NetworkManager& manager, int mode)
    {
        manager.m_ConnectionTester = std::make_unique<ConnectionTester>(mode, manager.m_ConnectionTesterAddress);
    }
    static uint16_t GetRelayPort(const NetworkManager& manager) { return manager.m_RelayPort; }
    static PeerNet::SystemAddress GetOldFacilitatorAddress(const NetworkManager& manager)
    {
        return manager.m_OldFacilitatorAddress;
    }
    static PeerNet::SystemAddress GetOldMasterServerAddress(const NetworkManager& manager)
    {
        return manager.m_OldMasterServerAddress;
    }
    static void SetRole(NetworkManager& manager, int role, int ownIndex)
    {
        manager.m_PeerRole = role;
        manager.m_OwnPlayerIndex = ownIndex;
    }
    static void AddPlayer(NetworkManager& manager, const PlayerTable& player) { manager.m_Players.push_back(player); }
    static void SetServerAddress(NetworkManager& manager, const PeerNet::SystemAddress& address)
    {
        manager.m_ServerAddress = address;
    }
    static void SetProcessIncomingPackets(NetworkManager& manager, bool on) { manager.m_ProcessIncomingPackets = on; }
    static bool GetProcessIncomingPackets(const NetworkManager& manager) { return manager.m_ProcessIncomingPackets; }
    static float GetLastSendTime(const NetworkManager& manager) { return manager.m_LastSendTime; }
    static uint32_t GetSendingEnabledGroups(const NetworkManager& manager) { return manager.m_SendingEnabledGroups; }
    static PeerNet::SystemAddress GetServerAddress(const NetworkManager& manager) { return manager.m_ServerAddress; }
    static PeerNet::SystemAddress GetProxyAddress(const NetworkManager& manager) { return manager.m_ProxyAddress; }
    static PeerNet::SystemAddress GetFacilitatorAddress(const NetworkManager& manager)
    {
        return manager.m_FacilitatorAddress;
    }
    static PeerNet::SystemAddress GetConnectionTesterAddress(const NetworkManager& manager)
    {
        return manager.m_ConnectionTesterAddress;
    }
    static const std::vector<bool>& GetUsedInitIndices(const NetworkManager& manager) { return manager.m_UsedInitIndices; }
    static void MsgClientDidDisconnect(NetworkManager& manager, const PeerNet::SystemAddress& address)
    {
        manager.MsgClientDidDisconnect(address);
    }

    static bool IsPingThreadRunning(const NetworkManager& manager) { return manager.m_PingThread.IsRunning(); }
    static size_t QueuedPings(const NetworkManager& manager) { return manager.m_PingQueue.size(); }
    static void JoinPingThread(NetworkManager& manager) { manager.m_PingThread.WaitForExit(false); }
    // Gives back the manager's references of the queued pings.
    static void ReleaseQueuedPings(NetworkManager& manager)
    {
        for (Ping* ping : manager.m_PingQueue)
            ping->Release();
        manager.m_PingQueue.clear();
    }

    // The bytes as the current packet from `from`, dispatched as NetworkUpdate dispatches one.
    static void Dispatch(NetworkManager& manager, std::vector<unsigned char> bytes, const PeerNet::SystemAddress& from,
                         PeerNet::PeerGUID guid = PeerNet::PeerGUID{7})
    {
        PeerNet::Packet packet;
        packet.systemAddress = from;
        packet.guid = guid;
        packet.data = bytes.data();
        packet.length = uint32_t(bytes.size());
        packet.bitSize = packet.length * 8;
        manager.m_CurrentPacket = &packet;
        manager.ProcessPacket(NetworkManager::PacketMessageID(packet));
        manager.m_CurrentPacket = nullptr;
    }
};
