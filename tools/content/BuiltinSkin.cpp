#include "tools/content/BuiltinSkin.h"

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/ScriptApi/GUIStyle.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"
#include "tools/content/ContentAssets.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

// Named inside the anonymous one: the unity build puts this file beside the other content files.
namespace
{
namespace skinparts
{
const int kTextureClassID = 28;
const char* const kSkinName = "GameSkin/GameSkin.guiskin";

ColorRGBAf Grey(float value, float alpha = 1.0f) { return ColorRGBAf(value, value, value, alpha); }

// A rounded panel: `fill` inside a one-texel `edge`, the corners cut at `radius` texels, and an
// optional tick (the toggles' "on" states).
struct Panel
{
    int width = 16, height = 16; // powers of two: the textures keep their mipmaps
    ColorRGBAf fill, edge;
    float radius = 3.0f;
    int squareWidth = 0; // 0: the whole width; else the panel covers only the left square
    bool tick = false;
    int titleHeight = 0; // a window's title bar at the top, drawn in the edge colour
};

float SegmentDistance(float x, float y, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

// (u, v) from the top left.
ColorRGBAf PanelPixel(const Panel& p, float u, float v)
{
    const float w = float(p.squareWidth > 0 ? p.squareWidth : p.width), h = float(p.height);
    const float x = u * float(p.width), y = v * float(p.height);
    if (x > w)
        return ColorRGBAf(0, 0, 0, 0);
    // Distance outside the rounded rectangle, in texels (0 inside).
    const float cx = std::clamp(x, p.radius, w - p.radius), cy = std::clamp(y, p.radius, h - p.radius);
    const float outside = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - p.radius;
    const float coverage = std::clamp(0.5f - outside, 0.0f, 1.0f);
    if (coverage <= 0.0f)
        return ColorRGBAf(0, 0, 0, 0);
    const float inner = std::min(std::min(x, w - x), std::min(y, h - y));
    ColorRGBAf c = inner < 1.0f || y < float(p.titleHeight) ? p.edge : p.fill;
    // The tick: a short stroke down to the lower middle, a long one up to the upper right.
    if (p.tick && (SegmentDistance(x, y, 0.22f * w, 0.52f * h, 0.42f * w, 0.72f * h) < 1.1f ||
                   SegmentDistance(x, y, 0.42f * w, 0.72f * h, 0.78f * w, 0.28f * h) < 1.1f))
        c = Grey(0.95f);
    c.a *= coverage;
    return c;
}

struct SkinTexture
{
    const char* tableName;
    Panel panel;
};

// Every texture of the skin, under its table name.
std::vector<SkinTexture> SkinTextures()
{
    const Panel button{16, 16, Grey(0.33f), Grey(0.16f), 3.0f};
    Panel buttonHover = button, buttonActive = button, buttonOn = button, buttonOnHover = button;
    buttonHover.fill = Grey(0.40f);
    buttonActive.fill = Grey(0.22f);
    buttonOn.fill = ColorRGBAf(0.25f, 0.35f, 0.55f, 1.0f);
    buttonOnHover.fill = ColorRGBAf(0.30f, 0.42f, 0.62f, 1.0f);

    const Panel toggle{16, 16, Grey(0.30f), Grey(0.14f), 2.0f, 14};
    Panel toggleHover = toggle, toggleActive = toggle, toggleOn = toggle, toggleOnHover = toggle, toggleOnActive = toggle;
    toggleHover.fill = Grey(0.38f);
    toggleActive.fill = Grey(0.20f);
    toggleOn.tick = toggleOnHover.tick = toggleOnActive.tick = true;
    toggleOnHover.fill = Grey(0.38f);
    toggleOnActive.fill = Grey(0.20f);

    const Panel field{16, 16, Grey(0.12f), Grey(0.30f), 2.0f};
    Panel fieldHover = field, fieldOn = field;
    fieldHover.edge = Grey(0.42f);
    fieldOn.edge = ColorRGBAf(0.35f, 0.50f, 0.80f, 1.0f);

    const Panel window{32, 32, Grey(0.20f, 0.94f), Grey(0.10f), 4.0f, 0, false, 17};
    Panel windowOn = window;
    windowOn.edge = Grey(0.16f);
    windowOn.fill = Grey(0.24f, 0.96f);

    const Panel trough{16, 16, Grey(0.14f, 0.8f), Grey(0.10f, 0.8f), 3.0f};
    const Panel thumb{16, 16, Grey(0.45f), Grey(0.20f), 2.0f};
    Panel thumbHover = thumb, thumbActive = thumb;
    thumbHover.fill = Grey(0.55f);
    thumbActive.fill = Grey(0.35f);
    const Panel scrollTrough{16, 16, Grey(0.12f, 0.8f), Grey(0.08f, 0.8f), 4.0f};
    const Panel scrollThumb{16, 16, Grey(0.38f), Grey(0.18f), 4.0f};

    return {
        {"GameSkin/box.png", Panel{16, 16, Grey(0.10f, 0.75f), Grey(0.05f, 0.85f), 3.0f}},
        {"GameSkin/button active.png", buttonActive},
        {"GameSkin/button hover.png", buttonHover},
        {"GameSkin/button on hover.png", buttonOnHover},
        {"GameSkin/button on.png", buttonOn},
        {"GameSkin/button.png", button},
        {"GameSkin/horizontal scrollbar thumb.png", scrollThumb},
        {"GameSkin/horizontal scrollbar.png", scrollTrough},
        {"GameSkin/horizontalslider.png", trough},
        {"GameSkin/slider thumb active.png", thumbActive},
        {"GameSkin/slider thumb.png", thumb},
        {"GameSkin/slidert humb hover.png", thumbHover},
        {"GameSkin/toggle active.png", toggleActive},
        {"GameSkin/toggle hover.png", toggleHover},
        {"GameSkin/toggle on hover.png", toggleOnHover},
        {"GameSkin/toggle on.png", toggleOn},
        {"GameSkin/toggle on active.png", toggleOnActive},
        {"GameSkin/toggle.png", toggle},
        {"GameSkin/vertical scrollbar thumb.png", scrollThumb},
        {"GameSkin/vertical scrollbar.png", scrollTrough},
        {"GameSkin/verticalslider.png", trough},
        {"GameSkin/window on.png", windowOn},
        {"GameSkin/window.png", window},
        {"GameSkin/textfield.png", field},
        {"GameSkin/textfield on.png", fieldOn},
        {"GameSkin/textfield hover.png", fieldHover},
    };
}

// The object name of a table texture: "GameSkin/button hover.png" is "button hover".
std::string TextureObjectName(const std::string& tableName)
{
    const size_t slash = tableName.rfind('/');
    std::string name = tableName.substr(slash + 1);
    return name.substr(0, name.rfind('.'));
}

RectOffset Offset(int left, int right, int top, int bottom) { return RectOffset{left, right, top, bottom}; }

// Fills one built-in style of the skin.
class StyleMaker
{
public:
    explicit StyleMaker(const std::map<std::string, Texture2D*>& textures) : m_Textures(textures) {}

    ::GUIStyle& Make(ScriptRuntime::Ref<ReravUveruv::GUIStyle>& slot, const char* name)
    {
        slot = ScriptRuntime::New<ReravUveruv::GUIStyle>();
        ::GUIStyle& style = *static_cast<::GUIStyle*>(slot->m_Ptr);
        style.m_Name = name;
        for (GUIStyleState& state : style.m_States)
            state.textColor = Grey(0.90f);
        return style;
    }
    void Background(::GUIStyle& style, int state, const char* texture, float text = 0.90f)
    {
        style.m_States[state].background = PPtr<Object>(m_Textures.at(texture));
        style.m_States[state].textColor = Grey(text);
    }

private:
    const std::map<std::string, Texture2D*>& m_Textures;
};

void FillSkin(ReravUveruv::GUISkin& skin, const std::map<std::string, Texture2D*>& textures)
{
    using S = ::GUIStyle;
    const int kUpperLeft = 0, kUpperCenter = 1, kMiddleLeft = 3, kMiddleCenter = 4;
    StyleMaker maker(textures);

    S& box = maker.Make(skin.m_box, "box");
    maker.Background(box, S::kNormal, "GameSkin/box.png");
    box.m_Offsets[S::kBorder] = Offset(6, 6, 6, 6);
    box.m_Offsets[S::kMargin] = Offset(4, 4, 4, 4);
    box.m_Offsets[S::kPadding] = Offset(4, 4, 4, 4);
    box.m_Alignment = kUpperCenter;

    S& button = maker.Make(skin.m_button, "button");
    maker.Background(button, S::kNormal, "GameSkin/button.png");
    maker.Background(button, S::kHover, "GameSkin/button hover.png", 1.0f);
    maker.Background(button, S::kActive, "GameSkin/button active.png");
    maker.Background(button, S::kOnNormal, "GameSkin/button on.png", 1.0f);
    maker.Background(button, S::kOnHover, "GameSkin/button on hover.png", 1.0f);
    maker.Background(button, S::kOnActive, "GameSkin/button active.png");
    button.m_Offsets[S::kBorder] = Offset(6, 6, 6, 6);
    button.m_Offsets[S::kMargin] = Offset(4, 4, 4, 4);
    button.m_Offsets[S::kPadding] = Offset(6, 6, 3, 3);
    button.m_Alignment = kMiddleCenter;

    S& toggle = maker.Make(skin.m_toggle, "toggle");
    maker.Background(toggle, S::kNormal, "GameSkin/toggle.png");
    maker.Background(toggle, S::kHover, "GameSkin/toggle hover.png", 1.0f);
    maker.Background(toggle, S::kActive, "GameSkin/toggle active.png");
    maker.Background(toggle, S::kOnNormal, "GameSkin/toggle on.png");
    maker.Background(toggle, S::kOnHover, "GameSkin/toggle on hover.png", 1.0f);
    maker.Background(toggle, S::kOnActive, "GameSkin/toggle on active.png");
    toggle.m_Offsets[S::kBorder] = Offset(14, 0, 14, 0);
    toggle.m_Offsets[S::kMargin] = Offset(4, 4, 4, 4);
    toggle.m_Offsets[S::kPadding] = Offset(16, 0, 2, 2);
    toggle.m_Offsets[S::kOverflow] = Offset(-1, 0, -2, 0);
    toggle.m_Alignment = kMiddleLeft;

    S& label = maker.Make(skin.m_label, "label");
    label.m_Offsets[S::kMargin] = Offset(4, 4, 2, 2);
    label.m_Offsets[S::kPadding] = Offset(2, 2, 2, 2);
    label.m_Alignment = kUpperLeft;
    label.m_WordWrap = true;

    for (ScriptRuntime::Ref<ReravUveruv::GUIStyle>* slot : {&skin.m_textField, &skin.m_textArea})
    {
        S& field = maker.Make(*slot, slot == &skin.m_textField ? "textfield" : "textarea");
        maker.Background(field, S::kNormal, "GameSkin/textfield.png");
        maker.Background(field, S::kHover, "GameSkin/textfield hover.png", 1.0f);
        maker.Background(field, S::kFocused, "GameSkin/textfield on.png", 1.0f);
        maker.Background(field, S::kOnNormal, "GameSkin/textfield on.png", 1.0f);
        field.m_Offsets[S::kBorder] = Offset(3, 3, 3, 3);
        field.m_Offsets[S::kMargin] = Offset(4, 4, 4, 4);
        field.m_Offsets[S::kPadding] = Offset(3, 3, 3, 3);
        field.m_Clipping = 1; // clip
        field.m_RichText = false;
        field.m_WordWrap = slot == &skin.m_textArea;
    }

    S& window = maker.Make(skin.m_window, "window");
    maker.Background(window, S::kNormal, "GameSkin/window.png");
    maker.Background(window, S::kOnNormal, "GameSkin/window on.png", 1.0f);
    window.m_Offsets[S::kBorder] = Offset(8, 8, 18, 8);
    window.m_Offsets[S::kPadding] = Offset(8, 8, 20, 8);
    window.m_Offsets[S::kOverflow] = Offset(2, 2, 1, 3);
    window.m_Alignment = kUpperCenter;
    window.m_ContentOffset = Vector2f(0, -17);

    S& hSlider = maker.Make(skin.m_horizontalSlider, "horizontalslider");
    maker.Background(hSlider, S::kNormal, "GameSkin/horizontalslider.png");
    hSlider.m_Offsets[S::kBorder] = Offset(3, 3, 0, 0);
    hSlider.m_Offsets[S::kMargin] = Offset(4, 4, 4, 4);
    hSlider.m_Offsets[S::kPadding] = Offset(-1, -1, 0, 0);
    hSlider.m_Offsets[S::kOverflow] = Offset(0, 0, -4, -3);
    hSlider.m_FixedHeight = 12;
    S& vSlider = maker.Make(skin.m_verticalSlider, "verticalslider");
    maker.Background(vSlider, S::kNormal, "GameSkin/verticalslider.png");
    vSlider.m_Offsets[S::kBorder] = Offset(0, 0, 3, 3);
    vSlider.m_Offsets[S::kMargin] = Offset(4, 4, 4, 4);
    vSlider.m_Offsets[S::kPadding] = Offset(0, 0, -1, -1);
    vSlider.m_Offsets[S::kOverflow] = Offset(-4, -3, 0, 0);
    vSlider.m_FixedWidth = 12;
    vSlider.m_StretchWidth = false;
    vSlider.m_StretchHeight = true;
    for (ScriptRuntime::Ref<ReravUveruv::GUIStyle>* slot : {&skin.m_horizontalSliderThumb, &skin.m_verticalSliderThumb})
    {
        const bool horizontal = slot == &skin.m_horizontalSliderThumb;
        S& thumb = maker.Make(*slot, horizontal ? "horizontalsliderthumb" : "verticalsliderthumb");
        maker.Background(thumb, S::kNormal, "GameSkin/slider thumb.png");
        maker.Background(thumb, S::kHover, "GameSkin/slidert humb hover.png");
        maker.Background(thumb, S::kActive, "GameSkin/slider thumb active.png");
        thumb.m_Offsets[S::kBorder] = Offset(4, 4, 4, 4);
        thumb.m_Offsets[S::kPadding] = horizontal ? Offset(7, 7, 0, 0) : Offset(0, 0, 7, 7);
        thumb.m_FixedWidth = horizontal ? 10 : 12;
        thumb.m_FixedHeight = horizontal ? 12 : 10;
    }

    S& hBar = maker.Make(skin.m_horizontalScrollbar, "horizontalscrollbar");
    maker.Background(hBar, S::kNormal, "GameSkin/horizontal scrollbar.png");
    hBar.m_Offsets[S::kBorder] = Offset(7, 7, 0, 0);
    hBar.m_Offsets[S::kMargin] = Offset(4, 4, 1, 4);
    hBar.m_FixedHeight = 15;
    S& hThumb = maker.Make(skin.m_horizontalScrollbarThumb, "horizontalscrollbarthumb");
    maker.Background(hThumb, S::kNormal, "GameSkin/horizontal scrollbar thumb.png");
    hThumb.m_Offsets[S::kBorder] = Offset(6, 6, 6, 6);
    hThumb.m_Offsets[S::kPadding] = Offset(6, 6, 0, 0);
    hThumb.m_Offsets[S::kOverflow] = Offset(0, 0, -1, 1);
    hThumb.m_FixedHeight = 13;
    S& vBar = maker.Make(skin.m_verticalScrollbar, "verticalscrollbar");
    maker.Background(vBar, S::kNormal, "GameSkin/vertical scrollbar.png");
    vBar.m_Offsets[S::kBorder] = Offset(0, 0, 7, 7);
    vBar.m_Offsets[S::kMargin] = Offset(1, 4, 4, 4);
    vBar.m_Offsets[S::kPadding] = Offset(0, 0, 1, 1);
    vBar.m_FixedWidth = 15;
    vBar.m_StretchWidth = false;
    vBar.m_StretchHeight = true;
    S& vThumb = maker.Make(skin.m_verticalScrollbarThumb, "verticalscrollbarthumb");
    maker.Background(vThumb, S::kNormal, "GameSkin/vertical scrollbar thumb.png");
    vThumb.m_Offsets[S::kBorder] = Offset(6, 6, 6, 6);
    vThumb.m_Offsets[S::kPadding] = Offset(0, 0, 6, 6);
    vThumb.m_Offsets[S::kOverflow] = Offset(-1, -1, 0, 0);
    vThumb.m_FixedWidth = 15;
    vThumb.m_StretchWidth = false;
    vThumb.m_StretchHeight = true;
    // The scrollbars' end buttons take no room.
    for (auto [slot, name] : {std::pair{&skin.m_horizontalScrollbarLeftButton, "horizontalscrollbarleftbutton"},
                              std::pair{&skin.m_horizontalScrollbarRightButton, "horizontalscrollbarrightbutton"},
                              std::pair{&skin.m_verticalScrollbarUpButton, "verticalscrollbarupbutton"},
                              std::pair{&skin.m_verticalScrollbarDownButton, "verticalscrollbardownbutton"}})
        maker.Make(*slot, name).m_StretchWidth = false;

    maker.Make(skin.m_ScrollView, "scrollview");
    // No custom styles: a stored empty slot would read back as a style without a name.
    skin.m_CustomStyles = ScriptRuntime::NewArray<ScriptRuntime::Ref<ReravUveruv::GUIStyle>>(0);
}
} // namespace skinparts
} // namespace

bool AddBuiltinSkin(SerializedFileWriter& writer, std::vector<Object*>& made)
{
    std::map<std::string, Texture2D*> textures;
    for (const skinparts::SkinTexture& entry : skinparts::SkinTextures())
    {
        const skinparts::Panel panel = entry.panel;
        Texture2D* texture =
            MakeComputedTexture(skinparts::TextureObjectName(entry.tableName).c_str(), panel.width, panel.height, kTexFormatRGBA32,
                                kTexWrapClamp, [&panel](float u, float v) { return skinparts::PanelPixel(panel, u, 1.0f - v); });
        if (texture == nullptr)
            return false;
        made.push_back(texture);
        textures[entry.tableName] = texture;
        writer.AddObject(*texture, GetBuiltinResourceFileID(skinparts::kTextureClassID, entry.tableName));
    }

    ScriptingClass* klass = ScriptRuntime::ClassOf<ReravUveruv::GUISkin>();
    ZamoScript* script = GetZamoScriptManager().FindRuntimeScript(klass);
    if (script == nullptr)
    {
        script = CreateZamoScriptFromScriptingType(klass);
        if (script == nullptr)
        {
            ErrorString("The skin's script asset cannot be made.");
            return false;
        }
        made.push_back(script);
    }
    ScriptRuntime::Ref<ReravUveruv::GUISkin> skin = ReravUveruv::ScriptableObject::CreateInstance<ReravUveruv::GUISkin>();
    auto* behaviour = skin ? static_cast<::ViroZizuvadez*>(skin->GetCachedPtr()) : nullptr;
    if (behaviour == nullptr)
    {
        ErrorString("The built-in skin cannot be made.");
        return false;
    }
    // The skin goes before its script: no behaviour outlives its script asset.
    made.insert(made.begin(), behaviour);
    behaviour->SetName("GameSkin");
    skinparts::FillSkin(*skin, textures);

    writer.AddObject(*script, kBuiltinSkinScriptFileID);
    const int scriptType = writer.AddScriptType(0, kBuiltinSkinScriptFileID);
    writer.AddObject(*behaviour, GetBuiltinResourceFileID(int(kScriptBehaviourClassID), skinparts::kSkinName), scriptType);
    return true;
}
