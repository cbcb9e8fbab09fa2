#include "Runtime/IMGUI/GUIStyle.h"

#include "Runtime/BaseClasses/ObjectFromCode.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/TextRendering/TextRenderingFont.h"

#include <algorithm>
#include <cmath>
#include <string>

static_assert(sizeof(RectOffset) == 16, "a rectangle offset is four 32-bit integers, as a script RectOffset's block");

// [SECTION] Clip rect

namespace
{
Rectf s_GUIClipRect;
}

void GUIStyle::SetGUIClipRect(const Rectf& rect)
{
    s_GUIClipRect = rect;
    Matrix4x4f matrix;
    if (IsGUIClipRectEmpty())
    {
        // Every point lands on texel (0, 0), which is transparent; the scale stays finite.
        matrix.SetScale(Vector3f(0, 0, 1));
    }
    else
    {
        matrix.SetIdentity();
        const float su = 0.875f / rect.width, sv = 0.875f / rect.height;
        matrix.Get(0, 0) = su;
        matrix.Get(0, 3) = 0.0625f - rect.x * su;
        matrix.Get(1, 1) = sv;
        matrix.Get(1, 3) = 0.0625f - rect.y * sv;
    }
    GetGfxDevice().m_BuiltinParamValues.matrices[kClipTextureMatrixParam] = matrix;
}

const Rectf& GUIStyle::GetGUIClipRect() { return s_GUIClipRect; }

bool GUIStyle::IsGUIClipRectEmpty() { return !(s_GUIClipRect.width > 0.0f) || !(s_GUIClipRect.height > 0.0f); }

// [SECTION] Drawing resources

namespace
{
GUITextureDrawFunction s_DrawTexture = nullptr;
PPtr<Object> s_DefaultFont;
PPtr<Object> s_BuiltinFont;
PPtr<Korvo::Material> s_BlitMaterial;
PPtr<Korvo::Material> s_BlendMaterial;
PPtr<Korvo::Material> s_TextMaterial;
PPtr<Texture2D> s_ClipTexture;
bool s_BuiltinFontFailed = false; // reported once; the font is not asked for again

const int kGUIMaterialHideFlags = 61;
const int kFontClassID = 128;
const char* const kBuiltinFontName = "Arial.ttf";

ColorRGBAf Multiply(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

ColorRGBA32 ToColor32(const ColorRGBAf& c)
{
    ColorRGBA32 out;
    out.Set(c);
    return out;
}

Texture* TextureOf(const PPtr<Object>& reference)
{
    Object* object = reference;
    return object != nullptr && object->Is<Texture>() ? static_cast<Texture*>(object) : nullptr;
}

TextRendering::Font* FontOf(const PPtr<Object>& reference)
{
    return dynamic_cast<TextRendering::Font*>(static_cast<Object*>(reference));
}

// The GUI shaders: listed by the script mapper under their shader names, else in the built-in
// resources.
Shader* FindGUIShader(const char* shaderName, const char* resourceName)
{
    Shader* shader = GetScriptMapper() != nullptr ? ScriptMapper::FindShader(shaderName) : nullptr;
    if (shader == nullptr)
    {
        Object* resource = GetBuiltinResourceManager().GetResource(Shader::GetClassIDStatic(), resourceName);
        shader = resource != nullptr && resource->Is<Shader>() ? static_cast<Shader*>(resource) : nullptr;
    }
    return shader;
}

Korvo::Material* GUIMaterial(PPtr<Korvo::Material>& held, const char* shaderName, const char* resourceName)
{
    if (Korvo::Material* material = held)
        return material;
    Shader* shader = FindGUIShader(shaderName, resourceName);
    if (shader == nullptr)
        return nullptr;
    GUIStyle::InitializeGUIClipTexture();
    Korvo::Material* made = Korvo::Material::CreateMaterial(*shader, kGUIMaterialHideFlags);
    held = made;
    return made;
}

std::u16string ToU16(const UTF16String& text)
{
    return text.text != nullptr ? std::u16string(reinterpret_cast<const char16_t*>(text.text), size_t(text.length))
                                : std::u16string();
}

// Stored offsets and sizes can be anything: a quad that is not finite or has no area is not drawn.
void DrawTexture(const Rectf& rect, Texture* texture, int left, int right, int top, int bottom, ColorRGBA32 color,
                 Korvo::Material* material)
{
    const bool drawable = std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
                          std::isfinite(rect.height) && rect.width > 0.0f && rect.height > 0.0f;
    if (drawable && s_DrawTexture != nullptr)
        s_DrawTexture(rect, texture, left, right, top, bottom, color, material);
}
}

void SetGUITextureDrawFunction(GUITextureDrawFunction function) { s_DrawTexture = function; }

Texture2D* GUIStyle::InitializeGUIClipTexture()
{
    if (Texture2D* existing = s_ClipTexture)
        return existing;
    const int size = 16;
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kCreatedFromCodeAwakeMode, kMemBaseObject);
    texture->SetHideFlags(kGUIMaterialHideFlags);
    texture->InitTexture(size, size, kTexFormatAlpha8, 0, 1, -1, 0);
    texture->SetName("KorvoGUIClip");
    texture->UnshareTextureData();
    if (const SharedTextureData* data = texture->GetTextureData(); data != nullptr && data->HasData())
    {
        uint8_t* texel = const_cast<uint8_t*>(data->GetData());
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                *texel++ = (x == 0 || y == 0 || x == size - 1 || y == size - 1) ? 0 : 255;
    }
    texture->UpdateImageDataDontTouchMipmap();
    texture->GetSettings().m_FilterMode = kTexFilterNearest;
    texture->GetSettings().m_WrapMode = kTexWrapClamp;
    texture->ApplySettings();
    s_ClipTexture = texture;
    g_SharedPassContext.properties.SetTexture(Vistrel::FastPropertyName("_GUIClipTexture"), texture);
    return texture;
}

Korvo::Material* GUIStyle::GetGUIBlitMaterial()
{
    return GUIMaterial(s_BlitMaterial, "Hidden/Internal-GUITextureBlit", "Internal-GUITextureBlit.shader");
}
Korvo::Material* GUIStyle::GetGUIBlendMaterial()
{
    return GUIMaterial(s_BlendMaterial, "Hidden/Internal-GUITextureClip", "Internal-GUITextureClip.shader");
}
Korvo::Material* GUIStyle::GetGUITextMaterial()
{
    return GUIMaterial(s_TextMaterial, "Hidden/Internal-GUITextureClipText", "Internal-GUITextureClipText.shader");
}

void GUIStyle::ResetDrawingResources()
{
    s_DefaultFont = PPtr<Object>();
    s_BuiltinFont = PPtr<Object>();
    s_BlitMaterial = PPtr<Korvo::Material>();
    s_BlendMaterial = PPtr<Korvo::Material>();
    s_TextMaterial = PPtr<Korvo::Material>();
    s_ClipTexture = PPtr<Texture2D>();
    s_BuiltinFontFailed = false;
}

// [SECTION] Fonts

TextRendering::Font* GUIStyle::GetBuiltinFont()
{
    if (TextRendering::Font* font = FontOf(s_BuiltinFont))
        return font;
    if (s_BuiltinFontFailed)
        return nullptr;
    Object* found = GetBuiltinResourceManager().GetResource(kFontClassID, kBuiltinFontName);
    TextRendering::Font* font = dynamic_cast<TextRendering::Font*>(found);
    if (font == nullptr)
    {
        ErrorString("Couldn't load default font or font material!");
        s_BuiltinFontFailed = true;
        return nullptr;
    }
    s_BuiltinFont = PPtr<Object>(font);
    return font;
}

void GUIStyle::SetDefaultFont(TextRendering::Font* font) { s_DefaultFont = PPtr<Object>(font); }

TextRendering::Font* GUIStyle::GetCurrentFont() const
{
    if (TextRendering::Font* font = FontOf(m_Font))
        return font;
    if (TextRendering::Font* font = FontOf(s_DefaultFont))
        return font;
    return GetBuiltinFont();
}

// [SECTION] State choice and drawing

const GUIStyleState& GUIStyle::GetGUIStyleState(const GUIState& state, bool isHover, bool isActive, bool on,
                                                bool hasKeyboardFocus) const
{
    auto available = [this](int index) { return index >= 0 && TextureOf(m_States[index].background) != nullptr; };
    const bool enabled = state.onGUIState.enabled != 0;
    const int hover = on ? kOnHover : kHover;
    const int focused = on ? kOnFocused : kFocused;
    const int active = on ? kOnActive : kActive;
    int candidate = -1;
    if (isHover && available(hover))
        candidate = hover;
    if (hasKeyboardFocus)
    {
        if (available(focused))
            candidate = focused;
        else if (available(hover))
            candidate = hover;
    }
    if (isHover && isActive && available(active))
        candidate = active;
    if (!on)
    {
        if (!enabled)
            candidate = kNormal;
        return available(candidate) ? m_States[candidate] : m_States[kNormal];
    }
    if (!enabled || !available(candidate))
        candidate = kOnNormal;
    return available(candidate) ? m_States[candidate] : m_States[kNormal];
}

void GUIStyle::Draw(GUIState& state, const Rectf& rect, const GUIContent& content, int controlID, bool on) const
{
    const Vector2f mouse = state.currentEvent->mousePosition;
    const bool containsMouse = mouse.x >= rect.x && mouse.x <= rect.x + rect.width && mouse.y >= rect.y &&
                               mouse.y <= rect.y + rect.height;
    const bool isHover = containsMouse && state.clipState.insideClip != 0;
    if (isHover)
        state.mouseUsed = 1;
    const bool enabled = state.onGUIState.enabled != 0;
    const int hotControl = GetEternalGUIState().hotControl;
    const bool isActive = controlID == hotControl && enabled && containsMouse;
    const bool hasKeyboardFocus =
        controlID == state.multiFrameState.keyboardControl && enabled && state.onGUIState.showKeyboardFocus != 0;
    Draw(state, rect, content, isHover, isActive, on, hasKeyboardFocus);
    if (content.tooltip.length > 0)
    {
        if (controlID == hotControl || isHover || isActive)
            SetMouseTooltip(state, content.tooltip, rect);
        if (hasKeyboardFocus)
        {
            const std::u16string text = ToU16(content.tooltip);
            state.onGUIState.SetKeyTooltip(&text);
        }
    }
}

void GUIStyle::Draw(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive,
                    bool on, bool hasKeyboardFocus) const
{
    const float width = m_FixedWidth != 0.0f ? m_FixedWidth : rect.width;
    const float height = m_FixedHeight != 0.0f ? m_FixedHeight : rect.height;
    const float x0 = std::floor(rect.x + 0.5f), x1 = std::floor(rect.x + width + 0.5f);
    const float y0 = std::floor(rect.y + 0.5f), y1 = std::floor(rect.y + height + 0.5f);
    // A negative fixed size draws nothing rather than an inverted quad.
    const Rectf snapped(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    const Rectf& visible = state.clipState.GetVisibleRect();
    if (y1 < visible.y || y0 > visible.y + visible.height)
        return;
    const bool hover = isHover && GetEternalGUIState().allowHover;
    const GUIStyleState& styleState = GetGUIStyleState(state, hover, isActive, on, hasKeyboardFocus);
    DrawBackground(state, snapped, styleState);
    DrawContent(state, snapped, content, styleState);
}

void GUIStyle::DrawBackground(const GUIState& state, const Rectf& rect, const GUIStyleState& styleState) const
{
    SetGUIClipRect(state.clipState.GetVisibleRect());
    Texture* texture = TextureOf(styleState.background);
    if (texture == nullptr || IsGUIClipRectEmpty())
        return;
    ColorRGBAf color = Multiply(state.onGUIState.color, state.onGUIState.backgroundColor);
    if (state.onGUIState.enabled == 0)
        color.a *= 0.5f;
    const RectOffset& overflow = m_Offsets[kOverflow];
    Rectf drawn(rect.x - overflow.left, rect.y - overflow.top, rect.width + overflow.left + overflow.right,
                rect.height + overflow.top + overflow.bottom);
    if (!(drawn.width > 0.0f) || !(drawn.height > 0.0f))
        return;
    const RectOffset& border = m_Offsets[kBorder];
    DrawTexture(drawn, texture, std::max(0, border.left), std::max(0, border.right), std::max(0, border.top),
                std::max(0, border.bottom), ToColor32(color), GetGUIBlendMaterial());
}

void GUIStyle::DrawContent(const GUIState& state, const Rectf& rect, const GUIContent& content,
                           const GUIStyleState& styleState) const
{
    ColorRGBAf contentColor = Multiply(state.onGUIState.color, state.onGUIState.contentColor);
    ColorRGBAf textColor = Multiply(styleState.textColor, state.onGUIState.contentColor);
    if (state.onGUIState.enabled == 0)
    {
        contentColor.a *= 0.5f;
        textColor.a *= 0.5f;
    }
    TextRendering::TextMeshGenerator* generator = nullptr;
    Vector2f textSize(0, 0);
    if (m_ImagePosition != 2 && content.text.length > 0)
    {
        generator = GetGenerator(state, rect, content, ToColor32(textColor));
        if (generator != nullptr)
            textSize = Vector2f(generator->GetBounds().width, generator->GetBounds().height);
    }
    Texture* image = m_ImagePosition != 3 ? TextureOf(content.image) : nullptr;
    const Vector2f imageSize = image != nullptr ? Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight()))
                                                : Vector2f(0, 0);
    const RectOffset& padding = m_Offsets[kPadding];
    const Rectf contentRect(rect.x + padding.left, rect.y + padding.top, rect.width - padding.left - padding.right,
                            rect.height - padding.top - padding.bottom);
    Rectf imageRect(0, 0, 0, 0), textRect(0, 0, 0, 0);
    float contentWidth = 0, contentHeight = 0;
    CalcContentRects(contentRect, imageSize, textSize, imageRect, textRect, contentWidth, contentHeight,
                     m_ImagePosition, m_Alignment, m_ContentOffset);

    const Rectf& visible = state.clipState.GetVisibleRect();
    bool clipped = false;
    if (m_Clipping == 1 && (contentWidth > contentRect.width || contentHeight > contentRect.height))
    {
        const Vector2f offset(m_ContentOffset.x + m_ClipOffset.x, m_ContentOffset.y + m_ClipOffset.y);
        const float left = std::max(contentRect.x + offset.x, visible.x);
        const float top = std::max(contentRect.y + offset.y, visible.y);
        const float right = std::min(contentRect.x + offset.x + contentRect.width, visible.x + visible.width);
        const float bottom = std::min(contentRect.y + offset.y + contentRect.height, visible.y + visible.height);
        if (!(right - left > 0.0f) || !(bottom - top > 0.0f))
            return;
        SetGUIClipRect(Rectf(left, top, right - left, bottom - top));
        clipped = true;
    }
    else
        SetGUIClipRect(visible);
    if (!IsGUIClipRectEmpty())
    {
        if (generator != nullptr && textRect.width > 0.0f)
            RenderText(textRect, *generator);
        if (image != nullptr && imageRect.width > 0.0f)
            DrawTexture(imageRect, image, 0, 0, 0, 0, ToColor32(contentColor), GetGUIBlendMaterial());
    }
    if (clipped)
        SetGUIClipRect(visible);
}

void GUIStyle::CalcContentRects(const Rectf& rect, Vector2f imageSize, Vector2f textSize, Rectf& imageRect,
                                Rectf& textRect, float& contentWidth, float& contentHeight, int imagePosition,
                                int alignment, Vector2f contentOffset)
{
    if (imageSize.x > 0.0f)
    {
        float fit = 1.0f;
        switch (imagePosition)
        {
            case 0:
                fit = std::min(rect.height / imageSize.y, (rect.width - textSize.x) / imageSize.x);
                break;
            case 1:
                fit = std::min(rect.width / imageSize.x, (rect.height - textSize.y) / imageSize.y);
                break;
            case 2:
                fit = std::min(rect.width / imageSize.x, rect.height / imageSize.y);
                break;
            default:
                break;
        }
        // Never enlarged; a fit that cannot hold the image shrinks it to nothing.
        const float scale = std::max(0.0f, std::min(1.0f, fit));
        imageSize = Vector2f(std::floor(imageSize.x * scale + 0.5f), std::floor(imageSize.y * scale + 0.5f));
    }
    switch (imagePosition)
    {
        case 0:
            contentWidth = imageSize.x + textSize.x;
            contentHeight = std::max(imageSize.y, textSize.y);
            break;
        case 1:
            contentWidth = std::max(imageSize.x, textSize.x);
            contentHeight = imageSize.y + textSize.y;
            break;
        case 2:
            contentWidth = imageSize.x;
            contentHeight = imageSize.y;
            break;
        default:
            contentWidth = textSize.x;
            contentHeight = textSize.y;
            break;
    }
    static const float kFx[9] = {0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 1};
    static const float kFy[9] = {0, 0, 0, 0.5f, 0.5f, 0.5f, 1, 1, 1};
    const bool known = alignment >= 0 && alignment < 9;
    const float fx = known ? kFx[alignment] : 0.0f, fy = known ? kFy[alignment] : 0.0f;
    const float x = std::floor(rect.x + (rect.width - contentWidth) * fx + contentOffset.x + 0.5f);
    const float y = std::floor(rect.y + (rect.height - contentHeight) * fy + contentOffset.y + 0.5f);
    const bool hasImage = imageSize.x > 0.0f;
    const bool hasText = textSize.x > 0.0f;
    switch (imagePosition)
    {
        case 0:
            if (hasImage)
                imageRect = Rectf(x, y + (contentHeight - imageSize.y) / 2, imageSize.x, imageSize.y);
            if (hasText)
                textRect = Rectf(hasImage ? x + imageSize.x + 1 : x, y + (contentHeight - textSize.y) / 2, textSize.x,
                                 textSize.y);
            break;
        case 1:
            if (hasImage)
                imageRect = Rectf(std::floor(x + (contentWidth - imageSize.x) / 2 + 0.5f), y, imageSize.x, imageSize.y);
            if (hasText)
                textRect = Rectf(std::floor(x + (contentWidth - textSize.x) / 2 + 0.5f), y + imageSize.y, textSize.x,
                                 textSize.y);
            break;
        case 2:
            if (hasImage)
                imageRect = Rectf(std::floor(x + (contentWidth - imageSize.x) / 2 + 0.5f), y, imageSize.x, imageSize.y);
            break;
        default:
            if (hasText)
                textRect = Rectf(x, y, textSize.x, textSize.y);
            break;
    }
}

void GUIStyle::RenderText(const Rectf& rect, TextRendering::TextMeshGenerator& generator) const
{
    Korvo::Material* material = GetGUITextMaterial();
    Mesh* mesh = generator.GetMesh();
    if (material == nullptr || mesh == nullptr)
        return;
    material->SetColor(Vistrel::FastPropertyName("_Color"), ColorRGBAf(1, 1, 1, 1));
    Texture* fontTexture = nullptr;
    if (TextRendering::Font* font = GetCurrentFont())
        fontTexture = font->GetTexture();
    material->SetTexture(Vistrel::FastPropertyName("_MainTex"), fontTexture);

    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Vector2f offset = generator.GetTextOffset(rect);
    // The mesh is laid out at the origin: it moves to the text rect in GUI space, before the clip's
    // transform, and the clip texture follows it.
    Matrix4x4f placed;
    placed.SetTranslate(Vector3f(offset.x, offset.y, 0.0f));
    Matrix4x4f world = savedWorld;
    world *= placed;
    device.SetWorldMatrix(world);
    Matrix4x4f& clipMatrix = device.m_BuiltinParamValues.matrices[kClipTextureMatrixParam];
    const Matrix4x4f savedClip = clipMatrix;
    clipMatrix *= placed;
    Shader* shader = material->GetShader();
    const int passes = material->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
        if (const ChannelAssigns* channels = material->SetPassSlow(
                pass, g_SharedPassContext, shader != nullptr ? shader->GetActiveSubShaderIndex() : 0))
            DrawUtil::DrawTextMeshRaw(*channels, *mesh, 0);
    clipMatrix = savedClip;
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

TextRendering::TextMeshGenerator* GUIStyle::GetGenerator(const GUIState& state, const Rectf& rect,
                                                         const GUIContent& content, ColorRGBA32 color) const
{
    TextRendering::Font* font = GetCurrentFont();
    if (font == nullptr)
        return nullptr;
    const RectOffset& padding = m_Offsets[kPadding];
    const Rectf contentRect(rect.x + padding.left, rect.y + padding.top, rect.width - padding.left - padding.right,
                            rect.height - padding.top - padding.bottom);
    return IMGUI::GetGenerator(contentRect, content, font, m_Alignment, m_WordWrap, m_RichText, color,
                               state.pixelsPerPoint, m_FontSize, m_FontStyle, m_ImagePosition);
}

void GUIStyle::SetMouseTooltip(GUIState& state, const UTF16String& tooltip, const Rectf&)
{
    const std::u16string text = ToU16(tooltip);
    state.onGUIState.SetMouseTooltip(&text);
}

TextRendering::TextMeshGenerator* IMGUI::GetGenerator(const Rectf& rect, const GUIContent& content,
                                                      TextRendering::Font* font, int alignment, bool wordWrap,
                                                      bool richText, ColorRGBA32 color, float pixelsPerPoint,
                                                      int fontSize, int fontStyle, int imagePosition)
{
    TextRendering::ITextRendering* text = TextRendering::GetITextRendering();
    if (text == nullptr)
        return nullptr;
    float wrapWidth = 0.0f;
    if (wordWrap)
    {
        if (imagePosition == 2)
            return nullptr;
        wrapWidth = rect.width;
        Texture* image = TextureOf(content.image);
        if (imagePosition == 0 && image != nullptr && image->GetDataWidth() > 0 && image->GetDataHeight() > 0)
        {
            const float w = float(image->GetDataWidth()), h = float(image->GetDataHeight());
            const float scale = std::max(0.0f, std::min(1.0f, std::min(rect.width / w, rect.height / h)));
            wrapWidth -= std::floor(w * scale + 0.5f);
        }
    }
    // Sizes below 0 mean the font's own size.
    return text->TMGenGet(content.text, font, alignment, 3, wrapWidth, 16.0f, 1.0f, richText, true, color,
                          pixelsPerPoint, std::max(0, fontSize), fontStyle);
}

// [SECTION] Measuring

Rectf GUIStyle::ContentRect(const Rectf& rect) const
{
    const RectOffset& padding = m_Offsets[kPadding];
    return Rectf(rect.x + padding.left, rect.y + padding.top, rect.width - padding.left - padding.right,
                 rect.height - padding.top - padding.bottom);
}

TextRendering::TextMeshGenerator* GUIStyle::GetGenerator(const GUIState& state, const Rectf& rect,
                                                         const GUIContent& content) const
{
    ColorRGBAf color = Multiply(Multiply(state.onGUIState.color, state.onGUIState.contentColor),
                                m_States[kNormal].textColor);
    if (state.onGUIState.enabled == 0)
        color.a *= 0.5f;
    return GetGenerator(state, rect, content, ToColor32(color));
}

float GUIStyle::GetLineHeight() const
{
    TextRendering::Font* font = GetCurrentFont();
    if (font == nullptr)
        return 0.0f;
    float height = font->GetLineSpacing();
    if (m_FontSize > 0 && font->GetFontSize() > 0)
        height *= float(std::min(m_FontSize, 500)) / float(font->GetFontSize());
    return height;
}

int GUIStyle::GetNumCharactersThatFitWithinWidth(const UTF16String& text, float width) const
{
    TextRendering::ITextRendering* layer = TextRendering::GetITextRendering();
    if (layer == nullptr)
        return 0;
    const RectOffset& padding = m_Offsets[kPadding];
    return layer->FontGetNumCharactersThatFitWithinWidth(GetCurrentFont(), text,
                                                          width - padding.left - padding.right,
                                                          std::max(0, m_FontSize), unsigned(m_FontStyle));
}

Vector2f GUIStyle::CalcSize(const GUIState& state, const GUIContent& content) const
{
    return DoCalcSize(state, content, Vector2f(0, 0));
}

Vector2f GUIStyle::CalcSizeWithConstraints(const GUIState& state, const GUIContent& content,
                                           Vector2f constraints) const
{
    return DoCalcSize(state, content, constraints);
}

Vector2f GUIStyle::DoCalcSize(const GUIState& state, const GUIContent& content, Vector2f constraints) const
{
    if (m_FixedWidth != 0.0f && m_FixedHeight != 0.0f)
        return Vector2f(m_FixedWidth, m_FixedHeight);
    Vector2f text(0, 0);
    if (content.text.length > 0 && m_ImagePosition != 2)
        if (TextRendering::TextMeshGenerator* generator = GetGenerator(state, Rectf(0, 0, 0, 0), content))
            text = Vector2f(generator->GetBounds().width, generator->GetBounds().height);
    Texture* texture = TextureOf(content.image);
    Vector2f image(0, 0);
    if (texture != nullptr && m_ImagePosition != 3)
        image = Vector2f(float(texture->GetDataWidth()), float(texture->GetDataHeight()));
    const float maxW = constraints.x, maxH = constraints.y;
    Vector2f size(0, 0);
    switch (m_ImagePosition)
    {
        case 0:
            if (image.x > 0.0f)
            {
                const bool overH = maxH > 0.0f && maxH < image.y;
                const bool overW = maxW > 0.0f && maxW < text.x + image.x;
                const auto toHeight = [&] {
                    image = Vector2f(image.x * maxH / image.y, maxH);
                };
                const auto toWidth = [&] { image.x = std::max(0.0f, maxW - text.x); };
                if (overH && overW)
                {
                    if (maxH / image.y < maxW / image.x)
                        toHeight();
                    else
                        toWidth();
                }
                else if (overH)
                    toHeight();
                else if (overW)
                    toWidth();
            }
            size = Vector2f(text.x + image.x, std::max(text.y, image.y));
            break;
        case 1:
            if (image.y > 0.0f)
            {
                const bool overH = maxH > 0.0f && maxH < text.y + image.y;
                if (overH)
                {
                    if (maxW > 0.0f && image.x > maxW && maxW / image.x <= maxH / image.y)
                        image.x = maxW;
                    else
                    {
                        const float h = std::max(0.0f, maxH - text.y);
                        image = Vector2f(image.y > 0.0f ? image.x * h / image.y : 0.0f, h);
                    }
                }
                else if (maxW > 0.0f && image.x > maxW)
                    image.x = maxW;
            }
            size = Vector2f(std::max(text.x, image.x), text.y + image.y);
            break;
        case 2:
            size = image;
            break;
        default:
            size = text;
            break;
    }
    if (m_ImagePosition != 2 && content.text.length == 0 && texture == nullptr)
        size.y = GetLineHeight();
    const RectOffset& padding = m_Offsets[kPadding];
    size.x += float(padding.left) + float(padding.right); // in float: stored offsets may be huge
    size.y += float(padding.top) + float(padding.bottom);
    if (m_FixedWidth != 0.0f)
        size.x = m_FixedWidth;
    if (m_FixedHeight != 0.0f)
        size.y = m_FixedHeight;
    return size;
}

float GUIStyle::CalcHeight(const GUIState& state, const GUIContent& content, float width) const
{
    if (m_FixedHeight != 0.0f)
        return m_FixedHeight;
    Texture* texture = TextureOf(content.image);
    const float image = texture != nullptr ? float(texture->GetDataHeight()) : 0.0f;
    float text = 0.0f;
    if (TextRendering::TextMeshGenerator* generator = GetGenerator(state, Rectf(0, 0, width, 1000), content))
        text = generator->GetBounds().height;
    float height = 0.0f;
    switch (m_ImagePosition)
    {
        case 0:
            height = std::max(text, image);
            break;
        case 1:
            height = image + text;
            break;
        case 2:
            height = image;
            break;
        default:
            height = text;
            break;
    }
    return height + float(m_Offsets[kPadding].top) + float(m_Offsets[kPadding].bottom);
}

void GUIStyle::CalcMinMaxWidth(const GUIState& state, const GUIContent& content, float& minWidth,
                               float& maxWidth) const
{
    if (m_FixedWidth != 0.0f)
    {
        minWidth = maxWidth = m_FixedWidth;
        return;
    }
    if (TextRendering::GetITextRendering() == nullptr)
        return;
    float text = 0.0f;
    if (content.text.length > 0)
        if (TextRendering::Font* font = GetCurrentFont())
            if (TextRendering::TextMeshGenerator* generator =
                    IMGUI::GetGenerator(Rectf(0, 0, 0, 0), content, font, m_Alignment, false, m_RichText,
                                        ColorRGBA32(255, 255, 255, 255), state.pixelsPerPoint, m_FontSize,
                                        m_FontStyle, m_ImagePosition))
                text = generator->GetBounds().width;
    maxWidth = text;
    minWidth = m_WordWrap ? std::min(text, 32.0f) : text;
    if (Texture* texture = TextureOf(content.image))
    {
        const float w = float(texture->GetDataWidth());
        switch (m_ImagePosition)
        {
            case 2:
                minWidth = maxWidth = w;
                break;
            case 1:
                minWidth = std::max(minWidth, w);
                maxWidth = std::max(maxWidth, w);
                break;
            case 0:
                minWidth += w;
                maxWidth += w;
                break;
            default:
                break;
        }
    }
    const float padding = float(m_Offsets[kPadding].left) + float(m_Offsets[kPadding].right);
    minWidth += padding;
    maxWidth += padding;
}

// [SECTION] Cursor and selection

Vector2f GUIStyle::GetCursorPixelPosition(const GUIState& state, const Rectf& rect, const GUIContent& content,
                                          int index) const
{
    TextRendering::ITextRendering* layer = TextRendering::GetITextRendering();
    TextRendering::TextMeshGenerator* generator = GetGenerator(state, rect, content);
    if (layer == nullptr || generator == nullptr)
        return Vector2f(0, 0);
    const Vector2f p = layer->TMGenGetCursorPosition(generator, ContentRect(rect), index);
    return Vector2f(p.x + m_ContentOffset.x + m_ClipOffset.x, p.y + m_ContentOffset.y + m_ClipOffset.y);
}

int GUIStyle::GetCursorStringIndex(const GUIState& state, const Rectf& rect, const GUIContent& content,
                                   Vector2f point) const
{
    TextRendering::ITextRendering* layer = TextRendering::GetITextRendering();
    TextRendering::TextMeshGenerator* generator = GetGenerator(state, rect, content);
    if (layer == nullptr || generator == nullptr)
        return 0;
    const Vector2f local(point.x - m_ContentOffset.x - m_ClipOffset.x, point.y - m_ContentOffset.y - m_ClipOffset.y);
    return layer->TMGenGetCursorIndexAtPosition(generator, ContentRect(rect), local);
}

void GUIStyle::FillRect(const Rectf& rect, const ColorRGBAf& color) const
{
    if (!(rect.width > 0.0f) || !(rect.height > 0.0f) || IsGUIClipRectEmpty())
        return;
    DrawTexture(rect, builtintex::GetWhiteTexture(), 0, 0, 0, 0, ToColor32(color), GetGUIBlendMaterial());
}

void GUIStyle::DrawCursor(const GUIState& state, const Rectf& rect, const GUIContent& content, int index,
                          const ColorRGBAf& cursorColor) const
{
    if (state.onGUIState.enabled == 0)
        return;
    const Vector2f p = GetCursorPixelPosition(state, rect, content, index);
    FillRect(Rectf(p.x - m_ClipOffset.x, p.y - m_ClipOffset.y, 1, GetLineHeight()),
             Multiply(cursorColor, state.onGUIState.color));
}

bool GUIStyle::BeginTextClip(const GUIState& state, const Rectf& contentRect) const
{
    const Rectf& visible = state.clipState.GetVisibleRect();
    SetGUIClipRect(visible);
    if (m_Clipping != 1)
        return false;
    const float left = std::max(contentRect.x, visible.x), top = std::max(contentRect.y, visible.y);
    const float right = std::min(contentRect.x + contentRect.width, visible.x + visible.width);
    const float bottom = std::min(contentRect.y + contentRect.height, visible.y + visible.height);
    const Vector2f offset(m_ContentOffset.x + m_ClipOffset.x, m_ContentOffset.y + m_ClipOffset.y);
    SetGUIClipRect(Rectf(left + offset.x, top + offset.y, right - left, bottom - top));
    return true;
}

void GUIStyle::DrawTextSelection(const GUIState& state, const Rectf& rect, const GUIContent& content, int first,
                                 int last, const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const
{
    if (state.onGUIState.enabled == 0)
        return;
    const Rectf contentRect = ContentRect(rect);
    const bool clipped = BeginTextClip(state, contentRect);
    const float h = GetLineHeight();
    if (first == last)
    {
        Vector2f p = GetCursorPixelPosition(state, rect, content, first);
        p = Vector2f(p.x - m_ClipOffset.x, p.y - m_ClipOffset.y);
        if (first == content.text.length)
            p.x -= 1.0f; // after the last character: stays inside the text
        FillRect(Rectf(p.x, p.y, 1, h), Multiply(cursorColor, state.onGUIState.color));
    }
    else
    {
        Vector2f start = GetCursorPixelPosition(state, rect, content, std::min(first, last));
        Vector2f end = GetCursorPixelPosition(state, rect, content, std::max(first, last));
        start = Vector2f(start.x - m_ClipOffset.x, start.y - m_ClipOffset.y);
        end = Vector2f(end.x - m_ClipOffset.x, end.y - m_ClipOffset.y);
        const ColorRGBAf color = Multiply(selectionColor, state.onGUIState.color);
        const float left = contentRect.x, right = contentRect.x + contentRect.width;
        if (start.y == end.y)
            FillRect(Rectf(start.x, start.y, end.x - start.x + 1, h), color);
        else
        {
            FillRect(Rectf(start.x, start.y, right - start.x, h), color);
            FillRect(Rectf(left, start.y + h, contentRect.width, end.y - start.y - h), color);
            if (end.x != left)
                FillRect(Rectf(left, end.y, end.x - left + 1, h), color);
        }
    }
    if (clipped)
        SetGUIClipRect(state.clipState.GetVisibleRect());
}

void GUIStyle::DrawTextUnderline(const GUIState& state, const Rectf& rect, const GUIContent& content, int first,
                                 int last, const GUIStyleState& styleState) const
{
    if (state.onGUIState.enabled == 0)
        return;
    const Rectf contentRect = ContentRect(rect);
    const bool clipped = BeginTextClip(state, contentRect);
    const ColorRGBAf color =
        Multiply(Multiply(styleState.textColor, state.onGUIState.color), state.onGUIState.contentColor);
    const float h = GetLineHeight();
    const float thickness = std::max(1.0f, 0.03f * h);
    const float drop = 0.95f * h - thickness;
    Vector2f at = GetCursorPixelPosition(state, rect, content, std::min(first, last));
    const Vector2f end = GetCursorPixelPosition(state, rect, content, std::max(first, last));
    // Bounded by the lines between the two ends.
    const float step = std::max(1.0f, std::ceil(h));
    for (int line = 0; end.y - at.y > 0.01f && line < 100000; ++line)
    {
        FillRect(Rectf(at.x, at.y + drop, contentRect.x + contentRect.width - at.x + 1, thickness), color);
        at = Vector2f(contentRect.x, at.y + step);
    }
    FillRect(Rectf(at.x, at.y + drop, end.x - at.x + 1, thickness), color);
    if (clipped)
        SetGUIClipRect(state.clipState.GetVisibleRect());
}

void GUIStyle::DrawWithTextSelection(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover,
                                     bool isActive, bool on, bool hasKeyboardFocus, bool drawSelectionAsComposition,
                                     int firstSelected, int lastSelected, const ColorRGBAf& cursorColor,
                                     const ColorRGBAf& selectionColor) const
{
    const float width = m_FixedWidth != 0.0f ? m_FixedWidth : rect.width;
    const float height = m_FixedHeight != 0.0f ? m_FixedHeight : rect.height;
    const Rectf snapped(std::floor(rect.x + 0.5f), std::floor(rect.y + 0.5f), std::max(0.0f, std::floor(width + 0.5f)),
                        std::max(0.0f, std::floor(height + 0.5f)));
    const GUIStyleState& styleState = GetGUIStyleState(state, isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(state, snapped, styleState);
    if (hasKeyboardFocus)
    {
        if (drawSelectionAsComposition)
            DrawTextUnderline(state, snapped, content, firstSelected, lastSelected, styleState);
        DrawTextSelection(state, snapped, content, firstSelected, lastSelected, cursorColor, selectionColor);
    }
    DrawContent(state, snapped, content, styleState);
}
