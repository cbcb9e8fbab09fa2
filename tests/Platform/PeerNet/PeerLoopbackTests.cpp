// Two processes on 127.0.0.1: reliable ordered delivery under loss, newer-only sequenced delivery,
// and a peer killed outright. Each side runs PeerNetLoopbackPeer; the test reads their checkpoint
// lines and exit codes, with a watchdog over every wait.
#include "tests/Shared/TestWatchdog.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
class PeerProcess
{
public:
    explicit PeerProcess(std::vector<std::string> arguments)
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        arguments.insert(arguments.begin(), PEERNET_PEER_PROGRAM);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_Pid, PEERNET_PEER_PROGRAM, &actions, nullptr, argv.data(), environ) != 0)
            m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        m_Output = fdopen(pipeFds[0], "r");
    }
    ~PeerProcess()
    {
        if (m_Pid > 0 && m_Status < 0)
        {
            kill(m_Pid, SIGKILL);
            Wait();
        }
        if (m_Output)
            fclose(m_Output);
    }
    bool Started() const { return m_Pid > 0 && m_Output; }
    // The next line without its end, or "" at the end of the output.
    std::string ReadLine()
    {
        char line[512];
        if (!m_Output || !fgets(line, sizeof(line), m_Output))
            return "";
        std::string text = line;
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        m_Lines.push_back(text);
        return text;
    }
    // Reads until a line starting with prefix; false at the end of the output.
    bool ReadUntil(const std::string& prefix, std::string* line = nullptr)
    {
        for (std::string text = ReadLine(); !text.empty() || !feof(m_Output); text = ReadLine())
            if (text.rfind(prefix, 0) == 0)
            {
                if (line)
                    *line = text;
                return true;
            }
        return false;
    }
    void ReadRest()
    {
        while (!ReadLine().empty() || !feof(m_Output))
        {
        }
    }
    int Wait()
    {
        if (m_Status < 0 && m_Pid > 0)
        {
            int status = 0;
            waitpid(m_Pid, &status, 0);
            m_Status = status;
        }
        return m_Status;
    }
    void Kill() { kill(m_Pid, SIGKILL); }
    std::string Transcript() const
    {
        std::string all;
        for (const std::string& line : m_Lines)
            all += line + "\n";
        return all;
    }

private:
    pid_t m_Pid = -1;
    FILE* m_Output = nullptr;
    int m_Status = -1;
    std::vector<std::string> m_Lines;
};

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

std::string StartServer(PeerProcess& server)
{
    std::string line;
    if (!server.ReadUntil("listening ", &line))
        return "";
    return line.substr(std::strlen("listening "));
}

void RunPair(const std::string& scenario, const char* serverCheckpoint, const char* clientCheckpoint)
{
    TestWatchdog watchdog("loopback scenario " + scenario, std::chrono::seconds(120));
    PeerProcess server({"--server", scenario});
    ASSERT_TRUE(server.Started());
    std::string port = StartServer(server);
    ASSERT_FALSE(port.empty()) << server.Transcript();
    PeerProcess client({"--client", port, scenario});
    ASSERT_TRUE(client.Started());
    EXPECT_TRUE(server.ReadUntil(serverCheckpoint)) << server.Transcript();
    EXPECT_TRUE(client.ReadUntil(clientCheckpoint)) << client.Transcript();
    server.ReadRest();
    client.ReadRest();
    EXPECT_EQ(ExitCode(server.Wait()), 0) << server.Transcript();
    EXPECT_EQ(ExitCode(client.Wait()), 0) << client.Transcript();
}

TEST(PeerLoopback, TenThousandReliableOrderedMessagesSurvive20PercentLoss)
{
    RunPair("ordered", "received 10000 in order", "done");
}

TEST(PeerLoopback, SequencedMessagesNeverArriveOlderAfterNewer)
{
    RunPair("sequenced", "sequenced ", "sent 3000");
}

TEST(PeerLoopback, AKilledPeerIsLostAfterTheTimeOut)
{
    TestWatchdog watchdog("loopback kill", std::chrono::seconds(60));
    PeerProcess server({"--server", "kill"});
    ASSERT_TRUE(server.Started());
    std::string port = StartServer(server);
    ASSERT_FALSE(port.empty()) << server.Transcript();
    PeerProcess client({"--client", port, "kill"});
    ASSERT_TRUE(client.ReadUntil("connected")) << client.Transcript();
    ASSERT_TRUE(server.ReadUntil("connected")) << server.Transcript();
    client.Kill();
    EXPECT_TRUE(WIFSIGNALED(client.Wait()));
    EXPECT_TRUE(server.ReadUntil("lost 20")) << server.Transcript();
    server.ReadRest();
    EXPECT_EQ(ExitCode(server.Wait()), 0) << server.Transcript();
}
}
