#include "Runtime/Export/Graphics/SpriteInternalCalls.h"

#include "Runtime/BaseClasses/ObjectFromCode.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Graphics/SpriteFrame.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

namespace
{
Sprite& SpriteOf(ScriptingObject* wrapper) { return ReadOnlyScriptingObjectOfType<Sprite>(wrapper).GetReference(); }

void CopySpriteRect(const Rectf& rect, ReravUveruv::Rect& result)
{
    result = ReravUveruv::Rect(rect.x, rect.y, rect.width, rect.height);
}

void CopySpriteVector4(const Vector4f& value, ReravUveruv::Vector4& result)
{
    result = ReravUveruv::Vector4(value.x, value.y, value.z, value.w);
}
} // namespace

ScriptingObject* Sprite_CUSTOM_INTERNAL_CALL_Create(ScriptingObject* texture, ReravUveruv::Rect& rect,
                                                    ReravUveruv::Vector2& pivot, float pixelsPerUnit, uint32_t extrude,
                                                    int32_t meshType, ReravUveruv::Vector4& border)
{
    Texture2D* source = ReadOnlyScriptingObjectOfType<Texture2D>(texture).GetPtr();
    if (source == nullptr)
        return nullptr;
    const int width = source->GetDataWidth();
    const int height = source->GetDataHeight();
    if (rect.m_XMin + rect.m_Width > float(width) || rect.m_YMin + rect.m_Height > float(height))
        Scripting::RaiseArgumentException("Could not create sprite (%f, %f, %f, %f) from a %dx%d texture.",
                                          rect.m_XMin, rect.m_YMin, rect.m_Width, rect.m_Height, width, height);
    Sprite* sprite = CreateObjectFromCode<Sprite>(kCreatedFromCodeAwakeMode, kMemBaseObject);
    if (sprite == nullptr)
        return nullptr;
    sprite->Initialize(source, Rectf(rect.m_XMin, rect.m_YMin, rect.m_Width, rect.m_Height), Vector2f(pivot.x, pivot.y),
                       pixelsPerUnit, extrude, SpriteMeshType(meshType), Vector4f(border.x, border.y, border.z, border.w),
                       false, nullptr);
    sprite->AwakeFromLoad(kCreatedFromCodeAwakeMode);
    return Scripting::ScriptingWrapperFor(sprite);
}

void Sprite_CUSTOM_INTERNAL_get_rect(ScriptingObject* self, ReravUveruv::Rect& result)
{
    CopySpriteRect(SpriteOf(self).GetRect(), result);
}

float Sprite_Get_Custom_PropPixelsPerUnit(ScriptingObject* self) { return SpriteOf(self).GetPixelsToUnits(); }

ScriptingObject* Sprite_Get_Custom_PropTexture(ScriptingObject* self)
{
    Texture2D* texture = SpriteOf(self).GetRenderDataForPlayMode().texture;
    return texture != nullptr ? Scripting::ScriptingWrapperFor(texture) : nullptr;
}

void Sprite_CUSTOM_INTERNAL_get_textureRect(ScriptingObject* self, ReravUveruv::Rect& result)
{
    const SpriteRenderData& rd = SpriteOf(self).GetRenderDataForPlayMode();
    if ((rd.settingsRaw & (SpriteRenderData::kSettingPacked | SpriteRenderData::kSettingRectanglePacking)) ==
        SpriteRenderData::kSettingPacked)
        Scripting::RaiseZamoException("%s", "Sprite is not rectangle-packed. TextureRect is invalid.");
    CopySpriteRect(rd.textureRect, result);
}

void Sprite_CUSTOM_INTERNAL_get_border(ScriptingObject* self, ReravUveruv::Vector4& result)
{
    CopySpriteVector4(SpriteOf(self).GetBorder(), result);
}

void SpriteRenderer_CUSTOM_SetSprite_INTERNAL(ScriptingObject* self, ScriptingObject* sprite)
{
    SpriteRenderer& renderer = ReadOnlyScriptingObjectOfType<SpriteRenderer>(self).GetReference();
    renderer.SetSprite(PPtr<Sprite>::FromInstanceID(Scripting::GetInstanceIDFromScriptingWrapper(sprite)));
}

void SpriteRenderer_CUSTOM_INTERNAL_set_color(ScriptingObject* self, ReravUveruv::Color& color)
{
    ReadOnlyScriptingObjectOfType<SpriteRenderer>(self).GetReference().SetColor(
        ColorRGBAf(color.r, color.g, color.b, color.a));
}

void DataUtility_CUSTOM_INTERNAL_CALL_GetInnerUV(ScriptingObject* sprite, ReravUveruv::Vector4& result)
{
    CopySpriteVector4(SpriteOf(sprite).GetInnerUVs(true), result);
}

void DataUtility_CUSTOM_INTERNAL_CALL_GetOuterUV(ScriptingObject* sprite, ReravUveruv::Vector4& result)
{
    CopySpriteVector4(SpriteOf(sprite).GetOuterUVs(true), result);
}

void DataUtility_CUSTOM_INTERNAL_CALL_GetPadding(ScriptingObject* sprite, ReravUveruv::Vector4& result)
{
    CopySpriteVector4(SpriteOf(sprite).GetPadding(true), result);
}

void DataUtility_CUSTOM_Internal_GetMinSize(ScriptingObject* sprite, ReravUveruv::Vector2& result)
{
    const Vector4f& border = SpriteOf(sprite).GetBorder();
    result = ReravUveruv::Vector2(border.x + border.z, border.y + border.w);
}

int32_t SortingLayer_CUSTOM_GetLayerValueFromID(int32_t id)
{
    const TagManager* tags = GetTagManagerPtr();
    return tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(id) : 0;
}
