#pragma once
// The GUI style tests' world: the renderer world with textures and fonts, a recording device, a
// fake text layer whose glyphs are 10 x 16 points, a recorder behind the GUI texture draw, the
// GUI shaders on demand and display 0's GUI state with the top clip open.
#include "tests/Runtime/Graphics/RendererTestSupport.h"
#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/BakedShaderLoad.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace guistyletest
{
inline void RegisterGUIStyleClasses()
{
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClass_Cubemap();
    RegisterClass_Texture3D();
    TextRenderingPrivate::RegisterClass_Font();
    RegisterClass_BuildSettings();
    RegisterClass_ScriptMapper();
}
struct GUIWorldStarter
{
    GUIWorldStarter()
    {
        renderertest::StartWorld(&RegisterGUIStyleClasses);
        // Property names intern from here on: without the registry every name is "no name".
        if (!Vistrel::CommonPropertyNames::IsInitialized())
            Vistrel::CommonPropertyNames::StaticInitialize();
    }
};

class FakeGenerator : public TextRendering::TextMeshGenerator
{
public:
    void Set(float width, float height, Mesh* mesh)
    {
        m_Bounds = Rectf(0, 0, width, height);
        m_Mesh = mesh;
    }
};

// Glyphs of 10 x 16 points; a wrap width breaks the text into lines of whole glyphs. Records each
// request; cursor positions follow the same grid.
class FakeTextLayer : public TextRendering::ITextRendering
{
public:
    struct Request
    {
        int anchor, alignment;
        float wrapWidth, tabSize, lineSpacing;
        bool pixelCorrect;
        int fontSize;
    };
    TextRendering::TextMeshGenerator* TMGenGet(const UTF16String& text, TextRendering::Font*, int anchor,
                                               int alignment, float width, float tabSize, float lineSpacing, bool,
                                               bool pixelCorrect, ColorRGBA32, float, int fontSize, int) const override
    {
        requests.push_back({anchor, alignment, width, tabSize, lineSpacing, pixelCorrect, fontSize});
        const int length = text.length;
        perLine = 1 << 20; // one line
        if (width > 0.0f && 10.0f * float(length) > width)
            perLine = std::max(1, int(width / 10.0f));
        const int lines = std::max(1, (length + perLine - 1) / perLine);
        generator.Set(10.0f * float(std::min(length, perLine)), 16.0f * float(lines), mesh);
        return &generator;
    }
    Vector2f TMGenGetCursorPosition(TextRendering::TextMeshGenerator*, const Rectf& rect, int index) const override
    {
        return Vector2f(rect.x + 10.0f * float(index % perLine), rect.y + 16.0f * float(index / perLine));
    }
    int TMGenGetCursorIndexAtPosition(TextRendering::TextMeshGenerator*, const Rectf& rect,
                                      const Vector2f& p) const override
    {
        return int((p.y - rect.y) / 16.0f) * perLine + int((p.x - rect.x) / 10.0f + 0.5f);
    }
    int FontGetNumCharactersThatFitWithinWidth(TextRendering::Font*, const UTF16String& text, float width, int,
                                               unsigned) const override
    {
        return std::min(text.length, int(width / 10.0f));
    }
    mutable std::vector<Request> requests;
    mutable FakeGenerator generator;
    mutable int perLine = 1;
    Mesh* mesh = nullptr;
};

struct TextureDraw
{
    Rectf rect;
    Texture* texture;
    int left, right, top, bottom;
    ColorRGBA32 color;
    Korvo::Material* material;
    size_t meshDrawsBefore;
};
inline std::vector<TextureDraw> s_TextureDraws;
inline RecordingGfxDevice* s_Device = nullptr;

inline size_t MeshDraws()
{
    return s_Device != nullptr ? s_Device->Log().Filter({"DrawBuffers"}).Size() : 0;
}

inline void RecordTextureDraw(const Rectf& rect, Texture* texture, int left, int right, int top, int bottom,
                       ColorRGBA32 color, Korvo::Material* material)
{
    s_TextureDraws.push_back({rect, texture, left, right, top, bottom, color, material, MeshDraws()});
}

class GUIStyleDrawTest : private GUIWorldStarter, public RendererWorldFixture
{
protected:
    GUIStyleDrawTest()
    {
        s_Device = device;
        s_TextureDraws.clear();
        TextRendering::SetITextRendering(&text);
        SetGUITextureDrawFunction(&RecordTextureDraw);
        GUIStyle::ResetDrawingResources();
        InitGUIState(0);
        state = &GetGUIState();
        SetEvent(InputEvent::kRepaint, Vector2f(-1, -1));
        font = ProduceObject<TextRenderingPrivate::Font>();
        font->SetLineSpacing(16.0f);
        font->SetFontSize(16);
        assets.push_back(font->GetInstanceID());
        builtintex::GenerateBuiltinTextures();
        GUIStyle::SetDefaultFont(font);
        text.mesh = QuadMesh();
    }
    ~GUIStyleDrawTest() override
    {
        state->clipState.EndThroughException();
        CleanupGUIState(0);
        CleanupGlobalGUIState();
        GUIStyle::ResetDrawingResources();
        SetGUITextureDrawFunction(nullptr);
        TextRendering::SetITextRendering(nullptr);
        SetManagerPtrInContext(kScriptMapper, nullptr);
        builtintex::CleanupBuiltinTextures();
        for (int id : assets)
            if (Object* o = Object::IDToPointer(id))
                DestroySingleObject(o);
        s_Device = nullptr;
    }

    // The current event (clip-local once the top clip is open).
    void SetEvent(int type, Vector2f mouse)
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = mouse;
        state->SetEvent(event);
        state->clipState.EndThroughException();
        state->clipState.BeginOnGUI(*state->currentEvent);
    }
    Texture2D* MakeTexture(int width, int height)
    {
        Texture2D* texture = ProduceObject<Texture2D>();
        texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0);
        assets.push_back(texture->GetInstanceID());
        return texture;
    }
    Mesh* QuadMesh()
    {
        Mesh* mesh = ProduceObject<Mesh>();
        assets.push_back(mesh->GetInstanceID());
        const Vector3f vertices[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        mesh->SetVertices(vertices, 4);
        const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
        mesh->SetSubMeshCount(1, false);
        EXPECT_TRUE(mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles));
        return mesh;
    }
    // The three GUI shaders listed by a script mapper.
    void ProvideGUIShaders()
    {
        shadertest::SelectGLES3ShaderTarget();
        ScriptMapper* mapper = ProduceObject<ScriptMapper>();
        assets.push_back(mapper->GetInstanceID());
        SetManagerPtrInContext(kScriptMapper, mapper);
        for (const char* name : {"Hidden/Internal-GUITextureClip", "Hidden/Internal-GUITextureClipText",
                                 "Hidden/Internal-GUITextureBlit"})
        {
            Shader* shader = korvotest::MakeBakedShader(name, korvotest::OnePassWhiteShaderSource(name));
            ASSERT_NE(shader, nullptr);
            assets.push_back(shader->GetInstanceID());
            mapper->GetShaders().Add(shader, name);
        }
    }
    static GUIContent Text(const char* utf8)
    {
        GUIContent content;
        content.text = UTF16String(utf8);
        return content;
    }
    void Track(Object* made)
    {
        if (made != nullptr)
            assets.push_back(made->GetInstanceID());
    }

    FakeTextLayer text;
    GUIState* state = nullptr;
    TextRenderingPrivate::Font* font = nullptr;
    std::vector<int> assets;
};
} // namespace guistyletest

