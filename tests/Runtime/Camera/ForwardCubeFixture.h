#pragma once
// The forward scene of the first picture on Mesa: a unit cube with per-face normals at (0, 0, -4)
// turned (20, 30, 0) degrees, drawn by the golden camera through the installed render loops. The
// test registers the cube's classes among its extra classes (ForwardGLESTests does for its binary).

#include "tests/Runtime/Shaders/ShaderAssetTestFixture.h"
#include "tests/Shared/GoldenSceneFixture.h"

#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace forwardscene
{
// The faces of the unit cube: outward normal and the two axes spanning the face.
struct CubeFace
{
    Vector3f normal, u, v;
};
const CubeFace kCubeFaces[6] = {
    {Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},  {Vector3f(0, 0, -1), Vector3f(0, 1, 0), Vector3f(1, 0, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)},  {Vector3f(-1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 1, 0)},
    {Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0)},  {Vector3f(0, -1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1)},
};
// A job queue without workers for the camera's culling jobs, for one scope.
struct CullJobQueue
{
    CullJobQueue() { CreateJobQueue("Korvo Job System", "Worker Thread", 0); }
    ~CullJobQueue() { DestroyJobQueue(); }
};
// The classes of the lit cube's scene, for a binary's extra classes.
inline void RegisterLitCubeClasses()
{
    RegisterShaderAssetClasses();
    goldentest::RegisterGoldenSceneClasses();
    RegisterClass_Mesh();
    RegisterClass_Renderer();
    RegisterClass_MeshRenderer();
    RegisterClass_GraphicsSettings();
    RegisterClass_ScriptMapper();
    RegisterClass_ReflectionProbe();
}
} // namespace forwardscene

class ForwardCubeFixture : public goldentest::GoldenSceneFixture<ShaderAssetFixture>
{
protected:

    // 24 vertices with a normal each, the faces wound counter-clockwise seen from outside.
    Mesh* MakeLitCube()
    {
        Mesh* mesh = ProduceObject<Mesh>();
        mesh->SetName("Lit Cube");
        mesh->ResizeVertices(24, (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal));
        StrideIterator<Vector3f> p = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex);
        StrideIterator<Vector3f> n = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelNormal);
        SharedMeshData& data = mesh->GetWritableSharedMeshData();
        data.m_IndexBuffer.clear();
        data.m_SubMeshes.clear();
        for (int f = 0; f < 6; ++f)
        {
            const forwardscene::CubeFace& face = forwardscene::kCubeFaces[f];
            const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k)
            {
                p[f * 4 + k] = (face.normal + face.u * su[k] + face.v * sv[k]) * 0.5f;
                n[f * 4 + k] = face.normal;
            }
            for (int k : {0, 1, 2, 0, 2, 3})
            {
                const uint16_t index = uint16_t(f * 4 + k);
                const size_t at = data.m_IndexBuffer.size();
                data.m_IndexBuffer.resize_initialized(at + 2, 0);
                std::memcpy(&data.m_IndexBuffer[at], &index, 2);
            }
        }
        SubMesh sm;
        sm.firstByte = 0;
        sm.indexCount = 36;
        sm.vertexCount = 24;
        data.m_SubMeshes.push_back(sm);
        mesh->SetChannelsDirty((1u << kShaderChannelVertex) | (1u << kShaderChannelNormal), true);
        mesh->RecalculateBounds();
        return mesh;
    }

    // The cube at `position` (by default (0, 0, -4)) turned (20, 30, 0) degrees, drawn with the material.
    MeshRenderer* MakeCubeRenderer(Korvo::Material* material, const Vector3f& position = Vector3f(0, 0, -4))
    {
        Mesh* mesh = MakeLitCube();
        m_Assets.push_back(mesh);
        Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
        go->SetName("Cube");
        Transform* transform = ProduceObject<Transform>();
        go->AddComponentInternal(transform);
        MeshRenderer* renderer = ProduceObject<MeshRenderer>();
        go->AddComponentInternal(renderer);
        go->Activate();
        m_GameObjects.push_back(go);
        transform->SetPosition(position);
        transform->SetRotation(EulerToQuaternion(Vector3f(20.0f, 30.0f, 0.0f) * (3.14159265f / 180.0f)));
        renderer->SetSharedMesh(PPtr<Mesh>(mesh));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Korvo::Material>(material), 0);
        renderer->TransformChanged(0);
        renderer->UpdateTransformInfoIfDirty();
        return renderer;
    }

    // A built-in shader of Runtime/Shaders/BuiltinShaders, baked and loaded under its shader name.
    Shader* LoadBuiltinShader(const char* file, const char* name)
    {
        std::ifstream in(std::string(korvotest::SourceDir()) + "/Runtime/Shaders/BuiltinShaders/" + file + ".shader",
                         std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return BakeAndLoadShader(name, text, "builtin");
    }

    // A camera render of the renderers through the installed loops, culled with the camera's path
    // or the one given.
    RGBA8Image RenderCamera(const std::vector<BaseRenderer*>& renderers, int culledPath = -1)
    {
        CullResults results;
        results.nodes.resize_initialized(renderers.size(), VisibleNode());
        for (size_t i = 0; i < renderers.size(); ++i)
        {
            results.nodes[i].renderer = renderers[i];
            results.nodes[i].transformInfo = renderers[i]->GetTransformInfo();
        }
        results.sceneCullParameters.renderPath = culledPath >= 0 ? culledPath : int(camera->CalculateRenderingPath());
        results.isValid = true;
        device->BeginFrame();
        // As the render manager renders a camera: onto its target, within its viewport.
        camera->Render(results, g_SharedPassContext, kRenderFlagSetRenderTarget);
        return Frame();
    }

    // The scene with the loops installed; false without OpenGL ES.
    bool StartForwardScene()
    {
        if (!StartScene())
            return false;
        ResetCameraRenderHooks();
        ResetRenderLoopPaths();
        InstallRenderLoopHooks();
        InstallForwardShaderRenderLoop();
        return true;
    }
    void TearDown() override
    {
        ResetRenderLoopPaths();
        ResetCameraRenderHooks();
        goldentest::GoldenSceneFixture<ShaderAssetFixture>::TearDown();
    }

    static std::string AmbientLitText()
    {
        std::ifstream in(std::string(korvotest::SourceDir()) + "/tests/Shared/GoldenShaders/Test-AmbientLit.shader",
                         std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The test shader's text with `from` replaced by `to`, baked and loaded.
    Shader* LoadVariant(const char* name, const std::string& from, const std::string& to)
    {
        std::string text = AmbientLitText();
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        text.replace(text.find("Test/AmbientLit"), 15, name);
        return BakeAndLoadShader(name, text, "golden");
    }
    Korvo::Material* MakeMaterial(Shader& shader, int queue = -1)
    {
        Korvo::Material* material = Korvo::Material::CreateMaterial(shader, 0);
        material->SetCustomRenderQueue(queue);
        m_Assets.insert(m_Assets.begin(), material);
        return material;
    }
    // The draw and set-pass counts one camera render adds.
    std::pair<uint32_t, uint32_t> CountRender(const std::vector<BaseRenderer*>& renderers, int culledPath = -1)
    {
        device->ResetFrameStats();
        RenderCamera(renderers, culledPath);
        return {device->GetFrameStats().GetDrawStats().calls, device->GetFrameStats().GetSetPassCalls()};
    }
};
