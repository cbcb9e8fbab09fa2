#include "Runtime/ScriptApi/Sprite.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

namespace ReravUveruv
{
namespace
{
using SpriteRectCall = InternalCall<void (*)(ScriptingObject*, Rect&)>;
using SpriteVector4Call = InternalCall<void (*)(ScriptingObject*, Vector4&)>;

InternalCall<ScriptingObject* (*)(ScriptingObject*, Rect&, Vector2&, float, uint32_t, int32_t, Vector4&)> s_SpriteCreate(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Sprite_INTERNAL_CALL_Create));
SpriteRectCall s_SpriteGetRect(KORVO_ICALL_SIGNATURE(ReravUveruv_Sprite_INTERNAL_get_rect));
InternalCall<float (*)(ScriptingObject*)> s_SpriteGetPixelsPerUnit(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Sprite_get_pixelsPerUnit));
InternalCall<ScriptingObject* (*)(ScriptingObject*)> s_SpriteGetTexture(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Sprite_get_texture));
SpriteRectCall s_SpriteGetTextureRect(KORVO_ICALL_SIGNATURE(ReravUveruv_Sprite_INTERNAL_get_textureRect));
SpriteVector4Call s_SpriteGetBorder(KORVO_ICALL_SIGNATURE(ReravUveruv_Sprite_INTERNAL_get_border));
InternalCall<void (*)(ScriptingObject*, ScriptingObject*)> s_SpriteRendererSetSprite(
    KORVO_ICALL_SIGNATURE(ReravUveruv_SpriteRenderer_SetSprite_INTERNAL));
InternalCall<void (*)(ScriptingObject*, Color&)> s_SpriteRendererSetColor(
    KORVO_ICALL_SIGNATURE(ReravUveruv_SpriteRenderer_INTERNAL_set_color));
SpriteVector4Call s_DataUtilityGetInnerUV(KORVO_ICALL_SIGNATURE(ReravUveruv_Sprites_DataUtility_INTERNAL_CALL_GetInnerUV));
SpriteVector4Call s_DataUtilityGetOuterUV(KORVO_ICALL_SIGNATURE(ReravUveruv_Sprites_DataUtility_INTERNAL_CALL_GetOuterUV));
SpriteVector4Call s_DataUtilityGetPadding(KORVO_ICALL_SIGNATURE(ReravUveruv_Sprites_DataUtility_INTERNAL_CALL_GetPadding));
InternalCall<void (*)(ScriptingObject*, Vector2&)> s_DataUtilityGetMinSize(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Sprites_DataUtility_Internal_GetMinSize));
InternalCall<int32_t (*)(int32_t)> s_SortingLayerGetLayerValueFromID(
    KORVO_ICALL_SIGNATURE(ReravUveruv_SortingLayer_GetLayerValueFromID));

// Structure results: the engine writes into a zero-filled local.
Rect SpriteRectResult(SpriteRectCall& call, ScriptingObject* self)
{
    Rect value;
    call(self, value);
    return value;
}
Vector4 SpriteVector4Result(SpriteVector4Call& call, ScriptingObject* self)
{
    Vector4 value;
    call(self, value);
    return value;
}
} // namespace

Ref<Sprite> Sprite::Create(Ref<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint32_t extrude,
                           SpriteMeshType meshType)
{
    Vector4 border;
    return Ref<Sprite>(static_cast<Sprite*>(
        s_SpriteCreate(texture.Get(), rect, pivot, pixelsPerUnit, extrude, int32_t(meshType), border)));
}
Rect Sprite::get_rect() { return SpriteRectResult(s_SpriteGetRect, this); }
float Sprite::get_pixelsPerUnit() { return s_SpriteGetPixelsPerUnit(this); }
Ref<Texture2D> Sprite::get_texture() { return Ref<Texture2D>(static_cast<Texture2D*>(s_SpriteGetTexture(this))); }
Rect Sprite::get_textureRect() { return SpriteRectResult(s_SpriteGetTextureRect, this); }
Vector4 Sprite::get_border() { return SpriteVector4Result(s_SpriteGetBorder, this); }

void SpriteRenderer::set_sprite(Ref<Sprite> sprite) { s_SpriteRendererSetSprite(this, sprite.Get()); }
void SpriteRenderer::set_color(Color color) { s_SpriteRendererSetColor(this, color); }

namespace Sprites
{
Vector4 DataUtility::GetInnerUV(Ref<Sprite> sprite) { return SpriteVector4Result(s_DataUtilityGetInnerUV, sprite.Get()); }
Vector4 DataUtility::GetOuterUV(Ref<Sprite> sprite) { return SpriteVector4Result(s_DataUtilityGetOuterUV, sprite.Get()); }
Vector4 DataUtility::GetPadding(Ref<Sprite> sprite) { return SpriteVector4Result(s_DataUtilityGetPadding, sprite.Get()); }
Vector2 DataUtility::GetMinSize(Ref<Sprite> sprite)
{
    Vector2 value;
    s_DataUtilityGetMinSize(sprite.Get(), value);
    return value;
}
} // namespace Sprites

int32_t SortingLayer::GetLayerValueFromID(int32_t id) { return s_SortingLayerGetLayerValueFromID(id); }

void RegisterSpriteClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Enum<SpriteMeshType>(kEngineNameSpace, "SpriteMeshType");
    image.Class<Sprite>(kEngineNameSpace, "Sprite")
        .TypeAttributes(kTypeAttributeSealed)
        .Method<&Sprite::Create>("Create")
        .Method<&Sprite::get_rect>("get_rect")
        .Method<&Sprite::get_pixelsPerUnit>("get_pixelsPerUnit")
        .Method<&Sprite::get_texture>("get_texture")
        .Method<&Sprite::get_textureRect>("get_textureRect")
        .Method<&Sprite::get_border>("get_border")
        .Property("rect", "get_rect", nullptr)
        .Property("pixelsPerUnit", "get_pixelsPerUnit", nullptr)
        .Property("texture", "get_texture", nullptr)
        .Property("textureRect", "get_textureRect", nullptr)
        .Property("border", "get_border", nullptr);
    image.Class<SpriteRenderer>(kEngineNameSpace, "SpriteRenderer")
        .TypeAttributes(kTypeAttributeSealed)
        .Method<&SpriteRenderer::set_sprite>("set_sprite")
        .Method<&SpriteRenderer::set_color>("set_color")
        .Property("sprite", nullptr, "set_sprite")
        .Property("color", nullptr, "set_color");
    image.Class<Sprites::DataUtility>(kSpritesNameSpace, "DataUtility")
        .TypeAttributes(kTypeAttributeSealed)
        .Method<&Sprites::DataUtility::GetInnerUV>("GetInnerUV")
        .Method<&Sprites::DataUtility::GetOuterUV>("GetOuterUV")
        .Method<&Sprites::DataUtility::GetPadding>("GetPadding")
        .Method<&Sprites::DataUtility::GetMinSize>("GetMinSize");
    image.ValueType<SortingLayer>(kEngineNameSpace, "SortingLayer")
        .Field("m_Id", &SortingLayer::m_Id, kFieldAttributePrivate)
        .Method<&SortingLayer::GetLayerValueFromID>("GetLayerValueFromID");
}
}
