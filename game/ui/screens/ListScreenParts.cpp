#include "game/ui/screens/ListScreenParts.h"

#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/widgets/Widgets.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Layout.h"

namespace Game::Screens::Parts
{
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
namespace UIL = ReravUveruv::UI;

namespace
{
const Color kListBackdrop(0.05f, 0.07f, 0.13f, 1), kRarityMark(0.25f, 0.25f, 0.3f, 1), kRarityFill(1, 0.8f, 0.3f, 1);
}

Ref<Text::LumitextUI> NewPlacedText(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, const ScreenStyle& style,
                                    Vector2 anchor, Vector2 offset, Vector2 size, float fontSize, Text::TextAlignmentOptions alignment)
{
    const Ref<Text::LumitextUI> text = NewText(built, name, parent, style);
    Place(text->get_gameObject(), anchor, offset, size);
    text->set_fontSize(fontSize);
    text->set_alignment(int32_t(alignment));
    return text;
}

Ref<Text::LumitextUI> NewKeyedText(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, const ScreenStyle& style,
                                   const char* key, Vector2 anchor, Vector2 offset, Vector2 size, float fontSize,
                                   Text::TextAlignmentOptions alignment)
{
    const Ref<Text::LumitextUI> text = NewPlacedText(built, name, parent, style, anchor, offset, size, fontSize, alignment);
    text->get_gameObject()->AddComponent<LocalizedText>()->key = ScriptRuntime::String(key);
    return text;
}

Ref<UIL::Button> NewLabelledButton(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent, const ScreenStyle& style,
                                   const char* key, Color color, Vector2 anchor, Vector2 offset, Vector2 size, float fontSize)
{
    const Ref<UIL::Button> button = NewTileButton(built, name.c_str(), parent);
    const Ref<GameObject> go = button->get_gameObject();
    Place(go, anchor, offset, size);
    go->GetComponent<UIL::Image>()->set_color(color);
    const std::string label = name + ".label";
    const Vector2 middle(0.5f, 0.5f);
    if (key)
        NewKeyedText(built, label.c_str(), go, style, key, middle, Vector2(0, 0), size, fontSize);
    else
        NewPlacedText(built, label.c_str(), go, style, middle, Vector2(0, 0), size, fontSize, Text::TextAlignmentOptions::Center);
    return button;
}

Ref<UIL::Image> NewPlacedImage(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, Color color, Vector2 anchor,
                               Vector2 offset, Vector2 size)
{
    const Ref<UIL::Image> image = NewImage(built, name, parent);
    Place(image->get_gameObject(), anchor, offset, size);
    image->set_color(color);
    return image;
}

Ref<RarityDisplay> NewMarkRow(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent, Vector2 anchor, Vector2 offset,
                              float markSize)
{
    const Ref<RarityDisplay> rarity = NewRarity(built, name.c_str(), parent, 5);
    const float step = markSize * 1.4f;
    Place(rarity->get_gameObject(), anchor, offset, Vector2(step * 5 + 2, markSize));
    for (size_t i = 0; i < rarity->marks->GetLength(); ++i)
    {
        const Ref<GameObject>& mark = (*rarity->marks)[i];
        Place(mark, Vector2(0, 0.5f), Vector2(1 + markSize / 2 + step * float(i), 0), Vector2(markSize, markSize));
        mark->GetComponent<UIL::Image>()->set_color(kRarityMark);
        (*rarity->fills)[i]->GetComponent<UIL::Image>()->set_color(kRarityFill);
    }
    return rarity;
}

void KeepSizeInList(const Ref<GameObject>& row, Vector2 size)
{
    const Ref<UIL::LayoutElement> element = row->AddComponent<UIL::LayoutElement>();
    element->set_minWidth(size.x);
    element->set_preferredWidth(size.x);
    element->set_minHeight(size.y);
    element->set_preferredHeight(size.y);
}

Ref<GameObject> NewBackdropRoot(BuiltScreen& built, const char* name)
{
    built.root = GameObject::New(ScriptRuntime::String(name));
    const Ref<ReravUveruv::RectTransform> rect = built.root->AddComponent<ReravUveruv::RectTransform>();
    rect->set_anchorMin(Vector2(0, 0));
    rect->set_anchorMax(Vector2(1, 1));
    rect->set_sizeDelta(Vector2(0, 0));
    AddCanvasGroup(built.root);
    built.root->AddComponent<UIL::Image>()->set_color(kListBackdrop);
    return Named(built, "content", NewPanel("content", built.root));
}
} // namespace Game::Screens::Parts
