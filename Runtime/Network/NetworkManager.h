#pragma once
// The legacy peer networking manager as far as the script bindings reach it. No peer kit is linked
// on this platform, so the session is the local peer alone: player 0 with fixed address texts, no
// network views, and view IDs that no one owns. Every index and ID is checked. Pings are real: they
// run one at a time on the manager's ping thread.

#include <cstdint>
#include <string>

class Ping;
class NetworkView;

struct NetworkViewIDValue
{
    int32_t a = 0, b = 0, c = 0;
    friend bool operator==(const NetworkViewIDValue&, const NetworkViewIDValue&) = default;
};

namespace NetworkText
{
inline constexpr char kLocalAddress[] = "127.0.0.1";
inline constexpr char kUnassignedSystemAddress[] = "UNASSIGNED_SYSTEM_ADDRESS";
inline constexpr char kUnassignedGUID[] = "0";
inline constexpr int kNoPlayer = -1;
inline constexpr int kLocalPlayer = 0;
}

class NetworkManager
{
public:
    // The address texts of a player; an unknown index gives the unassigned forms.
    std::string GetIPAddress(int player) const;
    int GetPort(int player) const;
    int GetPort() const;
    std::string GetExternalIP() const;
    int GetExternalPort() const;
    int GetPlayerID() const;
    std::string GetGUID(int player) const;
    std::string GetGUID() const;

    bool WasViewIdAllocatedByMe(const NetworkViewIDValue& id) const;
    int GetNetworkViewIDOwner(const NetworkViewIDValue& id) const;
    NetworkView* ViewIDToNetworkView(const NetworkViewIDValue& id) const;
    // "AllocatedID: <a>" for an allocated ID, "SceneID: <a> Level Prefix: <b>" for a scene ID, as
    // the peer kit prints them; the same three integers always give the same text.
    static std::string ViewIDToString(const NetworkViewIDValue& id);

    // Queues the ping on the ping thread (started on first use); the thread holds a reference until
    // it is done with it.
    void PingWrapper(Ping* ping);

    // Tests: pings answer after the given number of isDone polls without touching the network
    // (-1: never); kRealPings puts the network back.
    static constexpr int kRealPings = -2;
    static void SetPingDoubleForTests(int pollsUntilDone);
};

NetworkManager& GetNetworkManager();
std::string GetLocalIP();
