#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "tests/Runtime/Threads/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(ThreadedStreamBuffer, RingWrapsWriterAndReaderAtTheSamePlace)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 1024);
    uint8_t* base = stream.GetBuffer();
    ASSERT_NE(nullptr, base);
    EXPECT_EQ(0u, (uintptr_t)base % 64);
    EXPECT_EQ(512u, stream.GetMaxNonStreamSize());

    EXPECT_EQ(base, stream.ReserveForWrite(1000));
    stream.WriteSubmitData();
    EXPECT_EQ(base, stream.ReserveForRead(1000));
    stream.ReadReleaseData();

    // 1000 + 40 passes the ring's end: both sides move to 0.
    uint8_t* write = static_cast<uint8_t*>(stream.ReserveForWrite(40));
    EXPECT_EQ(base, write);
    memset(write, 0x5a, 40);
    stream.WriteSubmitData();
    uint8_t* read = static_cast<uint8_t*>(stream.ReserveForRead(40));
    EXPECT_EQ(base, read);
    EXPECT_EQ(0x5a, read[39]);
    stream.ReadReleaseData();

    // Sizes round up to 4 and alignments above 4 move the start.
    EXPECT_EQ(base + 40, stream.ReserveForWrite(3));
    EXPECT_EQ(base + 48, stream.ReserveForWrite(16, 16));
    EXPECT_EQ(base + 64, stream.ReserveForWrite(4));
}

// Whether the reader has everything published, asked after every read: unpublished bytes do not
// count, and the answer holds across the ring's wrap and for each part of a burst.
TEST(ThreadedStreamBuffer, TheReaderKnowsWhenItHasReadEverythingPublished)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 1024);
    EXPECT_TRUE(stream.HasReadAllPublished());
    for (int lap = 0; lap < 6; ++lap)
    {
        // Three published items, then one reserved but not yet published.
        for (uint32_t size : {200u, 40u, 8u})
            stream.ReserveForWrite(size);
        stream.WriteSubmitData();
        stream.ReserveForWrite(12);
        for (uint32_t size : {200u, 40u})
        {
            ASSERT_NE(nullptr, stream.ReserveForRead(size));
            EXPECT_FALSE(stream.HasReadAllPublished()) << "lap " << lap << ", " << size << " bytes in";
        }
        ASSERT_NE(nullptr, stream.ReserveForRead(8));
        EXPECT_TRUE(stream.HasReadAllPublished()) << "lap " << lap << ": the unpublished item does not count";
        stream.WriteSubmitData();
        EXPECT_FALSE(stream.HasReadAllPublished()) << "lap " << lap << ": published now";
        ASSERT_NE(nullptr, stream.ReserveForRead(12));
        EXPECT_TRUE(stream.HasReadAllPublished()) << "lap " << lap;
        stream.ReadReleaseData();
    }
    EXPECT_GT(stream.GetReadTotal(), 1024u) << "the ring wrapped";
}

// The writer's fast reservation takes only space known to be free and leaves everything else
// (the ring's end, space the reader still holds, a view, a growable buffer's end) to
// ReserveForWrite; the reader's peek gives the published bytes before the ring's end in place.
TEST(ThreadedStreamBuffer, FastReservationsAndPeeksStayInsideTheKnownSpace)
{
    ThreadedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 256);
    uint8_t* base = ring.GetBuffer();
    uint32_t readable = 99;
    EXPECT_EQ(base, ring.PeekReadable(readable));
    EXPECT_EQ(0u, readable);
    EXPECT_EQ(base, ring.ReserveInFreeSpace(200));
    EXPECT_EQ(nullptr, ring.ReserveInFreeSpace(60)); // passes the ring's end
    EXPECT_EQ(200u, ring.GetWriteTotal()) << "nothing reserved";
    EXPECT_EQ(base + 200, ring.ReserveInFreeSpace(56));
    ring.WriteSubmitData();
    EXPECT_EQ(base, ring.PeekReadable(readable));
    EXPECT_EQ(256u, readable);
    ring.ConsumeRead(200);
    EXPECT_EQ(base + 200, ring.PeekReadable(readable));
    EXPECT_EQ(56u, readable);
    ring.ConsumeRead(56);
    // Nothing released yet: the next lap's space is not known to be free.
    EXPECT_EQ(nullptr, ring.ReserveInFreeSpace(4));
    ring.ReadReleaseData();
    EXPECT_EQ(nullptr, ring.ReserveInFreeSpace(4)) << "the free end is learnt in ReserveForWrite";
    EXPECT_EQ(base, ring.ReserveForWrite(4));
    EXPECT_EQ(base + 4, ring.ReserveInFreeSpace(252));
    ring.WriteSubmitData();
    EXPECT_EQ(base, ring.ReserveForRead(4)) << "the reader wraps where the writer did";
    EXPECT_EQ(base + 4, ring.PeekReadable(readable));
    EXPECT_EQ(252u, readable);

    const uint32_t data[2] = {1, 2};
    ThreadedStreamBuffer view;
    view.CreateReadOnly(data, sizeof(data));
    EXPECT_EQ(nullptr, view.ReserveInFreeSpace(4));
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(data), view.PeekReadable(readable));
    EXPECT_EQ(8u, readable);

    ThreadedStreamBuffer growable(ThreadedStreamBuffer::kModeGrowable, 0);
    EXPECT_EQ(nullptr, growable.ReserveInFreeSpace(4));
    growable.WriteValueType<uint32_t>(7);
    EXPECT_NE(nullptr, growable.ReserveInFreeSpace(8188));
    EXPECT_EQ(nullptr, growable.ReserveInFreeSpace(4)) << "growing is ReserveForWrite's";
    growable.WriteSubmitData();
    EXPECT_EQ(growable.GetBuffer(), growable.PeekReadable(readable));
    EXPECT_EQ(8192u, readable);
}

TEST(ThreadedStreamBuffer, GrowableGrowsByStepOrByTheReservation)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeGrowable, 0);
    EXPECT_EQ(nullptr, stream.GetBuffer());
    stream.WriteValueType<uint32_t>(7);
    EXPECT_EQ(8192u, stream.GetBufferSize());
    EXPECT_EQ(4u, stream.GetCurrentSize());

    stream.ReserveForWrite(8188);
    EXPECT_EQ(8192u, stream.GetBufferSize());
    stream.ReserveForWrite(20000); // beyond the end by 20000
    EXPECT_EQ(28192u, stream.GetBufferSize());
    EXPECT_EQ(28192u, stream.GetCurrentSize());
    stream.WriteSubmitData();

    EXPECT_EQ(7u, stream.ReadValueType<uint32_t>());
    stream.ResetGrowable();
    EXPECT_EQ(0u, stream.GetCurrentSize());
    EXPECT_EQ(28192u, stream.GetBufferSize());
    stream.WriteValueType<uint32_t>(9);
    stream.WriteSubmitData();
    EXPECT_EQ(9u, stream.ReadValueType<uint32_t>());
}

TEST(ThreadedStreamBuffer, ReadOnlyViewRefusesToReadPastItsData)
{
    const uint32_t data[3] = {11, 22, 33};
    ThreadedStreamBuffer stream;
    stream.CreateReadOnly(data, sizeof(data));
    EXPECT_EQ(11u, stream.ReadValueType<uint32_t>());
    EXPECT_EQ(22u, stream.ReadValueType<uint32_t>());
    LogCapture log;
    EXPECT_EQ(nullptr, stream.ReserveForRead(8)); // 4 bytes left
    EXPECT_EQ(33u, stream.ReadValueType<uint32_t>());
    EXPECT_EQ(0u, stream.ReadValueType<uint32_t>());
    ASSERT_EQ(2u, log.Messages().size());
    EXPECT_EQ("ThreadedStreamBuffer: read past the end of the data", log.Messages()[0]);
    // The caller's bytes are never written.
    EXPECT_EQ(nullptr, stream.ReserveForWrite(4));
    stream.WriteValueType<uint32_t>(99);
    EXPECT_EQ(11u, data[0]);
    EXPECT_EQ(4u, log.Messages().size());
    stream.Destroy(); // borrowed: not freed
    EXPECT_EQ(nullptr, stream.GetBuffer());
}

TEST(ThreadedStreamBuffer, StreamingEdgeCasesOnOneThread)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 256);
    // 0 bytes: only the size word, then a submit.
    stream.WriteStreamingData(nullptr, 0);
    uint32_t size;
    memcpy(&size, stream.GetBuffer(), 4);
    EXPECT_EQ(0u, size);
    stream.ReadStreamingData(nullptr, 0);

    // A null destination consumes the chunks and releases their space.
    std::vector<uint8_t> block(100, 0x33);
    stream.WriteStreamingData(block.data(), 100, 4, 64);
    stream.ReadStreamingData(nullptr, 100, 4, 64);
    stream.WriteValueType<uint32_t>(0xfeed);
    stream.WriteSubmitData();
    EXPECT_EQ(0xfeedu, stream.ReadValueType<uint32_t>());
}

// [SECTION] Real threads
namespace
{
struct Pipe
{
    ThreadedStreamBuffer stream;
    uint32_t count = 0;
    std::vector<uint8_t> block;
    bool useBlock = false;
};

void* WriteSequence(void* data)
{
    Pipe* pipe = static_cast<Pipe*>(data);
    for (uint32_t i = 0; i < pipe->count; ++i)
    {
        // Varied sizes and alignments exercise wraps at different places.
        pipe->stream.WriteValueType<uint32_t>(i);
        if (i % 3 == 0)
            pipe->stream.WriteValueType<uint64_t>((uint64_t)i * 3, 8);
        if (i % 7 == 0)
        {
            uint8_t* bytes = static_cast<uint8_t*>(pipe->stream.ReserveForWrite(i % 50 + 1, 16));
            memset(bytes, (int)(i & 0xff), i % 50 + 1);
        }
        pipe->stream.WriteSubmitData();
    }
    if (pipe->useBlock)
        pipe->stream.WriteStreamingData(pipe->block.data(), (uint32_t)pipe->block.size(), 4, 100);
    return nullptr;
}
}

TEST(ThreadedStreamBuffer, TwoThreadsPassASequenceThroughASmallRing)
{
    for (uint32_t spinCount : {10000u, 0u}) // with and without the busy phase before blocking
    {
        Pipe pipe;
        pipe.stream.Create(ThreadedStreamBuffer::kModeThreaded, 256);
        pipe.stream.SetSpinCount(spinCount);
        pipe.count = 20000;
        pipe.useBlock = true;
        pipe.block.resize(5000);
        for (size_t i = 0; i < pipe.block.size(); ++i)
            pipe.block[i] = (uint8_t)(i * 13);

        Thread writer;
        writer.Run(&WriteSequence, &pipe);
        bool intact = true;
        for (uint32_t i = 0; i < pipe.count && intact; ++i)
        {
            intact &= pipe.stream.ReadValueType<uint32_t>() == i;
            if (i % 3 == 0)
                intact &= pipe.stream.ReadValueType<uint64_t>(8) == (uint64_t)i * 3;
            if (i % 7 == 0)
            {
                const uint8_t* bytes = static_cast<const uint8_t*>(pipe.stream.ReserveForRead(i % 50 + 1, 16));
                intact &= bytes[i % 50] == (uint8_t)(i & 0xff);
            }
            pipe.stream.ReadReleaseData();
        }
        std::vector<uint8_t> received(pipe.block.size());
        pipe.stream.ReadStreamingData(received.data(), (uint32_t)received.size(), 4, 100);
        writer.WaitForExit(false);
        EXPECT_TRUE(intact) << spinCount;
        EXPECT_EQ(pipe.block, received) << spinCount;
        if (spinCount == 0)
        {
            EXPECT_GT(pipe.stream.GetReaderWaitTime() + pipe.stream.GetWriterWaitTime(), 0.0);
        }
    }
}

namespace
{
struct Blocked
{
    ThreadedStreamBuffer stream;
    std::atomic<int> stage{0};
};

// Fills the 64-byte ring, then blocks on the next value until the reader releases.
void* FillThenBlock(void* data)
{
    Blocked* blocked = static_cast<Blocked*>(data);
    blocked->stream.ReserveForWrite(64);
    blocked->stream.WriteSubmitData();
    blocked->stage = 1;
    blocked->stream.WriteValueType<uint32_t>(42);
    blocked->stage = 2;
    blocked->stream.WriteSubmitData();
    return nullptr;
}
}

TEST(ThreadedStreamBuffer, BlockedWriterWakesOnRelease)
{
    Blocked blocked;
    blocked.stream.Create(ThreadedStreamBuffer::kModeThreaded, 64);
    blocked.stream.SetSpinCount(0);
    Thread writer;
    writer.Run(&FillThenBlock, &blocked);
    blocked.stream.ReserveForRead(64);
    while (blocked.stage.load() < 1)
        Thread::Sleep(0.0001);
    Thread::Sleep(0.002);
    EXPECT_EQ(1, blocked.stage.load()); // the ring is full
    blocked.stream.ReadReleaseData();
    EXPECT_EQ(42u, blocked.stream.ReadValueType<uint32_t>()); // the reader blocks until it is submitted
    writer.WaitForExit(false);
    EXPECT_EQ(2, blocked.stage.load());
    EXPECT_GT(blocked.stream.GetWriterWaitTime(), 0.0);
}
