#pragma once
// The layout core's tests: a policy that records the vertices of each output sweep, a rect of a
// given size centred on the origin, and a font of simple glyphs (point size 40, so size 40 is
// scale 1): capitals 10 x 20 advancing 12, small letters 8 x 14 advancing 10, space advancing 6.

#include "tests/game/text/TextKitTestSupport.h"

#include "game/text/layout/MeshBuilder.h"
#include "game/text/layout/TextLayout.h"

#include <string>
#include <vector>

namespace TextLayoutTests
{
using Game::Text::Color32;
using Game::Text::Vector2;
using Game::Text::Vector3;
using ScriptRuntime::Ref;

struct RecordedVertex
{
    Vector3 position;
    Color32 color;
    Vector2 uv, uv2;
};

class RecordingSink final : public Game::Text::ITextVertexSink
{
public:
    int32_t VertexCount() override { return int32_t(vertices.size()); }
    void AddVertex(const Vector3& position, Color32 color, Vector2 uv, Vector2 uv2) override
    {
        vertices.push_back({position, color, uv, uv2});
    }
    void AddTriangle(int32_t a, int32_t b, int32_t c) override { triangles.insert(triangles.end(), {a, b, c}); }
    std::vector<RecordedVertex> vertices;
    std::vector<int32_t> triangles;
};

// Sprites of ids 0 to 3 at list indices 0 to 3, none of them allocating.
class TestSprites final : public Game::Text::IInlineSpriteHost
{
public:
    int32_t GetSpriteIndexByIndex(int32_t id) override { return id >= 0 && id < 4 ? id : -1; }
    int32_t GetSpriteIndexByHashCode(int32_t) override { return -1; }
    void AllocateSpriteVertices(int32_t) override {}
    void ClearSpriteVertices() override {}
};

class TestPolicy : public Game::Text::ITextLayoutPolicy
{
public:
    // The sprite of a list index: 32 x 32 cells of a 128 x 64 sheet, advancing 36.
    Ref<Game::Text::SpriteInfo> Sprite(int32_t index) override
    {
        if (index < 0 || index >= 4)
            return nullptr;
        Ref<Game::Text::SpriteInfo> sprite = ScriptRuntime::New<Game::Text::SpriteInfo>();
        sprite->id = index;
        sprite->x = float(index) * 32;
        sprite->y = 0;
        sprite->width = sprite->height = 32;
        sprite->yOffset = 28;
        sprite->xAdvance = 36;
        sprite->scale = 1;
        return sprite;
    }
    Vector2 SpriteSheetSize() override { return Vector2(128, 64); }
    ScriptRuntime::Array<ReravUveruv::UIVertex>* SpriteVertices() override { return spriteVertices.Get(); }

    void GetCorners(Vector3 out[4]) override
    {
        out[0] = Vector3(-width / 2, -height / 2, 0);
        out[1] = Vector3(-width / 2, height / 2, 0);
        out[2] = Vector3(width / 2, height / 2, 0);
        out[3] = Vector3(width / 2, -height / 2, 0);
    }
    Game::Text::ITextVertexSink& BeginOutput() override
    {
        sink = RecordingSink();
        ++outputs;
        return sink;
    }
    float SDFScaleFactor() override { return sdfFactor; }
    void ClearOutput() override
    {
        sink = RecordingSink();
        ++clears;
    }
    void Upload() override { ++uploads; }
    void LogNoDictionary() override { ++noDictionary; }
    void LogPassFailure(ScriptingException* exception) override { failures.push_back(exception); }

    Ref<ScriptRuntime::Array<ReravUveruv::UIVertex>> spriteVertices;
    float width = 200, height = 100;
    float sdfFactor = 1;
    RecordingSink sink;
    int outputs = 0, clears = 0, uploads = 0, noDictionary = 0;
    std::vector<ScriptingException*> failures;
};

// One dump line: position, uv, uv2 and colour.
std::string DumpVertex(const Vector3& position, Vector2 uv, Vector2 uv2, Color32 color);

class TextLayoutTest : public TextKitTests::TextKitTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The simple font, its dictionaries built; extra glyphs (code, width, height, advance) added.
    Ref<Game::Text::LumitextFont> MakeLayoutFont(const std::vector<TextKitTests::GlyphSpec>& extra = {});
    // Text decoded into the layout's buffer.
    void SetText(const std::u16string& text);
    // The rect (and the margin box without margins) of that size.
    void SetRect(float width, float height);
    void Run() { layout.Generate(policy); }
    const Game::Text::LMT_CharacterInfo& Record(int32_t i) const { return (*layout.m_characters)[size_t(i)]; }
    // The record where the output sweep drew it: its corners and vertical metrics plus its offset.
    Game::Text::LMT_CharacterInfo Placed(int32_t i) const;
    const Game::Text::LMT_LineInfo& Line(int32_t i) const { return (*layout.m_lines)[size_t(i)]; }
    // The laid-out characters of each line, as text.
    std::vector<std::string> LineTexts() const;
    // One line per vertex: position, uv, uv2 and colour.
    std::string VertexDump() const;

    Game::Text::TextLayout layout;
    TestPolicy policy;
};
} // namespace TextLayoutTests
