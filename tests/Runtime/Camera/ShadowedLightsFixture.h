#pragma once
// The scene of the deferred paths' shadow pictures on Mesa, shared by their test and benchmark: a
// plane and a cube standing on it in one material (Test-ShadowedLit, drawn by every path) under a
// shadowed directional sun and a shadowed spot light, with shadows on (hard only, distance 12,
// stable fit, one cascade), the pool, the built-in lighting, reflections and collection shaders and
// the soft spot cookie. The camera is two units up, tilted down onto the plane.

#include "tests/Runtime/Camera/ForwardCubeFixture.h"

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/LightShaderSetup.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoops/DeferredUtils.h"
#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "tests/Shared/ShadowScene.h"
#include "tools/content/BuiltinResources.h"

#include <cstdio>

class ShadowedLightsFixture : public ForwardCubeFixture
{
protected:
    // The scene; false without OpenGL ES or when a shader does not load.
    bool StartShadowedScene()
    {
        if (!StartForwardScene())
            return false;
        // Deferred shading, which no device reports, turned on before the shaders are read.
        m_DeferredCapability = GetGraphicsCaps().hasDeferredRenderLoop;
        GetGraphicsCaps().hasDeferredRenderLoop = true;
        QualitySettings::QualitySetting& level = quality->GetCurrentForEdit();
        level.shadows = QualitySettings::kShadowsHardOnly;
        level.shadowDistance = 12.0f;
        level.shadowProjection = 1;
        level.shadowCascades = 1;
        if (GetRenderBufferManagerPtr() == nullptr)
            RenderBufferManager::InitRenderBufferManager();
        InstallPrePassRenderLoop();
        InstallDeferredRenderLoop();
        UseBuiltinTextures();
        UseBuiltinBlitCopy();
        InstallBuiltinShaders(true, false);
        kSLPropLightTexture0.Init("_LightTexture0");
        Texture2D* cookie = MakeSoftSpotCookie();
        m_Assets.push_back(cookie);
        cookie->UpdateImageDataDontTouchMipmap();
        settings->m_SpotCookie = PPtr<Texture2D>(cookie);

        graphics = ProduceObject<GraphicsSettings>();
        SetManagerPtrInContext(kGraphicsSettings, graphics);
        const struct
        {
            const char* file;
            const char* name;
            BuiltinShaderType setting;
        } builtins[] = {{"Internal-PrePassLighting", "Hidden/Internal-PrePassLighting", kBuiltinShaderLegacyDeferred},
                        {"Internal-DeferredShading", "Hidden/Internal-DeferredShading", kBuiltinShaderDeferred},
                        {"Internal-DeferredReflections", "Hidden/Internal-DeferredReflections",
                         kBuiltinShaderDeferredReflections}};
        for (const auto& b : builtins)
        {
            Shader* shader = LoadBuiltinShader(b.file, b.name);
            if (shader == nullptr || !shader->IsSupported())
                return Unusable(b.file);
            graphics->GetBuiltinShaderSettings(b.setting).m_Shader = PPtr<Shader>(shader);
        }
        Shader* collect = LoadBuiltinShader("Internal-PrePassCollectShadows", "Hidden/Internal-PrePassCollectShadows");
        if (collect == nullptr || !collect->IsSupported() || GetScriptMapper() == nullptr)
            return Unusable("Internal-PrePassCollectShadows");
        GetScriptMapper()->GetShaders().Add(collect, "Hidden/Internal-PrePassCollectShadows");

        Shader* lit = LoadTestShader("Test-ShadowedLit");
        if (lit == nullptr || !lit->IsSupported())
            return Unusable("Test-ShadowedLit");
        material = MakeMaterial(*lit);
        // Two units up, still down -z, tilted 25 degrees down onto the plane.
        camera->GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(0, 2, 0));
        TurnCamera(*camera, AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f) *
                                AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.4363323f));
        MakeBox("Plane", Vector3f(0, -1.1f, -6), Vector3f(5, 0.1f, 6), false);
        MakeBox("Cube", Vector3f(0, -0.5f, -5), Vector3f(0.5f, 0.5f, 0.5f), true);
        MakeShadowedLight("Sun", kLightDirectional, Vector3f(0, 3, -5), Vector3f(0.7f, -1.0f, -0.2f));
        Light* spot = MakeShadowedLight("Spot", kLightSpot, Vector3f(1.8f, 1.4f, -4.4f), Vector3f(-0.9f, -1.0f, -0.3f));
        spot->GetWritableLightData().m_SpotAngle = 80.0f;
        spot->GetWritableLightData().m_Range = 12.0f;
        spot->SetColor(ColorRGBAf(1.0f, 0.8f, 0.5f, 1.0f));
        spot->SetIntensity(1.5f);
        spot->Precalc();
        return true;
    }
    static bool Unusable(const char* shader)
    {
        std::fprintf(stderr, "%s does not load\n", shader);
        return false;
    }
    void EndSession() override
    {
        if (!m_Session)
            return;
        CleanupLightMeshes(); // the light volumes the loops made hold buffers of this session's device
        RenderTexture::SetActive(nullptr);
        if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
            pool->Cleanup();
        SetManagerPtrInContext(kGraphicsSettings, nullptr);
        if (graphics != nullptr)
            DestroySingleObject(graphics);
        graphics = nullptr;
        GetGraphicsCaps().hasDeferredRenderLoop = m_DeferredCapability;
        ForwardCubeFixture::EndSession();
    }

    void MakeBox(const char* name, const Vector3f& center, const Vector3f& halfSize, bool casts)
    {
        MeshRenderer* box = MakeCubeRenderer(material, center);
        box->GetGameObject().SetName(name);
        box->GetGameObject().QueryComponent<Transform>()->SetRotation(Quaternionf::identity());
        Mesh* mesh = shadowscene::MakeBoxMesh(halfSize);
        m_Assets.push_back(mesh);
        box->SetSharedMesh(PPtr<Mesh>(mesh));
        box->SetCastShadows(casts ? 1 : 0);
        box->SetReceiveShadows(true);
        box->TransformChanged(0);
        box->UpdateTransformInfoIfDirty();
    }
    Light* MakeShadowedLight(const char* name, LightType type, const Vector3f& position, const Vector3f& forward)
    {
        Quaternionf rotation = Quaternionf::identity();
        LookRotationToQuaternion(Normalize(forward), Vector3f(0, 0, -1), &rotation);
        Light* light = MakeGoldenLight(name, type, position, rotation);
        SharedLightData& d = light->GetWritableLightData();
        d.m_Shadows.m_Type = kShadowHard;
        d.m_Shadows.m_Strength = 1.0f;
        d.m_Shadows.m_Resolution = 3;
        d.m_RenderMode = kLightRenderModeImportant;
        light->Precalc();
        return light;
    }

    // One camera render through the path, as the render manager makes it (the caller keeps a job
    // queue); the count of shadowed lights the cull gave, -1 for invalid results.
    int RenderPath(RenderingPath path)
    {
        camera->SetRenderingPath(path);
        if (camera->CalculateRenderingPath() != path)
            return -1;
        CullResults results;
        camera->Cull(results);
        if (!results.isValid)
            return -1;
        device->BeginFrame();
        camera->Render(results, g_SharedPassContext, kRenderFlagSetRenderTarget | kRenderFlagPrepareImageFilters);
        SyncFenceCullResults(results);
        return int(results.shadowedLights.size());
    }

    GraphicsSettings* graphics = nullptr;
    Korvo::Material* material = nullptr;
    bool m_DeferredCapability = false;
};
