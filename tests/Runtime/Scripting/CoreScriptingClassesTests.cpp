// The core table over the real engine image, CommonScriptingClasses and the module callbacks.

#include "tests/Runtime/Scripting/ScriptingWrapperTestSupport.h"

#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"

#include <string>
#include <vector>

using namespace WrapperTests;

namespace
{
class CoreClassesTest : public WrapperTest
{
protected:
    void SetUp() override
    {
        WrapperTest::SetUp();
        ResetCoreScriptingClassesForTests();
    }
    void TearDown() override
    {
        ResetCoreScriptingClassesForTests();
        WrapperTest::TearDown();
    }
};

std::vector<std::string>& FillOrder()
{
    static std::vector<std::string> s_Order;
    return s_Order;
}
void FillFirst() { FillOrder().push_back("first"); }
void FillSecond() { FillOrder().push_back("second"); }
void ClearNothing() {}
}

TEST_F(CoreClassesTest, TheEngineImageCarriesEveryEntryAndTheTableResolvesOnceSilently)
{
    EXPECT_EQ(122, kCoreScriptingClassEntryCount);
    int classes = 0;
    int methods = 0;
    for (const CoreScriptingClassEntry& entry : kCoreScriptingClassEntries)
    {
        (entry.methodName ? methods : classes) += 1;
        if (!entry.required)
            continue;
        if (entry.methodName)
            EXPECT_FALSE(OptionalMethod(kEngineAssemblyName, entry.nameSpace, entry.className, entry.methodName).IsNull())
                << entry.className << "." << entry.methodName;
        else
            EXPECT_NE(nullptr, OptionalType(kEngineAssemblyName, entry.nameSpace, entry.className)) << entry.className;
    }
    EXPECT_EQ(73, classes);
    EXPECT_EQ(49, methods);

    LogCapture log;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    EXPECT_EQ(std::vector<std::string>(), log.Messages()) << "the Android helpers are optional and absent";
    EXPECT_EQ(&core, &GetCoreScriptingClasses()) << "resolved on the first request only";
    EXPECT_EQ(ScriptRuntime::ClassOf<ReravUveruv::Object>(), core.object);
    EXPECT_EQ(ScriptRuntime::ClassOf<ReravUveruv::ViroZizuvadez>(), core.viroZizuvadez);
    EXPECT_EQ(nullptr, core.androidJNIHelperPrivate);
    EXPECT_NE(nullptr, core.playable);
    EXPECT_NE(nullptr, core.adBannerView);
    EXPECT_NE(nullptr, core.gcUserProfileData);
    EXPECT_EQ("InvokeMoveNext", std::string(scripting_method_get_name(core.invokeMoveNext)));
    EXPECT_EQ("TriggerUsersCallbackWrapper", std::string(scripting_method_get_name(core.triggerUsersCallbackWrapper)));
    EXPECT_EQ(core.setupCoroutine, scripting_method_get_class(core.invokeMember));
    EXPECT_FALSE(core.onAfterDeserialize.IsNull());
}

TEST_F(CoreClassesTest, LookupsLogTheMissingRequiredEntriesOnly)
{
    LogCapture log;
    EXPECT_EQ(nullptr, OptionalType(kEngineAssemblyName, "Game", "Nowhere"));
    EXPECT_TRUE(OptionalMethod(kEngineAssemblyName, kEngineNameSpace, "Camera", "Nothing").IsNull());
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(nullptr, RequireType("Game.dll", "Game", "Nowhere"));
    EXPECT_TRUE(RequireMethod("Game.dll", "Game", "Nowhere", "Run").IsNull()) << "a missing class is a missing method";
    EXPECT_TRUE(RequireMethod(kEngineAssemblyName, kEngineNameSpace, "Camera", "Nothing").IsNull());
    ASSERT_EQ(3u, log.Entries().size());
    EXPECT_EQ("Unable to find type [Game.dll]Game.Nowhere", log.Entries()[0].message);
    EXPECT_EQ(LogType_Error, log.Entries()[0].type);
    EXPECT_EQ("Unable to find method Run in [Game.dll]Game.Nowhere", log.Entries()[1].message);
    EXPECT_EQ("Unable to find method Nothing in [ReravUveruv.dll]ReravUveruv.Camera", log.Entries()[2].message);
    // Base classes are searched: Camera finds Object's methods by name, any parameter count.
    EXPECT_FALSE(OptionalMethod(kEngineAssemblyName, kEngineNameSpace, "Camera", "FireOnPreCull").IsNull());
}

TEST_F(CoreClassesTest, CommonClassesFillAfterTheModuleCallbacksInTheirOrder)
{
    FillOrder().clear();
    const CoreScriptingClasses* before = &GetCoreScriptingClasses();
    SetupModuleScriptingClasses(&FillFirst, &ClearNothing);
    SetupModuleScriptingClasses(&FillSecond, &ClearNothing);

    LogCapture log;
    CommonScriptingClasses common;
    FillCommonScriptingClasses(common);
    EXPECT_TRUE(log.Entries().empty()) << log.Messages()[0];
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), FillOrder());
    EXPECT_NE(before, &GetCoreScriptingClasses()) << "the core table's own fill callback built a new one";
    EXPECT_EQ(ScriptRuntime::ClassOf<ReravUveruv::ViroZizuvadez>(), GetCoreScriptingClasses().viroZizuvadez);

    EXPECT_EQ(scripting_class_get_image(ScriptRuntime::ClassOf<ReravUveruv::Object>()), common.engineImage);
    ScriptingClass* const members[] = {common.enumClass,   common.iEnumerator, common.systemObject, common.intPtr,
                                       common.uInt16,      common.uInt32,      common.int16,        common.int64,
                                       common.boolean,     common.multicastDelegate, common.hashtable, common.arrayList,
                                       common.dateTime,    common.iDictionary, common.iList,        common.byteClass,
                                       common.charClass,   common.int32,       common.string,       common.floatSingle,
                                       common.floatDouble};
    for (ScriptingClass* klass : members)
        ASSERT_NE(nullptr, klass);
    EXPECT_EQ(scripting_get_corlib(), scripting_class_get_image(common.hashtable));
    EXPECT_EQ("Single", std::string(scripting_class_get_name(common.floatSingle)));
    EXPECT_EQ(scripting_array_class_get(common.floatSingle, 1), common.floatSingleArray);
    ASSERT_NE(nullptr, common.floatSingleArray);
    EXPECT_EQ(common.floatSingle, common.floatSingleArray->elementClass);
    EXPECT_EQ("MoveNext", std::string(scripting_method_get_name(common.iEnumeratorMoveNext)));
    EXPECT_EQ("get_Current", std::string(scripting_method_get_name(common.iEnumeratorGetCurrent)));
    EXPECT_EQ("Dispose", std::string(scripting_method_get_name(common.iDisposableDispose)));
}

TEST_F(CoreClassesTest, ASixtyFifthModuleIsRefusedByTheCallbackArray)
{
    GetCoreScriptingClasses(); // records the core table's pair first
    LogCapture log;
    for (int i = 1; i < 64; ++i)
        SetupModuleScriptingClasses(&FillFirst, &ClearNothing);
    EXPECT_TRUE(log.Entries().empty());
    SetupModuleScriptingClasses(&FillSecond, &ClearNothing);
    ASSERT_EQ(2u, log.Entries().size()) << "one refusal for each array";
    EXPECT_EQ("Callback registration failed. Increase kMaxCallback.", log.Entries()[0].message);
    EXPECT_EQ("Callback registration failed. Increase kMaxCallback.", log.Entries()[1].message);
}
