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
            reader->Read(0, outs[i].size(), outs[i].data(), &gots[i]);
        };
        std::thread a(work, 0), b(work, 1);
        a.join();
        b.join();
        EXPECT_EQ(1u, reader->GetDecodeCount());
        EXPECT_EQ(1u, reader->GetCachedBlockCount());
        EXPECT_EQ(layout.files[0].data, outs[0]);
        EXPECT_EQ(layout.files[0].data, outs[1]);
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
