#include "Runtime/ScriptApi/TextRendering.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/ScriptApi.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>

namespace ReravUveruv
{
namespace
{
InternalCall<ScriptingObject* (*)(ScriptingObject*)> s_FontMaterial(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Font_get_material));
InternalCall<uint8_t (*)(ScriptingObject*, uint16_t)> s_FontHasCharacter(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Font_HasCharacter));
InternalCall<uint8_t (*)(ScriptingObject*)> s_FontDynamic(KORVO_ICALL_SIGNATURE(ReravUveruv_Font_get_dynamic));
InternalCall<int32_t (*)(ScriptingObject*)> s_FontSize(KORVO_ICALL_SIGNATURE(ReravUveruv_Font_get_fontSize));

InternalCall<void (*)(ScriptingObject*)> s_GenInit(KORVO_ICALL_SIGNATURE(ReravUveruv_TextGenerator_Init));
InternalCall<void (*)(ScriptingObject*)> s_GenDispose(KORVO_ICALL_SIGNATURE(ReravUveruv_TextGenerator_Dispose_cpp));
InternalCall<uint8_t (*)(ScriptingObject*, ScriptingString*, ScriptingObject*, Color&, int32_t, float, float,
                               int32_t, uint8_t, uint8_t, int32_t, int32_t, int32_t, int32_t,
                               uint8_t, int32_t, float, float, float, float, uint8_t, uint8_t,
                               uint8_t)>
    s_GenPopulate(KORVO_ICALL_SIGNATURE(ReravUveruv_TextGenerator_INTERNAL_CALL_Populate_Internal_cpp));
InternalCall<void (*)(ScriptingObject*, Rect&)> s_GenRectExtents(
    KORVO_ICALL_SIGNATURE(ReravUveruv_TextGenerator_INTERNAL_get_rectExtents));
InternalCall<int32_t (*)(ScriptingObject*)> s_GenVertexCount(
    KORVO_ICALL_SIGNATURE(ReravUveruv_TextGenerator_get_vertexCount));
InternalCall<int32_t (*)(ScriptingObject*)> s_GenCharacterCount(
    KORVO_ICALL_SIGNATURE(ReravUveruv_TextGenerator_get_characterCount));
InternalCall<int32_t (*)(ScriptingObject*)> s_GenLineCount(KORVO_ICALL_SIGNATURE(ReravUveruv_TextGenerator_get_lineCount));
InternalCall<void (*)(ScriptingObject*, ScriptingObject*)> s_GenVertices(
    KORVO_ICALL_SIGNATURE(ReravUveruv_TextGenerator_GetVerticesInternal));
InternalCall<void (*)(ScriptingObject*, ScriptingObject*)> s_GenCharacters(
    KORVO_ICALL_SIGNATURE(ReravUveruv_TextGenerator_GetCharactersInternal));
InternalCall<void (*)(ScriptingObject*, ScriptingObject*)> s_GenLines(
    KORVO_ICALL_SIGNATURE(ReravUveruv_TextGenerator_GetLinesInternal));

InternalCall<void (*)(ScriptingObject*, ScriptingString*)> s_MeshText(KORVO_ICALL_SIGNATURE(ReravUveruv_TextMesh_set_text));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_MeshFontSize(
    KORVO_ICALL_SIGNATURE(ReravUveruv_TextMesh_set_fontSize));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_MeshAlignment(
    KORVO_ICALL_SIGNATURE(ReravUveruv_TextMesh_set_alignment));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_MeshAnchor(KORVO_ICALL_SIGNATURE(ReravUveruv_TextMesh_set_anchor));
InternalCall<void (*)(ScriptingObject*, Color&)> s_MeshColor(
    KORVO_ICALL_SIGNATURE(ReravUveruv_TextMesh_INTERNAL_set_color));

uint8_t B(bool value) { return value ? 1 : 0; }

void Warn(const char* message) { Debug::LogWarning(Ref<ScriptingObject>(String(message).Get())); }
} // namespace

UIVertex UIVertex::simpleVert()
{
    UIVertex v;
    v.position = Vector3(0.0f, 0.0f, 0.0f);
    v.normal = Vector3(0.0f, 0.0f, -1.0f);
    v.color = Color32(255, 255, 255, 255);
    v.uv0 = Vector2(0.0f, 0.0f);
    v.uv1 = Vector2(0.0f, 0.0f);
    v.tangent = Vector4(1.0f, 0.0f, 0.0f, -1.0f);
    return v;
}

// [SECTION] Font

Font::TextureRebuilt Font::textureRebuilt;

void Font::add_textureRebuilt(TextureRebuilt value) { textureRebuilt += value; }
void Font::remove_textureRebuilt(TextureRebuilt value) { textureRebuilt -= value; }

Ref<Material> Font::get_material() { return Ref<Material>(static_cast<Material*>(s_FontMaterial(this))); }
bool Font::HasCharacter(uint16_t c) { return s_FontHasCharacter(this, c) != 0; }
bool Font::get_dynamic() { return s_FontDynamic(this) != 0; }
int32_t Font::get_fontSize() { return s_FontSize(this); }

void Font::InvokeTextureRebuilt_Internal(Ref<Font> font)
{
    if (textureRebuilt)
        textureRebuilt.Invoke(font);
    if (font.Get() != nullptr && font->m_RebuildCallback)
        font->m_RebuildCallback.Invoke();
}

// [SECTION] TextGenerationSettings

bool TextGenerationSettings::CompareColors(const Color& a, const Color& b)
{
    return Mathf::Approximately(a.r, b.r) && Mathf::Approximately(a.g, b.g) && Mathf::Approximately(a.b, b.b) &&
           Mathf::Approximately(a.a, b.a);
}

bool TextGenerationSettings::CompareVector2(const Vector2& a, const Vector2& b)
{
    return Mathf::Approximately(a.x, b.x) && Mathf::Approximately(a.y, b.y);
}

bool TextGenerationSettings::Equals(const TextGenerationSettings& o) const
{
    return CompareColors(color, o.color) && fontSize == o.fontSize && Mathf::Approximately(scaleFactor, o.scaleFactor) &&
           resizeTextMinSize == o.resizeTextMinSize && resizeTextMaxSize == o.resizeTextMaxSize &&
           Mathf::Approximately(lineSpacing, o.lineSpacing) && fontStyle == o.fontStyle && richText == o.richText &&
           textAnchor == o.textAnchor && alignByGeometry == o.alignByGeometry &&
           resizeTextForBestFit == o.resizeTextForBestFit && updateBounds == o.updateBounds &&
           horizontalOverflow == o.horizontalOverflow && verticalOverflow == o.verticalOverflow &&
           CompareVector2(generationExtents, o.generationExtents) && CompareVector2(pivot, o.pivot) &&
           font.Get() == o.font.Get();
}

// [SECTION] TextGenerator

void TextGenerator::Construct(int32_t initialCapacity)
{
    m_Verts = ScriptRuntime::New<ScriptRuntime::List<UIVertex>>();
    m_Verts->SetCapacity((initialCapacity + 1) * 4);
    m_Characters = ScriptRuntime::New<ScriptRuntime::List<UICharInfo>>();
    m_Characters->SetCapacity(initialCapacity + 1);
    m_Lines = ScriptRuntime::New<ScriptRuntime::List<UILineInfo>>();
    m_Lines->SetCapacity(20);
    Init();
}

void TextGenerator::Init() { s_GenInit(this); }

void TextGenerator::Dispose() { s_GenDispose(this); }

TextGenerator::~TextGenerator()
{
    try
    {
        Dispose();
    }
    catch (...)
    {
    }
}

TextGenerationSettings TextGenerator::ValidatedSettings(const TextGenerationSettings& settings) const
{
    // Without a font nothing is laid out, so there is nothing to warn about.
    if (!settings.font || settings.font->get_dynamic())
        return settings;
    TextGenerationSettings valid = settings;
    if (valid.fontSize != 0 || valid.fontStyle != FontStyle::Normal)
    {
        Warn("Font size and style overrides are only supported for dynamic fonts.");
        valid.fontSize = 0;
        valid.fontStyle = FontStyle::Normal;
    }
    if (valid.resizeTextForBestFit)
    {
        Warn("BestFit is only supported for dynamic fonts.");
        valid.resizeTextForBestFit = false;
    }
    return valid;
}

bool TextGenerator::Populate(String str, const TextGenerationSettings& settings)
{
    if (m_HasGenerated && str == m_LastString && settings.Equals(m_LastSettings))
        return m_LastValid;
    return PopulateAlways(str, settings);
}

bool TextGenerator::PopulateAlways(String str, const TextGenerationSettings& settings)
{
    m_LastString = str;
    m_HasGenerated = true;
    m_CachedVerts = m_CachedCharacters = m_CachedLines = false;
    m_LastSettings = settings;
    TextGenerationSettings s = ValidatedSettings(settings);
    // The native side takes one more flag before the last two; it is always off.
    m_LastValid = s_GenPopulate(this, str.Get(), s.font.Get(), s.color, s.fontSize, s.scaleFactor, s.lineSpacing,
                                int32_t(s.fontStyle), B(s.richText), B(s.resizeTextForBestFit), s.resizeTextMinSize,
                                s.resizeTextMaxSize, int32_t(s.verticalOverflow), int32_t(s.horizontalOverflow),
                                B(s.updateBounds), int32_t(s.textAnchor), s.generationExtents.x,
                                s.generationExtents.y, s.pivot.x, s.pivot.y, B(false), B(s.generateOutOfBounds),
                                B(s.alignByGeometry)) != 0;
    return m_LastValid;
}

float TextGenerator::GetPreferredWidth(String str, const TextGenerationSettings& settings)
{
    TextGenerationSettings s = settings;
    s.updateBounds = true;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    Populate(str, s);
    return get_rectExtents().m_Width;
}

float TextGenerator::GetPreferredHeight(String str, const TextGenerationSettings& settings)
{
    TextGenerationSettings s = settings;
    s.updateBounds = true;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    Populate(str, s);
    return get_rectExtents().m_Height;
}

Rect TextGenerator::get_rectExtents()
{
    Rect r;
    s_GenRectExtents(this, r);
    return r;
}

int32_t TextGenerator::get_vertexCount() { return s_GenVertexCount(this); }
int32_t TextGenerator::get_characterCount() { return s_GenCharacterCount(this); }
int32_t TextGenerator::get_lineCount() { return s_GenLineCount(this); }

int32_t TextGenerator::get_characterCountVisible()
{
    if (m_LastString.IsEmpty())
        return 0;
    const int32_t shown = (get_vertexCount() - 4) / 4;
    return std::min(m_LastString.Length(), std::max(0, shown));
}

Ref<ScriptRuntime::List<UIVertex>> TextGenerator::get_verts()
{
    if (!m_CachedVerts)
    {
        GetVertices(m_Verts);
        m_CachedVerts = true;
    }
    return m_Verts;
}

Ref<ScriptRuntime::List<UICharInfo>> TextGenerator::get_characters()
{
    if (!m_CachedCharacters)
    {
        GetCharacters(m_Characters);
        m_CachedCharacters = true;
    }
    return m_Characters;
}

Ref<ScriptRuntime::List<UILineInfo>> TextGenerator::get_lines()
{
    if (!m_CachedLines)
    {
        GetLines(m_Lines);
        m_CachedLines = true;
    }
    return m_Lines;
}

void TextGenerator::GetVertices(Ref<ScriptRuntime::List<UIVertex>> vertices) { s_GenVertices(this, vertices.Get()); }
void TextGenerator::GetCharacters(Ref<ScriptRuntime::List<UICharInfo>> characters)
{
    s_GenCharacters(this, characters.Get());
}
void TextGenerator::GetLines(Ref<ScriptRuntime::List<UILineInfo>> lines) { s_GenLines(this, lines.Get()); }

// [SECTION] TextMesh

void TextMesh::set_text(String value) { s_MeshText(this, value.Get()); }
void TextMesh::set_fontSize(int32_t value) { s_MeshFontSize(this, value); }
void TextMesh::set_alignment(TextAlignment value) { s_MeshAlignment(this, int32_t(value)); }
void TextMesh::set_anchor(TextAnchor value) { s_MeshAnchor(this, int32_t(value)); }
void TextMesh::set_color(Color value) { s_MeshColor(this, value); }

void RegisterTextRenderingClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    image.Enum<FontStyle>(ns, "FontStyle");
    image.Enum<TextAnchor>(ns, "TextAnchor");
    image.Enum<TextAlignment>(ns, "TextAlignment");
    image.Enum<HorizontalWrapMode>(ns, "HorizontalWrapMode");
    image.Enum<VerticalWrapMode>(ns, "VerticalWrapMode");
    // UIVertex is registered with the canvas classes.
    image.ValueType<UICharInfo>(ns, "UICharInfo")
        .Field("cursorPos", &UICharInfo::cursorPos)
        .Field("charWidth", &UICharInfo::charWidth);
    image.ValueType<UILineInfo>(ns, "UILineInfo")
        .Field("firstCharIndex", &UILineInfo::firstCharIndex)
        .Field("height", &UILineInfo::height)
        .Field("topY", &UILineInfo::topY);
    image.Class<Font>(ns, "Font")
        .Method<&Font::get_material>("get_material")
        .Method<&Font::HasCharacter>("HasCharacter")
        .Method<&Font::get_dynamic>("get_dynamic")
        .Method<&Font::get_fontSize>("get_fontSize")
        .Method<&Font::InvokeTextureRebuilt_Internal>("InvokeTextureRebuilt_Internal")
        .Property("material", "get_material")
        .Property("dynamic", "get_dynamic")
        .Property("fontSize", "get_fontSize");
    image.Class<TextGenerator>(ns, "TextGenerator")
        .TypeAttributes(kTypeAttributeSealed)
        .Field("m_Ptr", &TextGenerator::m_Ptr, kFieldAttributePrivate)
        .Constructor<static_cast<void (TextGenerator::*)()>(&TextGenerator::Construct)>()
        .Method<&TextGenerator::Dispose>("Dispose")
        .Method<&TextGenerator::Invalidate>("Invalidate");
    image.Class<TextMesh>(ns, "TextMesh")
        .Method<&TextMesh::set_text>("set_text")
        .Method<&TextMesh::set_fontSize>("set_fontSize")
        .Method<&TextMesh::set_alignment>("set_alignment")
        .Method<&TextMesh::set_anchor>("set_anchor")
        .Method<&TextMesh::set_color>("set_color");
    ScriptRuntime::RegisterResetHook("Font.textureRebuilt", [] { Font::textureRebuilt = nullptr; });
}
} // namespace ReravUveruv
