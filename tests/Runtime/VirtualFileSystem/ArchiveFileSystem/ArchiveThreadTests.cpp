#include "tests/Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveTestSupport.h"

#include <atomic>
#include <thread>

using namespace archivetest;

class ArchiveThreadTest : public ArchiveTest
{
};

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
