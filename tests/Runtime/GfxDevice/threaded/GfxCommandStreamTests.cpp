// The graphics command stream: every scenario written through a threaded client and replayed on
// the same thread gives the direct device's calls; the encoding of single commands, data blocks,
// names and publish points; and a reader that stops at anything it cannot read.

#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "tests/Shared/GfxDeviceScenarios.h"
#include "tests/Shared/GfxDeviceTestFixture.h"
#include "tests/Shared/GfxStreamReplay.h"
#include "tests/Shared/TestWatchdog.h"
#include "Runtime/GfxDevice/VertexChannelsInfo.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/threaded/ClientDeviceRecords.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
class GfxStreamEquivalence : public GfxDeviceTestFixture, public ::testing::WithParamInterface<GfxDeviceScenario>
{
};

TEST_P(GfxStreamEquivalence, ReplayedLogEqualsDirectLog)
{
    const GfxDeviceScenario& scenario = GetParam();
    RecordingGfxDevice direct;
    scenario.run(direct);

    RecordingGfxDevice behind;
    {
        GfxStreamReplay replay(behind);
        scenario.run(replay.client);
        replay.Finish();
        EXPECT_FALSE(replay.failed);
        EXPECT_TRUE(replay.Consumed());
    }
    EXPECT_EQ(GfxCallLog::Diff(NormalizeStreamComparisonLog(direct.Log()),
                               NormalizeStreamComparisonLog(behind.Log())),
              "")
        << scenario.name;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, GfxStreamEquivalence, ::testing::ValuesIn(GetGfxDeviceScenarios()),
                         [](const ::testing::TestParamInfo<GfxDeviceScenario>& info) {
                             return std::string(info.param.name);
                         });
} // namespace

// [SECTION] One row per command id
namespace
{
const uint32_t kPtr = uint32_t(sizeof(void*));

uint32_t StreamAlign4(uint64_t n) { return uint32_t((n + 3) & ~uint64_t(3)); }

uint32_t StreamWordAt(const std::vector<uint8_t>& payload, size_t offset)
{
    uint32_t value = 0;
    if (offset + 4 <= payload.size())
        std::memcpy(&value, payload.data() + offset, 4);
    return value;
}

// A streamed block of n bytes: the total, then per chunk of at most 4096 its bytes and the marker.
uint32_t StreamedSize(uint32_t n)
{
    uint32_t size = 4;
    for (uint32_t done = 0; done < n; done += 4096)
        size += StreamAlign4(std::min<uint32_t>(4096, n - done)) + 4;
    return size;
}

typedef uint32_t (*PayloadRule)(const std::vector<uint8_t>& payload);

struct StreamCommandRow
{
    uint32_t id;
    PayloadRule size;
    // Why no client operation writes the id in this build (empty: the scenarios write it).
    const char* noWriter;
};

#define ROW(id, expr) {id, [](const std::vector<uint8_t>& p) -> uint32_t { (void)p; return uint32_t(expr); }, ""}
#define ROW_NO_WRITER(id, expr, why) {id, [](const std::vector<uint8_t>& p) -> uint32_t { (void)p; return uint32_t(expr); }, why}

uint32_t ShadersPayload(const std::vector<uint8_t>& p)
{
    uint32_t size = 12 * kPtr;
    for (int stage = 0; stage < 6; ++stage)
    {
        void* program = nullptr;
        std::memcpy(&program, p.data() + stage * kPtr, kPtr);
        if (program)
            size += 4 + StreamAlign4(StreamWordAt(p, size));
    }
    return size;
}

uint32_t DrawBuffersPayload(const std::vector<uint8_t>& p)
{
    const uint32_t streams = StreamWordAt(p, kPtr), ranges = StreamWordAt(p, kPtr + 4);
    return kPtr + 8 + kPtr + uint32_t(sizeof(ChannelAssigns)) + streams * uint32_t(sizeof(VertexStreamSource)) +
           ranges * uint32_t(sizeof(DrawBuffersRange));
}

uint32_t UpdateConstantBuffersPayload(const std::vector<uint8_t>& p)
{
    const uint32_t count = StreamWordAt(p, 0);
    const uint32_t fixed = 8 + count * (kPtr + 12);
    return fixed + 4 + StreamedSize(StreamWordAt(p, fixed));
}

// The fixed fields, then the vertices and (with indices) the indices, each streamed.
uint32_t DynamicChunkReleasePayload(const std::vector<uint8_t>& p)
{
    const uint32_t fixed = 16 + uint32_t(sizeof(DynamicVBOChunkHandle));
    const uint32_t indices = StreamWordAt(p, 8);
    return fixed + StreamedSize(StreamWordAt(p, 0) * StreamWordAt(p, 4)) + (indices ? StreamedSize(indices * 2) : 0);
}

uint32_t DynamicChunkDrawPayload(const std::vector<uint8_t>& p)
{
    const uint32_t fixed = uint32_t(sizeof(ChannelAssigns)) + 4 + kPtr + uint32_t(sizeof(DynamicVBOChunkHandle));
    return fixed + 4 + StreamWordAt(p, fixed) * uint32_t(sizeof(DynamicVBO::DrawParams));
}

const std::vector<StreamCommandRow>& StreamCommandRows()
{
    static const std::vector<StreamCommandRow> rows = {
        ROW(10001, 0), ROW(10003, 4), ROW(10004, 8 + sizeof(ColorRGBAf) + 4), ROW(10005, 4), ROW(10006, 4),
        ROW(10007, 4), ROW(10008, 0), ROW(10009, kPtr),
        ROW_NO_WRITER(10010, kPtr, "every depth state is a pre-made fast-table entry"),
        ROW(10011, kPtr), ROW(10012, kPtr), ROW(10013, kPtr), ROW(10014, kPtr), ROW(10015, kPtr + 4),
        ROW(10016, kPtr), ROW(10017, 4), ROW(10018, sizeof(Matrix4x4f)), ROW(10019, sizeof(Matrix4x4f)),
        ROW(10020, sizeof(Matrix4x4f)), ROW(10021, 4), ROW(10022, 4), ROW(10023, sizeof(RectInt)),
        ROW(10024, sizeof(RectInt)), ROW(10025, 0), ROW(10026, 8 + StreamWordAt(p, 4) * sizeof(GfxTextureParam)),
        ROW(10027, 36), ROW(10028, 4 + StreamAlign4(StreamWordAt(p, 0))), ROW(10029, kPtr),
        ROW(10030, 4 + kPtr + 4 + kPtr + kPtr), {10031, ShadersPayload, ""}, ROW(10032, kPtr), ROW(10033, 8),
        ROW(10034, 0), ROW(10035, 4), ROW(10036, kPtr + 4 + StreamWordAt(p, kPtr) * sizeof(GeometryJobInstruction)),
        ROW(10037, kPtr + 4 + StreamWordAt(p, kPtr) * sizeof(GeometryJobInstruction) + 4 +
                       sizeof(DynamicVBOChunkHandle)),
        ROW(10038, sizeof(ChannelAssigns) + 8 + kPtr + 12), ROW(10039, 12),
        ROW(10040, sizeof(Matrix4x4f) + sizeof(VertexBufferData) + 8 + kPtr + 8), ROW(10041, 4), ROW(10042, 12),
        ROW(10043, 0), ROW(10044, kPtr), ROW(10045, kPtr), ROW(10046, kPtr), ROW(10047, kPtr), ROW(10048, kPtr),
        ROW(10049, kPtr + 4 + StreamWordAt(p, kPtr) * sizeof(Matrix4x4f)),
        ROW(10050, sizeof(VertexStreamSource) + 3 * kPtr + 16), ROW(10051, kPtr + 4 + sizeof(RenderSurfaceBase)),
        ROW(10052, kPtr + 4 + sizeof(RenderSurfaceBase)),
        ROW(10053, kPtr), ROW(10054, kPtr), ROW(10055, sizeof(GfxRenderTargetSetup)), ROW(10056, 2 * kPtr),
        ROW(10057, 2 * kPtr), ROW(10058, kPtr + 8), ROW(10059, 4 + kPtr + 8), ROW(10060, 4),
        ROW(10061, 40 + ((StreamWordAt(p, 28) & 1) ? kPtr : StreamAlign4(StreamWordAt(p, 8)))),
        ROW(10062, 36 + StreamAlign4(StreamWordAt(p, 4))),
        ROW(10063, 32 + ((StreamWordAt(p, 24) & 1) ? kPtr : StreamAlign4(StreamWordAt(p, 4)))),
        ROW(10064, 32 + ((StreamWordAt(p, 28) & 1) ? kPtr : StreamAlign4(StreamWordAt(p, 4)))), ROW(10065, 4),
        ROW(10066, 24 + kPtr), ROW(10067, 24 + StreamAlign4(StreamWordAt(p, 16))), ROW(10068, 0), ROW(10069, 0),
        ROW(10070, 8 + ((StreamWordAt(p, 0) & 0xFF00) ? sizeof(ChannelAssigns) : 0)),
        ROW_NO_WRITER(10071, kPtr, "invalid-state handling asks the real device directly"), ROW(10072, 0),
        ROW(10073, 0), ROW(10074, 12), ROW(10075, 12), ROW(10076, 16), ROW(10077, 12), ROW(10078, 16),
        ROW(10079, 8 + (StreamWordAt(p, 4) ? sizeof(ChannelAssigns) : 0)), ROW(10080, 0), ROW(10081, 16 + 2 * kPtr),
        ROW(10082, kPtr + 24 + kPtr), ROW(10083, 2 * kPtr + 16), ROW(10084, kPtr), ROW(10085, 0), ROW(10086, 0),
        ROW(10087, 0), ROW(10088, 0), ROW(10089, 0), ROW(10090, 0), ROW(10091, 8), ROW(10093, 4), ROW(10094, 0),
        ROW(10095, kPtr), ROW(10096, kPtr), ROW(10097, kPtr),
        ROW(10098, kPtr + 20 +
                       (StreamWordAt(p, kPtr + 16) ? ((StreamWordAt(p, kPtr + 12) & 1) ? kPtr
                                                                                       : StreamAlign4(StreamWordAt(p, kPtr + 8)))
                                                   : 0)),
        ROW(10099, kPtr + 8 + StreamAlign4(StreamWordAt(p, kPtr + 4))), ROW(10100, kPtr + sizeof(VertexChannelsInfo)),
        {10101, DrawBuffersPayload, ""},
        {10102, DynamicChunkReleasePayload, ""}, {10103, DynamicChunkDrawPayload, ""}, ROW(10104, 4),
        // The scenario's lists carry no patch values, or one float and two vectors.
        ROW(10105, kPtr + (p.size() > kPtr ? 4 + 2 * 16 : 0)),
        ROW_NO_WRITER(10106, 0, "it ends each list inside the list's own bytes, never in the main queue"),
        ROW(10113, kPtr + 4),
        ROW(10114, 2 * kPtr), ROW(10115, kPtr), ROW(10116, 0), ROW(10117, 0), ROW(10127, 4), ROW(10128, kPtr + 4),
        ROW(10129, 8 + StreamedSize(StreamWordAt(p, 4))), ROW(10130, 8 + kPtr), ROW(10131, 12), ROW(10132, 8),
        ROW(10133, 8), ROW(10134, 0), ROW(10135, kPtr + 4 + StreamedSize(StreamWordAt(p, kPtr))), ROW(10136, kPtr),
        ROW(10137, kPtr), ROW(10138, 4 + StreamWordAt(p, 0) * kPtr), ROW(10139, 4 + StreamWordAt(p, 0) * kPtr),
        ROW(10140, 16), ROW(10141, 4), {10142, UpdateConstantBuffersPayload, ""},
        ROW(10143, kPtr),
        ROW(10144, 4 + 8 * StreamWordAt(p, 0) + 4 + 8 * StreamWordAt(p, 4 + 8 * StreamWordAt(p, 0))),
        ROW(10145, kPtr + 12), ROW(10146, 12), ROW(10147, 12), ROW(10149, kPtr), ROW(10150, 4), ROW(10151, 4),
        ROW(10152, 4), ROW(10153, 4), ROW_NO_WRITER(10154, kPtr, "no other command queue exists in this system"),
        ROW_NO_WRITER(10155, kPtr, "no other client device exists in this system"),
        ROW(10156, 4 + 4 + StreamAlign4(StreamWordAt(p, 4))),
        ROW(10157, kPtr + 4 + StreamAlign4(StreamWordAt(p, kPtr))),
        ROW(10158, kPtr + 4 + StreamAlign4(StreamWordAt(p, kPtr))),
        ROW(10159, kPtr + 4 + StreamAlign4(StreamWordAt(p, kPtr))), ROW(10160, 4), ROW(10161, 8),
        ROW(10162, 4 + sizeof(AsyncFence) + 4), ROW(10163, 2 * kPtr),
    };
    return rows;
}
#undef ROW
#undef ROW_NO_WRITER

class GfxStreamCommandTable : public GfxDeviceTestFixture
{
protected:
    // Every scenario through one replayed client each; the commands in the order they were read.
    static std::vector<GfxStreamReplay::Replayed> ReplayAllScenarios()
    {
        std::vector<GfxStreamReplay::Replayed> all;
        for (const GfxDeviceScenario& scenario : GetGfxDeviceScenarios())
        {
            RecordingGfxDevice device;
            GfxStreamReplay replay(device);
            replay.log = &all;
            scenario.run(replay.client);
            replay.Finish();
            EXPECT_FALSE(replay.failed) << scenario.name;
        }
        return all;
    }
};

TEST_F(GfxStreamCommandTable, TheRowsNameEveryIdThatIsNotReservedOnce)
{
    std::set<uint32_t> ids;
    for (const StreamCommandRow& row : StreamCommandRows())
    {
        EXPECT_TRUE(ids.insert(row.id).second) << row.id;
        EXPECT_FALSE(IsGfxCommandReserved(row.id)) << row.id;
    }
    const std::set<uint32_t> reserved = {10002, 10092, 10107, 10108, 10109, 10110, 10111, 10112, 10118, 10119,
                                         10120, 10121, 10122, 10123, 10124, 10125, 10126, 10148};
    for (uint32_t id = kGfxCommandFirst; id <= kGfxCommandLast; ++id)
        EXPECT_EQ(IsGfxCommandReserved(id), reserved.count(id) == 1) << id;
    EXPECT_EQ(ids.size() + reserved.size(), size_t(kGfxCommandCount));
    EXPECT_TRUE(IsGfxCommandReserved(10000));
    EXPECT_TRUE(IsGfxCommandReserved(10164));
}

TEST_F(GfxStreamCommandTable, EveryCommandTakesItsPayloadAndPublishesAsItsFlagsSay)
{
    const std::vector<GfxStreamReplay::Replayed> all = ReplayAllScenarios();
    std::map<uint32_t, const StreamCommandRow*> rows;
    for (const StreamCommandRow& row : StreamCommandRows())
        rows[row.id] = &row;
    std::set<uint32_t> seen;
    for (const GfxStreamReplay::Replayed& command : all)
    {
        seen.insert(command.id);
        ASSERT_FALSE(IsGfxCommandReserved(command.id)) << "a writer emitted " << command.id;
        const StreamCommandRow& row = *rows.at(command.id);
        ASSERT_EQ(command.payload.size() + 4, command.bytes) << command.id;
        EXPECT_EQ(command.bytes, 4 + row.size(command.payload)) << GetGfxCommandName(command.id);
        // A drain that the publish hook started ends at the command that published.
        const bool publishes = (GetGfxCommandFlags(command.id) & kGfxCommandPublishes) != 0;
        EXPECT_EQ(command.publishedAtEnd, publishes) << GetGfxCommandName(command.id);
    }
    // The id coverage list: the scenarios write every id but those no writer of this build emits.
    for (const StreamCommandRow& row : StreamCommandRows())
        EXPECT_EQ(seen.count(row.id) == 1, *row.noWriter == '\0') << row.id << " " << GetGfxCommandName(row.id);
}
} // namespace

// [SECTION] Data blocks, names and publishing
namespace
{
const uint32_t kStreamMiB = 1024 * 1024;

std::vector<uint8_t> StreamPattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 31 + (i >> 12));
    return bytes;
}

uint32_t StreamWordAtQueue(const ThreadedStreamBuffer& queue, uint32_t position)
{
    uint32_t value = 0;
    std::memcpy(&value, queue.GetBuffer() + position, 4);
    return value;
}

// The upload fields of UploadTexture2D ahead of its data block.
const uint32_t kUpload2DFields = 10 * 4;

class GfxStreamBlocks : public GfxDeviceTestFixture
{
protected:
    void Upload(GfxDevice& device, const std::vector<uint8_t>& pixels, unsigned flags)
    {
        device.UploadTexture2D(7, kTexDim2D, pixels.data(), int(pixels.size()), 1024, int(pixels.size() / 4096),
                               kTexFormatRGBA32, 1, flags, 0, 0);
    }
};

TEST_F(GfxStreamBlocks, AnUploadAboveHalfTheRingIsStreamedInPublishedChunks)
{
    const std::vector<uint8_t> pixels = StreamPattern(5 * kStreamMiB);
    RecordingGfxDevice direct, behind;
    Upload(direct, pixels, 0);
    GfxStreamReplay replay(behind);
    ThreadedStreamBuffer& queue = replay.Queue();
    const uint32_t start = queue.GetWriteTotal();
    const uint32_t publishes = queue.GetSubmitCount();
    Upload(replay.client, pixels, 0);

    const uint32_t chunks = 1280;
    EXPECT_EQ(queue.GetWriteTotal() - start, 4 + kUpload2DFields + 4 + chunks * (4096 + 4));
    EXPECT_EQ(queue.GetSubmitCount() - publishes, chunks + 1); // each chunk, then the block's end
    const uint32_t block = start + 4 + kUpload2DFields;
    EXPECT_EQ(StreamWordAtQueue(queue, block), 5 * kStreamMiB);
    for (uint32_t chunk = 0; chunk < chunks; chunk += 97)
    {
        const uint32_t at = block + 4 + chunk * 4100;
        EXPECT_EQ(std::memcmp(queue.GetBuffer() + at, pixels.data() + chunk * 4096, 4096), 0) << chunk;
        EXPECT_EQ(StreamWordAtQueue(queue, at + 4096), 1234u) << chunk;
    }
    replay.Finish();
    EXPECT_TRUE(replay.Consumed());
    EXPECT_EQ(behind.Log().Filter({"UploadTexture2D"}).Lines(), direct.Log().Lines());
}

TEST_F(GfxStreamBlocks, ThreeMiBAreCopiedInlineAndAFlaggedUploadCarriesOnlyThePointer)
{
    const std::vector<uint8_t> pixels = StreamPattern(3 * kStreamMiB);
    RecordingGfxDevice behind;
    GfxStreamReplay replay(behind);
    ThreadedStreamBuffer& queue = replay.Queue();
    uint32_t start = queue.GetWriteTotal();
    Upload(replay.client, pixels, 0);
    EXPECT_EQ(queue.GetWriteTotal() - start, 4 + kUpload2DFields + 3 * kStreamMiB);
    EXPECT_EQ(std::memcmp(queue.GetBuffer() + start + 4 + kUpload2DFields, pixels.data(), pixels.size()), 0);

    start = queue.GetWriteTotal();
    Upload(replay.client, pixels, 1);
    EXPECT_EQ(queue.GetWriteTotal() - start, 4 + kUpload2DFields + sizeof(void*));
    const void* carried = nullptr;
    std::memcpy(&carried, queue.GetBuffer() + start + 4 + kUpload2DFields, sizeof(void*));
    EXPECT_EQ(carried, pixels.data());
    replay.Finish();
    const GfxCallLog uploads = behind.Log().Filter({"UploadTexture2D"});
    ASSERT_EQ(uploads.Size(), 2u);
    // The referenced bytes arrive as they are: same hash, only the flags differ.
    EXPECT_EQ(uploads.Calls()[0].args.substr(0, 40), uploads.Calls()[1].args.substr(0, 40));
}

TEST_F(GfxStreamBlocks, WhileRecordingALargeUploadIsCopiedIntoTheGrowableQueueAndFailsTheRecording)
{
    const std::vector<uint8_t> pixels = StreamPattern(5 * kStreamMiB);
    RecordingGfxDevice behind;
    GfxStreamReplay replay(behind);
    replay.client.BeginRecording();
    ThreadedStreamBuffer& recording = *replay.client.GetCurrentCommandQueue();
    ASSERT_NE(&recording, &replay.Queue());
    EXPECT_EQ(recording.GetMode(), ThreadedStreamBuffer::kModeGrowable);
    const uint32_t mainBefore = replay.Queue().GetWriteTotal();
    EXPECT_FALSE(replay.client.GetCurrentContext().recordFailed);
    Upload(replay.client, pixels, 0);
    EXPECT_EQ(recording.GetWriteTotal(), 4 + kUpload2DFields + 5 * kStreamMiB);
    EXPECT_EQ(std::memcmp(recording.GetBuffer() + 4 + kUpload2DFields, pixels.data(), pixels.size()), 0);
    EXPECT_TRUE(replay.client.GetCurrentContext().recordFailed);
    EXPECT_EQ(replay.Queue().GetWriteTotal(), mainBefore);
}

TEST_F(GfxStreamBlocks, NamesCarryTheirLengthWithTheZeroPaddedToWords)
{
    RecordingGfxDevice behind;
    GfxStreamReplay replay(behind);
    ThreadedStreamBuffer& queue = replay.Queue();
    struct NameCase
    {
        const char* name;
        uint32_t length;
        uint32_t padded;
    };
    for (const NameCase& c : {NameCase{"abc", 4, 4}, NameCase{"abcd", 5, 8}, NameCase{"", 1, 4}})
    {
        const uint32_t start = queue.GetWriteTotal();
        replay.client.SetTextureName(9, c.name);
        EXPECT_EQ(queue.GetWriteTotal() - start, 4 + 4 + 4 + c.padded) << c.name;
        EXPECT_EQ(StreamWordAtQueue(queue, start), uint32_t(kGfxCmd_SetTextureName));
        EXPECT_EQ(StreamWordAtQueue(queue, start + 8), c.length);
        EXPECT_EQ(std::memcmp(queue.GetBuffer() + start + 12, c.name, c.length), 0) << c.name;
    }
    replay.Finish();
    EXPECT_EQ(behind.Log().Filter({"SetTextureName"}).Lines(),
              (std::vector<std::string>{"SetTextureName(9, \"abc\")", "SetTextureName(9, \"abcd\")",
                                        "SetTextureName(9, \"\")"}));
}

TEST_F(GfxStreamBlocks, OnlyPublishingCommandsPublish)
{
    RecordingGfxDevice behind;
    GfxDeviceClient client(true, kGfxCreateThreaded | kGfxCreateDontSetCurrent);
    client.SetRealGfxDevice(&behind);
    ThreadedStreamBuffer& queue = *client.GetMainCommandQueue();
    uint32_t publishes = queue.GetSubmitCount();
    client.SetViewport(RectInt(0, 0, 4, 4));
    client.SetWorldMatrix(Matrix4x4f::identity);
    client.DisableScissor();
    EXPECT_EQ(queue.GetSubmitCount(), publishes);
    client.Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(queue.GetSubmitCount(), publishes + 1);
    publishes = queue.GetSubmitCount();
    client.SetRenderTargets(GfxRenderTargetSetup());
    EXPECT_EQ(queue.GetSubmitCount(), publishes + 1);
}
} // namespace

// [SECTION] A reader on its own thread
namespace
{
std::atomic<int> g_StreamReaderBlocks{0};
std::atomic<int> g_StreamReaderWakes{0};
void CountStreamReaderWaits(bool blocking) { (blocking ? g_StreamReaderBlocks : g_StreamReaderWakes).fetch_add(1); }

class GfxStreamOnAReaderThread : public GfxDeviceTestFixture
{
protected:
    GfxStreamOnAReaderThread() : client(true, kGfxCreateThreaded | kGfxCreateDontSetCurrent), worker(&device)
    {
        g_StreamReaderBlocks = g_StreamReaderWakes = 0;
        client.SetRealGfxDevice(&device);
    }
    void Start() { reader = std::make_unique<GfxStreamReaderThread>(worker, *client.GetMainCommandQueue()); }
    // Ends the reader before the client and its queue go.
    void Stop() { reader->Stop(); }
    static void WaitFor(const std::atomic<int>& counter, int value)
    {
        while (counter.load() < value)
            std::this_thread::yield();
    }

    RecordingGfxDevice device;
    GfxDeviceClient client;
    GfxDeviceWorker worker;
    std::unique_ptr<GfxStreamReaderThread> reader;
};

TEST_F(GfxStreamOnAReaderThread, ABurstOfStateCommandsWakesAWaitingReaderOnce)
{
    ThreadedStreamBuffer& queue = *client.GetMainCommandQueue();
    queue.SetSpinCount(0);
    queue.SetWaitHooks(&CountStreamReaderWaits, nullptr, nullptr);
    client.SetViewport(RectInt(0, 0, 1, 1)); // the ownership commands of the attach are already there
    queue.WriteSubmitData();
    Start();
    WaitFor(g_StreamReaderBlocks, 1);
    const int wakesBefore = g_StreamReaderWakes.load();
    for (int i = 0; i < 100; ++i)
    {
        client.SetViewport(RectInt(0, 0, i, i));
        client.SetWorldMatrix(Matrix4x4f::identity);
        client.SetLODFade(float(i) / 100.0f);
    }
    client.Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    WaitFor(g_StreamReaderBlocks, 2);
    EXPECT_EQ(g_StreamReaderWakes.load() - wakesBefore, 1);
    Stop();
    EXPECT_EQ(device.Log().Count("SetViewport"), 101u);
    EXPECT_EQ(device.Log().Count("Clear"), 1u);
}

TEST_F(GfxStreamOnAReaderThread, BlocksLargerThanTheRingPassThroughIt)
{
    Start();
    RecordingGfxDevice direct;
    for (size_t size : {size_t(5 * kStreamMiB), size_t(12 * kStreamMiB)})
    {
        const std::vector<uint8_t> pixels = StreamPattern(size);
        for (GfxDevice* target : {static_cast<GfxDevice*>(&direct), static_cast<GfxDevice*>(&client)})
            target->UploadTexture2D(7, kTexDim2D, pixels.data(), int(size), 1024, int(size / 4096), kTexFormatRGBA32,
                                    1, 0, 0, 0);
        // The block is gone from the ring only once it was read: the caller's bytes may change now.
        client.FinishRendering();
    }
    Stop();
    EXPECT_EQ(device.Log().Filter({"UploadTexture2D"}).Lines(), direct.Log().Lines());
}
} // namespace

// [SECTION] The serialising paths of the client
namespace
{
class GfxStreamClientPaths : public GfxDeviceTestFixture
{
protected:
    GfxStreamClientPaths() : replay(device) {}
    std::vector<uint32_t> IdsSince(size_t first)
    {
        replay.Finish();
        std::vector<uint32_t> ids;
        for (size_t i = first; i < replay.replayed.size(); ++i)
            ids.push_back(replay.replayed[i].id);
        return ids;
    }

    RecordingGfxDevice device;
    GfxStreamReplay replay;
};

TEST_F(GfxStreamClientPaths, RepeatedStateCommandsAreWrittenOnce)
{
    replay.Finish();
    const size_t first = replay.replayed.size();
    GfxStencilState stencil;
    std::memset(&stencil, 0, sizeof(stencil));
    stencil.enabled = true;
    stencil.readMask = 0x0F;
    DeviceStencilState* a = replay.client.CreateStencilState(stencil);
    DeviceStencilState* b = replay.client.CreateStencilState(stencil);
    EXPECT_EQ(a, b);
    replay.client.SetInvertProjectionMatrix(true);
    replay.client.SetInvertProjectionMatrix(true);
    EXPECT_EQ(IdsSince(first), (std::vector<uint32_t>{kGfxCmd_CreateStencilState, kGfxCmd_SetInvertProjectionMatrix}));
    EXPECT_NE(static_cast<ClientDeviceStencilState*>(a)->realState, nullptr);
}

TEST_F(GfxStreamClientPaths, BufferWritesStageTheRecordedSizeAndAnEmptyWriteSendsNothing)
{
    GfxBuffer* buffer = replay.client.CreateVertexBuffer();
    const std::vector<uint8_t> bytes = StreamPattern(48);
    replay.client.UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 48, bytes.data(), 0);
    replay.Finish();
    const size_t first = replay.replayed.size();
    ThreadedBuffer* record = static_cast<ThreadedBuffer*>(buffer);
    ASSERT_NE(replay.client.BeginBufferWrite(buffer, 0, 0), nullptr);
    EXPECT_EQ(record->stagingSize, 48u);
    const uint32_t written = replay.Queue().GetWriteTotal();
    replay.client.EndBufferWrite(buffer, 0);
    EXPECT_EQ(replay.Queue().GetWriteTotal(), written);
    EXPECT_EQ(record->staging, nullptr);
    std::memset(replay.client.BeginBufferWrite(buffer, 8, 16), 0x3C, 16);
    replay.client.EndBufferWrite(buffer, 16);
    EXPECT_EQ(IdsSince(first), (std::vector<uint32_t>{kGfxCmd_EndBufferWrite}));
    std::vector<uint8_t> expected = bytes;
    std::fill(expected.begin() + 8, expected.begin() + 24, 0x3C);
    EXPECT_EQ(device.BufferBytes(record->realBuffer), expected);
    replay.client.DeleteBuffer(buffer);
}

TEST_F(GfxStreamClientPaths, RenderTargetsAreWrittenWholeAndPublished)
{
    replay.Finish();
    const size_t first = replay.replayed.size();
    const uint32_t publishes = replay.Queue().GetSubmitCount();
    GfxRenderTargetSetup setup;
    setup.color[0] = replay.client.GetBackBufferColorSurface();
    setup.depth = replay.client.GetBackBufferDepthSurface();
    setup.colorCount = 1;
    setup.flags = 3;
    replay.client.SetRenderTargets(setup);
    EXPECT_EQ(replay.Queue().GetSubmitCount(), publishes + 1);
    ASSERT_EQ(replay.replayed.size(), first + 1);
    EXPECT_EQ(replay.replayed[first].id, uint32_t(kGfxCmd_SetRenderTargets));
    EXPECT_EQ(replay.replayed[first].bytes, 4 + sizeof(GfxRenderTargetSetup));
    EXPECT_EQ(device.LastRenderTargetSetup().color[0].object, device.BackBufferColorRecord());
    EXPECT_EQ(device.LastRenderTargetSetup().flags, 3u);
}

TEST_F(GfxStreamClientPaths, GpuProgramsAreCreatedThroughTheMainQueueWhileRecording)
{
    replay.Finish();
    const size_t first = replay.replayed.size();
    replay.client.BeginRecording();
    ThreadedStreamBuffer& recording = *replay.client.GetCurrentCommandQueue();
    replay.client.SetViewport(RectInt(0, 0, 2, 2));
    const uint32_t recorded = recording.GetWriteTotal();
    dynamic_array<unsigned char> source;
    const char text[] = "recorded program";
    source.assign(reinterpret_cast<const unsigned char*>(text), reinterpret_cast<const unsigned char*>(text) + 16);
    CreateGpuProgramOutput output;
    GpuProgram* program = replay.client.CreateGpuProgram(1, source, output);
    EXPECT_NE(program, nullptr);
    EXPECT_EQ(recording.GetWriteTotal(), recorded);
    ASSERT_EQ(replay.replayed.size(), first + 1);
    EXPECT_EQ(replay.replayed[first].id, uint32_t(kGfxCmd_CreateGpuProgram));
    EXPECT_EQ(device.Log().Count("SetViewport"), 0u);
    device.DestroyGpuProgram(program);
}
} // namespace

// [SECTION] The reader
namespace
{
// A command as the client writes it: whole where it fits before the ring's end, item by item across it.
template <class... Items> void PutCommand(ThreadedStreamBuffer& ring, uint32_t id, const Items&... items)
{
    constexpr uint32_t size = 4 + (0 + ... + GfxStreamItemSize<Items>());
    if (uint8_t* target = static_cast<uint8_t*>(ring.ReserveContiguousForWrite(size)))
    {
        target = GfxStreamStore(target, id);
        ((target = GfxStreamStore(target, items)), ...);
        return;
    }
    GfxStreamPut(ring, id);
    (GfxStreamPut(ring, items), ...);
}

// Moves an empty ring's write and read positions to start (0: leaves them).
void StartRingAt(ThreadedStreamBuffer& ring, uint32_t start)
{
    if (start == 0)
        return;
    ring.ReserveForWrite(start);
    ring.WriteSubmitData();
    ring.ReserveForRead(start);
    ring.ReadReleaseData();
}

class GfxStreamReader : public GfxDeviceTestFixture
{
protected:
    bool SawNotHandled(const std::string& text) const
    {
        for (const std::string& message : Messages())
            if (message.find(text) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(GfxStreamReader, CommandsWithoutAWriterOfTheirOwnReplay)
{
    RecordingGfxDevice device;
    GfxDeviceWorker worker(&device);
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeGrowable, 0);
    ThreadedStreamBuffer other;
    ClientDeviceDepthState depth;
    std::memset(&depth.sourceState, 0, sizeof(depth.sourceState));
    depth.sourceState.compareFunction = 4;
    bool recovered = false;
    GfxStreamPut(stream, uint32_t(kGfxCmd_CreateDepthState));
    GfxStreamPut(stream, static_cast<void*>(&depth));
    GfxStreamPut(stream, uint32_t(kGfxCmd_HandleInvalidState));
    GfxStreamPut(stream, static_cast<void*>(&recovered));
    GfxStreamPut(stream, uint32_t(kGfxCmd_SwitchCommandQueue));
    GfxStreamPut(stream, static_cast<void*>(&other));
    GfxStreamPut(stream, uint32_t(kGfxCmd_EndDisplayList));
    GfxStreamPut(stream, uint32_t(kGfxCmd_ReleaseClientDeviceCommand));
    RecordingGfxDevice notReserved; // handed back only when reserved: it stays the caller's
    GfxStreamPut(stream, static_cast<void*>(&notReserved));
    stream.WriteSubmitData();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(worker.RunCommand(stream)) << i;
    EXPECT_EQ(stream.GetReadTotal(), stream.GetWriteTotal());
    EXPECT_NE(depth.realState, nullptr);
    EXPECT_TRUE(recovered);
    EXPECT_TRUE(worker.LeftDisplayList());
    EXPECT_EQ(worker.GetSwitchedQueue(), nullptr); // the released client's queue is left again
    EXPECT_EQ(device.Log().Count("CreateDepthState"), 1u);
}

TEST_F(GfxStreamReader, AnUnknownOrReservedIdIsLoggedAndLeavesTheStreamOutOfStep)
{
    RecordingGfxDevice device;
    GfxDeviceWorker worker(&device);
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeGrowable, 0);
    for (uint32_t id : {10092u, 10200u})
    {
        GfxStreamPut(stream, uint32_t(kGfxCmd_SetViewport));
        GfxStreamPut(stream, RectInt(0, 0, 4, 4));
        GfxStreamPut(stream, id);
        GfxStreamPut(stream, RectInt(0, 0, 8, 8)); // a payload the reader cannot know
        GfxStreamPut(stream, uint32_t(kGfxCmd_SetViewport));
        GfxStreamPut(stream, RectInt(0, 0, 16, 16));
    }
    stream.WriteSubmitData();
    EXPECT_TRUE(worker.RunCommand(stream));
    EXPECT_FALSE(worker.RunCommand(stream));
    EXPECT_TRUE(SawNotHandled("Gfx command not handled: 10092 (Last command: 10023)"));
    // Out of step: the next "id" is the first word of the unknown payload.
    EXPECT_FALSE(worker.RunCommand(stream));
    EXPECT_TRUE(SawNotHandled("Gfx command not handled: 0 (Last command: 10092)"));
    EXPECT_EQ(device.Log().Lines(), (std::vector<std::string>{"SetViewport((0, 0, 4, 4))"}));
}

// A draw's commands in a small ring, from every start offset: whole where they fit before the
// ring's end (as the client writes them), item by item across it. Each reaches the device once.
TEST_F(GfxStreamReader, FrequentCommandsReadTheSameWholeOrAcrossTheRingsEnd)
{
    auto put = [](ThreadedStreamBuffer& ring, uint32_t id, const auto&... items) { PutCommand(ring, id, items...); };
    RecordingGfxDevice direct;
    for (uint32_t start = 0; start < 160; start += 4)
    {
        RecordingGfxDevice device;
        GfxDeviceWorker worker(&device);
        ThreadedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 160);
        StartRingAt(ring, start);
        for (int draw = 0; draw < 8; ++draw)
        {
            Matrix4x4f matrix;
            matrix.SetIdentity();
            matrix.Get(0, 3) = float(draw);
            put(ring, uint32_t(kGfxCmd_SetWorldMatrix), matrix);
            put(ring, uint32_t(kGfxCmd_DrawNullGeometry), kPrimitiveTriangles, int32_t(3 + draw), int32_t(1));
            ring.WriteSubmitData();
            ASSERT_TRUE(worker.RunCommand(ring)) << start << " " << draw;
            ASSERT_TRUE(worker.RunCommand(ring)) << start << " " << draw;
            EXPECT_EQ(ring.GetReadTotal(), ring.GetWriteTotal()) << start << " " << draw;
            ring.ReadReleaseData();
            if (start == 0)
            {
                direct.SetWorldMatrix(matrix);
                direct.DrawNullGeometry(kPrimitiveTriangles, 3 + draw, 1);
            }
        }
        EXPECT_EQ(device.Log().Lines(), direct.Log().Lines()) << "start " << start;
        EXPECT_GT(ring.GetReadTotal(), 160u);
    }
    EXPECT_TRUE(Messages().empty());

    // Written but not yet published: not read, whole or not.
    RecordingGfxDevice device;
    GfxDeviceWorker worker(&device);
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeGrowable, 0);
    put(stream, uint32_t(kGfxCmd_DrawNullGeometry), kPrimitiveTriangles, int32_t(3), int32_t(1));
    stream.WriteSubmitData();
    put(stream, uint32_t(kGfxCmd_DrawNullGeometry), kPrimitiveTriangles, int32_t(6), int32_t(1));
    EXPECT_TRUE(worker.RunCommand(stream));
    EXPECT_FALSE(worker.RunCommand(stream));
    EXPECT_EQ(device.Log().Lines(), (std::vector<std::string>{"DrawNullGeometry(0, 3, 1)"}));
    Messages().clear();
}

// A draw's commands and a viewport in a small ring, from every start offset: RunCommands performs
// the run of draw commands readable whole at once, the viewport on its own call, and gives the
// device what one RunCommand per command gives.
TEST_F(GfxStreamReader, RunCommandsPerformsARunOfFrequentCommandsInOneCall)
{
    auto writeFrame = [](ThreadedStreamBuffer& ring, int frame) {
        for (int draw = 0; draw < 2; ++draw)
        {
            Matrix4x4f matrix;
            matrix.SetIdentity();
            matrix.Get(0, 3) = float(frame * 2 + draw);
            PutCommand(ring, uint32_t(kGfxCmd_SetWorldMatrix), matrix);
            PutCommand(ring, uint32_t(kGfxCmd_DrawNullGeometry), kPrimitiveTriangles, int32_t(3 + frame), int32_t(1));
        }
        PutCommand(ring, uint32_t(kGfxCmd_SetViewport), RectInt(frame, 0, 4, 4));
        ring.WriteSubmitData();
    };
    const uint32_t kRing = 256;
    std::vector<std::string> oneByOne;
    std::vector<uint64_t> runs;
    for (bool batched : {false, true})
        for (uint32_t start = 0; start < kRing; start += 4)
        {
            RecordingGfxDevice device;
            GfxDeviceWorker worker(&device);
            ThreadedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, kRing);
            StartRingAt(ring, start);
            for (int frame = 0; frame < 6; ++frame)
            {
                writeFrame(ring, frame);
                while (ring.GetReadTotal() != ring.GetWriteTotal())
                {
                    const uint64_t before = worker.GetCommandCount();
                    ASSERT_TRUE(batched ? worker.RunCommands(ring) : worker.RunCommand(ring)) << start;
                    if (batched && start == 0)
                        runs.push_back(worker.GetCommandCount() - before);
                }
                EXPECT_EQ(worker.GetLastCommand(), uint32_t(kGfxCmd_SetViewport));
                // Everything read was handed back: the writer never waits on this reader.
                EXPECT_EQ(ring.GetUnreleasedReadSize(), 0u) << start;
            }
            if (!batched && start == 0)
                oneByOne = device.Log().Lines();
            EXPECT_EQ(device.Log().Lines(), oneByOne) << "start " << start << " batched " << batched;
            EXPECT_EQ(worker.GetCommandCount(), 6u * 5u);
        }
    // Where nothing crosses the ring's end: the four draw commands, then the viewport.
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(runs[0], 4u);
    EXPECT_EQ(runs[1], 1u);
    EXPECT_EQ(oneByOne.size(), 6u * 5u);
    EXPECT_TRUE(Messages().empty());

    // Written but not published: a run stops at the published end.
    RecordingGfxDevice device;
    GfxDeviceWorker worker(&device);
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeGrowable, 0);
    PutCommand(stream, uint32_t(kGfxCmd_DrawNullGeometry), kPrimitiveTriangles, int32_t(3), int32_t(1));
    PutCommand(stream, uint32_t(kGfxCmd_DrawNullGeometry), kPrimitiveTriangles, int32_t(4), int32_t(1));
    stream.WriteSubmitData();
    PutCommand(stream, uint32_t(kGfxCmd_DrawNullGeometry), kPrimitiveTriangles, int32_t(6), int32_t(1));
    EXPECT_TRUE(worker.RunCommands(stream));
    EXPECT_EQ(worker.GetCommandCount(), 2u);
    EXPECT_FALSE(worker.RunCommands(stream));
    EXPECT_EQ(device.Log().Lines(),
              (std::vector<std::string>{"DrawNullGeometry(0, 3, 1)", "DrawNullGeometry(0, 4, 1)"}));
    Messages().clear();
}

// A reader thread on RunCommands behind a writer that fills a ring of 512 bytes many times over:
// the writer waits for the space the runs hand back, and every draw reaches the device in order.
TEST_F(GfxStreamReader, RunsOnAReaderThreadHandTheirSpaceBackToAWaitingWriter)
{
    TestWatchdog watchdog("runs on a small ring");
    RecordingGfxDevice device, direct;
    GfxDeviceWorker worker(&device);
    ThreadedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 512);
    std::thread reader([&] {
        while (!worker.IsQuitRequested() && worker.RunCommands(ring))
        {
        }
    });
    for (int draw = 0; draw < 3000; ++draw)
    {
        Matrix4x4f matrix;
        matrix.SetIdentity();
        matrix.Get(1, 3) = float(draw);
        PutCommand(ring, uint32_t(kGfxCmd_SetWorldMatrix), matrix);
        PutCommand(ring, uint32_t(kGfxCmd_DrawNullGeometry), kPrimitiveTriangles, int32_t(draw % 7), int32_t(1));
        direct.SetWorldMatrix(matrix);
        direct.DrawNullGeometry(kPrimitiveTriangles, draw % 7, 1);
        if (draw % 3 == 0)
            ring.WriteSubmitData();
    }
    PutCommand(ring, uint32_t(kGfxCmd_Quit));
    ring.WriteSubmitData();
    reader.join();
    EXPECT_EQ(device.Log().Lines(), direct.Log().Lines());
    EXPECT_TRUE(Messages().empty());
}

// Commands written by a threaded client, read back from views cut short at every word: the reader
// stops with the error at the cut and never performs the cut command.
struct TruncatedStreamCase
{
    const char* name;
    void (*write)(GfxDevice& device);
};

void TruncatedCaseState(GfxDevice& device)
{
    device.SetViewport(RectInt(1, 2, 3, 4));
    device.Clear(7, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
}
void TruncatedCaseArrays(GfxDevice& device)
{
    const GfxTextureParam textures[3] = {{0, 0, 5}, {1, 1, 6}, {2, 2, 7}};
    device.SetTextures(kShaderFragment, 3, textures);
    const ChannelAssigns assigns;
    device.ImmediateBegin(kPrimitiveTriangles, &assigns);
    const TextureID ids[2] = {3, 4};
    const int binds[2] = {0, 1};
    device.UpdateComputeResources(2, ids, binds, 0, nullptr, nullptr);
}
void TruncatedCaseBlocks(GfxDevice& device)
{
    const std::vector<uint8_t> pixels = StreamPattern(64);
    device.UploadTexture2D(3, kTexDim2D, pixels.data(), 64, 4, 4, kTexFormatRGBA32, 1, 0, 0, 0);
    device.SetTextureName(3, "truncated");
    device.SetComputeBufferData(2, pixels.data(), pixels.size());
    ShaderPropertySheet sheet(kMemShader);
    sheet.SetFloat(Vistrel::FastPropertyName("_Truncated"), 1.0f, false);
    device.SetShaderPropertiesCopied(sheet);
}

void TruncatedCaseFrequent(GfxDevice& device)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix.Get(0, 3) = 5.0f;
    device.SetWorldMatrix(matrix);
    device.DrawNullGeometry(kPrimitiveTriangles, 3, 2);
    device.SetViewMatrix(matrix);
    device.DrawNullGeometry(kPrimitiveLines, 4, 1);
}

TEST_F(GfxStreamReader, TruncatedStreamsStopAtTheCut)
{
    for (const TruncatedStreamCase& c : {TruncatedStreamCase{"frequent", TruncatedCaseFrequent},
                                         TruncatedStreamCase{"state", TruncatedCaseState},
                                         TruncatedStreamCase{"arrays", TruncatedCaseArrays},
                                         TruncatedStreamCase{"blocks", TruncatedCaseBlocks}})
    {
        RecordingGfxDevice unused;
        GfxDeviceClient client(true, kGfxCreateThreaded | kGfxCreateDontSetCurrent);
        ThreadedStreamBuffer& queue = *client.GetMainCommandQueue();
        c.write(client);
        const std::vector<uint8_t> bytes(queue.GetBuffer(), queue.GetBuffer() + queue.GetWriteTotal());

        RecordingGfxDevice full;
        {
            GfxDeviceWorker worker(&full);
            ThreadedStreamBuffer view;
            view.CreateReadOnly(bytes.data(), uint32_t(bytes.size()));
            while (view.GetReadTotal() < bytes.size())
                ASSERT_TRUE(worker.RunCommand(view)) << c.name;
        }
        for (size_t cut = 0; cut < bytes.size(); cut += 4)
        {
            Messages().clear();
            const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + cut); // ASan sees past its end
            RecordingGfxDevice device;
            GfxDeviceWorker worker(&device);
            ThreadedStreamBuffer view;
            view.CreateReadOnly(prefix.data(), uint32_t(prefix.size()));
            size_t performed = 0;
            while (worker.RunCommand(view))
                ++performed;
            EXPECT_TRUE(SawNotHandled("Gfx command not handled: ")) << c.name << " cut " << cut;
            EXPECT_LE(view.GetReadTotal(), prefix.size());
            // Only whole commands reach the device, each as in the full run.
            ASSERT_LE(device.Log().Size(), full.Log().Size());
            for (size_t i = 0; i < device.Log().Size(); ++i)
                EXPECT_EQ(device.Log().Calls()[i], full.Log().Calls()[i]) << c.name << " cut " << cut;
            EXPECT_LT(performed, size_t(100));
        }
    }
}
} // namespace

// [SECTION] Only the worker touches the real device while the client serialises
namespace
{
class GfxStreamDirectCalls : public GfxDeviceTestFixture
{
};

TEST_F(GfxStreamDirectCalls, TheClientCallsTheRealDeviceOnlyForDirectReadsAndWhileItOwnsIt)
{
    std::map<std::string, std::set<std::string>> direct; // scenario -> operations called outside a replay
    for (const GfxDeviceScenario& scenario : GetGfxDeviceScenarios())
    {
        // Declared ahead of the replay: its client's destruction still runs the hook.
        RecordingGfxDevice device;
        size_t replayedUpTo = 0;
        auto noteDirect = [&] {
            for (size_t i = replayedUpTo; i < device.Log().Size(); ++i)
                direct[scenario.name].insert(device.Log().Calls()[i].op);
        };
        GfxStreamReplay replay(device);
        replayedUpTo = device.Log().Size();
        replay.client.SetPublishHook([&] {
            noteDirect();
            replay.Drain(true);
            replayedUpTo = device.Log().Size();
        });
        scenario.run(replay.client);
        noteDirect();
        replay.Finish();
        replayedUpTo = device.Log().Size(); // the quit of the client's destruction is replayed too
    }
    // Between its acquire and release of the device the scenario's own thread calls it; the client
    // takes the device for the native queries itself.
    const std::set<std::string> owning = {"AcquireThreadOwnership", "ReleaseThreadOwnership"};
    std::set<std::string> ownedCalls = owning;
    ownedCalls.insert("SetViewport");
    const std::map<std::string, std::set<std::string>> expected = {
        {"DeviceQueries", owning}, {"OwnershipAndFences", ownedCalls}, {"TextureIdsAndNatives", owning}};
    EXPECT_EQ(direct, expected);
}
} // namespace
