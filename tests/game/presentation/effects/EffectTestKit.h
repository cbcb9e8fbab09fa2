#pragma once
// What the camera image effects' tests and benchmarks share: the shaders baked from the game's
// sources and listed by name in the mapper, the render-texture caps the recording device lacks,
// the effect camera's render loop set up and torn down, the colour surfaces the device made, and
// the canvas a camera draws, the inspector's menu paths.

#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/GLESGoldenFixture.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/kit/ui/PlayerCameraPath.h"

#include "game/ui/screens/ScreenParts.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/UI/Canvas.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EffectTestKit
{
// The mapper that lists the shaders by name, and the pooled render textures.
inline void RegisterEffectClasses()
{
    RegisterClass_ScriptMapper();
    RegisterClass_RenderTexture();
}

// A file of the game's effect shaders.
inline std::string ShaderSource(const std::string& file)
{
    return korvotest::ReadFileBytes(korvotest::SourceDir() + "/game/presentation/effects/shaders/" + file);
}

// The engine's copy shader, which every blit uses.
inline constexpr const char* kBlitCopy = "Hidden/BlitCopy";
inline std::string BlitCopySource()
{
    return korvotest::ReadFileBytes(korvotest::SourceDir() + "/Runtime/Shaders/BuiltinShaders/Internal-BlitCopy.shader");
}

// The baked shader listed by name in the mapper; its instance ID goes to `made`. Null when it does
// not bake.
inline ::Shader* BakeAndList(ScriptMapper& mapper, std::vector<int>& made, const char* name, const std::string& source)
{
    ::Shader* shader = korvotest::MakeBakedShader(name, source);
    if (shader == nullptr)
        return nullptr;
    made.push_back(shader->GetInstanceID());
    mapper.GetShaders().Add(shader, name);
    return shader;
}

// The same, as the script API's shader.
inline ScriptRuntime::Ref<ReravUveruv::Shader> ListShader(ScriptMapper& mapper, std::vector<int>& made, const char* name,
                                                         const std::string& source)
{
    ::Shader* shader = BakeAndList(mapper, made, name, source);
    if (shader == nullptr)
        return nullptr;
    return ScriptRuntime::Ref<ReravUveruv::Shader>(
        static_cast<ReravUveruv::Shader*>(Scripting::ScriptingWrapperFor(shader)));
}

// The recording device's caps for the effects' render textures: colour, and depth unless not asked.
inline void AllowRenderTextures(GraphicsCaps& caps, bool depth = true)
{
    caps.hasRenderToTexture = true;
    caps.npotRenderTextures = 2;
    caps.maxRenderTextureSize = 4096;
    caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
    if (depth)
        caps.supportsRenderTextureFormat[kRTFormatDepth] = true;
}

// The render loop with its image-filter chain.
inline void InstallEffectRenderLoop() { GameUITests::UseImageFilterRenderLoop(); }

// The pool emptied, the render loop removed, the mapper unset and the listed shaders destroyed.
inline void DropEffectRenderLoop(const std::vector<int>& made)
{
    GameUITests::DropImageFilterRenderLoop();
    SetManagerPtrInContext(kScriptMapper, nullptr);
    for (int id : made)
        DestroySingleObject(Object::IDToPointer(id));
}

// The sizes of the colour surfaces the device made since its log was cleared, "w x h" each, in order.
inline std::vector<std::string> SurfaceSizes(const GfxCallLog& log)
{
    std::vector<std::string> sizes;
    for (const GfxCall& call : log.Calls())
        if (call.op == "CreateRenderColorSurface")
        {
            // texture, width, height, ...
            const size_t first = call.args.find(", ");
            const size_t second = call.args.find(", ", first + 2);
            const size_t third = call.args.find(", ", second + 2);
            sizes.push_back(call.args.substr(first + 2, second - first - 2) + " x " +
                            call.args.substr(second + 2, third - second - 2));
        }
    return sizes;
}

// How often the device's log sets a target on the texture's colour surface (made once asked).
inline int WritesTo(const RecordingGfxDevice& device, const ScriptRuntime::Ref<ReravUveruv::RenderTexture>& texture)
{
    auto* native = static_cast<::RenderTexture*>(texture->GetCachedPtr());
    const std::string colour = "[#" + std::to_string(device.IdOf(native->GetColorSurfaceHandle().object)) + "]";
    int writes = 0;
    for (const GfxCall& call : device.Log().Calls())
        if (call.op == "SetRenderTargets" && call.args.rfind(colour, 0) == 0)
            ++writes;
    return writes;
}

// A screen-space canvas drawn by the camera.
inline ScriptRuntime::Ref<ReravUveruv::GameObject> CameraCanvas(const ScriptRuntime::Ref<ReravUveruv::Camera>& camera)
{
    const ScriptRuntime::Ref<ReravUveruv::GameObject> canvas =
        Game::Screens::NewCanvas("Canvas", ReravUveruv::RenderMode::ScreenSpaceCamera);
    static_cast<UI::Canvas*>(canvas->GetComponent<ReravUveruv::Canvas>()->GetCachedPtr())
        ->SetCamera(static_cast<::Camera*>(camera->GetCachedPtr()));
    return canvas;
}

// The menu path a script class is added under in the inspector, empty without one.
inline std::string MenuPathOf(ScriptingClass* klass)
{
    for (const ScriptingAttribute& attribute : ScriptRuntime::ClassAttributes(klass, false))
        if (attribute.klass == ScriptRuntime::ClassOf<ReravUveruv::AddComponentMenu>())
            return static_cast<ReravUveruv::AddComponentMenu*>(attribute.make())->componentMenu().ToUTF8();
    return std::string();
}

// The picture tests' names of the two OpenGL ES levels.
inline std::string LevelName(const ::testing::TestParamInfo<glestest::GLESLevel>& info)
{
    return std::string(info.param.name) == "level 1" ? std::string("Level1") : std::string("Level2");
}
}
