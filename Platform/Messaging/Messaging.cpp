#include "Platform/Messaging/Messaging.h"
#include "Platform/Messaging/MessagingProtocol.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>

namespace Messaging
{
namespace
{
std::mutex& TransportMutex()
{
    static std::mutex s_Mutex;
    return s_Mutex;
}
std::shared_ptr<Transport>& Installed()
{
    static std::shared_ptr<Transport> s_Transport;
    return s_Transport;
}

std::string Report(int code, const char* text, const std::string& channel)
{
    return "[" + std::to_string(code) + "," + JsonQuote(text) + "," + JsonQuote(channel) + "]";
}

std::string TextList(const std::vector<std::string>& texts)
{
    std::string out = "[";
    for (size_t i = 0; i < texts.size(); ++i)
        out += (i ? "," : "") + JsonQuote(texts[i]);
    return out + "]";
}

std::string PresenceName(const std::string& channel) { return channel + Protocol::kPresenceSuffix; }
}

std::string NowGmt()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

bool IsPresenceName(const std::string& channel)
{
    const std::string_view suffix = Protocol::kPresenceSuffix;
    return channel.size() > suffix.size() && channel.compare(channel.size() - suffix.size(), suffix.size(), suffix) == 0;
}

const char* SourceName(ErrorRecord::Source source)
{
    switch (source)
    {
    case ErrorRecord::Source::Subscribe: return "Subscribe";
    case ErrorRecord::Source::Unsubscribe: return "Unsubscribe";
    case ErrorRecord::Source::Presence: return "Presence";
    case ErrorRecord::Source::HereNow: return "HereNow";
    case ErrorRecord::Source::WhereNow: return "WhereNow";
    case ErrorRecord::Source::History: return "History";
    }
    return "Unknown";
}

std::string JsonQuote(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
    {
        switch (c)
        {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
            {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += escaped;
            }
            else
                out += c;
        }
    }
    return out + "\"";
}

std::vector<std::string> SplitChannels(const std::string& channels)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= channels.size())
    {
        const size_t end = std::min(channels.find(Protocol::kChannelListSeparator, start), channels.size());
        if (end > start)
            names.push_back(channels.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

void SetTransport(std::shared_ptr<Transport> transport)
{
    std::lock_guard lock(TransportMutex());
    Installed() = std::move(transport);
}

std::shared_ptr<Transport> CurrentTransport()
{
    std::lock_guard lock(TransportMutex());
    return Installed();
}

// [SECTION] Inbox

void Inbox::Post(Delivery delivery)
{
    std::lock_guard lock(m_Mutex);
    if (!m_Closed)
        m_Pending.push_back(std::move(delivery));
}

std::vector<Delivery> Inbox::Take()
{
    std::lock_guard lock(m_Mutex);
    return std::exchange(m_Pending, {});
}

void Inbox::Close()
{
    std::lock_guard lock(m_Mutex);
    m_Closed = true;
    m_Pending.clear();
}

// [SECTION] Client

Client::Client(std::string publishKey, std::string subscribeKey, std::string secretKey, std::string cipherKey, bool ssl)
    : m_PublishKey(std::move(publishKey)), m_SubscribeKey(std::move(subscribeKey)), m_SecretKey(std::move(secretKey)),
      m_CipherKey(std::move(cipherKey)), m_Ssl(ssl), m_Transport(CurrentTransport()), m_Inbox(std::make_shared<Inbox>())
{
}

Client::~Client()
{
    m_Inbox->Close();
    if (m_Transport)
        m_Transport->Forget(m_Inbox);
}

void Client::Subscribe(const std::string& channels, ReplyCallback message, ReplyCallback connect, ErrorCallback error)
{
    if (m_Transport)
        m_Transport->Subscribe(m_Inbox, m_SessionUUID, SplitChannels(channels), {std::move(message), std::move(connect), {}, std::move(error)});
}

void Client::Unsubscribe(const std::string& channels, ReplyCallback message, ReplyCallback connect, ReplyCallback disconnect,
                         ErrorCallback error)
{
    if (m_Transport)
        m_Transport->Unsubscribe(m_Inbox, SplitChannels(channels), {std::move(message), std::move(connect), std::move(disconnect), std::move(error)});
}

void Client::Presence(const std::string& channels, ReplyCallback event, ReplyCallback connect, ErrorCallback error)
{
    std::vector<std::string> names = SplitChannels(channels);
    for (std::string& name : names)
        name = PresenceName(name);
    if (m_Transport)
        m_Transport->Subscribe(m_Inbox, m_SessionUUID, names, {std::move(event), std::move(connect), {}, std::move(error)});
}

void Client::PresenceUnsubscribe(const std::string& channels, ReplyCallback event, ReplyCallback connect, ReplyCallback disconnect,
                                 ErrorCallback error)
{
    std::vector<std::string> names = SplitChannels(channels);
    for (std::string& name : names)
        name = PresenceName(name);
    if (m_Transport)
        m_Transport->Unsubscribe(m_Inbox, names, {std::move(event), std::move(connect), std::move(disconnect), std::move(error)});
}

void Client::HereNow(const std::string& channel, bool showUuids, bool includeState, ReplyCallback result, ErrorCallback error)
{
    if (m_Transport)
        m_Transport->HereNow(m_Inbox, channel, showUuids, includeState, std::move(result), std::move(error));
}

void Client::WhereNow(const std::string& uuid, ReplyCallback result, ErrorCallback error)
{
    if (m_Transport)
        m_Transport->WhereNow(m_Inbox, uuid, std::move(result), std::move(error));
}

void Client::DetailedHistory(const std::string& channel, int32_t count, bool includeTimeTokens, ReplyCallback result, ErrorCallback error)
{
    if (m_Transport)
        m_Transport->History(m_Inbox, channel, count, includeTimeTokens, std::move(result), std::move(error));
}

void Client::EndPendingRequests()
{
    // Drops what has arrived; the subscriptions themselves stay.
    m_Inbox->Take();
}

size_t Client::DispatchPending()
{
    // A callback may drop this client: everything is taken first and nothing of it is touched after.
    const std::shared_ptr<Inbox> inbox = m_Inbox;
    std::vector<Delivery> deliveries = inbox->Take();
    size_t ran = 0;
    for (Delivery& delivery : deliveries)
    {
        if (delivery.reply)
            delivery.reply(delivery.text);
        else if (delivery.error)
            delivery.error(delivery.record);
        ++ran;
    }
    return ran;
}

// [SECTION] Broker

Broker::Channel* Broker::FindLocked(const std::string& name)
{
    for (auto& [key, channel] : m_Channels)
        if (key == name)
            return &channel;
    return nullptr;
}

const Broker::Channel* Broker::FindLocked(const std::string& name) const
{
    for (const auto& [key, channel] : m_Channels)
        if (key == name)
            return &channel;
    return nullptr;
}

void Broker::SetClock(std::function<int64_t()> now)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Clock = std::move(now);
}

int64_t Broker::NextTimeTokenLocked()
{
    const int64_t now = m_Clock ? m_Clock()
                                : std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count() / 100;
    m_LastTimeToken = std::max(now, m_LastTimeToken + 1);
    return m_LastTimeToken;
}

std::vector<std::string> Broker::UuidsLocked(const Channel& channel)
{
    std::vector<std::string> uuids;
    for (const Member& member : channel.members)
        uuids.push_back(member.session);
    return uuids;
}

void Broker::DeliverLocked(Channel& channel, const std::string& name, const std::string& payload, int64_t timeToken)
{
    const std::string text = "[" + payload + "," + JsonQuote(std::to_string(timeToken)) + "," + JsonQuote(name) + "]";
    for (const Member& member : channel.members)
        if (member.callbacks.message)
            member.inbox->Post({member.callbacks.message, {}, text, {}});
}

int64_t Broker::Publish(const std::string& channel, const std::string& payloadJson)
{
    std::lock_guard lock(m_Mutex);
    const int64_t token = NextTimeTokenLocked();
    Channel* found = FindLocked(channel);
    if (!found)
        found = &m_Channels.emplace_back(channel, Channel{}).second;
    found->history.push_back({payloadJson, token});
    while (found->history.size() > kHistoryLimit)
        found->history.pop_front();
    if (!m_Lost)
        DeliverLocked(*found, channel, payloadJson, token);
    return token;
}

void Broker::AnnounceLocked(const std::string& channel, const char* action, const std::string& session)
{
    Channel* watchers = FindLocked(PresenceName(channel));
    if (!watchers || watchers->members.empty())
        return;
    const Channel* base = FindLocked(channel);
    const size_t occupancy = base ? base->members.size() : 0;
    const int64_t token = NextTimeTokenLocked();
    const std::string event = std::string("{") + JsonQuote(Protocol::kActionKey) + ":" + JsonQuote(action) + "," + JsonQuote(Protocol::kUuidKey) +
                              ":" + JsonQuote(session) + "," + JsonQuote(Protocol::kOccupancyKey) + ":" + std::to_string(occupancy) + "," +
                              JsonQuote(Protocol::kTimestampKey) + ":" + std::to_string(token / 10000000) + "}";
    const std::string text = "[" + event + "," + JsonQuote(std::to_string(token)) + "," + JsonQuote(channel) + "]";
    for (const Member& member : watchers->members)
        if (member.callbacks.message)
            member.inbox->Post({member.callbacks.message, {}, text, {}});
}

bool Broker::Admit(const std::shared_ptr<Inbox>& inbox, const ErrorCallback& error, ErrorRecord::Source source, const std::string& channel)
{
    std::optional<ErrorRecord> failure;
    if (m_FailNext)
        failure = std::exchange(m_FailNext, std::nullopt);
    else if (m_Lost)
        failure = ErrorRecord{1, source, Protocol::kNetworkLostStatus, "Network not available", channel, {}, std::string("network lost"), true};
    if (!failure)
        return true;
    failure->messageSource = source;
    if (failure->channel.empty())
        failure->channel = channel;
    failure->errorTimeGmt = NowGmt();
    if (error)
        inbox->Post({{}, error, {}, *failure});
    return false;
}

void Broker::PostConnect(const std::shared_ptr<Inbox>& inbox, const ReplyCallback& connect, const std::string& channel)
{
    if (!connect)
        return;
    if (m_DropNext)
    {
        m_DropNext = false;
        return;
    }
    Delivery report{connect, {}, Report(Protocol::kConnectedCode, Protocol::kConnectedText, channel), {}};
    if (m_Hold)
    {
        m_Held.push_back(std::move(report));
        m_HeldInboxes.push_back(inbox);
        return;
    }
    inbox->Post(std::move(report));
}

void Broker::Subscribe(const std::shared_ptr<Inbox>& inbox, const std::string& session, const std::vector<std::string>& channels,
                       const ChannelCallbacks& callbacks)
{
    std::lock_guard lock(m_Mutex);
    for (const std::string& name : channels)
    {
        if (!Admit(inbox, callbacks.error, ErrorRecord::Source::Subscribe, name))
            continue;
        Channel* channel = FindLocked(name);
        if (!channel)
            channel = &m_Channels.emplace_back(name, Channel{}).second;
        auto member = std::find_if(channel->members.begin(), channel->members.end(), [&](const Member& m) { return m.inbox == inbox; });
        const bool joined = member == channel->members.end();
        if (joined)
            channel->members.push_back({inbox, session, callbacks});
        else
            member->callbacks = callbacks;
        PostConnect(inbox, callbacks.connect, name);
        if (joined && !IsPresenceName(name))
            AnnounceLocked(name, Protocol::kJoinAction, session);
    }
}

void Broker::Unsubscribe(const std::shared_ptr<Inbox>& inbox, const std::vector<std::string>& channels, const ChannelCallbacks& callbacks)
{
    std::lock_guard lock(m_Mutex);
    for (const std::string& name : channels)
    {
        if (!Admit(inbox, callbacks.error, ErrorRecord::Source::Unsubscribe, name))
            continue;
        std::string session;
        bool left = false;
        if (Channel* channel = FindLocked(name))
        {
            auto member = std::find_if(channel->members.begin(), channel->members.end(), [&](const Member& m) { return m.inbox == inbox; });
            if (member != channel->members.end())
            {
                session = member->session;
                channel->members.erase(member);
                left = true;
            }
        }
        const std::string reported = IsPresenceName(name) ? name.substr(0, name.size() - std::string_view(Protocol::kPresenceSuffix).size()) : name;
        if (callbacks.disconnect)
            inbox->Post({callbacks.disconnect, {}, Report(Protocol::kDisconnectedCode, Protocol::kDisconnectedText, reported), {}});
        if (left && !IsPresenceName(name))
            AnnounceLocked(name, Protocol::kLeaveAction, session);
    }
}

void Broker::HereNow(const std::shared_ptr<Inbox>& inbox, const std::string& channel, bool uuids, bool state, ReplyCallback result,
                     ErrorCallback error)
{
    std::lock_guard lock(m_Mutex);
    if (!Admit(inbox, error, ErrorRecord::Source::HereNow, channel) || !result)
        return;
    const Channel* found = FindLocked(channel);
    const std::vector<std::string> ids = found ? UuidsLocked(*found) : std::vector<std::string>{};
    std::string object = std::string("{") + JsonQuote(Protocol::kStatusKey) + ":200," + JsonQuote(Protocol::kOccupancyKey) + ":" +
                         std::to_string(ids.size());
    if (uuids && state)
    {
        // With state asked, one object per occupant (the broker keeps no state).
        std::string occupants = "[";
        for (const std::string& id : ids)
            occupants += (occupants.size() > 1 ? ",{" : "{") + JsonQuote(Protocol::kUuidKey) + ":" + JsonQuote(id) + "}";
        object += "," + JsonQuote(Protocol::kUuidsKey) + ":" + occupants + "]";
    }
    else if (uuids)
        object += "," + JsonQuote(Protocol::kUuidsKey) + ":" + TextList(ids);
    inbox->Post({std::move(result), {}, "[" + object + "}," + JsonQuote(channel) + "]", {}});
}

void Broker::WhereNow(const std::shared_ptr<Inbox>& inbox, const std::string& uuid, ReplyCallback result, ErrorCallback error)
{
    std::lock_guard lock(m_Mutex);
    if (!Admit(inbox, error, ErrorRecord::Source::WhereNow, uuid) || !result)
        return;
    std::vector<std::string> names;
    for (const auto& [name, channel] : m_Channels)
        if (!IsPresenceName(name) && std::any_of(channel.members.begin(), channel.members.end(), [&](const Member& m) { return m.session == uuid; }))
            names.push_back(name);
    const std::string object = std::string("{") + JsonQuote(Protocol::kStatusKey) + ":200," + JsonQuote(Protocol::kPayloadKey) + ":{" +
                               JsonQuote(Protocol::kChannelsKey) + ":" + TextList(names) + "}}";
    inbox->Post({std::move(result), {}, "[" + object + "," + JsonQuote(uuid) + "]", {}});
}

void Broker::History(const std::shared_ptr<Inbox>& inbox, const std::string& channel, int32_t count, bool timeTokens, ReplyCallback result,
                     ErrorCallback error)
{
    std::lock_guard lock(m_Mutex);
    if (!Admit(inbox, error, ErrorRecord::Source::History, channel) || !result)
        return;
    std::string entries = "[";
    int64_t first = 0, last = 0;
    if (const Channel* found = FindLocked(channel))
    {
        const size_t take = std::min(found->history.size(), static_cast<size_t>(std::max(count, 0)));
        for (size_t i = found->history.size() - take; i < found->history.size(); ++i)
        {
            const Entry& entry = found->history[i];
            first = first ? first : entry.timeToken;
            last = entry.timeToken;
            if (entries.size() > 1)
                entries += ",";
            entries += timeTokens ? std::string("{") + JsonQuote(Protocol::kMessageKey) + ":" + entry.payload + "," +
                                        JsonQuote(Protocol::kTimeTokenKey) + ":" + std::to_string(entry.timeToken) + "}"
                                  : entry.payload;
        }
    }
    entries += "]";
    inbox->Post({std::move(result), {}, "[" + entries + "," + JsonQuote(std::to_string(first)) + "," + JsonQuote(std::to_string(last)) + "," +
                                            JsonQuote(channel) + "]",
                 {}});
}

void Broker::Forget(const std::shared_ptr<Inbox>& inbox)
{
    std::lock_guard lock(m_Mutex);
    for (auto& [name, channel] : m_Channels)
    {
        auto member = std::find_if(channel.members.begin(), channel.members.end(), [&](const Member& m) { return m.inbox == inbox; });
        if (member == channel.members.end())
            continue;
        const std::string session = member->session;
        channel.members.erase(member);
        if (!IsPresenceName(name))
            AnnounceLocked(name, Protocol::kLeaveAction, session);
    }
    for (size_t i = m_HeldInboxes.size(); i-- > 0;)
        if (m_HeldInboxes[i] == inbox)
        {
            m_HeldInboxes.erase(m_HeldInboxes.begin() + static_cast<std::ptrdiff_t>(i));
            m_Held.erase(m_Held.begin() + static_cast<std::ptrdiff_t>(i));
        }
}

size_t Broker::Occupancy(const std::string& channel) const
{
    std::lock_guard lock(m_Mutex);
    const Channel* found = FindLocked(channel);
    return found ? found->members.size() : 0;
}

std::vector<std::string> Broker::Channels(const std::string& session) const
{
    std::lock_guard lock(m_Mutex);
    std::vector<std::string> names;
    for (const auto& [name, channel] : m_Channels)
        if (std::any_of(channel.members.begin(), channel.members.end(), [&](const Member& m) { return m.session == session; }))
            names.push_back(name);
    return names;
}

size_t Broker::HistorySize(const std::string& channel) const
{
    std::lock_guard lock(m_Mutex);
    const Channel* found = FindLocked(channel);
    return found ? found->history.size() : 0;
}

void Broker::HoldConnectReports(bool hold)
{
    std::lock_guard lock(m_Mutex);
    m_Hold = hold;
}

void Broker::ReleaseHeldReports()
{
    std::lock_guard lock(m_Mutex);
    for (size_t i = 0; i < m_Held.size(); ++i)
        m_HeldInboxes[i]->Post(std::move(m_Held[i]));
    m_Held.clear();
    m_HeldInboxes.clear();
}

void Broker::DropNextConnectReport()
{
    std::lock_guard lock(m_Mutex);
    m_DropNext = true;
}

void Broker::FailNextCall(ErrorRecord record)
{
    std::lock_guard lock(m_Mutex);
    m_FailNext = std::move(record);
}

void Broker::SetNetworkLost(bool lost)
{
    std::lock_guard lock(m_Mutex);
    m_Lost = lost;
}
}
