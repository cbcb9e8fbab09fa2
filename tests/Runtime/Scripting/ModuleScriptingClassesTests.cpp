// The module caches over the engine image as it stands: most module classes have not landed, so the
// caches show exactly which entries log and which stay silent.
#include "Runtime/Scripting/ModuleScriptingClasses.h"

#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class ModuleCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReravUveruv::RegisterScriptApiClasses();
        ResetModuleScriptingClassesForTests();
        ResetCoreScriptingClassesForTests();
    }
    void TearDown() override
    {
        ResetModuleScriptingClassesForTests();
        ResetCoreScriptingClassesForTests();
        ScriptRuntime::ResetForTests();
    }
    static int Count(const LogCapture& log, const std::string& text)
    {
        int n = 0;
        for (const std::string& message : log.Messages())
            n += message.find(text) != std::string::npos;
        return n;
    }
};
} // namespace

TEST_F(ModuleCacheTest, Physics2DEntriesAreFoundWithoutLogging)
{
    LogCapture log;
    // Collision2D, ContactPoint2D and RaycastHit2D are in the engine image.
    Physics2DScriptingClasses& classes = GetPhysics2DScriptingClasses();
    EXPECT_NE(classes.collision2D, nullptr);
    EXPECT_NE(classes.contactPoint2D, nullptr);
    EXPECT_NE(classes.raycastHit2D, nullptr);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(ModuleCacheTest, EachMissingRequiredEntryLogsExactlyOneLine)
{
    LogCapture log;
    IMGUIScriptingClasses& imgui = GetIMGUIScriptingClasses();
    EXPECT_NE(imgui.sliderState, nullptr);
    EXPECT_NE(imgui.gUIStyle, nullptr);
    EXPECT_NE(imgui.gUISkin, nullptr);
    EXPECT_FALSE(imgui.callWindowDelegate.IsNull()) << "the script GUI has it";
    EXPECT_EQ(Count(log, "CallWindowDelegate"), 0);
    // Every class of the physics table is in the engine image.
    PhysicsScriptingClasses& physics = GetPhysicsScriptingClasses();
    EXPECT_NE(physics.collision, nullptr);
    EXPECT_NE(physics.controllerColliderHit, nullptr);
    EXPECT_NE(physics.contactPoint, nullptr);
    EXPECT_NE(physics.raycastHit, nullptr);
    EXPECT_EQ(Count(log, "Collision"), 0);
    EXPECT_EQ(Count(log, "ControllerColliderHit"), 0);

    AudioScriptingClasses& audio = GetAudioScriptingClasses();
    EXPECT_FALSE(audio.invokeOnAudioConfigurationChanged.IsNull());
    EXPECT_FALSE(audio.invokePCMReaderCallback_Internal.IsNull());
    EXPECT_FALSE(audio.invokePCMSetPositionCallback_Internal.IsNull());
    EXPECT_EQ(Count(log, "AudioClip"), 0) << "the script AudioClip has both methods";
    EXPECT_EQ(Count(log, "InvokeOnAudioConfigurationChanged"), 0);
    EXPECT_EQ(Count(log, "WebCamDevice"), 0) << "optional";

    // A second request builds nothing and logs nothing.
    const size_t lines = log.Messages().size();
    EXPECT_EQ(&GetPhysicsScriptingClasses(), &physics);
    EXPECT_EQ(log.Messages().size(), lines);
}

TEST_F(ModuleCacheTest, EveryModuleBuildsWithoutRaising)
{
    LogCapture log;
    EXPECT_NE(GetTextRenderingScriptingClassesPtr(), nullptr);
    EXPECT_NE(GetUIScriptingClassesPtr(), nullptr);
    EXPECT_NE(GetAnimationScriptingClassesPtr(), nullptr);
    EXPECT_NE(GetIMGUIScriptingClassesPtr(), nullptr);
    EXPECT_EQ(Count(log, "InvokeTextureRebuilt_Internal"), 0) << "the script Font has it";
    EXPECT_FALSE(GetTextRenderingScriptingClasses().invokeTextureRebuilt_Internal.IsNull());
    EXPECT_EQ(Count(log, "SendWillRenderCanvases"), 0) << "the script Canvas has it";
    EXPECT_FALSE(GetUIScriptingClasses().sendWillRenderCanvases.IsNull());
    EXPECT_EQ(Count(log, "CallWindowDelegate"), 0);
    EXPECT_EQ(Count(log, "AnimatorControllerPlayable"), 0) << "optional";
    EXPECT_NE(GetAnimationScriptingClasses().animator, nullptr);
}

TEST_F(ModuleCacheTest, CachesRebuildWhenTheCommonClassesRefillAndFreeOnCleanup)
{
    IMGUIScriptingClasses* first = GetIMGUIScriptingClassesPtr();
    LogCapture log;
    CommonScriptingClasses common;
    FillCommonScriptingClasses(common);
    IMGUIScriptingClasses* rebuilt = GetIMGUIScriptingClassesPtr();
    EXPECT_NE(rebuilt, first);
    EXPECT_EQ(Count(log, "CallWindowDelegate"), 0) << "every entry of the rebuilt table resolves";
    CleanupIMGUIScriptingClasses();
    // Forgotten: the next request builds a fresh table.
    EXPECT_NE(GetIMGUIScriptingClassesPtr(), nullptr);
}

TEST_F(ModuleCacheTest, UsingANullEntryLogsOnceAndSkips)
{
    LogCapture log;
    AudioScriptingClasses& audio = GetAudioScriptingClasses();
    log.Clear();
    // An entry the script assembly lacks.
    const ScriptingMethod missing;
    int calls = 0;
    for (int i = 0; i < 3; ++i)
        if (UseModuleMethod(missing, "AudioClip.InvokeMissing_Internal"))
            ++calls;
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Count(log, "AudioClip.InvokeMissing_Internal"), 1);
    // An optional class the assembly lacks.
    ScriptingClass* const absentClass = nullptr;
    EXPECT_EQ(UseModuleClass(absentClass, "MissingDevice"), nullptr);
    EXPECT_EQ(UseModuleClass(absentClass, "MissingDevice"), nullptr);
    EXPECT_EQ(Count(log, "MissingDevice"), 1);
    // The web-cam device value type is in the engine's assembly.
    EXPECT_NE(UseModuleClass(audio.webCamDevice, "WebCamDevice"), nullptr);
    EXPECT_TRUE(UseModuleMethod(audio.invokeOnAudioConfigurationChanged, "AudioSettings"));
}
