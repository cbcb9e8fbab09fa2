#include "tests/Runtime/Zamo/SerializationBackend_DirectMemoryAccess/ScriptFieldTestSupport.h"

#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"

#include <algorithm>
#include <atomic>
#include <thread>

using namespace SFieldTests;
using ScriptRuntime::ClassOf;

namespace
{
const TransferRequestSignature kWriteSignature{kTransferKindStreamedWrite, 0};
const TransferRequestSignature kRemapSignature{kTransferKindRemap, 1};

std::string KindLine(const char* name, ScriptFieldKind kind)
{
    return std::string(name) + ":" + std::to_string(int(kind));
}

int CountContaining(const LogCapture& log, const std::string& text)
{
    int count = 0;
    for (const std::string& message : log.Messages())
        count += message.find(text) != std::string::npos;
    return count;
}

const SerializationCommand* FindCommand(const SerializationCommandQueue& queue, const char* name)
{
    for (const SerializationCommand& command : queue)
        if (command.arguments.staticInfo.fieldName && std::string(command.arguments.staticInfo.fieldName) == name)
            return &command;
    return nullptr;
}
} // namespace

TEST_F(ScriptFieldTest, EligibilityLeavesOutWhatIsNotStoredAndGivesEachStoredFieldItsForm)
{
    LogCapture log;
    const SerializationCommandQueue queue = BuildQueue(ClassOf<Rules>(), kWriteSignature);
    const std::vector<std::string> expected = {
        KindLine("pub", ScriptFieldKind::kSInt32),
        KindLine("marked", ScriptFieldKind::kSInt32),
        KindLine("self", ScriptFieldKind::kEngineObject), // Rules is an engine object
        KindLine("texture", ScriptFieldKind::kEngineObject),
        KindLine("flag", ScriptFieldKind::kBool),
        KindLine("letter", ScriptFieldKind::kChar),
        KindLine("shortValue", ScriptFieldKind::kSInt16),
        "gameVector:nested:3",
        KindLine("x", ScriptFieldKind::kFloat),
        KindLine("y", ScriptFieldKind::kFloat),
        KindLine("z", ScriptFieldKind::kFloat),
        KindLine("engineVector", ScriptFieldKind::kVector3),
    };
    EXPECT_EQ(DescribeQueue(queue), expected);
    EXPECT_EQ(FindCommand(queue, "pub")->arguments.staticInfo.metaFlags, 0x800);
    EXPECT_EQ(FindCommand(queue, "flag")->arguments.staticInfo.metaFlags, 0x900);
    EXPECT_EQ(FindCommand(queue, "letter")->arguments.staticInfo.metaFlags, 0x2000800);
    // Only the 64-bit enum speaks; everything else is left out without a message.
    ASSERT_EQ(log.Messages().size(), 1u) << (log.Messages().empty() ? "" : log.Messages()[0]);
    EXPECT_EQ(log.Messages()[0], "Unsupported enum type 'Game.Wide' used for field 'wide' in class 'Rules'");
}

TEST_F(ScriptFieldTest, PrivateFieldsAreStoredUnderTheClassAttributeAndSelfReferencesOfEngineObjectsAreKept)
{
    EXPECT_EQ(DescribeQueue(BuildQueue(ClassOf<PrivateVariables>(), kWriteSignature)),
              std::vector<std::string>{KindLine("hidden", ScriptFieldKind::kSInt32)});
    EXPECT_EQ(DescribeQueue(BuildQueue(ClassOf<SelfReference>(), kWriteSignature)),
              std::vector<std::string>{KindLine("other", ScriptFieldKind::kEngineObject)});
    LogCapture log;
    EXPECT_EQ(DescribeQueue(BuildQueue(ClassOf<Chain>(), kWriteSignature)),
              std::vector<std::string>{KindLine("length", ScriptFieldKind::kSInt32)});
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(ScriptFieldTest, TheExampleQueueHasTenCommandsAndTheRemapperKeepsOnlyTheReferenceAndCallbacks)
{
    const std::vector<std::string> full = {
        "before", KindLine("a", ScriptFieldKind::kSInt32), "b:nested:2", KindLine("x", ScriptFieldKind::kFloat),
        KindLine("s", ScriptFieldKind::kString), "c:list<Inner>:2", KindLine("x", ScriptFieldKind::kFloat),
        KindLine("s", ScriptFieldKind::kString), KindLine("t", ScriptFieldKind::kEngineObject), "after",
    };
    for (uint8_t kind : {kTransferKindStreamedRead, kTransferKindStreamedReadSwapped, kTransferKindStreamedWrite,
                         kTransferKindSafeRead, kTransferKindProxy})
        EXPECT_EQ(DescribeQueue(BuildQueue(ClassOf<Example>(), {kind, 0})), full) << int(kind);
    const std::vector<std::string> remap = {"before", KindLine("t", ScriptFieldKind::kEngineObject), "after"};
    EXPECT_EQ(DescribeQueue(BuildQueue(ClassOf<Example>(), kRemapSignature)), remap);
}

TEST_F(ScriptFieldTest, BaseClassFieldsComeFirstAndTheCallbacksStandOnceAroundThem)
{
    const std::vector<std::string> expected = {"before", KindLine("fromA", ScriptFieldKind::kSInt32),
                                               KindLine("fromB", ScriptFieldKind::kSInt32), "after"};
    EXPECT_EQ(DescribeQueue(BuildQueue(ClassOf<DerivedB>(), kWriteSignature)), expected);
}

TEST_F(ScriptFieldTest, ACycleThroughAListStoresEightLevelsAndReportsOncePerCachedKind)
{
    LogCapture log;
    const SerializationCommandQueue queue = BuildQueue(ClassOf<Node>(), kWriteSignature);
    // Depths 0 to 7 hold a list; the eighth level's list is refused.
    const long lists = std::count_if(queue.begin(), queue.end(), [](const SerializationCommand& c) {
        return std::string(c.arguments.staticInfo.fieldName ? c.arguments.staticInfo.fieldName : "") == "children";
    });
    EXPECT_EQ(lists, 8);
    EXPECT_EQ(CountContaining(log, "Serialization depth limit exceeded at 'Game::Node'. There may be an object "
                                   "composition cycle in one or more of your serialized classes."),
              1);

    bool reported = false;
    CachedSerializationData* data = BuildSerializationCacheFor(ClassOf<CycleHolder>(), reported, &MarkerTableForKind);
    EXPECT_EQ(data->entryCount, 5);
    EXPECT_EQ(CountContaining(log, "Serialization depth limit exceeded"), 1 + 5);
    DeleteCachedSerializationData(data);
}

TEST_F(ScriptFieldTest, ACycleThroughNestedObjectsReportsOnceForTheWholeCache)
{
    LogCapture log;
    bool reported = false;
    CachedSerializationData* data = BuildSerializationCacheFor(ClassOf<PingHolder>(), reported, &MarkerTableForKind);
    EXPECT_TRUE(reported);
    EXPECT_EQ(CountContaining(log, "Serialization depth limit exceeded at '"), 1);
    const SerializationCommandQueue* write = data->Get(kWriteSignature);
    ASSERT_NE(write, nullptr);
    // ping (depth 0 field) holds pong, ... down to the eighth level.
    EXPECT_EQ(write->size(), 8u);
    EXPECT_EQ(data->Get({kTransferKindStreamedReadSwapped, 0}), nullptr);
    DeleteCachedSerializationData(data);
}

TEST_F(ScriptFieldTest, TheCacheIsBuiltOncePerClassWithItsFiveSignatures)
{
    ZamoScriptCache cache;
    cache.klass = ClassOf<Values>();
    bool reported = false;
    const int before = GetSerializationCacheBuildCount();
    const SerializationCommandQueue* write = FindCommandsInCache(&cache, kWriteSignature, reported);
    ASSERT_NE(write, nullptr);
    EXPECT_FALSE(write->empty());
    for (TransferRequestSignature signature : {TransferRequestSignature{1, 0}, TransferRequestSignature{3, 0},
                                               TransferRequestSignature{6, 0}, TransferRequestSignature{7, 1},
                                               TransferRequestSignature{5, 0}})
        EXPECT_NE(FindCommandsInCache(&cache, signature, reported), nullptr);
    EXPECT_EQ(FindCommandsInCache(&cache, {kTransferKindStreamedReadSwapped, 0}, reported), nullptr);
    EXPECT_EQ(FindCommandsInCache(&cache, {kTransferKindRemap, 0}, reported), nullptr);
    EXPECT_EQ(GetSerializationCacheBuildCount(), before + 1);
    EXPECT_EQ(FindCommandsInCache(nullptr, kWriteSignature, reported), nullptr);
    ZamoScriptCache::s_FreeSerializationData(cache.serializationData.exchange(nullptr));
}

TEST_F(ScriptFieldTest, TwoThreadsRacingOnOneClassShareOnePublishedRecord)
{
    for (int round = 0; round < 20; ++round)
    {
        ZamoScriptCache cache;
        cache.klass = ClassOf<Example>();
        const SerializationCommandQueue* seen[2] = {};
        std::atomic<int> ready{0};
        auto run = [&](int index) {
            ready.fetch_add(1);
            while (ready.load() < 2)
            {
            }
            bool reported = false;
            seen[index] = FindCommandsInCache(&cache, kWriteSignature, reported);
        };
        std::thread first(run, 0), second(run, 1);
        first.join();
        second.join();
        ASSERT_NE(seen[0], nullptr);
        EXPECT_EQ(seen[0], seen[1]);
        ZamoScriptCache::s_FreeSerializationData(cache.serializationData.exchange(nullptr));
    }
}
