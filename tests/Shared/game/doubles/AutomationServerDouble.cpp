#include "tests/Shared/game/doubles/AutomationServerDouble.h"
#include "tests/Shared/game/doubles/ChatRelay.h"

#include "game/automation/framework/Arbiter.h"
#include "game/core/protocol/AutomationProtocol.h"
#include "game/core/protocol/AutomationRunProtocol.h"
#include "game/core/protocol/PushProtocol.h"

#include "Platform/Messaging/LoopbackTransport.h"
#include "Platform/Messaging/Messaging.h"
#include "Runtime/ScriptApi/Time.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

namespace GameTests
{
namespace Wire = Game::Protocol::Automation;

struct AutomationServerDouble::Impl
{
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string realmId, realmName;
    mutable std::mutex mutex;
    std::map<std::string, Channel> channels;
    std::vector<std::string> bodies;
    int rejected = 0;
    std::function<void(const std::string& channel, const std::string& payload)> publish;
    std::map<std::string, std::string> deviceChannels;
    std::string notificationChannel, realm;
    int sequence = 0;
    double lastHeartbeat = -1;
    std::map<std::string, std::string> buddies;
    std::vector<std::string> buddyLog;
    std::vector<std::string> announced;
    std::vector<std::pair<std::string, AutomationPairs>> pushes;
    std::vector<std::string> pushTexts;
    struct Push
    {
        std::string device;
        AutomationPairs commands;
    };

    // The buddy command a posted pair stands for (empty when none).
    static std::pair<std::string, std::string> BuddyCommandOf(const std::string& key, const std::string& value)
    {
        if (key == Wire::kReadyAcknowledgementKey)
            return {Wire::kCommands[5], value};
        if (key == Wire::kMessageKey && value.rfind(Wire::kGenericBuddyPrefix, 0) == 0)
        {
            const std::string rest = value.substr(std::string_view(Wire::kGenericBuddyPrefix).size());
            const size_t blank = rest.find(' ');
            return BuddyCommandOf(rest.substr(0, blank), blank == std::string::npos ? std::string() : rest.substr(blank + 1));
        }
        for (size_t i = 4; i <= 16; ++i)
            if (key == Wire::kCommands[i])
                return {key, value};
        return {};
    }
    // The pushes that relay the device's buddy pairs: one to its buddy with them all in their
    // order, and one to the device itself with its secondary details.
    void Relay(const std::string& device, const AutomationPairs& pairs, std::vector<Push>& out)
    {
        const auto buddy = buddies.find(device);
        if (buddy == buddies.end())
            return;
        Push toBuddy{buddy->second, {}}, toSelf{device, {}};
        for (const auto& [key, value] : pairs)
        {
            const auto [command, argument] = BuddyCommandOf(key, value);
            if (command.empty())
                continue;
            toBuddy.commands.emplace_back(command, argument);
            buddyLog.push_back(device + " -> " + buddy->second + " " + command + " " + argument);
            if (command == Wire::kCommands[14])
            {
                toSelf.commands.emplace_back(command, argument);
                buddyLog.push_back(device + " -> " + device + " " + command + " " + argument);
            }
        }
        for (Push* push : {&toBuddy, &toSelf})
            if (!push->commands.empty())
                out.push_back(std::move(*push));
    }

    static const std::string* Find(const AutomationPairs& pairs, const char* key)
    {
        for (const auto& [k, v] : pairs)
            if (k == key)
                return &v;
        return nullptr;
    }

    bool HeadersRight(const httplib::Request& req) const
    {
        return req.get_header_value(Wire::kContentTypeHeader) == Wire::kContentType && req.get_header_value(Wire::kClientHeader) == Wire::kClientValue &&
               req.get_header_value(Wire::kRealmIdHeader) == realmId && req.get_header_value(Wire::kRealmNameHeader) == realmName;
    }

    // Returns the screenshot reply's target, when the post asked for one.
    std::string Take(const AutomationPairs& pairs)
    {
        const std::string* identity = Find(pairs, Wire::kIdentityKey);
        const std::string device = identity ? *identity : std::string();
        Channel& channel = channels[device];
        channel.messages.push_back(pairs);
        std::string screenshotFor;
        for (const auto& [key, value] : pairs)
        {
            if (key == Wire::kMessageKey)
            {
                channel.consoleLines.push_back(value);
                if (value.rfind(Wire::kResultLinePrefix, 0) == 0)
                    channel.entries.push_back(value.substr(std::string_view(Wire::kResultLinePrefix).size()));
                if (value.rfind("heartbeat ", 0) == 0)
                    channel.heartbeats.push_back(value);
                if (value.rfind(Game::Protocol::AutomationRun::SingleTest::kScreenshotRequestPrefix, 0) == 0)
                    screenshotFor = device;
            }
            else if (key == Wire::kChannelKey)
            {
                channel.announcement = value;
                if (std::find(announced.begin(), announced.end(), value) == announced.end())
                    announced.push_back(value);
            }
            else if (key == Wire::kPlayerKey)
                channel.player = value;
            else if (key == Wire::kRunStartKey)
                channel.runStarts.push_back(value);
            else if (key == Wire::kRunEndKey)
                channel.runEnds.push_back(value);
            else if (key == Wire::kLaunchTimeKey)
                channel.launchTimes.push_back(value);
            else if (key == Wire::kStatusKey)
                channel.statuses.push_back(value);
            else if (key == Wire::kChunkCountKey)
                channel.chunkCount = value;
            else if (key.rfind("report_chunk_", 0) == 0)
                channel.chunks.emplace_back(key, value);
            else if (key == Wire::kReportCompleteKey)
                channel.reportComplete = true;
            else if (key.rfind(Game::Protocol::AutomationRun::LaunchLoop::kHeartbeatKeyPrefix, 0) == 0)
                channel.heartbeats.push_back(key);
        }
        return screenshotFor;
    }
};

AutomationServerDouble::AutomationServerDouble(std::string realmId, std::string realmName) : m_Impl(new Impl())
{
    m_Impl->realmId = std::move(realmId);
    m_Impl->realmName = std::move(realmName);
    m_Impl->server.set_keep_alive_max_count(1);
    m_Impl->server.Post(Wire::kServerPath, [this](const httplib::Request& req, httplib::Response& res) {
        std::string text;
        bool ok = m_Impl->HeadersRight(req);
        if (ok)
        {
            const nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
            ok = body.is_object() && body.size() == 1 && body.contains(Wire::kBodyKey) && body[Wire::kBodyKey].is_string();
            if (ok)
                text = body[Wire::kBodyKey].get<std::string>();
        }
        std::string screenshotFor;
        std::vector<Impl::Push> relayed;
        {
            std::lock_guard<std::mutex> lock(m_Impl->mutex);
            if (!ok)
            {
                ++m_Impl->rejected;
                res.status = 400;
                return;
            }
            m_Impl->bodies.push_back(req.body);
            const AutomationPairs pairs = Game::Arbiter::DeserializeJsonString(text);
            screenshotFor = m_Impl->Take(pairs);
            if (const std::string* identity = Impl::Find(pairs, Wire::kIdentityKey))
                m_Impl->Relay(*identity, pairs, relayed);
        }
        if (!screenshotFor.empty())
            Send(screenshotFor, {{Wire::kCommands[Wire::kScreenshotCommand], Wire::kScreenshotComplete}});
        for (const Impl::Push& push : relayed)
            Send(push.device, push.commands);
        res.set_content("ok", "text/plain");
    });
    m_Impl->port = m_Impl->server.bind_to_any_port("127.0.0.1");
    m_Impl->thread = std::thread([this] { m_Impl->server.listen_after_bind(); });
    while (!m_Impl->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

AutomationServerDouble::~AutomationServerDouble()
{
    m_Impl->server.stop();
    m_Impl->thread.join();
}

std::string AutomationServerDouble::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_Impl->port); }

void AutomationServerDouble::PushThrough(std::shared_ptr<Messaging::Broker> broker, std::string notificationChannel, std::string realm)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->publish = [broker](const std::string& channel, const std::string& payload) { broker->Publish(channel, payload); };
    m_Impl->notificationChannel = std::move(notificationChannel);
    m_Impl->realm = std::move(realm);
}

void AutomationServerDouble::PushThrough(std::shared_ptr<Messaging::LoopbackPublisher> publisher, std::string notificationChannel,
                                         std::string realm)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->publish = nullptr;
    if (publisher)
        m_Impl->publish = [publisher](const std::string& channel, const std::string& payload) { publisher->Publish(channel, payload); };
    m_Impl->notificationChannel = std::move(notificationChannel);
    m_Impl->realm = std::move(realm);
}

std::string AutomationServerDouble::PushText(const std::string& device, const AutomationPairs& commands)
{
    int sequence = 0;
    {
        std::lock_guard<std::mutex> lock(m_Impl->mutex);
        sequence = ++m_Impl->sequence;
    }
    std::string text = std::string("{\"") + Wire::kIdentityKey + "\":\"" + device + "\",\"" + Wire::kSourceKey + "\":\"" + Wire::kServerSource + "\",";
    for (const auto& [key, value] : commands)
        text += "\"" + key + "\":\"" + value + "\",";
    text += std::string("\"") + Wire::kSequenceKey + "\":\"" + std::to_string(sequence) + "\",\"" + Wire::kListeningMarker + "\":\"1\"}";
    return text;
}

void AutomationServerDouble::Send(const std::string& device, const AutomationPairs& commands)
{
    const std::string text = PushText(device, commands);
    std::function<void(const std::string&, const std::string&)> publish;
    std::string channel, realm;
    {
        std::lock_guard<std::mutex> lock(m_Impl->mutex);
        m_Impl->pushes.emplace_back(device, commands);
        m_Impl->pushTexts.push_back(text);
        publish = m_Impl->publish;
        channel = m_Impl->notificationChannel;
        if (const auto own = m_Impl->deviceChannels.find(device); own != m_Impl->deviceChannels.end())
            channel = own->second;
        realm = m_Impl->realm;
    }
    if (!publish)
        return;
    nlohmann::json push = nlohmann::json::object();
    push[Game::Protocol::Push::kRealmKey] = realm;
    push[Game::Protocol::Push::kTypeKey] = Game::Protocol::Push::kAutomation;
    push[Game::Protocol::Push::kMessageKey] = text;
    publish(channel, ChatRelay::Payload(push.dump()));
}

void AutomationServerDouble::Pump()
{
    const double now = ReravUveruv::Time::get_realtimeSinceStartup();
    std::vector<std::string> devices;
    {
        std::lock_guard<std::mutex> lock(m_Impl->mutex);
        if (m_Impl->lastHeartbeat >= 0 && now - m_Impl->lastHeartbeat < 30)
            return;
        m_Impl->lastHeartbeat = now;
        for (const auto& [name, channel] : m_Impl->channels)
            if (!channel.announcement.empty())
                devices.push_back(name);
    }
    for (const std::string& device : devices)
        Send(device, {{Wire::kCommands[Wire::kServerHeartbeatCommand], "1"}});
}

void AutomationServerDouble::Pair(const std::string& primary, const std::string& secondary)
{
    {
        std::lock_guard<std::mutex> lock(m_Impl->mutex);
        m_Impl->buddies[primary] = secondary;
        m_Impl->buddies[secondary] = primary;
        m_Impl->buddyLog.push_back("pair " + primary + " " + secondary);
    }
    Send(primary, {{Wire::kCommands[20], secondary}});
    Send(secondary, {{Wire::kCommands[21], primary}});
}

std::vector<std::string> AutomationServerDouble::BuddyLog() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return m_Impl->buddyLog;
}

std::vector<std::pair<std::string, AutomationPairs>> AutomationServerDouble::Pushes() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return m_Impl->pushes;
}

std::vector<std::string> AutomationServerDouble::PushTexts() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return m_Impl->pushTexts;
}

std::vector<std::string> AutomationServerDouble::Announced() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return m_Impl->announced;
}

void AutomationServerDouble::PushOn(const std::string& device, std::string notificationChannel)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->deviceChannels[device] = std::move(notificationChannel);
}

AutomationServerDouble::Channel AutomationServerDouble::Of(const std::string& device) const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    const auto found = m_Impl->channels.find(device);
    return found == m_Impl->channels.end() ? Channel() : found->second;
}

int AutomationServerDouble::Rejected() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return m_Impl->rejected;
}

size_t AutomationServerDouble::Posts() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return m_Impl->bodies.size();
}

std::vector<std::string> AutomationServerDouble::Bodies() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return m_Impl->bodies;
}

std::string AutomationServerDouble::Channel::Summary() const
{
    std::vector<std::pair<int, std::string>> ordered;
    for (const auto& [key, value] : chunks)
        ordered.emplace_back(std::atoi(key.c_str() + std::string_view("report_chunk_").size()), value);
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& [index, value] : ordered)
        text += value;
    return text;
}

int AutomationServerDouble::Channel::Count(const std::string& status) const
{
    // An entry arrives without its punctuation: "number: 1, status: Passed, test: ...".
    const std::string member = std::string("status: ") + status + ",";
    return int(std::count_if(entries.begin(), entries.end(), [&](const std::string& entry) { return entry.find(member) != std::string::npos; }));
}
}
