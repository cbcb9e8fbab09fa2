#pragma once
// The messaging service across processes on one machine. A BrokerServer serves a broker of its own
// on 127.0.0.1 to SocketTransports in other processes over the frames of BrokerWire.h: clients
// subscribe, hear publishes, presence and connect reports, and ask for occupancy, where-now and
// history as they would of the broker in their own process. Publishes come from the server's
// process (Local()->Publish) or from a transport's Publish.
//
// A transport whose link breaks reports it once per subscribed channel to that subscription's
// error callback (severity 1, status 124, a platform exception) and to the error callback of every
// request still unanswered, and forgets them; its next call connects again. The player installs
// one when its configuration names the broker's address (UseBrokerAddress).

#include "Platform/Messaging/Messaging.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Messaging
{
class BrokerServer
{
public:
    // Clients (inboxes) one connection may carry.
    static constexpr size_t kMaxInboxes = 256;

    // Listens on a free port of 127.0.0.1.
    BrokerServer();
    ~BrokerServer();
    BrokerServer(const BrokerServer&) = delete;
    BrokerServer& operator=(const BrokerServer&) = delete;

    int Port() const { return m_Port; }
    // "127.0.0.1:<port>", the address a configuration names.
    std::string Address() const;
    const std::shared_ptr<Broker>& Local() const { return m_Broker; }
    // The identities of the transports connected now, in the order they connected.
    std::vector<std::string> Identities() const;
    // Connections closed for a malformed frame since the start.
    size_t Refused() const { return m_Refused; }
    // Fault control: closes every connection (their clients leave their channels).
    void DropConnections();

private:
    struct Connection;
    void Accept();
    void Serve(const std::shared_ptr<Connection>& connection);

    std::shared_ptr<Broker> m_Broker = std::make_shared<Broker>();
    int m_Listener = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stopping{false};
    std::atomic<size_t> m_Refused{0};
    std::thread m_Acceptor;
    mutable std::mutex m_Mutex;
    std::vector<std::shared_ptr<Connection>> m_Connections;
    std::vector<std::thread> m_Servers;
};

class SocketTransport final : public Transport, public std::enable_shared_from_this<SocketTransport>
{
public:
    // Connects to the broker's port on 127.0.0.1, naming itself by the identity.
    SocketTransport(int port, std::string identity);
    ~SocketTransport() override;

    bool Connected() const;
    std::string LastError() const;
    // Publishes the JSON value text on the channel through the broker; false when not connected.
    bool Publish(const std::string& channel, const std::string& payloadJson);

    void Subscribe(const std::shared_ptr<Inbox>& inbox, const std::string& session, const std::vector<std::string>& channels,
                   const ChannelCallbacks& callbacks) override;
    void Unsubscribe(const std::shared_ptr<Inbox>& inbox, const std::vector<std::string>& channels, const ChannelCallbacks& callbacks) override;
    void HereNow(const std::shared_ptr<Inbox>& inbox, const std::string& channel, bool uuids, bool state, ReplyCallback result,
                 ErrorCallback error) override;
    void WhereNow(const std::shared_ptr<Inbox>& inbox, const std::string& uuid, ReplyCallback result, ErrorCallback error) override;
    void History(const std::shared_ptr<Inbox>& inbox, const std::string& channel, int32_t count, bool timeTokens, ReplyCallback result,
                 ErrorCallback error) override;
    void Forget(const std::shared_ptr<Inbox>& inbox) override;

private:
    // A callback the broker may answer: a reply or an error one, for one inbox. A request's result
    // and error are partners: the answer of either ends both.
    struct Callback
    {
        uint64_t inbox = 0;
        ReplyCallback reply;
        ErrorCallback error;
        uint64_t partner = 0;
        bool request = false;
        ErrorRecord::Source source = ErrorRecord::Source::Subscribe;
        std::string channel;
        int uses = 0; // subscriptions holding it; requests end at their first answer
    };
    struct Subscription
    {
        uint64_t message = 0, connect = 0, error = 0;
    };
    struct InboxEntry
    {
        std::weak_ptr<Inbox> inbox;
        std::map<std::string, Subscription> channels;
    };

    bool ConnectLocked();
    void Read(int socket);
    void LinkLost(int socket);
    bool SendLocked(const std::string& frame);
    uint64_t InboxIdLocked(const std::shared_ptr<Inbox>& inbox);
    uint64_t AddLocked(Callback callback);
    // A request's result and error callbacks, partners.
    std::pair<uint64_t, uint64_t> AddRequestLocked(uint64_t inbox, ReplyCallback result, ErrorCallback error, ErrorRecord::Source source,
                                                   const std::string& channel);
    void ReleaseLocked(uint64_t id);
    void ReleaseChannelLocked(InboxEntry& entry, const std::string& channel);
    // Fails the call as a lost network when the link is down and cannot be made again.
    bool AdmitLocked(const std::shared_ptr<Inbox>& inbox, const ErrorCallback& error, ErrorRecord::Source source,
                     const std::vector<std::string>& channels);
    void Deliver(const std::vector<std::string>& fields, bool error);

    const int m_Port;
    const std::string m_Identity;
    std::string m_LastError;
    mutable std::mutex m_Mutex;
    int m_Socket = -1;
    std::thread m_Reader;
    std::vector<std::thread> m_Finished;
    uint64_t m_NextId = 1;
    std::map<uint64_t, InboxEntry> m_Inboxes;
    std::map<const Inbox*, uint64_t> m_InboxIds;
    std::map<uint64_t, Callback> m_Callbacks;
};

// Installs a socket transport to the broker at "127.0.0.1:<port>" (or "localhost:<port>") when no
// transport is installed; true when it did. Any other text installs nothing; a broker that does
// not answer is logged and installs nothing.
bool UseBrokerAddress(const std::string& address, const std::string& identity);
}
