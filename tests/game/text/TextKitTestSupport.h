#pragma once
// The rich text kit's tests: the game world with the canvas classes, a recording device whose caps
// run "gles3 " programs, materials over the kit's own distance-field shader, rect objects and
// canvases, small hand-built font assets, and assets placed in the resources under a path.

#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/text/assets/FontAsset.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Transform.h"

#include <string>
#include <vector>

class RecordingGfxDevice;

namespace TextKitTests
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using GameObjectRef = Ref<ReravUveruv::GameObject>;

struct GlyphSpec
{
    int32_t id;
    float width, height, xAdvance;
};

class TextKitTest : public GameTests::GameWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A material over the kit's shader (its properties at the shader's defaults), named as given.
    Ref<ReravUveruv::Material> MakeMaterial(const char* name = "Text Material");
    // A material over a shader with just these float properties.
    Ref<ReravUveruv::Material> MakePlainMaterial(const std::vector<std::string>& floatProperties);
    // An active game object whose transform is a RectTransform, under the parent when given.
    GameObjectRef MakeRect(const char* name, const GameObjectRef& parent = nullptr);
    Ref<ReravUveruv::Canvas> MakeCanvas(const char* name);
    static Ref<ReravUveruv::RectTransform> RectOf(const GameObjectRef& go);
    // A font asset with a face (point size 40, ascender 30, descender -10, padding 5) and the glyphs.
    Ref<Game::Text::LumitextFont> MakeFont(const std::vector<GlyphSpec>& glyphs, const char* name = "Test Font");
    // An engine object (a script asset's wrapper) in the resources under the path.
    void AddResource(const std::string& path, const Ref<ReravUveruv::Object>& asset);

private:
    RecordingGfxDevice* m_Device = nullptr;
    std::vector<int> m_Kept;
};
}
