#include "Runtime/Serialize/SerializationCaching/AsyncRead.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

namespace
{
std::mutex s_Mutex;
std::map<std::string, int>* s_OpenFiles = nullptr; // guarded by s_Mutex
AsyncReadHandler s_Handler = nullptr;

int OpenCachedFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (s_OpenFiles == nullptr)
        s_OpenFiles = new std::map<std::string, int>();
    auto it = s_OpenFiles->find(path);
    if (it != s_OpenFiles->end())
        return it->second;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
        (*s_OpenFiles)[path] = fd;
    return fd;
}

void CloseCachedFiles(const std::string* path)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (s_OpenFiles == nullptr)
        return;
    for (auto it = s_OpenFiles->begin(); it != s_OpenFiles->end();)
    {
        if (path == nullptr || it->first == *path)
        {
            close(it->second);
            it = s_OpenFiles->erase(it);
        }
        else
            ++it;
    }
}
}

void AsyncReadFromFile(AsyncReadCommand& command)
{
    const int fd = OpenCachedFile(command.path);
    if (fd < 0)
    {
        command.status = AsyncReadCommand::kReadFailed;
        return;
    }
    uint8_t* out = static_cast<uint8_t*>(command.buffer);
    size_t done = 0;
    while (done < command.size)
    {
        const ssize_t n = pread(fd, out + done, command.size - done, off_t(command.offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    command.status = done == command.size ? AsyncReadCommand::kReadDone : AsyncReadCommand::kReadFailed;
}

void AsyncReadRequest(AsyncReadCommand* command)
{
    command->status = AsyncReadCommand::kReadQueued;
    if (command->kind == AsyncReadCommand::kCloseFile)
    {
        CloseCachedFiles(&command->path);
        command->status = AsyncReadCommand::kReadDone;
        return;
    }
    if (command->kind == AsyncReadCommand::kCloseAllFiles)
    {
        CloseCachedFiles(nullptr);
        command->status = AsyncReadCommand::kReadDone;
        return;
    }
    AsyncReadHandler handler = s_Handler;
    if (handler != nullptr)
        handler(*command);
    else
        AsyncReadFromFile(*command);
}

void AsyncReadWaitDone(AsyncReadCommand* command)
{
    // Commands run to completion inside AsyncReadRequest; nothing is ever left queued.
    (void)command;
}

void AsyncReadForceCloseFile(const std::string& path)
{
    CloseCachedFiles(&path);
}

void CleanupAsyncReadManager()
{
    CloseCachedFiles(nullptr);
    std::lock_guard<std::mutex> lock(s_Mutex);
    delete s_OpenFiles;
    s_OpenFiles = nullptr;
}

void SetAsyncReadHandler(AsyncReadHandler handler)
{
    s_Handler = handler;
}
