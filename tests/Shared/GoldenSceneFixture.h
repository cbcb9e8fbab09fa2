#pragma once
// The golden pictures of the render paths on the OpenGL ES device (Mesa): a 128 x 128 back buffer
// in gamma colour space with dithering off, one quality level with no shadows, no anti-aliasing
// and one pixel light, the scene's render settings (flat ambient of sky 0.2) in their manager
// slot, and the standard camera: at the origin looking down -z, forward path, clear flags 2,
// field of view 60, near 0.3, far 100. Test shaders are read from tests/Shared/GoldenShaders and
// baked with their GLSL ES sub-programs. Pictures are compared with the rendered-picture
// tolerance, and the OpenGL ES implementation is logged with every result. Base is the test's own
// fixture, as for GLESGoldenFixture; the test registers RegisterGoldenSceneClasses among its
// extra classes.

#include "tests/Shared/GLESGoldenFixture.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/TestScreenManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/ScriptMapper.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace goldentest
{
constexpr int kGoldenSize = 128;

inline void RegisterGoldenSceneClasses()
{
    RegisterClass_Transform();
    RegisterClass_Behaviour();
    RegisterClass_Camera();
    RegisterClass_Light();
    RegisterClass_QualitySettings();
    RegisterClass_RenderSettings();
    // The built-in textures include cube and volume ones.
    RegisterClass_Cubemap();
    RegisterClass_Texture3D();
}

inline ColorSpace GoldenColorSpace() { return kGammaColorSpace; }

template <class Base>
class GoldenSceneFixture : public glestest::GLESGoldenFixture<Base>
{
protected:
    // jobWorkers > 0: the scene renders with a job queue of that many workers.
    explicit GoldenSceneFixture(int jobWorkers = 0) : glestest::GLESGoldenFixture<Base>(jobWorkers) {}

    // A session of feature level 2 (OpenGL ES 3) with the scene set up; false without OpenGL ES.
    bool StartScene()
    {
        EndSession();
        // 64 x 64 points at scale 2.
        this->m_Session.reset(new glestest::GLESDeviceSession(apiOpenGLES3, kGfxRendererGLES3, kGoldenSize / 2.0f,
                                                              kGoldenSize / 2.0f));
        if (!this->m_Session->Valid())
            return false;
        this->device = this->m_Session->device;
        this->device->GetApi().Disable(gl::kDither);
        SetValidatedColorSpaceQuery(&GoldenColorSpace);
        GetActiveColorSpace();
        // The camera's pixel rectangle and screen conversions follow the screen.
        m_Screen.SetResolutionImmediate(kGoldenSize, kGoldenSize, true, 60);
        SetScreenManager(&m_Screen);

        quality = ProduceObject<QualitySettings>();
        quality->Reset();
        QualitySettings::QualitySetting& level = quality->GetCurrentForEdit();
        level.shadows = 0;
        level.antiAliasing = 0;
        level.pixelLightCount = 1;
        SetManagerPtrInContext(kQualitySettings, quality);

        settings = ProduceObject<RenderSettings>();
        settings->m_AmbientMode = RenderSettings::kAmbientFlat;
        settings->m_AmbientSkyColor = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
        SetManagerPtrInContext(kRenderSettings, settings);
        settings->UpdateGlobalState();

        camera = MakeGoldenCamera();
        return true;
    }

    void EndSession() override
    {
        if (!this->m_Session)
            return;
        SkyboxGenerator::ReleaseSkyboxVertexBuffers();
        if (m_BuiltinTextures)
            builtintex::CleanupBuiltinTextures();
        m_BuiltinTextures = false;
        if (m_ListsBlitCopy)
            SetManagerPtrInContext(kScriptMapper, nullptr);
        m_ListsBlitCopy = false;
        SetManagerPtrInContext(kRenderSettings, nullptr);
        SetManagerPtrInContext(kQualitySettings, nullptr);
        if (settings != nullptr)
            DestroySingleObject(settings);
        if (quality != nullptr)
            DestroySingleObject(quality);
        settings = nullptr;
        quality = nullptr;
        camera = nullptr;
        glestest::GLESGoldenFixture<Base>::EndSession();
        SetScreenManager(nullptr);
        SetValidatedColorSpaceQuery(nullptr);
        GetActiveColorSpace();
    }

    // The standard camera on an active game object (destroyed with the session).
    Camera* MakeGoldenCamera()
    {
        Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
        go->SetName("Golden Camera");
        Transform* transform = ProduceObject<Transform>();
        go->AddComponentInternal(transform);
        Camera* made = ProduceObject<Camera>();
        go->AddComponentInternal(made);
        go->Activate();
        this->m_GameObjects.push_back(go);
        // The camera looks along its +z: half a turn about y looks down -z.
        TurnCamera(*made, AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f));
        made->SetRenderingPath(kRenderPathForward);
        made->SetClearFlags(Camera::kSolidColor);
        made->SetFov(60.0f);
        made->SetNear(0.3f);
        made->SetFar(100.0f);
        made->SetAspect(1.0f);
        return made;
    }

    // The built-in textures (the light attenuation ramp among them) made afresh on the session's
    // device; they go with the session.
    void UseBuiltinTextures()
    {
        builtintex::CleanupBuiltinTextures();
        builtintex::GenerateBuiltinTextures();
        m_BuiltinTextures = true;
        settings->UpdateGlobalState();
    }

    // The built-in copy shader listed in a script mapper, as the default resources list it: a camera
    // drawing through an image-filter target composites onto the back buffer with it. The test
    // registers the script mapper's class; the mapper goes with the session.
    void UseBuiltinBlitCopy()
    {
        std::ifstream in(std::string(korvotest::SourceDir()) + "/Runtime/Shaders/BuiltinShaders/Internal-BlitCopy.shader",
                         std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Shader* shader = this->BakeAndLoadShader("Hidden/BlitCopy", text, "builtin");
        ASSERT_TRUE(shader != nullptr && shader->IsSupported());
        ScriptMapper* mapper = ProduceObject<ScriptMapper>();
        this->m_Assets.push_back(mapper);
        mapper->GetShaders().Add(shader, "Hidden/BlitCopy");
        SetManagerPtrInContext(kScriptMapper, mapper);
        m_ListsBlitCopy = true;
    }

    // A light of the type on an active game object (destroyed with the session), placed and told so.
    Light* MakeGoldenLight(const char* name, LightType type, const Vector3f& position, const Quaternionf& rotation)
    {
        Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
        go->SetName(name);
        Transform* transform = ProduceObject<Transform>();
        go->AddComponentInternal(transform);
        Light* light = ProduceObject<Light>();
        go->AddComponentInternal(light);
        go->Activate();
        this->m_GameObjects.push_back(go);
        light->SetType(type);
        transform->SetPosition(position);
        transform->SetRotation(rotation);
        light->TransformChanged();
        return light;
    }

    // Turns the camera; the picture tests' object world sends no transform messages, so the camera
    // is told directly.
    static void TurnCamera(Camera& view, const Quaternionf& rotation)
    {
        view.GetGameObject().QueryComponent<Transform>()->SetRotation(rotation);
        view.TransformChanged();
    }

    // A test shader of tests/Shared/GoldenShaders, baked and loaded.
    Shader* LoadTestShader(const char* file)
    {
        std::ifstream in(std::string(korvotest::SourceDir()) + "/tests/Shared/GoldenShaders/" + file + ".shader",
                         std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(text.empty()) << file;
        return this->BakeAndLoadShader(file, text, "golden");
    }

    // The frame start a camera render makes: the whole target, the camera's matrices, its clear.
    void BeginCameraFrame(Camera& view)
    {
        GfxDevice& d = *this->device;
        d.BeginFrame();
        d.SetViewport(RectInt(0, 0, kGoldenSize, kGoldenSize));
        d.SetWorldMatrix(Matrix4x4f::identity);
        d.SetProjectionMatrix(view.GetProjectionMatrix());
        d.SetViewMatrix(view.GetWorldToCameraMatrix());
        const unsigned mask = Camera::ClearMaskOf(view.GetClearFlags());
        if (mask != 0)
            d.Clear(mask, view.GetClearColor(), 1.0f, 0);
    }

    // The frame against its golden, with the implementation logged.
    ::testing::AssertionResult MatchesSceneGolden(const std::string& goldenDir, const std::string& name)
    {
        const std::string implementation = korvotest::GLESImplementationDescription();
        std::cout << "[ golden   ] " << name << " on " << implementation << std::endl;
        ::testing::Test::RecordProperty("gles_implementation", implementation);
        ::testing::AssertionResult result =
            korvotest::MatchesGolden(this->Frame(), goldenDir, name, korvotest::GoldenTolerance());
        if (!result)
            result << " (made on " << implementation << ")";
        return result;
    }

    // The pixel (x, y) counted from the bottom left of a frame read top row first.
    static std::vector<int> PixelOf(const RGBA8Image& frame, int x, int y)
    {
        const size_t at = (size_t(frame.height - 1 - y) * size_t(frame.width) + size_t(x)) * 4;
        return {frame.pixels[at], frame.pixels[at + 1], frame.pixels[at + 2], frame.pixels[at + 3]};
    }

    QualitySettings* quality = nullptr;
    RenderSettings* settings = nullptr;
    Camera* camera = nullptr;

private:
    TestScreenManager m_Screen;
    bool m_BuiltinTextures = false;
    bool m_ListsBlitCopy = false;
};
} // namespace goldentest
