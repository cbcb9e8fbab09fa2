#pragma once
// The network view (class 148): the component that names a game object on the legacy network by a
// view ID, keeps the observed component, the owner's address, the group and the synchronisation
// mode, and per connected peer (by init index) whether the peer is in scope and has been sent the
// initial state. The manager lists it while it is enabled and active.

#include "Platform/PeerNet/PeerTypes.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"

#include <cstdint>
#include <vector>

// The stored form of a view ID: type "NetworkViewID", its number "m_ID" and "m_Type" (1 scene, 0
// allocated). The level prefix is not stored.
template <>
struct SerializeTraits<NetworkViewID>
{
    typedef NetworkViewID value_type;
    static const char* GetTypeString() { return "NetworkViewID"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTolerateTypeMismatch = false;
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamSize = 8;
    template <class TransferFunction>
    static void Transfer(NetworkViewID& id, TransferFunction& transfer)
    {
        uint32_t number = id.GetIDNumber();
        uint32_t type = id.GetType();
        transfer.Transfer(number, "m_ID");
        transfer.Transfer(type, "m_Type");
        if (transfer.IsReading())
            id = NetworkViewID(id.GetLevelPrefix(), number, type);
    }
};

class NetworkView : public Behaviour, public NetworkViewLink
{
    KORVO_DECLARE_OBJECT(NetworkView, Behaviour, 148)
    KORVO_DECLARE_SERIALIZE
public:
    enum StateSynchronization
    {
        kSyncOff = 0,
        kSyncReliableDelta = 1,
        kSyncUnreliable = 2,
    };

    NetworkView(MemLabelIdentifier label, ObjectCreationMode mode);
    ~NetworkView() override;

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    static void InitializeClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The link to the manager.
    NetworkViewID GetViewID() const override { return m_ViewID; }
    void SetViewID(const NetworkViewID& id) override;
    uint8_t GetGroup() const override { return static_cast<uint8_t>(m_SyncGroup); }
    PeerNet::SystemAddress GetOwnerAddress() const override { return m_OwnerAddress; }
    Korvo::GameObject* GetGameObject() const override { return GetGameObjectPtr(); }
    int GetContextInstanceID() const override { return GetInstanceID(); }
    // One send pass: the initial state to peers that lack it, an update to the others.
    void Send(const PeerNet::SystemAddress& target, bool broadcast);
    void Send(const PeerNet::SystemAddress& target) override { Send(target, false); }
    void SendToAllButOwner() override { Send(m_OwnerAddress, true); }
    // One state message of the observed component; whether any value was written as changed.
    bool Pack(PeerNet::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previous, int previousSize,
              uint8_t messageID);
    void ClearInitStateAndOwner() override;
    void SetInitState(int initIndex, bool sent) override;
    void SetScope(int initIndex, bool inScope) override;
    void Unpack(PeerNet::BitStream& stream, double timestamp, int sender, bool initial) override;

    // Inside the scope table the bit; beyond it the index is put in scope and the answer is true.
    bool CheckScope(int initIndex);
    // A scene view gets a valid, unique scene ID (outside play).
    void SetupSceneViewID();

    int GetSyncGroup() const { return m_SyncGroup; }
    void SetSyncGroup(int group) { m_SyncGroup = group; }
    int GetStateSynchronization() const { return m_StateSynchronization; }
    void SetStateSynchronization(int mode);
    Korvo::Component* GetObserved() const { return m_Observed; }
    void SetObserved(Korvo::Component* observed) { m_Observed = observed; }
    const std::vector<bool>& GetScopeTable() const { return m_ScopeTable; }
    const std::vector<bool>& GetInitialStateSent() const { return m_InitialStateSent; }
    const std::vector<uint8_t>& GetSendPackState() const { return m_SendPackState; }
    const std::vector<uint8_t>& GetReceivePackState() const { return m_ReceivePackState; }
    bool GetInitialStateReceived() const { return m_InitialStateReceived; }

private:
    // The manager that lists this view, else the one in dispatch or in slot 13.
    NetworkManager* Manager() const;
    void SendTo(NetworkManager& manager, const PlayerTable& player, const PeerNet::BitStream& message,
                PeerNet::PacketReliability reliability, bool initial);

    NetworkViewID m_ViewID;
    PPtr<Korvo::Component> m_Observed;
    PeerNet::SystemAddress m_OwnerAddress{0, 0};
    int m_SyncGroup = 0;
    int m_StateSynchronization = kSyncReliableDelta;
    std::vector<uint8_t> m_SendPackState;
    std::vector<uint8_t> m_ReceivePackState;
    std::vector<bool> m_InitialStateSent;
    std::vector<bool> m_ScopeTable;
    bool m_InitialStateReceived = false;
};

template <class TransferFunction>
void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID", TransferMetaFlags(16));
}

void RegisterClass_NetworkView();
