#include "Platform/Messaging/SocketBroker.h"
#include "Platform/Messaging/BrokerWire.h"
#include "Platform/Messaging/MessagingProtocol.h"
#include "Platform/Messaging/SocketIo.h"

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Messaging
{
namespace
{
ErrorRecord LinkLostRecord(ErrorRecord::Source source, const std::string& channel)
{
    return ErrorRecord{1, source, Protocol::kNetworkLostStatus, "Network not available", channel, NowGmt(), std::string("broker link lost"), true};
}

bool Flag(const std::string& field) { return field == "1"; }
}

// [SECTION] The server

struct BrokerServer::Connection
{
    int socket = -1;
    std::string identity;
    std::atomic<bool> closing{false};
};

BrokerServer::BrokerServer()
{
    m_Listener = ListenOnLoopback(m_Port);
    if (m_Listener >= 0)
        m_Acceptor = std::thread([this] { Accept(); });
}

BrokerServer::~BrokerServer()
{
    m_Stopping = true;
    if (m_Acceptor.joinable())
        m_Acceptor.join();
    if (m_Listener >= 0)
        ::close(m_Listener);
    DropConnections();
    std::vector<std::thread> servers;
    {
        std::lock_guard lock(m_Mutex);
        servers.swap(m_Servers);
    }
    for (std::thread& server : servers)
        server.join();
}

std::string BrokerServer::Address() const { return "127.0.0.1:" + std::to_string(m_Port); }

std::vector<std::string> BrokerServer::Identities() const
{
    std::lock_guard lock(m_Mutex);
    std::vector<std::string> identities;
    for (const auto& connection : m_Connections)
        if (!connection->closing && !connection->identity.empty())
            identities.push_back(connection->identity);
    return identities;
}

void BrokerServer::DropConnections()
{
    std::lock_guard lock(m_Mutex);
    for (const auto& connection : m_Connections)
    {
        connection->closing = true;
        ::shutdown(connection->socket, SHUT_RDWR);
    }
}

void BrokerServer::Accept()
{
    while (!m_Stopping)
    {
        const int socket = AcceptWithin(m_Listener, 50);
        if (socket < 0)
            continue;
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        std::lock_guard lock(m_Mutex);
        m_Connections.push_back(connection);
        m_Servers.emplace_back([this, connection] { Serve(connection); });
    }
}

// One connection, on a thread of its own: frames are read and carried out in order, and what the
// broker posts to the connection's inboxes goes back as frames from this thread only.
void BrokerServer::Serve(const std::shared_ptr<Connection>& connection)
{
    const int socket = connection->socket;
    std::map<std::string, std::shared_ptr<Inbox>> inboxes;
    auto out = std::make_shared<std::string>();
    bool greeted = false, open = true;
    // A connection's clients are bounded: one past the bound ends the stream.
    const auto inboxOf = [&](const std::string& id) {
        const auto found = inboxes.find(id);
        if (found != inboxes.end())
            return found->second;
        if (inboxes.size() >= kMaxInboxes)
        {
            open = false;
            return std::make_shared<Inbox>();
        }
        return inboxes.emplace(id, std::make_shared<Inbox>()).first->second;
    };
    const auto reply = [out](const std::string& inbox, const std::string& callback) -> ReplyCallback {
        if (callback == "0")
            return {};
        return [out, inbox, callback](const std::string& text) { *out += Wire::Encode({Wire::Kind::Reply, {inbox, callback, text}}); };
    };
    const auto error = [out](const std::string& inbox, const std::string& callback) -> ErrorCallback {
        if (callback == "0")
            return {};
        return [out, inbox, callback](const ErrorRecord& record) {
            Wire::Frame frame{Wire::Kind::Error, {inbox, callback}};
            Wire::AppendRecord(frame.fields, record);
            *out += Wire::Encode(frame);
        };
    };
    const auto flag = [](const std::string& field) { return Flag(field); };

    Wire::FrameReader reader;
    char buffer[16384];
    while (open && !connection->closing)
    {
        pollfd waiting{socket, POLLIN, 0};
        if (::poll(&waiting, 1, 5) > 0)
        {
            const ssize_t got = ::recv(socket, buffer, sizeof(buffer), 0);
            if (got <= 0 && !(got < 0 && errno == EINTR))
                break;
            if (got > 0)
                reader.Feed(buffer, size_t(got));
            Wire::Frame frame;
            Wire::FrameReader::Result result;
            while (open && (result = reader.Next(frame)) == Wire::FrameReader::Result::Frame)
            {
                const std::vector<std::string>& f = frame.fields;
                if (!greeted)
                {
                    // The first frame names the client; anything else first is refused.
                    open = greeted = frame.kind == Wire::Kind::Hello && f[0] == Wire::Number(Wire::kVersion);
                    if (open)
                    {
                        std::lock_guard lock(m_Mutex);
                        connection->identity = f[1];
                    }
                    continue;
                }
                switch (frame.kind)
                {
                case Wire::Kind::Subscribe:
                    m_Broker->Subscribe(inboxOf(f[0]), f[1], {f.begin() + 6, f.end()}, {reply(f[0], f[2]), reply(f[0], f[3]), reply(f[0], f[4]), error(f[0], f[5])});
                    break;
                case Wire::Kind::Unsubscribe:
                    m_Broker->Unsubscribe(inboxOf(f[0]), {f.begin() + 5, f.end()}, {reply(f[0], f[1]), reply(f[0], f[2]), reply(f[0], f[3]), error(f[0], f[4])});
                    break;
                case Wire::Kind::HereNow: m_Broker->HereNow(inboxOf(f[0]), f[1], flag(f[2]), flag(f[3]), reply(f[0], f[4]), error(f[0], f[5])); break;
                case Wire::Kind::WhereNow: m_Broker->WhereNow(inboxOf(f[0]), f[1], reply(f[0], f[2]), error(f[0], f[3])); break;
                case Wire::Kind::History:
                {
                    int64_t count = 0;
                    if (!Wire::ParseNumber(f[2], count) || count < 0 || count > int64_t(Broker::kHistoryLimit))
                        open = false;
                    else
                        m_Broker->History(inboxOf(f[0]), f[1], int32_t(count), flag(f[3]), reply(f[0], f[4]), error(f[0], f[5]));
                    break;
                }
                case Wire::Kind::Forget:
                    if (const auto found = inboxes.find(f[0]); found != inboxes.end())
                    {
                        m_Broker->Forget(found->second);
                        inboxes.erase(found);
                    }
                    break;
                case Wire::Kind::Publish:
                    // The payload goes into every delivery's JSON as it stands: it must be one value.
                    open = nlohmann::json::accept(f[1]);
                    if (open)
                        m_Broker->Publish(f[0], f[1]);
                    break;
                default: open = false; // a client sends no replies
                }
            }
            if (result == Wire::FrameReader::Result::Malformed || !open)
            {
                ++m_Refused;
                break;
            }
        }
        for (const auto& [id, inbox] : inboxes)
            for (Delivery& delivery : inbox->Take())
            {
                if (delivery.reply)
                    delivery.reply(delivery.text);
                else if (delivery.error)
                    delivery.error(delivery.record);
            }
        if (!out->empty())
        {
            if (!SendAll(socket, out->data(), out->size()))
                break;
            out->clear();
        }
    }
    // The client's sessions leave their channels as a client that goes away does.
    for (const auto& [id, inbox] : inboxes)
    {
        inbox->Close();
        m_Broker->Forget(inbox);
    }
    std::lock_guard lock(m_Mutex);
    connection->closing = true;
    ::close(socket);
    std::erase(m_Connections, connection);
}

// [SECTION] The transport

SocketTransport::SocketTransport(int port, std::string identity) : m_Port(port), m_Identity(std::move(identity))
{
    std::lock_guard lock(m_Mutex);
    ConnectLocked();
}

SocketTransport::~SocketTransport()
{
    std::thread reader;
    std::vector<std::thread> finished;
    {
        std::lock_guard lock(m_Mutex);
        if (m_Socket >= 0)
            ::shutdown(m_Socket, SHUT_RDWR);
        reader = std::move(m_Reader);
        finished.swap(m_Finished);
    }
    if (reader.joinable())
        reader.join();
    for (std::thread& thread : finished)
        thread.join();
    if (m_Socket >= 0)
        ::close(m_Socket);
}

bool SocketTransport::Connected() const
{
    std::lock_guard lock(m_Mutex);
    return m_Socket >= 0;
}

std::string SocketTransport::LastError() const
{
    std::lock_guard lock(m_Mutex);
    return m_LastError;
}

bool SocketTransport::ConnectLocked()
{
    if (m_Socket >= 0)
        return true;
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = LoopbackAddress(m_Port);
    if (socket < 0 || ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    {
        m_LastError = std::strerror(errno);
        if (socket >= 0)
            ::close(socket);
        return false;
    }
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    if (!SendText(socket, Wire::Encode({Wire::Kind::Hello, {Wire::Number(Wire::kVersion), m_Identity}})))
    {
        m_LastError = "the broker closed the link";
        ::close(socket);
        return false;
    }
    m_Socket = socket;
    if (m_Reader.joinable())
        m_Finished.push_back(std::move(m_Reader));
    m_Reader = std::thread([this, socket] { Read(socket); });
    return true;
}

void SocketTransport::Read(int socket)
{
    Wire::FrameReader reader;
    char buffer[16384];
    for (;;)
    {
        const ssize_t got = ::recv(socket, buffer, sizeof(buffer), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        reader.Feed(buffer, size_t(got));
        Wire::Frame frame;
        Wire::FrameReader::Result result;
        while ((result = reader.Next(frame)) == Wire::FrameReader::Result::Frame)
            if (frame.kind == Wire::Kind::Reply || frame.kind == Wire::Kind::Error)
                Deliver(frame.fields, frame.kind == Wire::Kind::Error);
        if (result == Wire::FrameReader::Result::Malformed)
            break;
    }
    LinkLost(socket);
}

void SocketTransport::LinkLost(int socket)
{
    std::lock_guard lock(m_Mutex);
    if (m_Socket != socket)
        return;
    ::close(m_Socket);
    m_Socket = -1;
    m_LastError = "the broker closed the link";
    // Every subscription hears of it once per channel, every unanswered request once.
    for (auto& [id, entry] : m_Inboxes)
    {
        const std::shared_ptr<Inbox> inbox = entry.inbox.lock();
        if (!inbox)
            continue;
        for (const auto& [channel, subscription] : entry.channels)
            if (const auto found = m_Callbacks.find(subscription.error); found != m_Callbacks.end() && found->second.error)
                inbox->Post({{}, found->second.error, {}, LinkLostRecord(IsPresenceName(channel) ? ErrorRecord::Source::Presence : ErrorRecord::Source::Subscribe, channel)});
        entry.channels.clear();
    }
    for (const auto& [id, callback] : m_Callbacks)
        if ((callback.request || callback.source == ErrorRecord::Source::Unsubscribe) && callback.error)
            if (const auto found = m_Inboxes.find(callback.inbox); found != m_Inboxes.end())
                if (const std::shared_ptr<Inbox> inbox = found->second.inbox.lock())
                    inbox->Post({{}, callback.error, {}, LinkLostRecord(callback.source, callback.channel)});
    m_Callbacks.clear();
}

bool SocketTransport::SendLocked(const std::string& frame)
{
    if (frame.empty() || m_Socket < 0)
        return false;
    if (SendAll(m_Socket, frame.data(), frame.size()))
        return true;
    // The reader sees the same break and reports it.
    ::shutdown(m_Socket, SHUT_RDWR);
    return false;
}

uint64_t SocketTransport::InboxIdLocked(const std::shared_ptr<Inbox>& inbox)
{
    const auto found = m_InboxIds.find(inbox.get());
    if (found != m_InboxIds.end())
    {
        InboxEntry& entry = m_Inboxes[found->second];
        if (entry.inbox.lock() == inbox)
            return found->second;
        m_Inboxes.erase(found->second);
        m_InboxIds.erase(found);
    }
    const uint64_t id = m_NextId++;
    m_InboxIds[inbox.get()] = id;
    m_Inboxes[id].inbox = inbox;
    return id;
}

uint64_t SocketTransport::AddLocked(Callback callback)
{
    const uint64_t id = m_NextId++;
    m_Callbacks.emplace(id, std::move(callback));
    return id;
}

std::pair<uint64_t, uint64_t> SocketTransport::AddRequestLocked(uint64_t inbox, ReplyCallback result, ErrorCallback error, ErrorRecord::Source source,
                                                                const std::string& channel)
{
    const uint64_t resultId = AddLocked({inbox, std::move(result), {}, 0, true, source, channel, 1});
    const uint64_t errorId = AddLocked({inbox, {}, std::move(error), resultId, true, source, channel, 1});
    m_Callbacks[resultId].partner = errorId;
    return {resultId, errorId};
}

void SocketTransport::ReleaseLocked(uint64_t id)
{
    const auto found = m_Callbacks.find(id);
    if (found != m_Callbacks.end() && --found->second.uses <= 0)
        m_Callbacks.erase(found);
}

void SocketTransport::ReleaseChannelLocked(InboxEntry& entry, const std::string& channel)
{
    const auto found = entry.channels.find(channel);
    if (found == entry.channels.end())
        return;
    for (const uint64_t id : {found->second.message, found->second.connect, found->second.error})
        ReleaseLocked(id);
    entry.channels.erase(found);
}

bool SocketTransport::AdmitLocked(const std::shared_ptr<Inbox>& inbox, const ErrorCallback& error, ErrorRecord::Source source,
                                  const std::vector<std::string>& channels)
{
    if (ConnectLocked())
        return true;
    if (error)
        for (const std::string& channel : channels)
            inbox->Post({{}, error, {}, LinkLostRecord(source, channel)});
    return false;
}

void SocketTransport::Subscribe(const std::shared_ptr<Inbox>& inbox, const std::string& session, const std::vector<std::string>& channels,
                                const ChannelCallbacks& callbacks)
{
    std::lock_guard lock(m_Mutex);
    const ErrorRecord::Source source =
        !channels.empty() && IsPresenceName(channels.front()) ? ErrorRecord::Source::Presence : ErrorRecord::Source::Subscribe;
    if (channels.empty() || !AdmitLocked(inbox, callbacks.error, source, channels))
        return;
    const uint64_t inboxId = InboxIdLocked(inbox);
    InboxEntry& entry = m_Inboxes[inboxId];
    const int uses = int(channels.size());
    const auto add = [&](ReplyCallback reply, ErrorCallback error) -> uint64_t {
        if (!reply && !error)
            return 0;
        return AddLocked({inboxId, std::move(reply), std::move(error), 0, false, source, {}, uses});
    };
    Subscription subscription{add(callbacks.message, {}), add(callbacks.connect, {}), add({}, callbacks.error)};
    for (const std::string& channel : channels)
    {
        ReleaseChannelLocked(entry, channel);
        entry.channels[channel] = subscription;
    }
    Wire::Frame frame{Wire::Kind::Subscribe,
                      {Wire::Number(int64_t(inboxId)), session, Wire::Number(int64_t(subscription.message)), Wire::Number(int64_t(subscription.connect)),
                       "0", Wire::Number(int64_t(subscription.error))}};
    frame.fields.insert(frame.fields.end(), channels.begin(), channels.end());
    SendLocked(Wire::Encode(frame));
}

void SocketTransport::Unsubscribe(const std::shared_ptr<Inbox>& inbox, const std::vector<std::string>& channels, const ChannelCallbacks& callbacks)
{
    std::lock_guard lock(m_Mutex);
    if (channels.empty() || !AdmitLocked(inbox, callbacks.error, ErrorRecord::Source::Unsubscribe, channels))
        return;
    const uint64_t inboxId = InboxIdLocked(inbox);
    InboxEntry& entry = m_Inboxes[inboxId];
    for (const std::string& channel : channels)
        ReleaseChannelLocked(entry, channel);
    // One disconnect report or one error per channel.
    const int uses = int(channels.size());
    const uint64_t disconnect = callbacks.disconnect ? AddLocked({inboxId, callbacks.disconnect, {}, 0, false, ErrorRecord::Source::Unsubscribe, {}, uses}) : 0;
    const uint64_t error = callbacks.error ? AddLocked({inboxId, {}, callbacks.error, 0, false, ErrorRecord::Source::Unsubscribe, {}, uses}) : 0;
    Wire::Frame frame{Wire::Kind::Unsubscribe,
                      {Wire::Number(int64_t(inboxId)), "0", "0", Wire::Number(int64_t(disconnect)), Wire::Number(int64_t(error))}};
    frame.fields.insert(frame.fields.end(), channels.begin(), channels.end());
    SendLocked(Wire::Encode(frame));
}

void SocketTransport::HereNow(const std::shared_ptr<Inbox>& inbox, const std::string& channel, bool uuids, bool state, ReplyCallback result,
                              ErrorCallback error)
{
    std::lock_guard lock(m_Mutex);
    if (!AdmitLocked(inbox, error, ErrorRecord::Source::HereNow, {channel}))
        return;
    const uint64_t inboxId = InboxIdLocked(inbox);
    const auto [resultId, errorId] = AddRequestLocked(inboxId, std::move(result), std::move(error), ErrorRecord::Source::HereNow, channel);
    SendLocked(Wire::Encode({Wire::Kind::HereNow, {Wire::Number(int64_t(inboxId)), channel, uuids ? "1" : "0", state ? "1" : "0",
                                                   Wire::Number(int64_t(resultId)), Wire::Number(int64_t(errorId))}}));
}

void SocketTransport::WhereNow(const std::shared_ptr<Inbox>& inbox, const std::string& uuid, ReplyCallback result, ErrorCallback error)
{
    std::lock_guard lock(m_Mutex);
    if (!AdmitLocked(inbox, error, ErrorRecord::Source::WhereNow, {uuid}))
        return;
    const uint64_t inboxId = InboxIdLocked(inbox);
    const auto [resultId, errorId] = AddRequestLocked(inboxId, std::move(result), std::move(error), ErrorRecord::Source::WhereNow, uuid);
    SendLocked(Wire::Encode(
        {Wire::Kind::WhereNow, {Wire::Number(int64_t(inboxId)), uuid, Wire::Number(int64_t(resultId)), Wire::Number(int64_t(errorId))}}));
}

void SocketTransport::History(const std::shared_ptr<Inbox>& inbox, const std::string& channel, int32_t count, bool timeTokens, ReplyCallback result,
                              ErrorCallback error)
{
    std::lock_guard lock(m_Mutex);
    if (!AdmitLocked(inbox, error, ErrorRecord::Source::History, {channel}))
        return;
    const uint64_t inboxId = InboxIdLocked(inbox);
    const auto [resultId, errorId] = AddRequestLocked(inboxId, std::move(result), std::move(error), ErrorRecord::Source::History, channel);
    const int64_t bounded = std::min<int64_t>(std::max<int32_t>(count, 0), int64_t(Broker::kHistoryLimit));
    SendLocked(Wire::Encode({Wire::Kind::History, {Wire::Number(int64_t(inboxId)), channel, Wire::Number(bounded), timeTokens ? "1" : "0",
                                                   Wire::Number(int64_t(resultId)), Wire::Number(int64_t(errorId))}}));
}

void SocketTransport::Forget(const std::shared_ptr<Inbox>& inbox)
{
    std::lock_guard lock(m_Mutex);
    const auto found = m_InboxIds.find(inbox.get());
    if (found == m_InboxIds.end())
        return;
    const uint64_t inboxId = found->second;
    m_InboxIds.erase(found);
    m_Inboxes.erase(inboxId);
    std::erase_if(m_Callbacks, [&](const auto& entry) { return entry.second.inbox == inboxId; });
    SendLocked(Wire::Encode({Wire::Kind::Forget, {Wire::Number(int64_t(inboxId))}}));
}

bool SocketTransport::Publish(const std::string& channel, const std::string& payloadJson)
{
    std::lock_guard lock(m_Mutex);
    return ConnectLocked() && SendLocked(Wire::Encode({Wire::Kind::Publish, {channel, payloadJson}}));
}

void SocketTransport::Deliver(const std::vector<std::string>& fields, bool error)
{
    int64_t inboxId = 0, callbackId = 0;
    ErrorRecord record;
    if (!Wire::ParseNumber(fields[0], inboxId) || !Wire::ParseNumber(fields[1], callbackId) || (error && !Wire::ReadRecord(fields, 2, record)))
        return;
    std::lock_guard lock(m_Mutex);
    const auto entry = m_Inboxes.find(uint64_t(inboxId));
    const auto found = m_Callbacks.find(uint64_t(callbackId));
    if (entry == m_Inboxes.end() || found == m_Callbacks.end() || found->second.inbox != uint64_t(inboxId))
        return;
    const std::shared_ptr<Inbox> inbox = entry->second.inbox.lock();
    Callback& callback = found->second;
    if (inbox)
    {
        if (error && callback.error)
            inbox->Post({{}, callback.error, {}, record});
        else if (!error && callback.reply)
            inbox->Post({callback.reply, {}, fields[2], {}});
    }
    if (callback.request)
    {
        const uint64_t partner = callback.partner;
        m_Callbacks.erase(found);
        m_Callbacks.erase(partner);
    }
    else if (callback.source == ErrorRecord::Source::Unsubscribe)
        ReleaseLocked(uint64_t(callbackId));
}

bool UseBrokerAddress(const std::string& address, const std::string& identity)
{
    if (CurrentTransport())
        return false;
    const size_t colon = address.rfind(':');
    if (colon == std::string::npos)
        return false;
    const std::string host = address.substr(0, colon);
    int64_t port = 0;
    if ((host != "127.0.0.1" && host != "localhost") || !Wire::ParseNumber(address.substr(colon + 1), port) || port < 1 || port > 65535)
        return false;
    auto transport = std::make_shared<SocketTransport>(int(port), identity);
    if (!transport->Connected())
    {
        std::fprintf(stderr, "broker transport: %s: %s\n", address.c_str(), transport->LastError().c_str());
        return false;
    }
    SetTransport(std::move(transport));
    return true;
}
}
