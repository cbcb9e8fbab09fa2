#pragma once
// The asynchronous file-read service as the cachers see it: a read command with a status, queued
// with AsyncReadRequest and waited for with AsyncReadWaitDone.
//
// This is the stand-in of the engine's read manager: it performs every command at once on the
// calling thread, over a cache of open files. The command's status after it ran is 0 when all
// requested bytes were read and 2 when the read failed or returned fewer bytes.

#include <cstddef>
#include <cstdint>
#include <string>

struct AsyncReadCommand
{
    enum Status
    {
        kReadDone = 0,
        kReadQueued = 1,
        kReadFailed = 2,
        kReadCreated = 3,
    };
    enum Kind
    {
        kRead = 0,
        kCloseFile = 1,
        kCloseAllFiles = 2,
    };

    std::string path;
    void* buffer = nullptr;
    size_t size = 0;
    uint64_t offset = 0; // 64-bit: files beyond 4 GB
    int status = kReadCreated;
    int kind = kRead;
};

// Sets the status to 1 and queues the command.
void AsyncReadRequest(AsyncReadCommand* command);
// Returns at once unless the command is queued; otherwise blocks until it is done.
void AsyncReadWaitDone(AsyncReadCommand* command);
// Closes the file in the open-file cache.
void AsyncReadForceCloseFile(const std::string& path);
// Closes every cached file.
void CleanupAsyncReadManager();

// Tests replace how a read command is carried out (recording requests, failing reads); null
// restores the file reader. The handler must set the command's status.
typedef void (*AsyncReadHandler)(AsyncReadCommand& command);
void SetAsyncReadHandler(AsyncReadHandler handler);
// The default handler: reads the command's bytes from its file.
void AsyncReadFromFile(AsyncReadCommand& command);
