#include "Runtime/TextRendering/TextMeshGenerator.h"

#include "Runtime/BaseClasses/ObjectFromCode.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/NativeTextGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
using TextRenderingPrivate::Font;
typedef TextRenderingPrivate::TextMeshGenerator Generator;

const int kBuiltinHideFlags = 61;
const int kFramesKept = 5;
const unsigned kMaxMeshVertices = 65532;

std::vector<Generator*>& Generators()
{
    static std::vector<Generator*> s_Generators;
    return s_Generators;
}

int Column(int anchor) { return anchor % 3; }

float RoundIf(bool snap, float v) { return snap ? std::floor(v + 0.5f) : v; }

bool SameText(const UTF16String& a, const UTF16String& b)
{
    return a.length == b.length &&
           (a.length == 0 || std::memcmp(a.text, b.text, size_t(a.length) * sizeof(UTF16Char)) == 0);
}
} // namespace

namespace TextRendering
{
TextRenderingPrivate::Font* TextMeshGenerator::GetFont() const { return m_Font.Resolve(); }

Vector2f TextMeshGenerator::GetTextOffset(const Rectf& rect) const
{
    if (m_Anchor < 0 || m_Anchor > 8)
        return Vector2f(0.0f, 0.0f);
    const int column = m_Anchor % 3, row = m_Anchor / 3;
    float x = rect.x;
    if (column == 1)
        x += rect.width * 0.5f;
    else if (column == 2)
        x += rect.width;
    float y = rect.y;
    if (row == 1)
        y += (rect.height - m_Bounds.height) * 0.5f;
    else if (row == 2)
        y += rect.height - m_Bounds.height;
    return Vector2f(RoundIf(m_PixelCorrect, x), RoundIf(m_PixelCorrect, y));
}

Vector2f TextMeshGenerator::GetCursorPosition(const Rectf& rect, int index) const
{
    index = std::clamp(index, 0, std::max(m_Text.length, 0));
    if (4 * int64_t(index) + 4 >= 65536)
        index = TextRenderingPrivate::NativeTextGenerator::kMaxCharacters;
    const Vector2f offset = GetTextOffset(rect);
    // The layout keeps fewer positions than characters when it was cut.
    if (m_CursorPositions.empty())
        return offset;
    const Vector2f& p = m_CursorPositions[std::min(size_t(index), m_CursorPositions.size() - 1)];
    return Vector2f(p.x + offset.x, p.y + offset.y);
}

int TextMeshGenerator::GetCursorIndexAtPosition(const Rectf& rect, Vector2f point) const
{
    const Vector2f offset = GetTextOffset(rect);
    const Vector2f p(point.x - offset.x, point.y - offset.y);
    const TextRenderingPrivate::Font* font = GetFont();
    float lh = font != nullptr ? font->GetLineHeight(m_FontSize) : 0.0f;
    lh = RoundIf(m_PixelCorrect, lh);
    const float lineTop = p.y - lh;
    const std::vector<Vector2f>& c = m_CursorPositions;
    int lo = 0, hi = int(c.size()) - 1;
    while (lo <= hi)
    {
        const int mid = (lo + hi) / 2;
        const Vector2f& at = c[size_t(mid)];
        if (at.y <= lineTop)
        {
            lo = mid + 1;
            continue;
        }
        if (at.y > p.y)
        {
            hi = mid - 1;
            continue;
        }
        const float right = mid + 1 < int(c.size()) && c[size_t(mid) + 1].y == at.y ? c[size_t(mid) + 1].x : 10000.0f;
        if ((at.x + right) * 0.5f < p.x)
        {
            lo = mid + 1;
            continue;
        }
        const float left = mid > 0 && c[size_t(mid) - 1].y == at.y ? c[size_t(mid) - 1].x : -10000.0f;
        if ((at.x + left) * 0.5f > p.x)
        {
            hi = mid - 1;
            continue;
        }
        return mid;
    }
    return std::max(hi, 0);
}
} // namespace TextRendering

namespace TextRenderingPrivate
{
Font* GetBuiltinDefaultFont()
{
    // Kept by reference; looked up again only once the kept font is gone.
    static PPtr<Font> s_Font;
    if (Font* kept = s_Font.Resolve())
        return kept;
    Object* found = GetBuiltinResourceManager().GetResource(Font::GetClassIDStatic(), "Arial.ttf");
    s_Font = PPtr<Font>(static_cast<Font*>(found));
    return s_Font.Resolve();
}

TextMeshGenerator* TextMeshGenerator::Get(const UTF16String& text, Font* font, int anchor, int alignment, float width,
                                          float tabSize, float lineSpacing, bool richText, bool pixelCorrect,
                                          ColorRGBA32 color, float pixelsPerPoint, int fontSize, int fontStyle)
{
    if (font == nullptr)
        font = GetBuiltinDefaultFont();
    if (font == nullptr)
        return nullptr;
    bool warn = false;
    if (!font->IsDynamic())
    {
        warn = fontSize != 0 || fontStyle != 0;
        fontSize = 0;
        fontStyle = 0;
    }
    fontSize = std::min(fontSize, int(Font::kMaxFontSize));
    if (anchor >= 0 && anchor <= 8 && alignment == kAlignmentOfAnchor)
        alignment = Column(anchor);

    const int frame = CurrentFontFrame();
    const PPtr<Font> fontRef(font);
    for (TextMeshGenerator* g : Generators())
    {
        if (g->m_Font != fontRef)
            continue;
        if (anchor != kNoAnchor && (g->m_Anchor != anchor || g->m_Alignment != alignment))
            continue;
        if (g->m_Width != width || g->m_TabSize != tabSize || g->m_LineSpacing != lineSpacing)
            continue;
        if (!SameText(g->m_Text, text))
            continue;
        if (g->m_FontSize != fontSize || g->m_PixelsPerPoint != pixelsPerPoint || g->m_FontStyle != fontStyle ||
            g->m_RichText != richText || g->m_PixelCorrect != pixelCorrect)
            continue;
        if (std::memcmp(&g->m_Color, &color, sizeof(ColorRGBA32)) != 0)
            continue;
        g->m_LastUsedFrame = frame;
        return g;
    }

    if (warn)
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    TextMeshGenerator* g = new TextMeshGenerator();
    g->m_Font = fontRef;
    g->m_Anchor = anchor == kNoAnchor ? 0 : anchor;
    g->m_PixelCorrect = pixelCorrect;
    g->m_Width = width;
    g->m_Alignment = alignment;
    g->m_LineSpacing = lineSpacing;
    g->m_TabSize = tabSize;
    g->m_RichText = richText;
    g->m_FontSize = fontSize;
    g->m_PixelsPerPoint = pixelsPerPoint;
    g->m_FontStyle = fontStyle;
    g->m_Color = color;
    g->m_Text = text;
    g->Generate();
    g->m_LastUsedFrame = frame;
    Generators().push_back(g);
    return g;
}

void TextMeshGenerator::Generate()
{
    Font* font = GetFont();
    if (font == nullptr)
        return;
    std::vector<UIVertex> vertices(size_t(std::max(m_Text.length, 0) + 1) * 4);
    NativeTextGenerator layout(m_Text, font, m_Color, m_FontSize, 1.0f, Vector2f(m_Width, FLT_MAX), m_RichText,
                               m_FontStyle, m_LineSpacing, m_Alignment, TruncateToInt(m_TabSize), m_PixelCorrect,
                               m_PixelsPerPoint, 1.0f, false, false, vertices.data(), vertices.size());
    layout.Setup();
    layout.ProcessString();
    m_Bounds = layout.GetBounds();

    if (m_Mesh == nullptr)
    {
        m_Mesh = CreateObjectFromCode<Mesh>(kCreatedFromCodeAwakeMode);
        if (m_Mesh == nullptr)
            return;
        m_Mesh->SetHideFlags(kBuiltinHideFlags);
    }
    else
        m_Mesh->Clear(false);

    const unsigned count = unsigned(std::min<size_t>(layout.GetVertexCount(), kMaxMeshVertices));
    const uint32_t channels =
        (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    m_Mesh->ResizeVertices(count, channels);
    StrideIterator<Vector3f> pos = m_Mesh->GetChannelBegin<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
    StrideIterator<ColorRGBA32> col =
        m_Mesh->GetChannelBegin<ColorRGBA32>(kShaderChannelColor, kChannelFormatColor, 4);
    StrideIterator<Vector2f> uv = m_Mesh->GetChannelBegin<Vector2f>(kShaderChannelTexCoord0, kChannelFormatFloat, 2);
    for (unsigned i = 0; i < count; ++i)
    {
        if (!pos.IsNull())
            pos[i] = vertices[i].position;
        if (!col.IsNull())
            col[i] = vertices[i].color;
        if (!uv.IsNull())
            uv[i] = vertices[i].uv0;
    }
    const int materials = layout.GetMaterialCount();
    m_Mesh->SetSubMeshCount(unsigned(materials), false);
    for (int i = 0; i < materials; ++i)
    {
        const std::vector<uint16_t>& indices = layout.GetIndices(i);
        if (!indices.empty())
            m_Mesh->SetIndicesComplex(indices.data(), indices.size(), i, kPrimitiveTriangles,
                                      Mesh::kIndices16Bit | Mesh::kIndicesKeepBounds);
    }
    const Vector3f half(m_Bounds.width * 0.5f, m_Bounds.height * 0.5f, 0.0f);
    m_Mesh->SetLocalAABB(AABB(Vector3f(m_Bounds.x + half.x, m_Bounds.y + half.y, 0.0f), half));
    m_Mesh->SetChannelsDirty(channels, true);
    m_CursorPositions = layout.GetCursorPositions();
}

TextMeshGenerator::~TextMeshGenerator()
{
    if (m_Mesh != nullptr)
        DestroySingleObject(m_Mesh);
}

void TextMeshGenerator::GarbageCollect()
{
    std::vector<TextMeshGenerator*>& all = Generators();
    const int frame = CurrentFontFrame();
    for (size_t i = all.size(); i-- > 0;)
        if (frame - all[i]->m_LastUsedFrame > kFramesKept)
        {
            delete all[i];
            all.erase(all.begin() + std::ptrdiff_t(i));
        }
}

void TextMeshGenerator::Flush()
{
    std::vector<TextMeshGenerator*>& all = Generators();
    while (!all.empty())
    {
        delete all.back();
        all.pop_back();
    }
}

size_t TextMeshGenerator::GetCacheSize() { return Generators().size(); }
} // namespace TextRenderingPrivate
