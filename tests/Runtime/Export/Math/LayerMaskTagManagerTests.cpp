// LayerMask.NameToLayer through the internal call, against a live tag manager.

#include "tests/Runtime/GameCode/SceneTestSupport.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/Export/Math/MathInternalCalls.h"
#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <gtest/gtest.h>

using namespace ReravUveruv;

// No game-code classes are needed here.
void RegisterGameCodeClassesForTests() {}

namespace
{
// Only the layer rows: the whole table would link the real components this world stands in for.
void RegisterLayerCallsForTests()
{
#define KORVO_REGISTER_LAYER_ROW(Id, className, methodName, parameters, thunk)                                       \
    scripting_add_internal_call(className "::" methodName, (const void*)&thunk);
    KORVO_ICALLS_LAYER(KORVO_REGISTER_LAYER_ROW)
#undef KORVO_REGISTER_LAYER_ROW
}
}

TEST(LayerMaskTagManager, NameToLayerReadsTheGlobalTagManager)
{
    RegisterLayerCallsForTests();
    TagManager* tags = ProduceObject<TagManager>();
    tags->Reset();
    tags->RegisterLayer(8, "Enemies");
    SetManagerPtrInContext(kTagManager, tags);

    const struct
    {
        const char* name;
        int layer;
    } kCases[] = {
        {"Default", 0}, {"UI", 5}, {"Enemies", 8}, {"enemies", -1}, {"Missing", -1}, {"", -1},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.layer, LayerMask::NameToLayer(c.name)) << c.name;

    SetManagerPtrInContext(kTagManager, nullptr);
    EXPECT_EQ(-1, LayerMask::NameToLayer("Enemies"));
    DestroySingleObject(tags);
}
