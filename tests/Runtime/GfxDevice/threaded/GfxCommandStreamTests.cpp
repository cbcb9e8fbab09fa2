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
#include "Runtime/Graphics/Mesh/VertexChannelsInfo.h"
#include "Runtime/GfxDevice/GeometryJobs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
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
        ROW(10050, sizeof(VertexStreamSource) + 3 * kPtr + 16), ROW(10051, kPtr + 4), ROW(10052, kPtr + 4),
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
        ROW_NO_WRITER(10102, 0, "the client's own dynamic buffer writes its chunks; it comes with that buffer"),
        ROW_NO_WRITER(10103, 0, "the client's own dynamic buffer draws its chunks; it comes with that buffer"),
        ROW(10104, 4), ROW_NO_WRITER(10105, kPtr, "display lists are called once they can be recorded"),
        ROW_NO_WRITER(10106, 0, "display lists end their recording with it"), ROW(10113, kPtr + 4),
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
