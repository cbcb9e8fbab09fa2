#pragma once
// The script face of text: the font asset with its atlas-rebuilt event, the reusable text generator
// that caches its last settings and results, the settings value, the 3D text component's setters
// and the vertex, character and line records of laid-out text.

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstdint>

namespace ReravUveruv
{
enum class FontStyle : int32_t
{
    Normal = 0,
    Bold = 1,
    Italic = 2,
    BoldAndItalic = 3,
};
enum class TextAnchor : int32_t
{
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
enum class TextAlignment : int32_t
{
    Left = 0,
    Center = 1,
    Right = 2,
};
enum class HorizontalWrapMode : int32_t
{
    Wrap = 0,
    Overflow = 1,
};
enum class VerticalWrapMode : int32_t
{
    Truncate = 0,
    Overflow = 1,
};

struct UICharInfo
{
    Vector2 cursorPos;
    float charWidth;
};
struct UILineInfo
{
    int32_t firstCharIndex;
    int32_t height;
    float topY;
};

class Font : public Object
{
    KORVO_SCRIPT_CLASS(Font, Object)
public:
    using FontTextureRebuildCallback = ScriptRuntime::Delegate<void()>;
    using TextureRebuilt = ScriptRuntime::Delegate<void(Ref<Font>)>;

    static TextureRebuilt textureRebuilt;
    static void add_textureRebuilt(TextureRebuilt value);
    static void remove_textureRebuilt(TextureRebuilt value);
    FontTextureRebuildCallback m_RebuildCallback;

    Ref<Material> get_material();
    bool HasCharacter(uint16_t c);
    bool get_dynamic();
    int32_t get_fontSize();

    // Called by the engine once the font's atlas was rebuilt: the event, then the font's own callback.
    static void InvokeTextureRebuilt_Internal(Ref<Font> font);
};

struct TextGenerationSettings
{
    Ref<Font> font;
    Color color;
    int32_t fontSize = 0;
    float lineSpacing = 0.0f;
    bool richText = false;
    float scaleFactor = 0.0f;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    bool alignByGeometry = false;
    bool resizeTextForBestFit = false;
    int32_t resizeTextMinSize = 0;
    int32_t resizeTextMaxSize = 0;
    bool updateBounds = false;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    Vector2 generationExtents;
    Vector2 pivot;
    bool generateOutOfBounds = false;

    // Everything but generateOutOfBounds; floats approximately.
    bool Equals(const TextGenerationSettings& other) const;
    static bool CompareColors(const Color& a, const Color& b);
    static bool CompareVector2(const Vector2& a, const Vector2& b);
};

// A reusable layout over the engine's script text generator (m_Ptr, which it owns). Populate lays
// out only when the text or the settings changed; the lists fill on first access after a layout.
class TextGenerator : public ScriptRuntime::IDisposable
{
    KORVO_SCRIPT_CLASS(TextGenerator, ScriptRuntime::IDisposable)
public:
    void* m_Ptr;
    String m_LastString;
    TextGenerationSettings m_LastSettings;
    bool m_HasGenerated;
    bool m_LastValid;
    Ref<ScriptRuntime::List<UIVertex>> m_Verts;
    Ref<ScriptRuntime::List<UICharInfo>> m_Characters;
    Ref<ScriptRuntime::List<UILineInfo>> m_Lines;
    bool m_CachedVerts;
    bool m_CachedCharacters;
    bool m_CachedLines;

    // The script constructors: capacity for 50 characters, or initialCapacity.
    void Construct() { Construct(50); }
    void Construct(int32_t initialCapacity);
    void Init();
    void Dispose() override;
    // The finaliser disposes; an exception of the release is dropped.
    ~TextGenerator() override;

    void Invalidate() { m_HasGenerated = false; }
    bool Populate(String str, const TextGenerationSettings& settings);
    bool PopulateAlways(String str, const TextGenerationSettings& settings);
    float GetPreferredWidth(String str, const TextGenerationSettings& settings);
    float GetPreferredHeight(String str, const TextGenerationSettings& settings);

    Rect get_rectExtents();
    int32_t get_vertexCount();
    int32_t get_characterCount();
    int32_t get_lineCount();
    int32_t get_characterCountVisible();
    Ref<ScriptRuntime::List<UIVertex>> get_verts();
    Ref<ScriptRuntime::List<UICharInfo>> get_characters();
    Ref<ScriptRuntime::List<UILineInfo>> get_lines();
    void GetVertices(Ref<ScriptRuntime::List<UIVertex>> vertices);
    void GetCharacters(Ref<ScriptRuntime::List<UICharInfo>> characters);
    void GetLines(Ref<ScriptRuntime::List<UILineInfo>> lines);

private:
    TextGenerationSettings ValidatedSettings(const TextGenerationSettings& settings) const;
};

class TextMesh : public Component
{
    KORVO_SCRIPT_CLASS(TextMesh, Component)
public:
    void set_text(String value);
    void set_fontSize(int32_t value);
    void set_alignment(TextAlignment value);
    void set_anchor(TextAnchor value);
    void set_color(Color value);
};

void RegisterTextRenderingClasses(ScriptRuntime::ImageBuilder& image);
} // namespace ReravUveruv
