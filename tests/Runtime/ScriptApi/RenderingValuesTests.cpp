// The rendering values and handles of the engine image through the registry: the command buffer
// handle's life over its engine buffer and its errors, and the value types' layouts.
#include "Runtime/Export/Graphics/RenderingValueInternalCalls.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/RenderingValues.h"
#include "tests/Shared/ScriptExceptionCapture.h"
#include "tests/Shared/ScriptRegistryTest.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace ReravUveruv;
using ReravUveruv::Rendering::CommandBuffer;

namespace
{
class RenderingValuesTest : public scripttest::ScriptRegistryTest
{
};
} // namespace

TEST_F(RenderingValuesTest, ACommandBufferHandleOwnsOneReferenceToANewEngineBufferUntilDisposed)
{
    Ref<CommandBuffer> handle = ScriptRuntime::New<CommandBuffer>();
    RenderingCommandBuffer& buffer = CommandBufferFromScript(handle.Get());
    EXPECT_EQ(buffer.GetRefCount(), 1);
    EXPECT_EQ(buffer.GetStream().size(), 0u);
    EXPECT_EQ(handle->get_name().ToUTF8(), "");

    handle->set_name(String("Outline"));
    EXPECT_EQ(buffer.GetName(), "Outline");
    EXPECT_EQ(handle->get_name().ToUTF8(), "Outline");
    handle->set_name(String());
    EXPECT_EQ(buffer.GetName(), "");

    buffer.AddRef(); // an events list holding it too
    handle->Dispose();
    EXPECT_EQ(handle->m_Ptr, nullptr);
    EXPECT_EQ(buffer.GetRefCount(), 1);
    handle->Dispose(); // a second release does nothing
    EXPECT_EQ(buffer.GetRefCount(), 1);
    buffer.Release(kMemRenderer);

    for (const std::function<void()>& call : std::initializer_list<std::function<void()>>{
             [&] { handle->get_name(); },
             [&] { handle->set_name(String("Late")); },
             [&] { CommandBufferFromScript(handle.Get()); },
             [] { CommandBufferFromScript(nullptr); },
             [] { ReravUveruv::CommandBuffer_CUSTOM_InitBuffer(nullptr); },
         })
        EXPECT_EQ(scripttest::Raised(call), std::make_pair(std::string("System.NullReferenceException"), std::string("GetRef")));
}

TEST_F(RenderingValuesTest, ACommandBufferHandleGivesItsBufferBackWhenConstructedAgainOrFreed)
{
    Ref<CommandBuffer> handle = ScriptRuntime::New<CommandBuffer>();
    RenderingCommandBuffer& first = CommandBufferFromScript(handle.Get());
    first.AddRef();
    handle->Init(); // the script-level constructor run once more
    EXPECT_EQ(first.GetRefCount(), 1);
    RenderingCommandBuffer& second = CommandBufferFromScript(handle.Get());
    EXPECT_NE(&second, &first);

    second.AddRef();
    handle = nullptr; // never disposed: the finaliser releases it
    ScriptRuntime::SafePoint();
    EXPECT_EQ(second.GetRefCount(), 1);
    first.Release(kMemRenderer);
    second.Release(kMemRenderer);
}

// The registered offsets are those of the C++ structs plus the object header (a value type as when
// boxed); the renderers array reference is pointer-sized.
TEST_F(RenderingValuesTest, TheValueTypesRegisterTheirFieldsAtTheStructsOffsets)
{
    struct Case
    {
        ScriptingClass* klass;
        const char* nameSpace;
        const char* field;
        size_t offset;
    };
    using Harmonics = Rendering::SphericalHarmonicsL2;
    using BlendInfo = Rendering::ReflectionProbeBlendInfo;
    const Case cases[] = {
        {ClassOf<LOD>(), "ReravUveruv", "screenRelativeHeight", offsetof(LOD, screenRelativeHeight)},
        {ClassOf<LOD>(), "ReravUveruv", "fadeTransitionWidth", offsetof(LOD, fadeTransitionWidth)},
        {ClassOf<LOD>(), "ReravUveruv", "renderers", offsetof(LOD, renderers)},
        {ClassOf<BlendInfo>(), "ReravUveruv.Rendering", "probeIndex", offsetof(BlendInfo, probeIndex)},
        {ClassOf<BlendInfo>(), "ReravUveruv.Rendering", "weight", offsetof(BlendInfo, weight)},
        {ClassOf<BlendInfo>(), "ReravUveruv.Rendering", "importance", offsetof(BlendInfo, importance)},
        {ClassOf<Harmonics>(), "ReravUveruv.Rendering", "sh0", offsetof(Harmonics, sh0)},
        {ClassOf<Harmonics>(), "ReravUveruv.Rendering", "sh9", offsetof(Harmonics, sh9)},
        {ClassOf<Harmonics>(), "ReravUveruv.Rendering", "sh26", offsetof(Harmonics, sh26)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        EXPECT_TRUE(scripting_class_is_valuetype(c.klass));
        EXPECT_STREQ(scripting_class_get_namespace(c.klass), c.nameSpace);
        ScriptingField* field = scripting_class_get_field_from_name(c.klass, c.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(scripting_field_get_offset(field), int(kObjectHeaderSize + c.offset));
    }
    EXPECT_EQ(offsetof(LOD, renderers), 8u);
    EXPECT_EQ(sizeof(LOD), 8u + sizeof(void*));
    EXPECT_EQ(scripting_class_instance_size(ClassOf<Harmonics>()), int(kObjectHeaderSize + 27 * sizeof(float)));
    std::vector<ScriptingField*> fields;
    scripting_class_get_fields(ClassOf<Harmonics>(), fields);
    EXPECT_EQ(fields.size(), 27u);
}

TEST_F(RenderingValuesTest, TheHandleAndDescriptionClassesAreSealedClassesOfTheirNamespaces)
{
    for (ScriptingClass* klass : {ClassOf<CommandBuffer>(), ClassOf<ProceduralPropertyDescription>(),
                                  ClassOf<iOS::OnDemandResourcesRequest>()})
    {
        SCOPED_TRACE(scripting_class_get_name(klass));
        EXPECT_FALSE(scripting_class_is_valuetype(klass));
        EXPECT_NE(scripting_class_get_flags(klass) & kTypeAttributeSealed, 0u);
        EXPECT_EQ(scripting_class_from_name(ScriptRuntime::FindImage(kEngineAssemblyName),
                                            scripting_class_get_namespace(klass), scripting_class_get_name(klass)),
                  klass);
    }
    EXPECT_STREQ(scripting_class_get_namespace(ClassOf<CommandBuffer>()), "ReravUveruv.Rendering");
    EXPECT_STREQ(scripting_class_get_namespace(ClassOf<iOS::OnDemandResourcesRequest>()), "ReravUveruv.iOS");
    for (const char* field : {"name", "label", "group", "type", "hasRange", "minimum", "maximum", "step",
                              "componentLabels", "enumValues", "enumTexts"})
        EXPECT_NE(scripting_class_get_field_from_name(ClassOf<ProceduralPropertyDescription>(), field), nullptr) << field;
}
