#include "Platform/SecureStore/OwnerFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SecureStore
{
namespace
{
bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}
}

void AppendEscaped(std::string& out, const std::string& text)
{
    for (char c : text)
    {
        switch (c)
        {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c; break;
        }
    }
}

bool Unescape(const char* begin, const char* end, std::string& out)
{
    out.clear();
    for (const char* p = begin; p < end; ++p)
    {
        if (*p != '\\')
        {
            out += *p;
            continue;
        }
        if (++p == end)
            return false;
        switch (*p)
        {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return false;
        }
    }
    return true;
}

ReadOutcome ReadWholeFile(const std::string& path, size_t limit, std::string& bytes, int* error)
{
    bytes.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno == ENOENT || errno == ENOTDIR)
            return ReadOutcome::Missing;
        if (error)
            *error = errno;
        return ReadOutcome::Unreadable;
    }
    struct stat info;
    bool tooLarge = false;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    {
        tooLarge = uint64_t(info.st_size) > limit;
        if (!tooLarge)
            bytes.reserve(size_t(info.st_size));
    }
    int readError = 0;
    char buffer[16384];
    while (!tooLarge)
    {
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            readError = errno;
        if (n <= 0)
            break;
        tooLarge = size_t(n) > limit - bytes.size();
        if (!tooLarge)
            bytes.append(buffer, size_t(n));
    }
    close(fd);
    if (tooLarge || readError != 0)
    {
        bytes.clear();
        if (error)
            *error = readError;
        return tooLarge ? ReadOutcome::TooLarge : ReadOutcome::Unreadable;
    }
    return ReadOutcome::Read;
}

WriteOutcome WriteFileReplacing(const std::string& path, const std::string& bytes, unsigned folderMode,
                                std::string* temporaryName, int* error)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), folderMode);
    std::string temporary = path + ".XXXXXX.tmp";
    if (temporaryName)
        *temporaryName = temporary;
    const int fd = mkostemps(temporary.data(), 4, O_CLOEXEC);
    if (fd < 0)
    {
        if (error)
            *error = errno;
        return WriteOutcome::NotCreated;
    }
    if (temporaryName)
        *temporaryName = temporary;
    fchmod(fd, 0600);
    const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0)
    {
        if (error)
            *error = errno;
        unlink(temporary.c_str());
        return WriteOutcome::NotWritten;
    }
    // The rename itself reaches the device with the folder.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0)
    {
        fsync(dirFd);
        close(dirFd);
    }
    return WriteOutcome::Written;
}
}
