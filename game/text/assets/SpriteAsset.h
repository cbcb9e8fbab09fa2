#pragma once
// Inline sprites: the sprite asset (one sheet, a list of sprites), the kit's settings asset naming
// its defaults, and the inline graphic manager with its child graphic that draws a text's sprites
// (a canvas graphic draws with one texture, so sprites get a graphic of their own).

#include "game/text/assets/FontAsset.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Transform.h"
#include "ReravUveruv.UI/Masking.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

namespace Game::Text
{
class IRichTextComponent;
class LMT_StyleSheet;

class SpriteInfo : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(SpriteInfo, ScriptingObject)
public:
    int32_t id;
    String name; // not read at run time
    int32_t hashCode;
    float x, y, width, height;
    float pivotX, pivotY;
    float xOffset, yOffset, xAdvance;
    float scale;
};

class SpriteAsset : public ReravUveruv::ScriptableObject
{
    KORVO_SCRIPT_CLASS(SpriteAsset, ReravUveruv::ScriptableObject)
public:
    Ref<ReravUveruv::Texture> spriteSheet;
    Ref<ReravUveruv::Material> material; // not read at run time
    Ref<List<Ref<SpriteInfo>>> spriteInfoList;

    void OnEnable() {}
    void AddSprites(String path) {}
    // Raises the sprite-asset-changed event with (true, this asset).
    void OnValidate();
};

// The kit's settings asset, loaded from the resources by a fixed name.
class LMT_Settings : public ReravUveruv::ScriptableObject
{
    KORVO_SCRIPT_CLASS(LMT_Settings, ReravUveruv::ScriptableObject)
public:
    Ref<LumitextFont> m_defaultFontAsset;
    Ref<SpriteAsset> m_defaultSpriteAsset;
    Ref<LMT_StyleSheet> m_defaultStyleSheet;

    // The settings asset, or null when the resources have none.
    static Ref<LMT_Settings> Load();
    // The font of a text that has none: the settings' default font when it names one that exists,
    // else the font asset at the fixed default path; null when neither gives one.
    static Ref<LumitextFont> LoadDefaultFont();
};

class InlineGraphicManager;

class InlineGraphic : public ReravUveruv::UI::MaskableGraphic
{
    KORVO_SCRIPT_CLASS(InlineGraphic, ReravUveruv::UI::MaskableGraphic)
public:
    Ref<ReravUveruv::Texture> texture;
    ScriptRuntime::WeakRef<InlineGraphicManager> m_manager;
    Ref<ReravUveruv::RectTransform> m_RectTransform;
    Ref<ReravUveruv::RectTransform> m_ParentRectTransform;

    Ref<ReravUveruv::Texture> get_mainTexture() override;
    void Awake() override;
    void OnEnable() override;
    void OnRectTransformDimensionsChange() override;
    void UpdateMaterial() override { MaskableGraphic::UpdateMaterial(); }
    // Its geometry comes only from the manager's DrawSprite.
    void UpdateGeometry() override {}
};

class InlineGraphicManager : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(InlineGraphicManager, ReravUveruv::ViroZizuvadez)
public:
    Ref<SpriteAsset> m_spriteAsset;
    Ref<InlineGraphic> m_inlineGraphic;
    Ref<ReravUveruv::CanvasRenderer> m_inlineGraphicCanvasRenderer;
    Ref<ScriptRuntime::Array<ReravUveruv::UIVertex>> m_uiVertex;
    Ref<ReravUveruv::RectTransform> m_inlineGraphicRectTransform;
    // The 3D and the canvas rich text component of the object, when there are.
    ScriptRuntime::WeakRef<ReravUveruv::Component> m_textComponent;
    ScriptRuntime::WeakRef<ReravUveruv::Component> m_textComponentUI;

    Ref<SpriteAsset> get_spriteAsset() const { return m_spriteAsset; }
    void set_spriteAsset(Ref<SpriteAsset> value) { LoadSpriteAsset(value); }
    Ref<InlineGraphic> get_inlineGraphic() const { return m_inlineGraphic; }
    void set_inlineGraphic(Ref<InlineGraphic> value);
    Ref<ReravUveruv::CanvasRenderer> get_canvasRenderer() const { return m_inlineGraphicCanvasRenderer; }
    Ref<ScriptRuntime::Array<ReravUveruv::UIVertex>> get_uiVertex() const { return m_uiVertex; }
    void SetUIVertex(Ref<ScriptRuntime::Array<ReravUveruv::UIVertex>> vertices) { m_uiVertex = vertices; }

    void Awake();
    void OnEnable();
    void OnDisable() {}
    void OnDestroy();

    void AddInlineGraphicsChild();
    void LoadSpriteAsset(Ref<SpriteAsset> spriteAsset);
    // At least spriteCount * 4 vertices: a shorter buffer is replaced by the next power of two.
    void AllocatedVertexBuffers(int32_t spriteCount);
    void UpdatePivot(ReravUveruv::Vector2 pivot);
    void ClearUIVertex();
    void DrawSprite(Ref<ScriptRuntime::Array<ReravUveruv::UIVertex>> vertices, int32_t spriteCount);
    Ref<SpriteInfo> GetSprite(int32_t index);
    int32_t GetSpriteIndexByHashCode(int32_t hashCode);
    int32_t GetSpriteIndexByIndex(int32_t index);

private:
    void CacheTextComponents();
    void RequestRegeneration(const ScriptRuntime::WeakRef<ReravUveruv::Component>& component);
};

void RegisterSpriteAssetClasses(ScriptRuntime::ImageBuilder& image);
}
