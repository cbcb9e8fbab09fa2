#pragma once
// The rendering API tests: the script object API world with the engine's shaders, materials,
// textures, variant collections and mesh renderers in its object model, a quiet recording device
// whose caps run "gles3 " programs, and a script mapper. Game code is C++ script classes calling the
// fronts; engine objects made here are destroyed after each test.

#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/RenderTexture.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class Renderer;
class RecordingGfxDevice;
class RenderTexture;
class Shader;
class ScriptMapper;
class Texture2D;
class ShaderVariantCollection;
namespace Korvo
{
class Material;
}

namespace RenderingApiTests
{
using ObjectApiTests::Ref;
using ObjectApiTests::String;
using ReravUveruv::Color;
using ReravUveruv::Vector2;
using ReravUveruv::Vector4;
using ScriptMaterial = ReravUveruv::Material;
using ScriptRenderer = ReravUveruv::Renderer;
using ScriptShader = ReravUveruv::Shader;
using ScriptRenderTexture = ReravUveruv::RenderTexture;

// Two passes; the second requires the soft-vegetation option the default quality level lacks.
extern const char* const kTwoPassShader;

class RenderingApiTest : public ObjectApiTests::ObjectApiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A parsed shader, listed under its name with the script mapper.
    Shader* MakeShader(const std::string& source);
    Korvo::Material* MakeMaterial(Shader& shader, const char* name);
    Texture2D* MakeTexture(const char* name);
    ShaderVariantCollection* MakeVariantCollection();
    // The engine object's script wrapper, as the engine hands it to scripts.
    template <class T>
    Ref<T> WrapperOf(Object* object)
    {
        return Ref<T>(static_cast<T*>(Scripting::ScriptingWrapperFor(object)));
    }
    // A game object made through the script API with a mesh renderer holding `materials` (may be
    // empty); its script Renderer, found as game code finds it.
    Ref<ScriptRenderer> MakeRenderer(const char* name, const std::vector<Korvo::Material*>& materials);
    ::Renderer& NativeOf(const Ref<ScriptRenderer>& renderer);
    // Destroys the materials made since SetUp (not the defaults) and the assets made here.
    void DestroyMadeObjects();

    ScriptMapper* mapper = nullptr;
    std::vector<int> assets;
};

// Unbinds any target, empties the temporary pool and destroys every render texture.
void DestroyAllRenderTextures();

// The rendering API world with render textures the device can create (no half-texel offset) and
// the recording device logging; render textures and the temporary pool are emptied afterwards.
class RenderTargetApiTest : public RenderingApiTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    static ::RenderTexture* NativeTexture(const Ref<ScriptRenderTexture>& texture);

    RecordingGfxDevice* device = nullptr;
};

// Runs the call, expecting the script exception of that full type name and message.
template <class F>
void ExpectScriptException(const char* typeName, const char* message, F&& call, const char* what = "")
{
    try
    {
        call();
        ADD_FAILURE() << what << ": nothing was raised";
    }
    catch (const ScriptRuntime::ThrownScriptException& e)
    {
        EXPECT_EQ(typeName, e.GetTypeName()) << what;
        EXPECT_EQ(message, e.GetException()->message.ToUTF8()) << what;
    }
}
inline constexpr const char* kNullReference = "System.NullReferenceException";

// The fields of an engine colour, for comparisons.
std::vector<float> Floats(const Color& color);
std::vector<float> Floats(const Vector4& vector);
}
