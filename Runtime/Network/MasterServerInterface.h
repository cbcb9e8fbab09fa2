#pragma once
// The master server client (class 155, manager slot 14): a running server registers its game as a
// row of the table named after its game type, through the network manager's peer, and keeps it up
// to date; clients fetch the hosts of a game type over a query peer of their own. The network
// manager hands this manager every packet from the master server. Main thread only.

#include "Platform/PeerNet/LightweightDatabase.h"
#include "Platform/PeerNet/PeerTypes.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace PeerNet
{
class Peer;
}

// One host of a host list.
struct HostData
{
    int useNat = 0;
    std::string gameType;
    std::string gameName;
    int connectedPlayers = 0;
    int playerLimit = 0;
    std::vector<std::string> ip;
    int port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string guid;
};

class MasterServerInterface : public GlobalGameManager, public NetworkMasterServerLink
{
    KORVO_DECLARE_OBJECT(MasterServerInterface, GlobalGameManager, 155)
    KORVO_DECLARE_SERIALIZE
public:
    static constexpr uint16_t kDefaultPort = 23466;
    static constexpr int kCellCount = 8;
    // The values kMasterServerEvent carries.
    enum Event
    {
        kRegistrationFailedGameType = 0,
        kRegistrationFailedGameName = 1,
        kRegistrationFailedNoServer = 2,
        kRegistrationSucceeded = 3,
        kHostListReceived = 4,
    };
    // Messages of the master server beyond the database ones.
    enum Message : uint8_t
    {
        kRowIdentifier = 200,
        kRedirect = 201,
        kTextMessage = 202,
    };

    MasterServerInterface(MemLabelIdentifier label, ObjectCreationMode mode);

    // Nothing of it is stored.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    void MainThreadCleanup() override;
    void NetworkOnApplicationQuit() override;
    void NetworkUpdate() override;

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void SendHostUpdate();
    void UnregisterHost() override;
    void QueryHostList(const std::string& gameType);
    void QueryHostList() { QueryHostList(m_GameType); }
    void ClientConnect();
    void ServerConnect();
    bool CheckServerConnection();
    void Disconnect() override;
    bool PopulateUpdate() { return PopulateUpdate(m_GameName, m_Comment); }
    // True when a cell of the row changed.
    bool PopulateUpdate(const std::string& gameName, const std::string& comment);

    PeerNet::SystemAddress GetMasterServerAddress() const override { return m_MasterServerAddress; }
    void SetMasterServerAddress(const PeerNet::SystemAddress& address) { m_MasterServerAddress = address; }
    void ProcessPacket(PeerNet::Packet& packet) override;

    const std::vector<HostData>& GetHostList() const { return m_HostList; }
    void ClearHostList() { m_HostList.clear(); }
    int GetRowID() const { return m_RowID; }
    bool IsRegistered() const { return m_Registered; }
    bool IsRegistrationPending() const { return m_RegistrationPending; }
    bool IsQueryPending() const { return m_QueryPending; }
    int GetUpdateRate() const { return m_UpdateRate; }
    void SetUpdateRate(int seconds) { m_UpdateRate = seconds; }
    bool GetDedicatedServer() const { return m_DedicatedServer; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    const std::string& GetGameType() const { return m_GameType; }
    PeerNet::Peer* GetQueryPeer() const { return m_QueryPeer; }
    const PeerNet::DatabaseCellUpdate* GetCells() const { return m_Cells; }

private:
    // RegisterHost past its guard against repeat calls.
    void Register(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void ResolveMasterServerAddress();
    void ReceiveHostList(PeerNet::Packet& packet);
    void Redirect(PeerNet::Packet& packet);
    void SendUpdate(bool withRowID);

    PeerNet::Peer* m_QueryPeer = nullptr;
    PeerNet::LightweightDatabaseClient m_QueryClient;
    PeerNet::LightweightDatabaseClient m_UpdateClient;
    bool m_RegistrationPending = false;
    bool m_QueryPending = false;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    int m_RowID = -1;
    bool m_Registered = false;
    // Never yet: the clock counts from the process start, so 0 would hold back a registration made
    // within its first two seconds.
    double m_LastUpdateTime = -1e300;
    PeerNet::SystemAddress m_MasterServerAddress{0, kDefaultPort};
    uint8_t m_Version[3] = {2, 0, 0};
    int m_UpdateRate = 10;
    PeerNet::DatabaseCellUpdate m_Cells[kCellCount];
    bool m_DedicatedServer = false;
    double m_LastQueryTime = 0;
};

void RegisterClass_MasterServerInterface();

// The manager in slot 14, or null.
MasterServerInterface* GetMasterServerInterfacePtr();
MasterServerInterface& GetMasterServerInterface();
