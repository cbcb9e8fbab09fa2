#pragma once
// Two player processes for a two-device run on the road's servers and the automation server
// double: each with a home, a device name, model and device id of its own, the automation on, the
// road's messaging broker (each device on a notification channel of its own), and its own clock's
// end.
//   Player            a device: its home, names, device id, process and exit status, and whether
//                     it runs on a virtual clock of its own
//   Start(p, road, automation, seconds, more)  spawns it (more: further preferences)
//   Poll(p)           notes its end without waiting
//   Entered(p)        whether its console told the game entered (the sign-in screen gone, the
//                     sector map up)
//   TwoDeviceHarness  the server's side: its heartbeats while it polls the players, until a
//                     deadline; the announcing, pairing and launch of both devices once both games
//                     entered (or of one device alone, unpaired), each device's pushes on the
//                     notification channel its session took
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/doubles/AutomationServerDouble.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"

#include "game/automation/framework/AutomationMaster.h"
#include "game/core/protocol/AutomationProtocol.h"
#include "game/core/protocol/NotificationProtocol.h"
#include "game/core/protocol/StartupProtocol.h"

#include "Platform/Messaging/LoopbackTransport.h"
#include "Platform/Messaging/SocketBroker.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace GameTests
{
struct TwoDevicePlayer
{
    // The device's name and model (the channel name of an iPhone is made of its model); its device
    // id, which ends its messaging session's id.
    std::string home, name, model, deviceId;
    pid_t pid = -1;
    int status = -1;
    bool ended = false;
    // On a virtual clock of its own: no waiting, the clock jumps to each refresh (held while a web
    // transfer is in flight).
    bool virtualClock = false;

    std::string Log() const
    {
        std::ifstream out(home + "/player.txt");
        return std::string(std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>());
    }
    // A test that ends early (a failed assertion) leaves no player running.
    ~TwoDevicePlayer()
    {
        if (pid > 0 && !ended)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// Starts a player on the road's servers (the messaging broker served) with the automation on, its
// own home, device name and device id; it ends after `seconds` of its own clock.
inline bool StartTwoDevicePlayer(TwoDevicePlayer& player, RoadDoubles& road, const AutomationServerDouble& automation, int seconds,
                                 const std::vector<std::pair<std::string, std::string>>& more = {})
{
    namespace Wire = Game::Protocol::Automation;
    player.home = korvotest::MakeTempDir(("buddy-" + player.name).c_str());
    player.deviceId = "device-" + player.name;
    road.ServeMessaging();
    std::vector<std::pair<std::string, std::string>> preferences = {{Game::AutomationNames::kSwitchKey, "true"},
                                                                    {Game::AutomationNames::kEnvironmentKey, "qa"},
                                                                    {Wire::kServerAddressKey, automation.BaseUrl()},
                                                                    {Game::Protocol::Notification::kDeviceIdPref, player.deviceId}};
    preferences.insert(preferences.end(), more.begin(), more.end());
    if (!road.WriteOverrides(player.home + "/Library/Preferences/standard.defaults", preferences))
        return false;
    const std::string taps = player.home + "/taps.txt";
    std::ofstream out(taps);
    for (int frame = 600; frame < 680; frame += 10)
        out << frame << " touch-begin 1 162 160\n" << frame + 1 << " touch-end 1 162 160\n";
    out.close();

    const std::string program = korvotest::ProgramDir() + "KorvoPlayer";
    std::vector<std::string> arguments = {program, "--bundle", korvotest::ProgramDir() + "Game", "--home", player.home, "--screen", "180x320@1",
                                          "--seconds", std::to_string(seconds), "--scenario", taps, "-batchmode", "-automated"};
    if (player.virtualClock)
        arguments.push_back("--virtual-clock");
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text = *entry;
        if (text.rfind("KORVO_DEVICE_", 0) != 0 && text.rfind(std::string(Messaging::kPortVariable) + "=", 0) != 0 &&
            text.rfind("KORVO_HOME_DIR=", 0) != 0)
            environment.push_back(text);
    }
    environment.push_back("KORVO_DEVICE_NAME=" + player.name);
    environment.push_back("KORVO_DEVICE_MODEL=" + player.model);
    environment.push_back("KORVO_HOME_DIR=" + player.home);
    std::vector<char*> argv, envp;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string log = player.home + "/player.txt";
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    const int spawned = posix_spawn(&player.pid, program.c_str(), &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    return spawned == 0;
}

// The console's line once the sign-in screen closed on the game (the sector map entered).
inline bool TwoDevicePlayerEntered(const TwoDevicePlayer& player)
{
    return player.Log().find(Game::Protocol::Startup::SignIn::kGameEnteredLog) != std::string::npos;
}

inline void PollTwoDevicePlayer(TwoDevicePlayer& player)
{
    if (player.ended || player.pid < 0)
        return;
    int status = 0;
    if (waitpid(player.pid, &status, WNOHANG) == player.pid)
    {
        player.ended = true;
        player.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
}

// The harness's side of a two-device run on the automation server double (or of a one-device
// run: the device is launched unpaired).
class TwoDeviceHarness
{
public:
    TwoDeviceHarness(AutomationServerDouble& automation, const Messaging::BrokerServer& broker, TwoDevicePlayer (&players)[2], int seconds)
        : TwoDeviceHarness(automation, broker, players, 2, seconds)
    {
    }
    TwoDeviceHarness(AutomationServerDouble& automation, const Messaging::BrokerServer& broker, TwoDevicePlayer* players, size_t count,
                     int seconds)
        : m_Automation(automation), m_Broker(broker), m_Deadline(std::chrono::steady_clock::now() + std::chrono::seconds(seconds))
    {
        for (size_t i = 0; i < count; ++i)
            m_Players.push_back(players + i);
    }
    bool Running() const { return std::chrono::steady_clock::now() < m_Deadline; }
    // The server's heartbeat every 10 s of wall time (its Pump reads the engine's clock), the
    // players' ends noted, then a short pause.
    void Step()
    {
        namespace Wire = Game::Protocol::Automation;
        if (std::chrono::steady_clock::now() - m_LastBeat > std::chrono::seconds(10))
        {
            m_LastBeat = std::chrono::steady_clock::now();
            for (const std::string& device : m_Automation.Announced())
                m_Automation.Send(device, {{Wire::kCommands[Wire::kServerHeartbeatCommand], "1"}});
        }
        for (TwoDevicePlayer* player : m_Players)
            PollTwoDevicePlayer(*player);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The notification channel the player's session listens on through the broker; empty while
    // it has none.
    std::string NotificationChannelOf(const TwoDevicePlayer& player) const
    {
        const std::string suffix = Game::Protocol::Notification::kSessionSeparator + player.deviceId;
        for (const std::string& session : m_Broker.Identities())
            if (session.size() > suffix.size() && session.compare(session.size() - suffix.size(), suffix.size(), suffix) == 0)
                for (const std::string& channel : m_Broker.Local()->Channels(session))
                    if (channel.rfind("note.", 0) == 0 && channel.find('-') == std::string::npos)
                        return channel;
        return {};
    }
    // Every device announced (distinct channel names) and listening on its notification channel,
    // then paired when there are two (the first announced as primary) and launched on `launch`: the
    // devices, or none with what went wrong in `failure`.
    std::vector<std::string> PairAndLaunch(const std::string& launch, std::string& failure)
    {
        namespace Wire = Game::Protocol::Automation;
        const size_t count = m_Players.size();
        const auto connected = [&] {
            return std::all_of(m_Players.begin(), m_Players.end(), [&](const TwoDevicePlayer* p) { return !NotificationChannelOf(*p).empty(); });
        };
        const auto anyEnded = [&] { return std::any_of(m_Players.begin(), m_Players.end(), [](const TwoDevicePlayer* p) { return p->ended; }); };
        while (Running() && !anyEnded() && (m_Automation.Announced().size() < count || !connected()))
            Step();
        const std::vector<std::string> devices = m_Automation.Announced();
        if (devices.size() != count || (count == 2 && devices[0] == devices[1]))
        {
            failure = std::to_string(devices.size()) + " devices announced\n" + Logs();
            return {};
        }
        // A channel name holds its device's model (without its punctuation).
        for (const std::string& device : devices)
            for (const TwoDevicePlayer* player : m_Players)
            {
                std::string model = player->model;
                model.erase(std::remove(model.begin(), model.end(), ','), model.end());
                if (device.find(model) != std::string::npos)
                    m_Automation.PushOn(device, NotificationChannelOf(*player));
            }
        // A device hears pushes once its notification client subscribed: each is asked for a
        // heartbeat until it answers one.
        auto lastAsk = std::chrono::steady_clock::now() - std::chrono::seconds(10);
        const auto answered = [&](const std::string& device) { return !m_Automation.Of(device).heartbeats.empty(); };
        const auto allAnswered = [&] { return std::all_of(devices.begin(), devices.end(), answered); };
        while (Running() && !anyEnded() && !allAnswered())
        {
            if (std::chrono::steady_clock::now() - lastAsk > std::chrono::seconds(2))
            {
                lastAsk = std::chrono::steady_clock::now();
                for (const std::string& device : devices)
                    if (!answered(device))
                        m_Automation.Send(device, {{Wire::kCommands[Wire::kHeartbeatCommand], "1"}});
            }
            Step();
        }
        if (!allAnswered())
        {
            failure = count == 1 ? "the device hears its pushes" : "both devices hear their pushes";
            return {};
        }
        // A launch before the game entered runs its first set-up on the sign-in screen: each
        // console is read five times a second (a player on a virtual clock runs many frames in one)
        // until it tells the game entered.
        std::vector<bool> entered(count, false);
        const auto allEntered = [&] { return std::all_of(entered.begin(), entered.end(), [](bool e) { return e; }); };
        auto lastRead = std::chrono::steady_clock::now() - std::chrono::milliseconds(200);
        while (Running() && !allEntered() && !anyEnded())
        {
            if (std::chrono::steady_clock::now() - lastRead >= std::chrono::milliseconds(200))
            {
                lastRead = std::chrono::steady_clock::now();
                for (size_t i = 0; i < count; ++i)
                    entered[i] = entered[i] || TwoDevicePlayerEntered(*m_Players[i]);
            }
            if (!allEntered())
                Step();
        }
        if (!allEntered())
        {
            failure = "the games entered:";
            for (size_t i = 0; i < count; ++i)
                if (!entered[i])
                    failure += " " + m_Players[i]->name + " did not;";
            failure += "\n" + Logs();
            return {};
        }
        if (count == 2)
            m_Automation.Pair(devices[0], devices[1]);
        for (const std::string& device : devices)
            m_Automation.Send(device, {{Wire::kCommands[Wire::kLaunchCommand], launch}});
        return devices;
    }
    // The players' logs, one after the other.
    std::string Logs() const
    {
        std::string logs;
        for (const TwoDevicePlayer* player : m_Players)
            logs += (logs.empty() ? "" : "\n-----\n") + (player->ended ? player->name + " ended with status " + std::to_string(player->status) + "\n" : "") +
                    player->Log();
        return logs;
    }

private:
    AutomationServerDouble& m_Automation;
    const Messaging::BrokerServer& m_Broker;
    std::vector<TwoDevicePlayer*> m_Players;
    std::chrono::steady_clock::time_point m_Deadline;
    std::chrono::steady_clock::time_point m_LastBeat = std::chrono::steady_clock::now();
};
}
