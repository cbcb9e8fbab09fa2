#pragma once
// The real-time messaging client: channel subscriptions, presence, occupancy, where-now and history
// over a transport. Replies are JSON-array texts; errors are records. Every callback is queued and
// runs only from DispatchPending on the main thread, never inside the call that caused it.
//
// The in-process Broker is the transport the game uses on Linux: it keeps channels, sessions,
// presence and a bounded history per channel, is safe to call from any thread, and offers fault
// controls. Without an installed transport a client never connects.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Messaging
{
struct ErrorRecord
{
    enum class Source
    {
        Subscribe,
        Unsubscribe,
        Presence,
        HereNow,
        WhereNow,
        History,
    };
    int32_t severity = 1; // 1 critical, 2 warning, 3 info
    Source messageSource = Source::Subscribe;
    int32_t statusCode = 0;
    std::string description;
    std::string channel;
    std::string errorTimeGmt;
    std::optional<std::string> detailedException;
    bool isPlatformException = false;
};
const char* SourceName(ErrorRecord::Source source);

using ReplyCallback = std::function<void(const std::string&)>;
using ErrorCallback = std::function<void(const ErrorRecord&)>;

// One queued callback run: a reply text or an error record for its callback.
struct Delivery
{
    ReplyCallback reply;
    ErrorCallback error;
    std::string text;
    ErrorRecord record;
};

// A client's mailbox: the transport posts from any thread, the client drains on the main thread.
class Inbox
{
public:
    void Post(Delivery delivery);
    std::vector<Delivery> Take();
    // Posts after Close are dropped (the client went away or ended its requests).
    void Close();

private:
    std::mutex m_Mutex;
    std::vector<Delivery> m_Pending;
    bool m_Closed = false;
};

struct ChannelCallbacks
{
    ReplyCallback message;
    ReplyCallback connect;
    ReplyCallback disconnect;
    ErrorCallback error;
};

// What a client asks of the service; replies come back through the client's inbox.
class Transport
{
public:
    virtual ~Transport() = default;
    virtual void Subscribe(const std::shared_ptr<Inbox>& inbox, const std::string& session, const std::vector<std::string>& channels,
                           const ChannelCallbacks& callbacks) = 0;
    virtual void Unsubscribe(const std::shared_ptr<Inbox>& inbox, const std::vector<std::string>& channels, const ChannelCallbacks& callbacks) = 0;
    virtual void HereNow(const std::shared_ptr<Inbox>& inbox, const std::string& channel, bool uuids, bool state, ReplyCallback result,
                         ErrorCallback error) = 0;
    virtual void WhereNow(const std::shared_ptr<Inbox>& inbox, const std::string& uuid, ReplyCallback result, ErrorCallback error) = 0;
    virtual void History(const std::shared_ptr<Inbox>& inbox, const std::string& channel, int32_t count, bool timeTokens,
                         ReplyCallback result, ErrorCallback error) = 0;
    // The client's session ends: it leaves every channel without reports.
    virtual void Forget(const std::shared_ptr<Inbox>& inbox) = 0;
};

// The transport new clients use (none: clients never connect).
void SetTransport(std::shared_ptr<Transport> transport);
std::shared_ptr<Transport> CurrentTransport();

class Client
{
public:
    Client(std::string publishKey, std::string subscribeKey, std::string secretKey, std::string cipherKey, bool ssl);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void set_SubscribeTimeout(int32_t seconds) { m_SubscribeTimeout = seconds; }
    void set_NonSubscribeTimeout(int32_t seconds) { m_NonSubscribeTimeout = seconds; }
    void set_NetworkCheckMaxRetries(int32_t retries) { m_NetworkCheckMaxRetries = retries; }
    void set_NetworkCheckRetryInterval(int32_t seconds) { m_NetworkCheckRetryInterval = seconds; }
    void set_ResumeOnReconnect(bool resume) { m_ResumeOnReconnect = resume; }
    void set_AuthenticationKey(std::optional<std::string> key) { m_AuthenticationKey = std::move(key); }
    void set_SessionUUID(std::string uuid) { m_SessionUUID = std::move(uuid); }
    void set_PubnubLogLevel(int32_t level) { m_LogLevel = level; }

    int32_t get_SubscribeTimeout() const { return m_SubscribeTimeout; }
    int32_t get_NonSubscribeTimeout() const { return m_NonSubscribeTimeout; }
    int32_t get_NetworkCheckMaxRetries() const { return m_NetworkCheckMaxRetries; }
    int32_t get_NetworkCheckRetryInterval() const { return m_NetworkCheckRetryInterval; }
    bool get_ResumeOnReconnect() const { return m_ResumeOnReconnect; }
    const std::optional<std::string>& get_AuthenticationKey() const { return m_AuthenticationKey; }
    const std::string& get_SessionUUID() const { return m_SessionUUID; }
    int32_t get_PubnubLogLevel() const { return m_LogLevel; }
    const std::string& get_PublishKey() const { return m_PublishKey; }
    const std::string& get_SubscribeKey() const { return m_SubscribeKey; }
    const std::string& get_SecretKey() const { return m_SecretKey; }
    const std::string& get_CipherKey() const { return m_CipherKey; }
    bool get_Ssl() const { return m_Ssl; }

    // Channel arguments may join several names with the channel-list separator.
    void Subscribe(const std::string& channels, ReplyCallback message, ReplyCallback connect, ErrorCallback error);
    void Unsubscribe(const std::string& channels, ReplyCallback message, ReplyCallback connect, ReplyCallback disconnect, ErrorCallback error);
    void Presence(const std::string& channels, ReplyCallback event, ReplyCallback connect, ErrorCallback error);
    void PresenceUnsubscribe(const std::string& channels, ReplyCallback event, ReplyCallback connect, ReplyCallback disconnect,
                             ErrorCallback error);
    void HereNow(const std::string& channel, bool showUuids, bool includeState, ReplyCallback result, ErrorCallback error);
    void WhereNow(const std::string& uuid, ReplyCallback result, ErrorCallback error);
    void DetailedHistory(const std::string& channel, int32_t count, bool includeTimeTokens, ReplyCallback result, ErrorCallback error);
    // Every outstanding request stops; nothing queued so far is delivered.
    void EndPendingRequests();

    // Runs the queued callbacks, in arrival order (main thread). Returns how many ran.
    size_t DispatchPending();

private:
    std::string m_PublishKey, m_SubscribeKey, m_SecretKey, m_CipherKey;
    bool m_Ssl;
    int32_t m_SubscribeTimeout = 310;
    int32_t m_NonSubscribeTimeout = 15;
    int32_t m_NetworkCheckMaxRetries = 50;
    int32_t m_NetworkCheckRetryInterval = 10;
    bool m_ResumeOnReconnect = false;
    std::optional<std::string> m_AuthenticationKey;
    std::string m_SessionUUID;
    int32_t m_LogLevel = 0;
    std::shared_ptr<Transport> m_Transport;
    std::shared_ptr<Inbox> m_Inbox;
};

std::vector<std::string> SplitChannels(const std::string& channels);
// Whether the channel is the presence channel of another.
bool IsPresenceName(const std::string& channel);
// The time now as an error record's GMT text.
std::string NowGmt();
// A text as a JSON string literal.
std::string JsonQuote(const std::string& text);

// The in-process service. Thread-safe.
class Broker final : public Transport, public std::enable_shared_from_this<Broker>
{
public:
    static constexpr size_t kHistoryLimit = 100;

    // Publishes a JSON value text on the channel; returns its time token (100 ns since 1970,
    // rising).
    int64_t Publish(const std::string& channel, const std::string& payloadJson);
    size_t Occupancy(const std::string& channel) const;
    std::vector<std::string> Channels(const std::string& session) const;
    size_t HistorySize(const std::string& channel) const;

    // Fault controls.
    // Held connect reports wait until released; a dropped one never comes.
    void HoldConnectReports(bool hold);
    void ReleaseHeldReports();
    void DropNextConnectReport();
    // The next call of a client fails with this record instead.
    void FailNextCall(ErrorRecord record);
    // While lost, every call fails with status 124 as a platform exception.
    void SetNetworkLost(bool lost);
    // The time tokens' clock (100 ns since 1970; default: the system clock), for a double whose
    // pictures must not depend on the time of day.
    void SetClock(std::function<int64_t()> now);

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
    struct Member
    {
        std::shared_ptr<Inbox> inbox;
        std::string session;
        ChannelCallbacks callbacks;
    };
    struct Entry
    {
        std::string payload;
        int64_t timeToken = 0;
    };
    struct Channel
    {
        std::vector<Member> members;
        std::deque<Entry> history;
    };
    // False (and the error posted) when the call fails by a fault control.
    bool Admit(const std::shared_ptr<Inbox>& inbox, const ErrorCallback& error, ErrorRecord::Source source, const std::string& channel);
    void PostConnect(const std::shared_ptr<Inbox>& inbox, const ReplyCallback& connect, const std::string& channel);
    void AnnounceLocked(const std::string& channel, const char* action, const std::string& session);
    void DeliverLocked(Channel& channel, const std::string& name, const std::string& payload, int64_t timeToken);
    int64_t NextTimeTokenLocked();
    static std::vector<std::string> UuidsLocked(const Channel& channel);

    mutable std::mutex m_Mutex;
    std::vector<std::pair<std::string, Channel>> m_Channels;
    Channel* FindLocked(const std::string& name);
    const Channel* FindLocked(const std::string& name) const;
    int64_t m_LastTimeToken = 0;
    std::function<int64_t()> m_Clock;
    bool m_Hold = false;
    bool m_DropNext = false;
    bool m_Lost = false;
    std::optional<ErrorRecord> m_FailNext;
    std::vector<Delivery> m_Held;
    std::vector<std::shared_ptr<Inbox>> m_HeldInboxes;
};
}
