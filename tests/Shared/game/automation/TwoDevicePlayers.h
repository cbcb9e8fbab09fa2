#pragma once
// Two player processes for a two-device run on the road's servers and the automation server
// double: each with a home and a device name and model of its own, the automation on, the
// loopback transport's port of its own publisher, and its own clock's end.
//   Player            a device: its publisher, home, names, process and exit status, and whether
//                     it runs on a virtual clock of its own
//   Start(p, road, automation, seconds, more)  spawns it (more: further preferences)
//   Poll(p)           notes its end without waiting
//   Entered(p)        whether its console told the game entered (the sign-in screen gone, the
//                     sector map up)
//   TwoDeviceHarness  the server's side: its heartbeats while it polls the players, until a
//                     deadline; the announcing, pairing and launch of both devices once both games
//                     entered
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/doubles/AutomationServerDouble.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"

#include "game/automation/framework/AutomationMaster.h"
#include "game/core/protocol/AutomationProtocol.h"
#include "game/core/protocol/StartupProtocol.h"

#include "Platform/Messaging/LoopbackTransport.h"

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
    std::shared_ptr<Messaging::LoopbackPublisher> publisher = std::make_shared<Messaging::LoopbackPublisher>();
    // The device's name and model (the channel name of an iPhone is made of its model).
    std::string home, name, model;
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

// Starts a player on the road's servers with the automation on, its own home and device name, and
// the loopback transport's port; it ends after `seconds` of its own clock.
inline bool StartTwoDevicePlayer(TwoDevicePlayer& player, RoadDoubles& road, const AutomationServerDouble& automation, int seconds,
                                 const std::vector<std::pair<std::string, std::string>>& more = {})
{
    namespace Wire = Game::Protocol::Automation;
    player.home = korvotest::MakeTempDir(("buddy-" + player.name).c_str());
    std::vector<std::pair<std::string, std::string>> preferences = {{Game::AutomationNames::kSwitchKey, "true"},
                                                                    {Game::AutomationNames::kEnvironmentKey, "qa"},
                                                                    {Wire::kServerAddressKey, automation.BaseUrl()}};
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
    environment.push_back(std::string(Messaging::kPortVariable) + "=" + std::to_string(player.publisher->Port()));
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

// The harness's side of a two-device run on the automation server double.
class TwoDeviceHarness
{
public:
    TwoDeviceHarness(AutomationServerDouble& automation, TwoDevicePlayer (&players)[2], int seconds)
        : m_Automation(automation), m_Players(players), m_Deadline(std::chrono::steady_clock::now() + std::chrono::seconds(seconds))
    {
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
        for (TwoDevicePlayer& player : m_Players)
            PollTwoDevicePlayer(player);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Both devices announced (distinct channel names) and hearing their pushes, then paired (the
    // first announced as primary) and launched on `launch`: the two devices, or none with what
    // went wrong in `failure`.
    std::vector<std::string> PairAndLaunch(const std::string& launch, std::string& failure)
    {
        namespace Wire = Game::Protocol::Automation;
        while (Running() && (m_Automation.Announced().size() < 2 || m_Players[0].publisher->Connections() < 1 ||
                             m_Players[1].publisher->Connections() < 1))
            Step();
        const std::vector<std::string> devices = m_Automation.Announced();
        if (devices.size() != 2 || devices[0] == devices[1])
        {
            failure = std::to_string(devices.size()) + " devices announced\n" + m_Players[0].Log() + "\n-----\n" + m_Players[1].Log();
            return {};
        }
        // A channel name holds its device's model (without its punctuation).
        for (const std::string& device : devices)
            for (const TwoDevicePlayer& player : m_Players)
            {
                std::string model = player.model;
                model.erase(std::remove(model.begin(), model.end(), ','), model.end());
                if (device.find(model) != std::string::npos)
                    m_Automation.PushThrough(device, player.publisher);
            }
        // A device hears pushes once its notification client subscribed: each is asked for a
        // heartbeat until it answers one.
        auto lastAsk = std::chrono::steady_clock::now() - std::chrono::seconds(10);
        const auto answered = [&](const std::string& device) { return !m_Automation.Of(device).heartbeats.empty(); };
        while (Running() && !(answered(devices[0]) && answered(devices[1])))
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
        if (!(answered(devices[0]) && answered(devices[1])))
        {
            failure = "both devices hear their pushes";
            return {};
        }
        // A launch before the game entered runs its first set-up on the sign-in screen: each
        // console is read once a second until it tells the game entered.
        bool entered[2] = {false, false};
        auto lastRead = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        while (Running() && !(entered[0] && entered[1]) && !m_Players[0].ended && !m_Players[1].ended)
        {
            if (std::chrono::steady_clock::now() - lastRead >= std::chrono::seconds(1))
            {
                lastRead = std::chrono::steady_clock::now();
                for (size_t i = 0; i < 2; ++i)
                    entered[i] = entered[i] || TwoDevicePlayerEntered(m_Players[i]);
            }
            if (!(entered[0] && entered[1]))
                Step();
        }
        if (!(entered[0] && entered[1]))
        {
            failure = std::string("both games entered: ") + (entered[0] ? "" : m_Players[0].name + " did not; ") +
                      (entered[1] ? "" : m_Players[1].name + " did not") + "\n" + m_Players[0].Log() + "\n-----\n" + m_Players[1].Log();
            return {};
        }
        m_Automation.Pair(devices[0], devices[1]);
        for (const std::string& device : devices)
            m_Automation.Send(device, {{Wire::kCommands[Wire::kLaunchCommand], launch}});
        return devices;
    }

private:
    AutomationServerDouble& m_Automation;
    TwoDevicePlayer (&m_Players)[2];
    std::chrono::steady_clock::time_point m_Deadline;
    std::chrono::steady_clock::time_point m_LastBeat = std::chrono::steady_clock::now();
};
}
