#include "tests/Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveTestSupport.h"

#include "Runtime/VirtualFileSystem/IFile.h"
#include "Runtime/VirtualFileSystem/IFileAdapter.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

using namespace archivetest;

class ArchiveThreadTest : public ArchiveTest
{
};

namespace
{
// An archive in memory whose reads at or beyond `gateFrom` wait until the gate opens, so a test
// can hold one reader inside a block fill while another reader arrives.
class GatedFile : public IFile
{
public:
    explicit GatedFile(Bytes bytes) : m_Bytes(std::move(bytes)) {}

    void CloseGateFrom(uint64_t offset) { m_GateFrom = offset; }
    void WaitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [&] { return m_Held; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Open = true;
        m_Changed.notify_all();
    }

    bool IsOpen() const override { return true; }
    bool Close() override { return true; }
    bool Read(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        if (offset >= m_GateFrom)
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Held = true;
            m_Changed.notify_all();
            m_Changed.wait(lock, [&] { return m_Open; });
        }
        *bytesRead = offset < m_Bytes.size() ? std::min<uint64_t>(size, m_Bytes.size() - offset) : 0;
        std::memcpy(buffer, m_Bytes.data() + std::min<uint64_t>(offset, m_Bytes.size()), *bytesRead);
        m_Position = offset + *bytesRead;
        return true;
    }
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override { return Read(m_Position, size, buffer, bytesRead); }
    bool Write(uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(uint64_t, const void*, uint64_t*) override { return false; }
    bool Seek(int64_t offset, FileOrigin origin) override
    {
        m_Position = origin == kFileOriginEnd ? m_Bytes.size() - offset : origin == kFileOriginCurrent ? m_Position + offset : offset;
        return m_Position <= m_Bytes.size();
    }
    uint64_t Position() const override { return m_Position; }
    bool SetLength(uint64_t) override { return false; }
    uint64_t Size() const override { return m_Bytes.size(); }
    bool Flush() override { return true; }

private:
    Bytes m_Bytes;
    uint64_t m_Position = 0;
    std::atomic<uint64_t> m_GateFrom{~0ull};
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Held = false;
    bool m_Open = false;
};
}

// Reads short of the whole block go through the cache, whoever comes first.
TEST_F(ArchiveThreadTest, TwoThreadsReadingOneBlockDecodeItOnce)
{
    FsSpec layout;
    layout.files = {{"f", Pattern(131072, 3), 0}};
    layout.blocks = {{0, 2}};
    const std::string path = Put("one.korvo", BuildFs(layout));
    for (int round = 0; round < 20; ++round)
    {
        ReaderRef reader;
        ASSERT_EQ(0, reader->Initialize(path.c_str(), 0));
        std::atomic<int> ready{0};
        Bytes outs[2] = {Bytes(131072), Bytes(131072)};
        uint64_t gots[2] = {0, 0};
        auto work = [&](int i) {
            ready.fetch_add(1);
            while (ready.load() < 2)
            {
            }
            reader->Read(1, outs[i].size() - 1, outs[i].data() + 1, &gots[i]);
        };
        std::thread a(work, 0), b(work, 1);
        a.join();
        b.join();
        EXPECT_EQ(1u, reader->GetDecodeCount());
        EXPECT_EQ(1u, reader->GetCachedBlockCount());
        for (Bytes& out : outs)
        {
            out[0] = layout.files[0].data[0];
            EXPECT_EQ(layout.files[0].data, out);
        }
        reader->MakeStorageUnused();
    }
}

TEST_F(ArchiveThreadTest, ConcurrentReadersOfEveryBlockKindAgree)
{
    const FsSpec layout = MixedSpec();
    const Bytes stream = Stream(layout.files);
    const std::string path = Put("mixed.korvo", BuildFs(layout));
    ReaderRef reader;
    ASSERT_EQ(0, reader->Initialize(path.c_str(), 0));
    std::atomic<int> mismatches{0};
    auto work = [&](uint32_t seed) {
        uint32_t x = seed;
        Bytes out(20000);
        for (int i = 0; i < 60; ++i)
        {
            x = x * 1664525u + 1013904223u;
            const uint64_t offset = x % stream.size();
            uint64_t got = 0;
            if (!reader->Read(offset, out.size(), out.data(), &got) ||
                !std::equal(out.begin(), out.begin() + got, stream.begin() + offset) ||
                got != std::min<uint64_t>(out.size(), stream.size() - offset))
                mismatches.fetch_add(1);
        }
    };
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < 4; ++t)
        threads.emplace_back(work, t + 1);
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(0, mismatches.load());
    reader->MakeStorageUnused();
    EXPECT_EQ(0u, reader->GetCachedBlockCount());
}

TEST_F(ArchiveThreadTest, FailedFillLeavesAWaitingReaderItsUseOfTheBlock)
{
    // Block 0 is a corrupt LZ4 block, block 1 a good one.
    FsSpec layout;
    layout.files = {{"f", Pattern(65536, 5), 0}};
    layout.blocks = {{32768, 2}, {0, 2}};
    Bytes bytes = BuildFs(layout);
    uint64_t corruptFrom = 0, corruptSize = 0;
    {
        ReaderRef probe;
        ASSERT_EQ(0, probe->Initialize(Put("probe.korvo", bytes).c_str(), 0));
        corruptFrom = probe->GetDataOffset();
        corruptSize = probe->GetBlocksInfo().blocks[0].compressedSize;
        probe->MakeStorageUnused();
    }
    std::fill(bytes.begin() + corruptFrom, bytes.begin() + corruptFrom + corruptSize, 0xFF);

    for (int round = 0; round < 3; ++round)
    {
        GatedFile file(bytes);
        ReaderRef reader;
        ASSERT_EQ(0, reader->Initialize(IFileAdapter::CreateFileSystemEntry(kMemFile, &file, false), 0));
        file.CloseGateFrom(corruptFrom);

        // The first reader is held inside the fill of block 0; the second finds the block being
        // filled and waits for it. The fill fails for both.
        LogCapture log;
        Bytes outs[2] = {Bytes(100), Bytes(100)};
        uint64_t gots[2] = {1, 1};
        bool results[2] = {true, true};
        std::thread first([&] { results[0] = reader->Read(0, 100, outs[0].data(), &gots[0]); });
        file.WaitUntilHeld();
        std::thread second([&] { results[1] = reader->Read(0, 100, outs[1].data(), &gots[1]); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // lets the second reach its wait
        file.Open();
        first.join();
        second.join();
        EXPECT_FALSE(results[0]);
        EXPECT_EQ(0u, gots[0]);
        EXPECT_EQ(0u, gots[1]);

        // The emptied block is free again: the good block is decoded into it.
        Bytes out(32768);
        uint64_t got = 0;
        ASSERT_TRUE(reader->Read(32768, out.size(), out.data(), &got));
        EXPECT_EQ(32768u, got);
        EXPECT_TRUE(std::equal(out.begin(), out.end(), layout.files[0].data.begin() + 32768));
        EXPECT_EQ(1u, reader->GetCachedBlockCount());
        reader->MakeStorageUnused();
    }
}

// A whole-block read decodes straight into its caller's buffer; a reader that arrives during
// that decode waits and is handed a copy: one decode for both.
TEST_F(ArchiveThreadTest, WholeBlockReadersArrivingDuringTheDecodeShareIt)
{
    FsSpec layout;
    layout.files = {{"f", Pattern(131072, 6), 0}};
    layout.blocks = {{65536, 2}, {0, 2}};
    const Bytes bytes = BuildFs(layout);
    const Bytes& data = layout.files[0].data;
    uint64_t dataOffset = 0;
    {
        ReaderRef probe;
        ASSERT_EQ(0, probe->Initialize(Put("probe.korvo", bytes).c_str(), 0));
        dataOffset = probe->GetDataOffset();
        probe->MakeStorageUnused();
    }
    struct Case
    {
        const char* name;
        uint64_t secondOffset, secondSize; // the second reader's read of block 0
    } cases[] = {{"whole block", 0, 65536}, {"part of it", 1000, 5000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GatedFile file(bytes);
        ReaderRef reader;
        ASSERT_EQ(0, reader->Initialize(IFileAdapter::CreateFileSystemEntry(kMemFile, &file, false), 0));
        file.CloseGateFrom(dataOffset);

        Bytes first(65536), second(c.secondSize);
        uint64_t gots[2] = {0, 0};
        std::thread a([&] { reader->Read(0, first.size(), first.data(), &gots[0]); });
        file.WaitUntilHeld();
        EXPECT_EQ(1, reader->GetBlockUserCount(0));
        std::thread b([&] { reader->Read(c.secondOffset, second.size(), second.data(), &gots[1]); });
        while (reader->GetBlockUserCount(0) < 2)
            std::this_thread::yield();
        file.Open();
        a.join();
        b.join();
        EXPECT_EQ(1u, reader->GetDecodeCount());
        EXPECT_EQ(65536u, gots[0]);
        EXPECT_TRUE(std::equal(first.begin(), first.end(), data.begin()));
        EXPECT_EQ(c.secondSize, gots[1]);
        EXPECT_TRUE(std::equal(second.begin(), second.end(), data.begin() + c.secondOffset));

        // The copy made for the waiter stays cached for later readers.
        std::fill(first.begin(), first.end(), 0);
        ASSERT_TRUE(reader->Read(0, first.size(), first.data(), &gots[0]));
        EXPECT_TRUE(std::equal(first.begin(), first.end(), data.begin()));
        EXPECT_EQ(1u, reader->GetDecodeCount());
        EXPECT_EQ(0, reader->GetBlockUserCount(0));
        reader->MakeStorageUnused();
    }
}

// Whole-block reads in order from several threads at once: each thread's run of blocks reads the
// stored bytes ahead while the others' runs take that over, and every block still decodes to its
// own bytes.
TEST_F(ArchiveThreadTest, WholeBlockReadsInOrderFromManyThreads)
{
    FsSpec layout;
    layout.files = {{"f", Pattern(64 * 16384, 8), 0}};
    for (int i = 0; i < 64; ++i)
        layout.blocks.push_back({16384, uint32_t(i % 3 == 0 ? 1 : 2)});
    const std::string path = Put("many.korvo", BuildFs(layout));
    const Bytes& data = layout.files[0].data;
    ReaderRef reader;
    ASSERT_EQ(0, reader->Initialize(path.c_str(), 0));
    std::atomic<int> mismatches{0};
    auto work = [&](uint64_t from) {
        Bytes out(16384);
        for (int round = 0; round < 3; ++round)
            for (uint64_t at = from; at < data.size(); at += out.size())
            {
                uint64_t got = 0;
                if (!reader->Read(at, out.size(), out.data(), &got) || got != out.size() ||
                    !std::equal(out.begin(), out.end(), data.begin() + at))
                    mismatches.fetch_add(1);
            }
    };
    std::vector<std::thread> threads;
    for (uint64_t t = 0; t < 4; ++t)
        threads.emplace_back(work, t * 16 * 16384);
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(0, mismatches.load());
    reader->MakeStorageUnused();
    EXPECT_EQ(0u, reader->GetCachedBlockCount());
}
