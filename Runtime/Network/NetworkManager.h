#pragma once
// The legacy peer networking manager (class 149, manager slot 13): one peer of the kit, the table
// of connected players, the view lists and the view-ID allocator. Once a frame NetworkUpdate pumps
// the peer, dispatches every packet (the connection handshake that gives a client its player index
// and view-ID batches, state updates, the proxy's relayed messages) and sends state rounds at the
// send rate. Main thread only; the peer has no thread of its own. Pings run one at a time, in
// request order, on the manager's ping thread.

#include "Platform/PeerNet/BitStream.h"
#include "Platform/PeerNet/PeerTypes.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/NetworkViewIDAllocator.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraitsGUID.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraitsMap.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/KorvoGUID.h"

#include <cstdarg>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class NetworkManager;
class Ping;
struct MessageIdentifier;
class NetworkView;
namespace Korvo
{
class GameObject;
}
namespace PeerNet
{
class Peer;
}

// The script layer's view ID: three integers, read as (id, level prefix) with prefix 0 meaning an
// allocated ID.
struct NetworkViewIDValue
{
    int32_t a = 0, b = 0, c = 0;
    friend bool operator==(const NetworkViewIDValue&, const NetworkViewIDValue&) = default;
};

namespace NetworkText
{
inline constexpr char kLocalAddress[] = "127.0.0.1";
inline constexpr char kUnknownAddress[] = "";
inline constexpr char kUnknownGUID[] = "0";
inline constexpr int kNoPlayer = -1;
}

// The engine's own message IDs, above the kit's.
enum NetworkMessageID : uint8_t
{
    kNetStateUpdate = 127,
    kNetInitialState = 128,
    kNetClientInit = 129,
    kNetRemoveRPCs = 130,
    kNetConnectRequest = 131,
    kNetProxiedConnectRequest = 132,
    kNetProxyToServer = 133,
    kNetProxyToClient = 134,
    kNetProxyFromClient = 135,
    kNetProxyServerInit = 136,
};

// One connected player.
struct PlayerTable
{
    int playerIndex = -1;
    int initIndex = 0;
    PeerNet::SystemAddress address;
    uint32_t mayReceiveGroups = 0xFFFFFFFFu;
    uint32_t maySendGroups = 0xFFFFFFFFu;
    bool isDisconnected = false;
    bool relayed = false;
    std::string guid;
};

// One buffered remote call, replayed to players that join later.
struct RPCMsg
{
    std::string name;
    // Unassigned for calls not tied to a view.
    NetworkViewID viewID;
    int sender = -1;
    unsigned group = 0;
    // The parameter bits, rounded up to whole bytes.
    std::unique_ptr<PeerNet::BitStream> stream;
};

// What the manager asks of a network view: its ID and group, its owner, its per-player state, and
// sending and unpacking its state.
class NetworkViewLink
{
public:
    virtual ~NetworkViewLink();
    virtual NetworkViewID GetViewID() const = 0;
    // A new ID (network instantiate); the owner follows from it.
    virtual void SetViewID(const NetworkViewID&) {}
    // The game object a remote destroy ends; null: none.
    virtual Korvo::GameObject* GetGameObject() const { return nullptr; }
    virtual uint8_t GetGroup() const = 0;
    // Unassigned while this peer does not own the view.
    virtual PeerNet::SystemAddress GetOwnerAddress() const = 0;
    virtual void Send(const PeerNet::SystemAddress& target) = 0;
    virtual void SendToAllButOwner() = 0;
    virtual void ClearInitStateAndOwner() = 0;
    virtual void SetInitState(int initIndex, bool sent) = 0;
    virtual void SetScope(int initIndex, bool inScope) = 0;
    // initial: a 128 (the first full state) rather than a 127.
    virtual void Unpack(PeerNet::BitStream& stream, double timestamp, int sender, bool initial) = 0;
    virtual int GetContextInstanceID() const { return 0; }

    // The manager whose lists hold this view, or null.
    NetworkManager* GetListingManager() const { return m_Manager; }

private:
    friend class NetworkManager;
    NetworkManager* m_Manager = nullptr;
    // The lists of that manager that hold this view.
    bool m_InSync = false, m_InNonSync = false, m_InAll = false;
};

// The master server client's side of the frame: the manager hands it the packets of the master
// server and tells it when the session ends. Installed by the master server client.
class NetworkMasterServerLink
{
public:
    virtual ~NetworkMasterServerLink() {}
    virtual PeerNet::SystemAddress GetMasterServerAddress() const = 0;
    virtual void ProcessPacket(PeerNet::Packet& packet) = 0;
    virtual void UnregisterHost() = 0;
    virtual void Disconnect() = 0;
};
// Null: none.
void SetNetworkMasterServerLink(NetworkMasterServerLink* link);
NetworkMasterServerLink* GetNetworkMasterServerLink();

// Asks a tester service, over a peer of its own, whether this host is reachable from outside
// (any mode but 1) or what NAT it sits behind (mode 1). Results: -2 failed, -1 none yet, 2 public,
// 3 the tester could not connect back, 5 port restricted, 6 symmetric, 7 full cone, 8 address
// restricted.
class ConnectionTester
{
public:
    static constexpr double kTimeoutSeconds = 60;
    // Starts the tester's peer and its connection to the tester (the test starts once connected).
    ConnectionTester(int mode, const PeerNet::SystemAddress& tester);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    // Once a frame: the packets of the tester's peer; the status.
    int Update(NetworkManager& manager);
    void StartTest(NetworkManager& manager);
    // The test ends with that status and the tester's peer shuts down.
    void Finish(int status);
    int GetStatus() const { return m_Status; }
    int GetTestMode() const { return m_TestMode; }
    PeerNet::Peer* GetPeer() const { return m_Peer; }

private:
    int m_Status = -1;
    int m_TestMode = 0;
    PeerNet::Peer* m_Peer = nullptr;
    PeerNet::SystemAddress m_TesterAddress;
    double m_StartTime = 0;
};

class NetworkManager : public GlobalGameManager
{
    KORVO_DECLARE_OBJECT(NetworkManager, GlobalGameManager, 149)
    KORVO_DECLARE_SERIALIZE
public:
    struct PPtrLess
    {
        bool operator()(const PPtr<Korvo::GameObject>& a, const PPtr<Korvo::GameObject>& b) const
        {
            return a.GetInstanceID() < b.GetInstanceID();
        }
    };
    typedef std::map<KorvoGUID, PPtr<Korvo::GameObject>> AssetToPrefab;
    typedef std::map<PPtr<Korvo::GameObject>, KorvoGUID, PPtrLess> PrefabToAsset;

    NetworkManager(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void NetworkOnApplicationQuit() override;
    void NetworkUpdate() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Connections.
    // 0: the attempt started; -2: the proxy refused it; -3: the peer refused it.
    int Connect(const std::string& ip, int port, const std::string& password);
    void Disconnect(int timeoutMs, bool resetParameters);
    void SetIncomingPassword(const std::string& password);
    bool IsServer() const { return m_PeerRole == kRoleServer; }
    bool IsClient() const { return m_PeerRole == kRoleClient; }
    bool IsPasswordProtected() const;
    PeerNet::Peer* GetPeer() const { return m_Peer; }
    int GetDebugLevel() const { return m_DebugLevel; }
    // Whether NetworkLog writes anything: per-packet callers skip building its arguments otherwise.
    bool LogsNetworkDetails() const { return m_DebugLevel >= 2; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    bool GetUseNat() const { return m_UseNAT; }
    bool GetUseProxy() const { return m_UseProxy; }
    const PeerNet::SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    int GetMaxConnections() const { return m_MaxConnections; }
    int GetPlayerID() const { return m_OwnPlayerIndex; }
    int GetConnectionCount() const { return static_cast<int>(m_Players.size()); }
    int GetPeerRole() const { return m_PeerRole; }
    int GetMinimumViewIDs() const { return m_MinimumViewIDs; }
    uint64_t GetTimestamp();

    // NAT punch-through, proxy and connection tester.
    // Moves the facilitator to a new address; reconnects when the old one was connected.
    void SwapFacilitatorID(const PeerNet::SystemAddress& address);
    // A master server that a redirect left: its disconnect is ignored.
    void SetOldMasterServerAddress(const PeerNet::SystemAddress& address) { m_OldMasterServerAddress = address; }
    int GetConnectionTestResult() const { return m_ConnectionTestResult; }
    ConnectionTester* GetConnectionTester() const { return m_ConnectionTester.get(); }
    const AssetToPrefab& GetAssetToPrefab() const { return m_AssetToPrefab; }
    AssetToPrefab& GetAssetToPrefab() { return m_AssetToPrefab; }
    const PrefabToAsset& GetPrefabToAsset() const { return m_PrefabToAsset; }

    // Players.
    PlayerTable* GetPlayerEntry(const PeerNet::SystemAddress& address);
    int GetIndexFromSystemAddress(const PeerNet::SystemAddress& address) const;
    PeerNet::SystemAddress GetSystemAddressFromIndex(int index) const;
    bool MayReceiveFromPlayer(const PeerNet::SystemAddress& address, int group) const;
    bool MaySendToPlayer(const PeerNet::SystemAddress& address, int group) const;
    std::vector<PlayerTable> GetPlayerAddresses() const { return m_Players; }
    int GetValidInitIndex();
    // Every init index handed out so far, free or not.
    size_t GetUsedInitIndexCount() const { return m_UsedInitIndices.size(); }
    void ClientConnectionDisconnected(int reason);

    // Addresses and identities; index -2 names a proxied server's relay.
    std::string GetIPAddress(int index) const;
    int GetPort(int index) const;
    std::string GetGUID(int index) const;
    PeerNet::SystemAddress GetPlayerAddress() const;
    int GetPort() const;
    std::string GetGUID() const;
    std::string GetExternalIP() const;
    int GetExternalPort() const;

    // View IDs.
    NetworkViewIDAllocator& GetViewIDAllocator() { return m_ViewIDAllocator; }
    bool WasViewIdAllocatedByMe(const NetworkViewID& id) const;
    int GetNetworkViewIDOwner(const NetworkViewID& id) const;
    // A synchronised view, else a non-synchronised one, with that ID; null (logged) for none.
    NetworkViewLink* ViewIDToNetworkView(const NetworkViewID& id);
    // One above the largest scene ID of every view.
    NetworkViewID AllocateSceneViewID() const;
    // id when it is a scene ID other than 0 that no other listed view holds, else a new scene ID.
    NetworkViewID ValidateSceneViewID(const NetworkViewLink& view, const NetworkViewID& id);
    uint32_t GetLevelPrefix() const { return m_LevelPrefix; }
    const std::list<NetworkViewLink*>& GetAllNetworkViews() const { return m_AllViews; }

    // Remote calls.
    void RegisterRPC(const char* name, PeerNet::RPCFunction handler);
    // Server side of a call from a client: relayed (mode bits 0-1 of 1 or 2) and buffered (bit 2).
    void PeformRPCRelayAll(const char* name, int mode, const NetworkViewID& viewID, uint32_t group,
                           uint64_t timestamp, const PeerNet::SystemAddress& sender, PeerNet::BitStream& parameters);
    void PerformRPCRelaySpecific(const char* name, PeerNet::BitStream* parameters, int playerIndex);
    // To every player but except that may receive the group and is still connected.
    void BroadcastRPC(const char* name, const PeerNet::BitStream* parameters, PeerNet::PacketPriority priority,
                      const PeerNet::SystemAddress& except, const uint64_t* timestamp, uint32_t group);
    void AddRPC(const char* name, int sender, const NetworkViewID& viewID, uint32_t group,
                const PeerNet::BitStream& parameters);
    // On a client asks the server; elsewhere removes the buffered calls that match all three (player
    // -1 and the unassigned ID match every call).
    void RemoveRPCs(int playerIndex, const NetworkViewID& viewID, uint32_t groupMask);
    // Replays the buffer to one player, every call with the time of the replay.
    void SendRPCBuffer(PlayerTable& player);
    const std::list<RPCMsg>& GetRPCBuffer() const { return m_RPCBuffer; }
    // Makes the instance a network instantiate call describes.
    void NetworkInstantiateImpl(PeerNet::BitStream& stream, const PeerNet::SystemAddress& sender, uint64_t timestamp);

    // The manager whose packet is being dispatched (the remote-call handlers run inside it), else
    // the one in slot 13.
    static NetworkManager* GetDispatchingManager();

    // Views: each list holds a view once; adding moves a view to the end. A view is listed by one
    // manager at a time: adding it here takes it out of another manager's lists.
    void AddNetworkView(NetworkViewLink& view);
    void AddNonSyncNetworkView(NetworkViewLink& view);
    void AddAllNetworkView(NetworkViewLink& view);
    // Out of the synchronised and non-synchronised lists (a view that is disabled).
    void RemoveSyncNetworkView(NetworkViewLink& view);
    // Out of every list (a view that goes away).
    void RemoveNetworkView(NetworkViewLink& view);

    // Dispatch of the current packet, whose ID (after a timestamp) is id.
    void ProcessPacket(uint8_t id);
    // Byte 0, or after ID_TIMESTAMP the byte at offset 9 when the packet holds it.
    static uint8_t PacketMessageID(const PeerNet::Packet& packet);

    // An address on the wire: the bit-inverted IPv4 word as it lies in memory, then the port.
    static void WriteAddress(PeerNet::BitStream& stream, const PeerNet::SystemAddress& address);
    static bool ReadAddress(PeerNet::BitStream& stream, PeerNet::SystemAddress& address);

    // Logging gated by the debug level: errors and warnings always, info from 1, log from 2.
    void NetworkError(const Object* context, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void NetworkWarning(const Object* context, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void NetworkInfo(const Object* context, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void NetworkLog(const Object* context, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // The script layer's forms of the view-ID calls.
    static NetworkViewID FromScriptValue(const NetworkViewIDValue& value);
    // (level prefix, id, type), the native order: a scene ID of level prefix 0 stays a scene ID.
    static NetworkViewIDValue ToScriptValue(const NetworkViewID& id)
    {
        return {int32_t(id.GetLevelPrefix()), int32_t(id.GetIDNumber()), int32_t(id.GetType())};
    }
    bool WasViewIdAllocatedByMe(const NetworkViewIDValue& id) const { return WasViewIdAllocatedByMe(FromScriptValue(id)); }
    int GetNetworkViewIDOwner(const NetworkViewIDValue& id) const { return GetNetworkViewIDOwner(FromScriptValue(id)); }
    static std::string ViewIDToString(const NetworkViewIDValue& id) { return FromScriptValue(id).ToString(); }

    // Starts the ping on the ping thread, or queues it while another runs (NetworkUpdate starts
    // the next); the thread holds a reference until it is done with it.
    void PingWrapper(Ping* ping);
    // With the test double on, hands the ping to it: true when the double answers it.
    static bool AnswerPingWithDouble(Ping& ping);
    // Tests: pings answer after the given number of isDone polls without touching the network
    // (-1: never); kRealPings puts the network back.
    static constexpr int kRealPings = -2;
    static void SetPingDoubleForTests(int pollsUntilDone);

    enum PeerRole
    {
        kRoleNone = 0,
        kRoleServer = 1,
        kRoleClient = 2,
    };

private:
    friend class NetworkManagerTestAccess;

    void SetDefaults();
    void StartQueuedPing();
    static void* PingThreadMain(void* ping);
    void SendToAllNetworkViews(const MessageIdentifier& message, int value);
    void SendToAllNetworkViews(const MessageIdentifier& message);
    void LogGated(int minimumLevel, int mode, const Object* context, const char* format, va_list args);

    void MsgConnectionAccepted();
    void MsgNewIncomingConnection();
    void MsgConnectionEnded(uint8_t id);
    void MsgRelayed();
    void MsgNewConnection(const PeerNet::SystemAddress& proxiedClient);
    void MsgClientInit();
    void MsgStateUpdate(const PeerNet::SystemAddress& sender);
    void MsgRemoveRPCs();
    void MsgClientDidDisconnect(const PeerNet::SystemAddress& address);
    void ConnectionAttemptFailed(uint8_t id);
    void MsgNATResult(uint8_t id);
    void MsgPong();
    void MsgProxyServerInit();
    void ConnectToProxyAsServer();
    void ReconnectToFacilitator();
    // Connects as Connect does to a system known by its address; false when the peer refuses.
    bool ConnectTo(const PeerNet::SystemAddress& address, const std::string& password);
    // The built-in remote calls.
    static void RPCNetworkInstantiate(PeerNet::RPCParameters* parameters);
    static void RPCNetworkDestroy(PeerNet::RPCParameters* parameters);
    static void RPCRequestViewIDBatch(PeerNet::RPCParameters* parameters);
    static void RPCReceiveViewIDBatch(PeerNet::RPCParameters* parameters);
    // Counts (set false) or assigns (set true) the IDs over the views of a hierarchy, in hierarchy
    // order; assigning counts down and sets count to -1 when the IDs run out.
    static void GetSetNetworkViewIDs(Korvo::GameObject& root, const NetworkViewID* ids, int& count, bool set);
    // Runs the kit's dispatcher over a call, with this manager as the dispatching one.
    const char* HandleRPCPacket(const unsigned char* data, size_t length, const PeerNet::SystemAddress& sender);
    void CopyPacketToScratch();
    bool SendScratch(const PeerNet::SystemAddress& target);


    bool m_ProcessIncomingPackets = true;
    float m_Sendrate = 15;
    float m_LastSendTime = -1;
    int m_PeerRole = kRoleNone;
    int m_OwnPlayerIndex = -1;
    int m_LastPlayerIndex = 0;
    int m_MinimumViewIDs = 100;
    PeerNet::Peer* m_Peer = nullptr;
    PeerNet::Packet* m_CurrentPacket = nullptr;
    uint32_t m_LevelPrefix = 0;
    PeerNet::BitStream m_ScratchStream;
    PeerNet::SystemAddress m_ServerAddress;
    std::string m_ServerPassword;
    PeerNet::PeerGUID m_NATTargetGUID;
    std::list<NetworkViewLink*> m_SyncViews, m_NonSyncViews, m_AllViews;
    std::vector<PlayerTable> m_Players;
    int m_DebugLevel = 0;
    NetworkViewIDAllocator m_ViewIDAllocator;
    uint32_t m_SendingEnabledGroups = 0;
    bool m_UseNAT = false;
    PeerNet::SystemAddress m_FacilitatorAddress;
    bool m_NATTargetPingPending = false;
    double m_NATTargetPingTime = 0;
    PeerNet::SystemAddress m_OldMasterServerAddress, m_OldFacilitatorAddress;
    std::vector<bool> m_UsedInitIndices;
    int m_ConnectionTestResult = -1;
    std::unique_ptr<ConnectionTester> m_ConnectionTester;
    PeerNet::SystemAddress m_ConnectionTesterAddress;
    int m_MaxConnections = 0;
    PeerNet::SystemAddress m_ProxyAddress;
    bool m_UseProxy = false;
    std::string m_ProxyPassword;
    uint16_t m_RelayPort = 0;
    AssetToPrefab m_AssetToPrefab;
    PrefabToAsset m_PrefabToAsset;
    std::list<RPCMsg> m_RPCBuffer;
    Thread m_PingThread;
    std::deque<Ping*> m_PingQueue;
};

template <class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab");
}

void RegisterClass_NetworkManager();

// The manager in slot 13, or null.
NetworkManager* GetNetworkManagerPtr();
// Requires the manager to exist.
NetworkManager& GetNetworkManager();
