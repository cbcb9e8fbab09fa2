#pragma once
// The render loop fixture over the renderer world: a camera on a game object, shaders and
// materials, renderers of the culling tests' own, and cull results holding chosen visible nodes.
// Every test leaves the hooks and paths unset.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Camera/SceneTestRenderer.h"
#include "tests/Runtime/Graphics/RendererTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace renderlooptest
{
inline void RegisterRenderLoopClasses()
{
    RegisterClass_Texture();
    RegisterClass_RenderTexture();
    RegisterClass_BuildSettings();
    RegisterClass_ScriptMapper();
    RegisterClass_GraphicsSettings();
    RegisterClass_Texture2D();
    RegisterClass_Cubemap();
    RegisterClass_ReflectionProbe();
}
// Starts the renderer world with the classes the loops read, before the renderer fixture does.
struct WorldStarter
{
    WorldStarter() { renderertest::StartWorld(&RegisterRenderLoopClasses); }
};
} // namespace renderlooptest

class RenderLoopFixture : private renderlooptest::WorldStarter, public RendererWorldFixture
{
protected:
    RenderLoopFixture()
    {
        // Property names the tests make then take their index from the registry, as after the
        // player's start-up; made before it, they would be queued by address for its start.
        if (!Vistrel::CommonPropertyNames::IsInitialized())
            Vistrel::CommonPropertyNames::StaticInitialize();
        ResetCameraRenderHooks();
        ResetRenderLoopPaths();
        Korvo::GameObject* go = MakeObject("Camera");
        camera = Add<Camera>(*go);
    }
    ~RenderLoopFixture() override
    {
        ResetCameraRenderHooks();
        ResetRenderLoopPaths();
        for (int id : assetIDs)
            if (Object* o = Object::IDToPointer(id))
                DestroySingleObject(o);
    }

    // A shader without source: materials on it take the default queue (2000).
    Shader* MakeShader()
    {
        Shader* shader = ProduceObject<Shader>();
        assetIDs.push_back(shader->GetInstanceID());
        return shader;
    }
    Korvo::Material* MakeMaterial(Shader* shader, int customQueue = -1)
    {
        Korvo::Material* material = ProduceObject<Korvo::Material>();
        assetIDs.push_back(material->GetInstanceID());
        material->SetShader(shader);
        material->SetCustomRenderQueue(customQueue);
        return material;
    }
    SceneTestRenderer& MakeRenderer(const Vector3f& center, std::vector<Korvo::Material*> materials,
                                    std::vector<int> subsets = {})
    {
        renderers.push_back(std::make_unique<SceneTestRenderer>());
        SceneTestRenderer& r = *renderers.back();
        r.SetBounds(AABB(center, Vector3f(0.5f, 0.5f, 0.5f)));
        for (Korvo::Material* m : materials)
            r.materials.push_back(PPtr<Korvo::Material>(m));
        r.subsets = std::move(subsets);
        r.UpdateTransformInfoIfDirty();
        return r;
    }
    // The renderers as the visible nodes of the results, in order.
    static void SetVisible(CullResults& results, const std::vector<BaseRenderer*>& visible)
    {
        results.nodes.resize_initialized(visible.size(), VisibleNode());
        for (size_t i = 0; i < visible.size(); ++i)
        {
            results.nodes[i].renderer = visible[i];
            results.nodes[i].transformInfo = visible[i]->GetTransformInfo();
        }
        results.isValid = true;
    }

    Camera* camera = nullptr;
    std::vector<std::unique_ptr<SceneTestRenderer>> renderers;
    std::vector<int> assetIDs;
};
