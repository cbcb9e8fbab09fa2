// The core table over an engine image of its own: every entry of the table as a stand-in class,
// except the class Playable, the method StackTraceUtility.SetProjectFolder, the optional class
// _AndroidJNIHelper and the optional methods of ISerializationCallbackReceiver.

#include "Runtime/Scripting/CoreScriptingClasses.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace
{
template <int N>
class StandIn : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(StandIn, ScriptingObject)
public:
    void Call() {}
};

bool IsLeftOut(const CoreScriptingClassEntry& entry)
{
    const std::string name = entry.className;
    const char* method = entry.methodName ? entry.methodName : "";
    return name == "Playable" || name == "_AndroidJNIHelper" || std::strcmp(method, "SetProjectFolder") == 0 ||
           (name == "ISerializationCallbackReceiver" && *method);
}

// Entry I registers its class (once per class: a method entry whose class came before adds to it).
template <int I>
void RegisterEntry(ScriptRuntime::ImageBuilder& image)
{
    const CoreScriptingClassEntry& entry = kCoreScriptingClassEntries[I];
    if (IsLeftOut(entry) && !entry.methodName)
        return;
    if (ScriptRuntime::FindClassInImage(image.Get(), entry.nameSpace, entry.className))
        return;
    ScriptRuntime::ClassBuilder<StandIn<I>> builder = image.Class<StandIn<I>>(entry.nameSpace, entry.className);
    for (const CoreScriptingClassEntry& other : kCoreScriptingClassEntries)
        if (other.methodName && !IsLeftOut(other) && std::strcmp(other.className, entry.className) == 0 &&
            std::strcmp(other.nameSpace, entry.nameSpace) == 0)
            builder.template Method<&StandIn<I>::Call>(other.methodName);
}

template <size_t... I>
void RegisterAll(ScriptRuntime::ImageBuilder& image, std::index_sequence<I...>)
{
    (RegisterEntry<int(I)>(image), ...);
}

void RegisterTestEngineImage(ScriptRuntime::ImageBuilder& image)
{
    RegisterAll(image, std::make_index_sequence<kCoreScriptingClassEntryCount>());
}
}

TEST(CoreScriptingClassesMissing, EachMissingRequiredEntryLogsOnceAndTheRestFill)
{
    ScriptRuntime::RegisterImage(kEngineAssemblyName, &RegisterTestEngineImage);
    ResetCoreScriptingClassesForTests();
    LogCapture log;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    EXPECT_EQ((std::vector<std::string>{
                  "Unable to find type [ReravUveruv.dll]ReravUveruv.Experimental.Director.Playable",
                  "Unable to find method SetProjectFolder in [ReravUveruv.dll]ReravUveruv.StackTraceUtility",
              }),
              log.Messages());
    for (const LogCapture::Entry& entry : log.Entries())
        EXPECT_EQ(LogType_Error, entry.type);

    EXPECT_EQ(nullptr, core.playable);
    EXPECT_TRUE(core.setProjectFolder.IsNull());
    EXPECT_EQ(nullptr, core.androidJNIHelperPrivate);
    EXPECT_TRUE(core.onAfterDeserialize.IsNull());
    EXPECT_TRUE(core.onBeforeSerialize.IsNull());
    EXPECT_NE(nullptr, core.iSerializationCallbackReceiver);

    // Every other member is filled, in table order.
    int filled = 0;
#define KORVO_COUNT_CLASS(required, nameSpace, className, member) filled += core.member != nullptr;
#define KORVO_COUNT_METHOD(required, nameSpace, className, methodName, member) filled += !core.member.IsNull();
    KORVO_CORE_SCRIPTING_CLASSES(KORVO_COUNT_CLASS, KORVO_COUNT_METHOD)
#undef KORVO_COUNT_CLASS
#undef KORVO_COUNT_METHOD
    EXPECT_EQ(122 - 5, filled);
    EXPECT_FALSE(core.extractStackTrace.IsNull());
    EXPECT_EQ("ExtractStringFromExceptionInternal", std::string(scripting_method_get_name(core.extractStringFromExceptionInternal)));
    ResetCoreScriptingClassesForTests();
    EXPECT_EQ(0, ScriptRuntime::ResetForTests());
}
