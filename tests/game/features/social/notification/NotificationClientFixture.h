#pragma once
// The notification client's fixture: the broker as the messaging transport, the loopback game
// server answering the subscriber details, the account's player, and frames on the virtual clock.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/NotificationTestSupport.h"

#include "game/core/player/Account.h"
#include "game/core/protocol/NotificationProtocol.h"
#include "game/features/social/notification/Notification.h"

#include "Platform/Messaging/Messaging.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace GameTests::NotificationFixture
{
using namespace Game;
namespace Keys = Protocol::Notification;

constexpr int64_t kPlayer = 42;
inline const std::string kNote = "note.42", kPlayerChannel = "player.42", kServer = "server.realm";

inline std::string Details(bool withFirst, bool withKey = true)
{
    std::string body = "{";
    if (withKey)
        body += std::string("\"") + Keys::kSubscribeKey + "\":\"sub-c\",";
    if (withFirst)
        body += std::string("\"") + Keys::kFirstChannelKey + "\":\"" + kNote + "\",";
    body += std::string("\"") + Keys::kSecondChannelKey + "\":\"" + kPlayerChannel + "\",\"" + Keys::kServerChannelKey + "\":\"" + kServer +
            "\",\"" + Keys::kAuthKey + "\":\"auth-1\"}";
    return body;
}

// The broker with a record of the calls clients make of it: "subscribe a,b", "unsubscribe a",
// "herenow a", "wherenow id", "history a" (presence channels keep their suffix).
class RecordingTransport final : public Messaging::Transport
{
public:
    explicit RecordingTransport(std::shared_ptr<Messaging::Broker> broker) : m_Broker(std::move(broker)) {}
    void Subscribe(const std::shared_ptr<Messaging::Inbox>& inbox, const std::string& session, const std::vector<std::string>& channels,
                   const Messaging::ChannelCallbacks& callbacks) override
    {
        Record("subscribe", channels);
        m_Broker->Subscribe(inbox, session, channels, callbacks);
    }
    void Unsubscribe(const std::shared_ptr<Messaging::Inbox>& inbox, const std::vector<std::string>& channels,
                     const Messaging::ChannelCallbacks& callbacks) override
    {
        Record("unsubscribe", channels);
        m_Broker->Unsubscribe(inbox, channels, callbacks);
    }
    void HereNow(const std::shared_ptr<Messaging::Inbox>& inbox, const std::string& channel, bool uuids, bool state, Messaging::ReplyCallback result,
                 Messaging::ErrorCallback error) override
    {
        Record("herenow", {channel});
        m_Broker->HereNow(inbox, channel, uuids, state, std::move(result), std::move(error));
    }
    void WhereNow(const std::shared_ptr<Messaging::Inbox>& inbox, const std::string& uuid, Messaging::ReplyCallback result,
                  Messaging::ErrorCallback error) override
    {
        Record("wherenow", {uuid});
        m_Broker->WhereNow(inbox, uuid, std::move(result), std::move(error));
    }
    void History(const std::shared_ptr<Messaging::Inbox>& inbox, const std::string& channel, int32_t count, bool timeTokens,
                 Messaging::ReplyCallback result, Messaging::ErrorCallback error) override
    {
        Record("history", {channel});
        m_Broker->History(inbox, channel, count, timeTokens, std::move(result), std::move(error));
    }
    void Forget(const std::shared_ptr<Messaging::Inbox>& inbox) override { m_Broker->Forget(inbox); }

    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        calls.swap(m_Calls);
        return calls;
    }

private:
    void Record(const char* what, const std::vector<std::string>& channels)
    {
        std::string call = std::string(what) + " ";
        for (size_t i = 0; i < channels.size(); ++i)
            call += (i ? "," : "") + channels[i];
        m_Calls.push_back(call);
    }
    std::shared_ptr<Messaging::Broker> m_Broker;
    std::vector<std::string> m_Calls;
};

class NotificationClientTest : public LoopbackNetMsgWorld
{
protected:
    void SetUp() override
    {
        LoopbackNetMsgWorld::SetUp();
        broker = std::make_shared<Messaging::Broker>();
        calls = std::make_shared<RecordingTransport>(broker);
        Messaging::SetTransport(calls);
        FileAccount()->playerId = kPlayer;
        note = Notification::get_instance();
        // Game time stands still on the loop's first frame and lags the clock by one frame from
        // the second: past both, a wait of n seconds takes n seconds of frames.
        loop->Frames(2);
    }
    void TearDown() override
    {
        note = nullptr;
        Messaging::SetTransport(nullptr);
        LoopbackNetMsgWorld::TearDown();
        korvotest::ResetNotificationState();
    }

    // Frames with a little wall time for the servers' threads, until the condition holds. The
    // condition runs once per frame (it may take what it looks for, as a log line).
    template <class F>
    bool Until(F done)
    {
        bool met = done();
        for (int i = 0; i < 3000 && !met; ++i)
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            met = done();
        }
        return met;
    }
    // Virtual seconds of frames (20 ms each).
    void Advance(double seconds)
    {
        for (int i = 0; i < int(seconds / 0.02 + 0.5); ++i)
            loop->Frame();
    }
    // Signs in against the details route; the client is live and its first reports are in.
    void SignIn(bool withFirst = true)
    {
        server->Route("GET", Keys::kDetailsPath, {{200, Details(withFirst), {}}});
        note->NotificationAndChatSubscribe();
        ASSERT_TRUE(Until([&] { return note->_pubnub != nullptr; }));
        loop->Frames(8); // history, the server channel, its occupancy, the chat-list refresh
    }
    std::string Report(int code, const std::string& status, const std::string& channel)
    {
        return "[" + std::to_string(code) + ",\"" + status + "\",\"" + channel + "\"]";
    }

    std::shared_ptr<Messaging::Broker> broker;
    std::shared_ptr<RecordingTransport> calls;
    Ref<Notification> note;
};

}
