#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileData.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include "Runtime/VirtualFileSystem/VfsMemory.h"
#include "tests/Runtime/VirtualFileSystem/VfsTestSupport.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace
{
uint8_t PatternByte(uint64_t i)
{
    return uint8_t((i * 2654435761u) >> 13);
}

void WaitUntil(const std::function<bool()>& done)
{
    while (!done())
        std::this_thread::yield();
}
}

TEST(RingBufferThreads, WriterWaitsAboveSevenBlocksUntilTheReaderConsumes)
{
    const uint32_t kBlock = 1024;
    RingBufferMemoryFileData* ring = VfsNew<RingBufferMemoryFileData>(kMemFile, kMemFile, kBlock);
    ring->SetBlocking(true);
    std::atomic<int> blocksWritten{0};
    std::thread writer([&] {
        std::vector<uint8_t> block(kBlock);
        for (int b = 0; b < 10; ++b)
        {
            for (uint32_t i = 0; i < kBlock; ++i)
                block[i] = PatternByte(uint64_t(b) * kBlock + i);
            ring->Write(uint64_t(b) * kBlock, kBlock, block.data());
            blocksWritten.fetch_add(1);
        }
    });

    // 8 blocks fit (the wait starts once more than 7 are buffered); the 9th waits.
    WaitUntil([&] { return blocksWritten.load() == 8; });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(8, blocksWritten.load());
    EXPECT_EQ(8u * kBlock, ring->Size());

    std::vector<uint8_t> read(10 * kBlock);
    uint64_t consumed = 0;
    while (consumed < read.size())
    {
        const uint64_t n = ring->Read(consumed, read.size() - consumed, read.data() + consumed);
        consumed += n;
        ring->ConsumeReadBytes(consumed);
        if (n == 0)
            std::this_thread::yield();
    }
    writer.join();
    EXPECT_EQ(10, blocksWritten.load());
    for (size_t i = 0; i < read.size(); ++i)
        ASSERT_EQ(PatternByte(i), read[i]) << "byte " << i;
    ring->Release();
}

TEST(RingBufferThreads, StreamArrivesIntactWithBoundedBuffering)
{
    const uint32_t kBlock = 4096;
    const uint64_t kTotal = 3 * 1024 * 1024 + 123;
    RingBufferMemoryFileData* ring = VfsNew<RingBufferMemoryFileData>(kMemFile, kMemFile, kBlock);
    ring->SetBlocking(true);
    std::thread writer([&] {
        std::vector<uint8_t> chunk(10000);
        uint64_t written = 0;
        size_t piece = 1;
        while (written < kTotal)
        {
            const uint64_t n = std::min<uint64_t>(piece, kTotal - written);
            for (uint64_t i = 0; i < n; ++i)
                chunk[i] = PatternByte(written + i);
            ASSERT_EQ(n, ring->Write(written, n, chunk.data()));
            written += n;
            piece = piece * 3 % 9973 + 1;
        }
    });

    std::vector<uint8_t> buffer(7000);
    uint64_t consumed = 0;
    size_t maxLiveBlocks = 0;
    bool intact = true;
    while (consumed < kTotal)
    {
        const uint64_t n = ring->Read(consumed, buffer.size(), buffer.data());
        for (uint64_t i = 0; i < n && intact; ++i)
            intact = buffer[i] == PatternByte(consumed + i);
        consumed += n;
        ring->ConsumeReadBytes(consumed);
        maxLiveBlocks = std::max(maxLiveBlocks, ring->LiveBlockCount());
        if (n == 0)
            std::this_thread::yield();
    }
    writer.join();
    EXPECT_TRUE(intact);
    EXPECT_EQ(kTotal, ring->Size());
    // Above 7 buffered blocks the writer waits: at most 8 full blocks and the one being filled.
    EXPECT_LE(maxLiveBlocks, 9u);
    ring->Release();
}

TEST(RingBufferThreads, TurningBlockingOffReleasesAWaitingWriter)
{
    const uint32_t kBlock = 256;
    RingBufferMemoryFileData* ring = VfsNew<RingBufferMemoryFileData>(kMemFile, kMemFile, kBlock);
    ring->SetBlocking(true);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        std::vector<uint8_t> data(12 * kBlock, 7);
        ring->Write(0, data.size(), data.data());
        done = true;
    });
    WaitUntil([&] { return ring->Size() > 7u * kBlock; });
    ring->SetBlocking(false);
    writer.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(12u * kBlock, ring->Size());
    ring->Release();
}

TEST_F(VfsTest, MountingWhileOtherThreadsResolvePaths)
{
    FileSystem& fs = GetFileSystem();
    MemoryFileSystem extra("extra:/");
    std::atomic<bool> stop{false};
    std::atomic<int> wrongAnswers{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&] {
            while (!stop.load())
            {
                FileSystemHandler* h = fs.GetHandlerForPath("extra:/file");
                if (h != &extra && h != fs.RootHandler())
                    wrongAnswers.fetch_add(1);
                FileSystemEntry entry("mem:/x");
                (void)entry.Exists();
            }
        });
    for (int i = 0; i < 2000; ++i)
    {
        fs.MountHandler(&extra);
        if (i % 100 == 0)
            fs.MountMemoryFileSystem();
        fs.UnmountHandler(&extra);
    }
    stop = true;
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(0, wrongAnswers.load());
    EXPECT_EQ(fs.RootHandler(), fs.GetHandlerForPath("extra:/file"));
}

TEST(MemoryFileThreads, OneStoreWrittenAndReadFromTwoThreads)
{
    // Two file objects (each with its own position) over one multi-block store.
    MultiBlocksMemoryFileData* data = VfsNew<MultiBlocksMemoryFileData>(kMemFile, kMemFile, 4096u);
    MemoryFile writerFile(kMemFile, data, kFilePermissionWrite);
    MemoryFile readerFile(kMemFile, data, kFilePermissionRead);
    data->Release();
    const uint64_t kTotal = 200000;
    std::atomic<uint64_t> published{0};
    std::thread writer([&] {
        uint8_t chunk[997];
        uint64_t written = 0;
        while (written < kTotal)
        {
            const uint64_t n = std::min<uint64_t>(sizeof(chunk), kTotal - written);
            for (uint64_t i = 0; i < n; ++i)
                chunk[i] = PatternByte(written + i);
            uint64_t w = 0;
            writerFile.Write(n, chunk, &w);
            written += w;
            published.store(written);
        }
    });
    uint64_t checked = 0;
    bool intact = true;
    while (checked < kTotal)
    {
        const uint64_t upTo = published.load();
        if (upTo == checked)
        {
            std::this_thread::yield();
            continue;
        }
        uint8_t buf[4096];
        uint64_t r = 0;
        ASSERT_TRUE(readerFile.Read(checked, std::min<uint64_t>(sizeof(buf), upTo - checked), buf, &r));
        for (uint64_t i = 0; i < r && intact; ++i)
            intact = buf[i] == PatternByte(checked + i);
        checked += r;
    }
    writer.join();
    EXPECT_TRUE(intact);
    EXPECT_EQ(kTotal, readerFile.Size());
}
