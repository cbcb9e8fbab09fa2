#include "Platform/CrashBreadcrumbs/CrashBreadcrumbs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace CrashBreadcrumbs
{
namespace
{
constexpr const char* kReportPrefix = "report-";
constexpr const char* kReportSuffix = ".txt";
constexpr size_t kMaxFieldBytes = 1 << 20; // a report field read back is cut there

struct State
{
    std::mutex lock;
    bool started = false;
    std::string folder;
    std::deque<std::string> ring;
    std::map<std::string, std::string> keys;
    unsigned sequence = 0;
    int testCrashes = 0;
    DebugSink sink;
};
State& S()
{
    static State s_State;
    return s_State;
}

// One field per line: its tag, a space, the text with '\\', '\n' and '\r' escaped.
std::string Escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string Unescape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\' || i + 1 == text.size())
        {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += (size_t)n;
    }
    return true;
}
}

void Start(const std::string& cachesFolder)
{
    std::lock_guard<std::mutex> hold(S().lock);
    S().started = true;
    S().folder = cachesFolder + "/" + kReportFolderName;
}

bool IsStarted()
{
    std::lock_guard<std::mutex> hold(S().lock);
    return S().started;
}

std::string ReportFolder()
{
    std::lock_guard<std::mutex> hold(S().lock);
    return S().folder;
}

void LogBreadcrumb(const std::string& line)
{
    std::lock_guard<std::mutex> hold(S().lock);
    S().ring.push_back(line);
    while (S().ring.size() > kRingSize)
        S().ring.pop_front();
}

void TestCrash()
{
    {
        std::lock_guard<std::mutex> hold(S().lock);
        ++S().testCrashes;
    }
    LogBreadcrumb(kTestCrashBreadcrumb);
}

int TestCrashCount()
{
    std::lock_guard<std::mutex> hold(S().lock);
    return S().testCrashes;
}

void SetCustomKey(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> hold(S().lock);
    S().keys[key] = value;
}

bool RecordCustomException(const std::string& name, const std::string& reason, const std::string& stack, std::string* error)
{
    std::string text, folder, final;
    {
        std::lock_guard<std::mutex> hold(S().lock);
        if (!S().started)
        {
            if (error)
                *error = "the crash reporter has not started";
            return false;
        }
        folder = S().folder;
        text = "name " + Escape(name) + "\nreason " + Escape(reason) + "\nstack " + Escape(stack) + "\n";
        for (const std::string& crumb : S().ring)
            text += "crumb " + Escape(crumb) + "\n";
        for (const auto& [key, value] : S().keys)
            text += "key " + Escape(key) + "\nvalue " + Escape(value) + "\n";
        char file[96];
        std::snprintf(file, sizeof file, "%s%08ld-%06u%s", kReportPrefix, (long)getpid(), S().sequence++, kReportSuffix);
        final = folder + "/" + file;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    {
        if (error)
            *error = "cannot make " + folder + ": " + std::strerror(errno);
        return false;
    }
    const std::string temporary = final + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        if (error)
            *error = "cannot write " + temporary + ": " + std::strerror(errno);
        return false;
    }
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), final.c_str()) != 0)
    {
        if (error)
            *error = "cannot write " + final + ": " + std::strerror(written ? errno : savedErrno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

void DebugLog(const std::string& tag, const std::string& text)
{
    DebugSink sink;
    {
        std::lock_guard<std::mutex> hold(S().lock);
        sink = S().sink;
    }
    const std::string line = "[" + tag + "] " + text;
    if (sink)
        sink(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void SetDebugSink(DebugSink sink)
{
    std::lock_guard<std::mutex> hold(S().lock);
    S().sink = std::move(sink);
}

std::vector<std::string> Breadcrumbs()
{
    std::lock_guard<std::mutex> hold(S().lock);
    return std::vector<std::string>(S().ring.begin(), S().ring.end());
}

std::map<std::string, std::string> CustomKeys()
{
    std::lock_guard<std::mutex> hold(S().lock);
    return S().keys;
}

std::vector<std::string> ReportFiles()
{
    const std::string folder = ReportFolder();
    std::vector<std::string> files;
    DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
    if (!dir)
        return files;
    const size_t prefix = std::strlen(kReportPrefix), suffix = std::strlen(kReportSuffix);
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name.size() > prefix + suffix && name.compare(0, prefix, kReportPrefix) == 0 &&
            name.compare(name.size() - suffix, suffix, kReportSuffix) == 0)
            files.push_back(folder + "/" + name);
    }
    ::closedir(dir);
    std::sort(files.begin(), files.end());
    return files;
}

bool ReadReport(const std::string& path, Report& report)
{
    report = Report();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::string line, pendingKey;
    bool ok = true;
    auto take = [&](const std::string& text) {
        const size_t space = text.find(' ');
        const std::string tag = text.substr(0, space);
        const std::string value = space == std::string::npos ? std::string() : Unescape(text.substr(space + 1));
        if (tag == "name")
            report.name = value;
        else if (tag == "reason")
            report.reason = value;
        else if (tag == "stack")
            report.stack = value;
        else if (tag == "crumb")
            report.breadcrumbs.push_back(value);
        else if (tag == "key")
            pendingKey = value;
        else if (tag == "value")
            report.keys[pendingKey] = value;
        else
            ok = false;
    };
    for (int c; (c = std::fgetc(file)) != EOF;)
    {
        if (c != '\n')
        {
            if (line.size() < kMaxFieldBytes)
                line += (char)c;
            continue;
        }
        take(line);
        line.clear();
    }
    std::fclose(file);
    return ok && line.empty();
}

void Reset()
{
    std::lock_guard<std::mutex> hold(S().lock);
    S().started = false;
    S().folder.clear();
    S().ring.clear();
    S().keys.clear();
    S().testCrashes = 0;
}
}
