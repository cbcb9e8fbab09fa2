#pragma once
// A program started as a child of the test with its standard output on a pipe: its lines read one
// by one (kept for the failure message), its exit status, and SIGKILL. A child still running when
// the object goes is killed.

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

class ChildProcess
{
public:
    ChildProcess(const char* program, std::vector<std::string> arguments)
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_Pid, program, &actions, nullptr, argv.data(), environ) != 0)
            m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        m_Output = fdopen(pipeFds[0], "r");
    }
    ~ChildProcess()
    {
        if (m_Pid > 0 && m_Status < 0)
        {
            kill(m_Pid, SIGKILL);
            Wait();
        }
        if (m_Output)
            fclose(m_Output);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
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

inline int ChildExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
