// Per-object light culling in deferred cameras: only objects with a material drawn forward (a
// transparent queue, or a shader without a pass for the path) get lights.

#include "Runtime/Camera/Culling/PerObjectLightCulling.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/Camera/LightRig.h"
#include "tests/Runtime/Camera/PerObjectLightScene.h"
#include "tests/Runtime/Shaders/ShaderAssetTestFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

using namespace perobjecttest;

namespace
{
class DeferredPerObjectLightsTest : public ShaderAssetFixture
{
protected:
    DeferredPerObjectLightsTest() { CreateJobQueue("Korvo Job System", "Worker Thread", 0); }
    ~DeferredPerObjectLightsTest() override { DestroyJobQueue(); }
};

TEST_F(DeferredPerObjectLightsTest, OnlyObjectsDrawnForwardGetLights)
{
    const bool hadDeferred = GetGraphicsCaps().hasDeferredRenderLoop;
    GetGraphicsCaps().hasDeferredRenderLoop = true;
    Shader* deferred = ProduceObject<Shader>();
    deferred->SetScript("Shader \"D\" {\nSubShader { Pass { Tags { \"LightMode\" = \"Deferred\" } Program \"vp\" { "
                        "SubProgram \"gles3 \" { \"v\" } } Program \"fp\" { SubProgram \"gles3 \" { \"f\" } } } }\n"
                        "Fallback Off\n}");
    ASSERT_NE(deferred->GetParsedShader(), nullptr);
    ASSERT_NE(deferred->GetParsedShader()->subShaderIndexForRenderPath[4], -1);
    Korvo::Material* opaque = ProduceObject<Korvo::Material>();
    opaque->SetShader(deferred);
    Korvo::Material* transparent = ProduceObject<Korvo::Material>();
    transparent->SetShader(deferred);
    transparent->SetCustomRenderQueue(3000);

    PerObjectScene scene;
    scene.Add(UnitBoxAt(Vector3f(0, 0, 0))).materials = {PPtr<Korvo::Material>(opaque)};
    scene.Add(UnitBoxAt(Vector3f(0, 0, 0))).materials = {PPtr<Korvo::Material>(opaque),
                                                         PPtr<Korvo::Material>(transparent)};
    ActiveLights lights;
    lightrig::AddActiveLight(lights, lightrig::LightDesc());
    scene.nodes[0].hasOffscreenLights = true;
    // The shader has a deferred pass but none for the light pre-pass.
    for (const int path : {3, 2, 1})
    {
        const PerObjectLists r = CullPerObject(scene.nodes, lights, path);
        ASSERT_EQ(r.lists.size(), 2u);
        EXPECT_EQ(r.lists[0].size(), path == 3 ? 0u : 1u) << "path " << path;
        EXPECT_FALSE(r.offscreen[0]);
        EXPECT_EQ(r.lists[1].size(), 1u) << "path " << path;
    }
    GetGraphicsCaps().hasDeferredRenderLoop = hadDeferred;
}
} // namespace
