#pragma once
// ReravUveruv.Sprite, ReravUveruv.SpriteRenderer, ReravUveruv.Sprites.DataUtility and the value
// ReravUveruv.SortingLayer: the script fronts of sprites, the UV rectangles the UI slices sprites
// with, and sorting-layer positions. Every engine call is an internal call.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/Renderer.h"

namespace ReravUveruv
{
inline constexpr char kSpritesNameSpace[] = "ReravUveruv.Sprites";

enum class SpriteMeshType : int32_t
{
    FullRect = 0,
    Tight = 1,
};

class Sprite : public Object
{
    KORVO_SCRIPT_CLASS(Sprite, Object)
public:
    // Null for a null or destroyed texture; ArgumentException when the rectangle reaches past the
    // texture's right or top edge. The border is (0, 0, 0, 0).
    static Ref<Sprite> Create(Ref<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit = 100.0f,
                              uint32_t extrude = 0, SpriteMeshType meshType = SpriteMeshType::Tight);
    Rect get_rect();
    float get_pixelsPerUnit();
    Ref<Texture2D> get_texture();
    // KorvoException for a sprite packed tightly into an atlas.
    Rect get_textureRect();
    Vector4 get_border();
};

class SpriteRenderer : public Renderer
{
    KORVO_SCRIPT_CLASS(SpriteRenderer, Renderer)
public:
    // Null clears the sprite.
    void set_sprite(Ref<Sprite> sprite);
    void set_color(Color color);
};

namespace Sprites
{
class DataUtility final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(DataUtility, ScriptingObject)
public:
    static Vector4 GetInnerUV(Ref<Sprite> sprite);
    static Vector4 GetOuterUV(Ref<Sprite> sprite);
    static Vector4 GetPadding(Ref<Sprite> sprite);
    static Vector2 GetMinSize(Ref<Sprite> sprite);
};
} // namespace Sprites

// A sorting layer by its unique ID.
struct SortingLayer
{
    int32_t m_Id = 0;

    static int32_t GetLayerValueFromID(int32_t id);
};

void RegisterSpriteClasses(ScriptRuntime::ImageBuilder& image);
}
