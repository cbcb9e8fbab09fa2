#include "ReravUveruv.UI/Text.h"
#include "ReravUveruv.UI/SetPropertyUtility.h"

#include "ReravUveruv.UI/CanvasUpdateRegistry.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Math/Mathf.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>

namespace ReravUveruv::UI
{
namespace
{
template <class T>
bool TextObjectExists(const Ref<T>& object)
{
    return ReravUveruv::Object::op_Implicit(Ref<ReravUveruv::Object>(object.Get()));
}

// The tracker's table: per font, its texts in tracking order. The entry holds the font.
struct TrackedFont
{
    Ref<Font> font;
    std::vector<Ref<Text>> texts;
};
std::unordered_map<const Font*, TrackedFont>* s_TrackedFonts = nullptr;

Font::TextureRebuilt RebuildDelegate() { return Font::TextureRebuilt::Bind<&FontUpdateTracker::RebuildForFont>(); }

std::unordered_map<const Font*, TrackedFont>& TrackedFonts()
{
    if (!s_TrackedFonts)
    {
        s_TrackedFonts = new std::unordered_map<const Font*, TrackedFont>();
        ScriptRuntime::RegisterResetHook("ReravUveruv.UI.FontUpdateTracker", [] {
            if (!s_TrackedFonts)
                return;
            if (!s_TrackedFonts->empty())
                Font::remove_textureRebuilt(RebuildDelegate());
            delete s_TrackedFonts;
            s_TrackedFonts = nullptr;
        });
    }
    return *s_TrackedFonts;
}

constexpr int32_t kDefaultGeneratorCapacity = 50;
} // namespace

// [SECTION] FontData

Ref<FontData> FontData::get_defaultFontData() { return ScriptRuntime::New<FontData>(); }

void FontData::OnAfterDeserialize()
{
    m_FontSize = Mathf::Clamp(m_FontSize, 0, kMaxFontSize);
    m_MinSize = Mathf::Clamp(m_MinSize, 0, m_FontSize);
    m_MaxSize = Mathf::Clamp(m_MaxSize, m_FontSize, kMaxFontSize);
}

// [SECTION] Text properties

Text::Text()
    : m_FontData(FontData::get_defaultFontData()), m_Text(""), m_QuadBuffer(ScriptRuntime::NewArray<UIVertex>(4))
{
    set_useLegacyMeshGeneration(false);
}

Ref<TextGenerator> Text::get_cachedTextGenerator()
{
    if (!m_DrawGenerator)
    {
        // The sized constructor: made without the default one, which would open a second engine generator.
        m_DrawGenerator = Ref<TextGenerator>(
            static_cast<TextGenerator*>(ScriptRuntime::AllocateObject(ScriptRuntime::ClassOf<TextGenerator>())));
        m_DrawGenerator->Construct(m_Text.Length() != 0 ? m_Text.Length() : kDefaultGeneratorCapacity);
    }
    return m_DrawGenerator;
}

Ref<TextGenerator> Text::get_cachedTextGeneratorForLayout()
{
    if (!m_LayoutGenerator)
        m_LayoutGenerator = ScriptRuntime::New<TextGenerator>();
    return m_LayoutGenerator;
}

Ref<Texture> Text::get_mainTexture()
{
    Ref<Font> f = get_font();
    if (TextObjectExists(f))
    {
        Ref<Material> fontMaterial = f->get_material();
        if (TextObjectExists(fontMaterial))
        {
            Ref<Texture> texture = fontMaterial->get_mainTexture();
            if (TextObjectExists(texture))
                return texture;
        }
    }
    if (TextObjectExists(m_Material))
        return m_Material->get_mainTexture();
    return MaskableGraphic::get_mainTexture();
}

void Text::set_font(Ref<Font> value)
{
    if (m_FontData->m_Font.Get() == value.Get())
        return;
    FontUpdateTracker::UntrackText(Ref<Text>(this));
    m_FontData->m_Font = std::move(value);
    FontUpdateTracker::TrackText(Ref<Text>(this));
    SetAllDirty();
}

void Text::set_text(String value)
{
    if (value.IsEmpty())
    {
        if (m_Text.IsEmpty())
            return;
        m_Text = String("");
        SetVerticesDirty();
    }
    else if (!(m_Text == value))
    {
        m_Text = std::move(value);
        SetVerticesDirty();
        SetLayoutDirty();
    }
}

void Text::SetVerticesAndLayoutDirty()
{
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::set_supportRichText(bool value)
{
    if (SetPropertyUtility::SetStruct(m_FontData->m_RichText, value))
        SetVerticesAndLayoutDirty();
}
void Text::set_resizeTextForBestFit(bool value)
{
    if (SetPropertyUtility::SetStruct(m_FontData->m_BestFit, value))
        SetVerticesAndLayoutDirty();
}
void Text::set_resizeTextMinSize(int32_t value)
{
    if (SetPropertyUtility::SetStruct(m_FontData->m_MinSize, value))
        SetVerticesAndLayoutDirty();
}
void Text::set_resizeTextMaxSize(int32_t value)
{
    if (SetPropertyUtility::SetStruct(m_FontData->m_MaxSize, value))
        SetVerticesAndLayoutDirty();
}
void Text::set_alignment(TextAnchor value)
{
    if (SetPropertyUtility::SetStruct(m_FontData->m_Alignment, value))
        SetVerticesAndLayoutDirty();
}
void Text::set_alignByGeometry(bool value)
{
    if (SetPropertyUtility::SetStruct(m_FontData->m_AlignByGeometry, value))
        SetVerticesDirty();
}
void Text::set_fontSize(int32_t value)
{
    if (SetPropertyUtility::SetStruct(m_FontData->m_FontSize, value))
        SetVerticesAndLayoutDirty();
}
void Text::set_horizontalOverflow(HorizontalWrapMode value)
{
    if (SetPropertyUtility::SetStruct(m_FontData->m_HorizontalOverflow, value))
        SetVerticesAndLayoutDirty();
}
void Text::set_verticalOverflow(VerticalWrapMode value)
{
    if (SetPropertyUtility::SetStruct(m_FontData->m_VerticalOverflow, value))
        SetVerticesAndLayoutDirty();
}
void Text::set_lineSpacing(float value)
{
    if (SetPropertyUtility::SetStruct(m_FontData->m_LineSpacing, value))
        SetVerticesAndLayoutDirty();
}
void Text::set_fontStyle(FontStyle value)
{
    if (SetPropertyUtility::SetStruct(m_FontData->m_FontStyle, value))
        SetVerticesAndLayoutDirty();
}

float Text::get_pixelsPerUnit()
{
    Ref<Canvas> c = get_canvas();
    if (!TextObjectExists(c))
        return 1.0f;
    Ref<Font> f = get_font();
    if (!TextObjectExists(f) || f->get_dynamic())
        return c->get_scaleFactor();
    const int32_t ownSize = f->get_fontSize();
    if (m_FontData->m_FontSize <= 0 || ownSize <= 0)
        return 1.0f;
    return float(ownSize) / float(m_FontData->m_FontSize);
}

// [SECTION] Generation

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents)
{
    TextGenerationSettings settings;
    settings.generationExtents = extents;
    Ref<Font> f = get_font();
    if (TextObjectExists(f) && f->get_dynamic())
    {
        settings.fontSize = m_FontData->m_FontSize;
        settings.resizeTextMinSize = m_FontData->m_MinSize;
        settings.resizeTextMaxSize = m_FontData->m_MaxSize;
    }
    settings.textAnchor = m_FontData->m_Alignment;
    settings.alignByGeometry = m_FontData->m_AlignByGeometry;
    settings.scaleFactor = get_pixelsPerUnit();
    settings.color = m_Color;
    settings.font = f;
    settings.pivot = get_rectTransform()->get_pivot();
    settings.richText = m_FontData->m_RichText;
    settings.lineSpacing = m_FontData->m_LineSpacing;
    settings.fontStyle = m_FontData->m_FontStyle;
    settings.resizeTextForBestFit = m_FontData->m_BestFit;
    settings.updateBounds = false;
    settings.horizontalOverflow = m_FontData->m_HorizontalOverflow;
    settings.verticalOverflow = m_FontData->m_VerticalOverflow;
    return settings;
}

Vector2 Text::GetTextAnchorPivot(TextAnchor anchor)
{
    switch (anchor)
    {
    case TextAnchor::UpperLeft: return Vector2(0.0f, 1.0f);
    case TextAnchor::UpperCenter: return Vector2(0.5f, 1.0f);
    case TextAnchor::UpperRight: return Vector2(1.0f, 1.0f);
    case TextAnchor::MiddleLeft: return Vector2(0.0f, 0.5f);
    case TextAnchor::MiddleCenter: return Vector2(0.5f, 0.5f);
    case TextAnchor::MiddleRight: return Vector2(1.0f, 0.5f);
    case TextAnchor::LowerLeft: return Vector2(0.0f, 0.0f);
    case TextAnchor::LowerCenter: return Vector2(0.5f, 0.0f);
    case TextAnchor::LowerRight: return Vector2(1.0f, 0.0f);
    }
    return Vector2(0.0f, 0.0f);
}

void Text::UpdateGeometry()
{
    if (TextObjectExists(get_font()))
        MaskableGraphic::UpdateGeometry();
}

void Text::OnPopulateMesh(Ref<VertexHelper> vh)
{
    if (!TextObjectExists(get_font()))
        return;
    m_PopulatingMesh = true;
    // Cleared on every way out: a raising generator must not leave the text deaf to atlas rebuilds.
    struct PopulatingGuard
    {
        bool& flag;
        ~PopulatingGuard() { flag = false; }
    } guard{m_PopulatingMesh};

    const Rect rect = get_rectTransform()->get_rect();
    const TextGenerationSettings settings = GetGenerationSettings(Vector2(rect.width(), rect.height()));
    Ref<TextGenerator> generator = get_cachedTextGenerator();
    generator->Populate(m_Text, settings);

    const Vector2 textAnchorPivot = GetTextAnchorPivot(m_FontData->m_Alignment);
    const Vector2 refPoint(Mathf::Lerp(rect.xMin(), rect.xMax(), textAnchorPivot.x),
                           Mathf::Lerp(rect.yMin(), rect.yMax(), textAnchorPivot.y));
    const Vector2 roundingOffset = PixelAdjustPoint(refPoint) - refPoint;
    const bool offset = roundingOffset.sqrMagnitude() >= 1e-10f;

    Ref<ScriptRuntime::List<UIVertex>> verts = generator->get_verts();
    const float unitsPerPixel = 1.0f / get_pixelsPerUnit();
    // The last quad closes the layout and is never drawn.
    const int32_t vertCount = std::min(verts->Count(), generator->get_vertexCount()) - 4;
    vh->Clear();
    if (vertCount <= 0)
        return;
    // The vertices scaled and moved in place of a copy, then added a quad at a time; the quad
    // buffer ends up holding the last (possibly partial) quad, as when filled per vertex.
    m_MeshVertices.resize(size_t(vertCount));
    for (int32_t i = 0; i < vertCount; ++i)
    {
        UIVertex v = (*verts)[i];
        v.position = v.position * unitsPerPixel;
        if (offset)
        {
            v.position.x += roundingOffset.x;
            v.position.y += roundingOffset.y;
        }
        m_MeshVertices[size_t(i)] = v;
    }
    Array<UIVertex>& quad = *m_QuadBuffer;
    for (int32_t i = std::max(0, vertCount - 4); i < vertCount; ++i)
        quad[size_t(i & 3)] = m_MeshVertices[size_t(i)];
    vh->AddUIVertexQuads(m_MeshVertices);
}

float Text::get_preferredWidth()
{
    const TextGenerationSettings settings = GetGenerationSettings(Vector2(0.0f, 0.0f));
    return get_cachedTextGeneratorForLayout()->GetPreferredWidth(m_Text, settings) / get_pixelsPerUnit();
}

float Text::get_preferredHeight()
{
    const TextGenerationSettings settings =
        GetGenerationSettings(Vector2(get_rectTransform()->get_rect().width(), 0.0f));
    return get_cachedTextGeneratorForLayout()->GetPreferredHeight(m_Text, settings) / get_pixelsPerUnit();
}

// [SECTION] Lifecycle and atlas rebuilds

void Text::OnEnable()
{
    MaskableGraphic::OnEnable();
    get_cachedTextGenerator()->Invalidate();
    FontUpdateTracker::TrackText(Ref<Text>(this));
}

void Text::OnDisable()
{
    FontUpdateTracker::UntrackText(Ref<Text>(this));
    MaskableGraphic::OnDisable();
}

void Text::FontTextureChanged()
{
    if (IsScriptNull())
    {
        FontUpdateTracker::UntrackText(Ref<Text>(this));
        return;
    }
    if (m_PopulatingMesh)
        return;
    get_cachedTextGenerator()->Invalidate();
    if (!IsActive())
        return;
    if (CanvasUpdateRegistry::IsRebuildingGraphics() || CanvasUpdateRegistry::IsRebuildingLayout())
        UpdateGeometry();
    else
        SetAllDirty();
}

// [SECTION] FontUpdateTracker

void FontUpdateTracker::TrackText(Ref<Text> t)
{
    if (!t)
        return;
    Ref<Font> f = t->get_font();
    if (!TextObjectExists(f))
        return;
    auto& fonts = TrackedFonts();
    auto found = fonts.find(f.Get());
    if (found == fonts.end())
    {
        if (fonts.empty())
            Font::add_textureRebuilt(RebuildDelegate());
        found = fonts.emplace(f.Get(), TrackedFont{f, {}}).first;
    }
    std::vector<Ref<Text>>& texts = found->second.texts;
    if (std::find(texts.begin(), texts.end(), t) == texts.end())
        texts.push_back(std::move(t));
}

void FontUpdateTracker::UntrackText(Ref<Text> t)
{
    if (!t || !s_TrackedFonts)
        return;
    Ref<Font> f = t->get_font();
    if (!TextObjectExists(f))
        return;
    auto& fonts = *s_TrackedFonts;
    auto found = fonts.find(f.Get());
    if (found == fonts.end())
        return;
    std::vector<Ref<Text>>& texts = found->second.texts;
    texts.erase(std::remove(texts.begin(), texts.end(), t), texts.end());
    if (!texts.empty())
        return;
    fonts.erase(found);
    if (fonts.empty())
        Font::remove_textureRebuilt(RebuildDelegate());
}

void FontUpdateTracker::RebuildForFont(Ref<Font> f)
{
    if (!s_TrackedFonts || !f)
        return;
    auto found = s_TrackedFonts->find(f.Get());
    if (found == s_TrackedFonts->end())
        return;
    // A text may untrack itself (or others) while told: walk a copy.
    const std::vector<Ref<Text>> texts = found->second.texts;
    for (const Ref<Text>& t : texts)
        t->FontTextureChanged();
}

const std::vector<Ref<Text>>* FontUpdateTracker::TextsOf(const Font* f)
{
    if (!s_TrackedFonts)
        return nullptr;
    auto found = s_TrackedFonts->find(f);
    return found == s_TrackedFonts->end() ? nullptr : &found->second.texts;
}

size_t FontUpdateTracker::TrackedFontCount() { return s_TrackedFonts ? s_TrackedFonts->size() : 0; }

// [SECTION] Registration

void RegisterTextClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ui = "ReravUveruv.UI";
    constexpr uint32_t kPrivate = kFieldAttributePrivate;
    image.Class<FontData>(ui, "FontData")
        .Serializable()
        .Implements<ISerializationCallbackReceiver>()
        .Field("m_Font", &FontData::m_Font, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Serialization::FormerlySerializedAsAttribute>(
            []() -> ScriptingObject* { return Serialization::FormerlySerializedAsAttribute::Create(String("font")).Get(); })
        .Field("m_FontSize", &FontData::m_FontSize, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Serialization::FormerlySerializedAsAttribute>([]() -> ScriptingObject* {
            return Serialization::FormerlySerializedAsAttribute::Create(String("fontSize")).Get();
        })
        .Field("m_FontStyle", &FontData::m_FontStyle, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Serialization::FormerlySerializedAsAttribute>([]() -> ScriptingObject* {
            return Serialization::FormerlySerializedAsAttribute::Create(String("fontStyle")).Get();
        })
        .Field("m_BestFit", &FontData::m_BestFit, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_MinSize", &FontData::m_MinSize, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_MaxSize", &FontData::m_MaxSize, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_Alignment", &FontData::m_Alignment, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Serialization::FormerlySerializedAsAttribute>([]() -> ScriptingObject* {
            return Serialization::FormerlySerializedAsAttribute::Create(String("alignment")).Get();
        })
        .Field("m_AlignByGeometry", &FontData::m_AlignByGeometry, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_RichText", &FontData::m_RichText, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Serialization::FormerlySerializedAsAttribute>([]() -> ScriptingObject* {
            return Serialization::FormerlySerializedAsAttribute::Create(String("richText")).Get();
        })
        .Field("m_HorizontalOverflow", &FontData::m_HorizontalOverflow, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_VerticalOverflow", &FontData::m_VerticalOverflow, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_LineSpacing", &FontData::m_LineSpacing, kPrivate)
        .FieldAttribute<SerializeField>()
        .VirtualMethod<&FontData::OnBeforeSerialize>("OnBeforeSerialize")
        .VirtualMethod<&FontData::OnAfterDeserialize>("OnAfterDeserialize");
    image.Class<Text>(ui, "Text")
        .Implements<ILayoutElement>()
        .Attribute<AddComponentMenu>(
            []() -> ScriptingObject* { return AddComponentMenu::Create(String("UI/Text")).Get(); })
        .Field("m_FontData", &Text::m_FontData, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_Text", &Text::m_Text, kPrivate)
        .FieldAttribute<SerializeField>();
    image.Class<FontUpdateTracker>(ui, "FontUpdateTracker")
        .TypeAttributes(kTypeAttributeAbstract | kTypeAttributeSealed)
        .Method<&FontUpdateTracker::TrackText>("TrackText")
        .Method<&FontUpdateTracker::UntrackText>("UntrackText")
        .Method<&FontUpdateTracker::RebuildForFont>("RebuildForFont");
}
} // namespace ReravUveruv::UI
