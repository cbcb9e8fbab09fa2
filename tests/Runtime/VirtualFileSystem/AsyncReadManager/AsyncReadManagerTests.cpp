#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/VirtualFileSystem/AsyncReadManager/AsyncReadManager.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Log lines from any thread.
struct LogLines
{
    LogLines() { GlobalCallbacks::Get().logMessage.Register(&Record); }
    ~LogLines()
    {
        GlobalCallbacks::Get().logMessage.Unregister(&Record);
        std::lock_guard<std::mutex> lock(Mutex());
        Lines().clear();
    }
    static std::mutex& Mutex()
    {
        static std::mutex s_Mutex;
        return s_Mutex;
    }
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> s_Lines;
        return s_Lines;
    }
    static void Record(const std::string& message, const std::string&, int, bool)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Lines().push_back(message);
    }
    bool Has(const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        for (const std::string& line : Lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

uint8_t ByteAt(size_t i, int seed) { return uint8_t(i * 7 + seed * 31 + 3); }

std::string WriteFile(const std::string& folder, const char* name, size_t length, int seed = 0)
{
    const std::string path = folder + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    for (size_t i = 0; i < length; ++i)
        fputc(ByteAt(i, seed), f);
    fclose(f);
    return path;
}

class AsyncReadManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = korvotest::MakeTempDir("asyncread");
        InitializeAsyncReadManager();
    }
    void TearDown() override { CleanupAsyncReadManager(); }

    uint32_t Read(const std::string& path, uint64_t offset, size_t size, std::vector<uint8_t>& out)
    {
        out.assign(size, 0);
        AsyncReadCommand command;
        command.path = path;
        command.buffer = out.data();
        command.size = size;
        command.offset = offset;
        AsyncReadRequest(&command);
        AsyncReadWaitDone(&command);
        return command.status;
    }

    std::string m_Folder;
};
}

TEST(OpenFileCache, SixthFileTakesTheOldestSlotAndTheFirstReopensInTheNextOldest)
{
    const std::string folder = korvotest::MakeTempDir("openfilecache");
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i)
        paths.push_back(WriteFile(folder, ("f" + std::to_string(i)).c_str(), 16, i));

    OpenFileCache cache;
    for (const std::string& path : paths)
        ASSERT_NE(nullptr, cache.OpenCached(path));
    EXPECT_EQ(paths[5], cache.GetSlotPath(0));
    for (int slot = 1; slot < 5; ++slot)
        EXPECT_EQ(paths[slot], cache.GetSlotPath(slot));

    // A cached file is handed out again without reopening; the first file replaces f1, the
    // least recently used.
    EXPECT_EQ(cache.OpenCached(paths[5]), cache.OpenCached(paths[5]));
    File* first = cache.OpenCached(paths[0]);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(paths[0], cache.GetSlotPath(1));
    uint8_t byte = 0;
    EXPECT_EQ(1u, first->Read(3, &byte, 1));
    EXPECT_EQ(ByteAt(3, 0), byte);

    cache.ForceClose(paths[0]);
    EXPECT_EQ("", cache.GetSlotPath(1));
    cache.ForceCloseAll();
    for (int slot = 0; slot < OpenFileCache::kSlotCount; ++slot)
        EXPECT_EQ("", cache.GetSlotPath(slot));
}

TEST(OpenFileCache, FileThatDoesNotOpenLogsAndLeavesItsSlotFree)
{
    LogLines log;
    OpenFileCache cache;
    const std::string missing = korvotest::MakeTempDir("openfilecache") + "/missing.bin";
    EXPECT_EQ(nullptr, cache.OpenCached(missing));
    EXPECT_TRUE(log.Has("Could not open file " + missing + " for read"));
    EXPECT_EQ("", cache.GetSlotPath(0));
}

TEST_F(AsyncReadManagerTest, ReadsRangesAndFailsShortOrUnopenableOnes)
{
    LogLines log;
    const std::string path = WriteFile(m_Folder, "data.bin", 1000);
    std::vector<uint8_t> bytes;

    EXPECT_EQ(AsyncReadCommand::kReadDone, Read(path, 100, 200, bytes));
    for (size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(ByteAt(100 + i, 0), bytes[i]) << i;
    EXPECT_EQ(AsyncReadCommand::kReadDone, Read(path, 0, 1000, bytes));

    // Past the end, from inside and from beyond it; a file that is not there.
    EXPECT_EQ(AsyncReadCommand::kReadFailed, Read(path, 900, 101, bytes));
    EXPECT_EQ(AsyncReadCommand::kReadFailed, Read(path, 5000, 1, bytes));
    EXPECT_EQ(AsyncReadCommand::kReadFailed, Read(m_Folder + "/none.bin", 0, 1, bytes));
    EXPECT_TRUE(log.Has("Could not open file " + m_Folder + "/none.bin for read"));
    EXPECT_EQ("AsyncReadManager", std::string(GetAsyncReadManagerPtr()->GetThread().GetName()));
}

TEST_F(AsyncReadManagerTest, CommandKindsAndWaits)
{
    AsyncReadCommand fresh;
    EXPECT_EQ(AsyncReadCommand::kReadCreated, fresh.status.load());
    EXPECT_EQ(AsyncReadCommand::kRead, fresh.kind);
    EXPECT_FALSE(fresh.waiting);
    AsyncReadWaitDone(&fresh); // never requested: returns at once

    AsyncReadCommand unknown;
    unknown.kind = 7;
    AsyncReadRequest(&unknown);
    AsyncReadWaitDone(&unknown);
    EXPECT_EQ(AsyncReadCommand::kReadFailed, unknown.status.load());
    AsyncReadWaitDone(&unknown); // finished: returns at once

    AsyncReadCommand closeAll;
    closeAll.kind = AsyncReadCommand::kCloseAllFiles;
    AsyncReadRequest(&closeAll);
    AsyncReadWaitDone(&closeAll);
    EXPECT_EQ(AsyncReadCommand::kReadDone, closeAll.status.load());

    // Closing a file that is not cached, and one that is, then reading it again after it changed.
    AsyncReadForceCloseFile(m_Folder + "/never-opened.bin");
    const std::string path = WriteFile(m_Folder, "changing.bin", 64, 1);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(AsyncReadCommand::kReadDone, Read(path, 0, 64, bytes));
    AsyncReadForceCloseFile(path);
    WriteFile(m_Folder, "changing.bin", 64, 2);
    ASSERT_EQ(AsyncReadCommand::kReadDone, Read(path, 0, 64, bytes));
    EXPECT_EQ(ByteAt(10, 2), bytes[10]);
}

TEST_F(AsyncReadManagerTest, ManyThreadsRequestAndWaitForTheirOwnCommands)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i)
        paths.push_back(WriteFile(m_Folder, ("t" + std::to_string(i)).c_str(), 4096, i));

    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&, t] {
            AsyncReadCommand commands[4];
            uint8_t buffers[4][64];
            for (int round = 0; round < 40; ++round)
            {
                // Several in flight at once, waited for out of order.
                for (int c = 0; c < 4; ++c)
                {
                    const int file = (t + round + c) % 8;
                    commands[c].path = paths[file];
                    commands[c].buffer = buffers[c];
                    commands[c].size = 64;
                    commands[c].offset = uint64_t((round * 64 + c) % 4000);
                    AsyncReadRequest(&commands[c]);
                }
                for (int c = 3; c >= 0; --c)
                {
                    AsyncReadWaitDone(&commands[c]);
                    const int file = (t + round + c) % 8;
                    const size_t offset = size_t(commands[c].offset);
                    if (commands[c].status.load() != AsyncReadCommand::kReadDone ||
                        buffers[c][5] != ByteAt(offset + 5, file))
                        ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, wrong.load());
}

TEST_F(AsyncReadManagerTest, InstalledHandlerCarriesOutReadsAtOnce)
{
    LogLines log;
    static std::atomic<int> s_Calls{0};
    s_Calls = 0; // counted afresh on every run of the test
    SetAsyncReadHandler([](AsyncReadCommand& command) {
        ++s_Calls;
        EXPECT_EQ(AsyncReadCommand::kReadQueued, command.status.load());
        AsyncReadFromFile(command);
        if (command.offset == 8)
            command.status = AsyncReadCommand::kReadFailed;
    });
    const std::string path = WriteFile(m_Folder, "handled.bin", 32);
    std::vector<uint8_t> bytes(8);
    AsyncReadCommand command;
    command.path = path;
    command.buffer = bytes.data();
    command.size = 8;
    AsyncReadRequest(&command);
    EXPECT_EQ(AsyncReadCommand::kReadDone, command.status.load()); // before any wait
    EXPECT_EQ(ByteAt(7, 0), bytes[7]);
    std::vector<uint8_t> more;
    EXPECT_EQ(AsyncReadCommand::kReadFailed, Read(path, 8, 8, more));
    EXPECT_EQ(AsyncReadCommand::kReadFailed, Read(path, 30, 8, more)); // past the end
    EXPECT_EQ(AsyncReadCommand::kReadFailed, Read(m_Folder + "/gone.bin", 0, 1, more));
    EXPECT_TRUE(log.Has("Could not open file " + m_Folder + "/gone.bin for read"));
    AsyncReadForceCloseFile(path); // close commands still reach the worker
    SetAsyncReadHandler(nullptr);
    EXPECT_EQ(4, s_Calls.load());
}
