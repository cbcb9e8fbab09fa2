#pragma once
// The small parts the widget builders share: each names what it makes in the built screen.

#include "game/ui/screens/ScreenParts.h"

#include <string>

namespace ReravUveruv::UI
{
class Button;
class Image;
}

namespace Game
{
class BattleStat;
class BuyButton;
class RarityDisplay;
class WebSprite;
namespace Text
{
class LumitextUI;
}
}

namespace Game::Screens::Parts
{
// A panel's root: an inactive rect stretched over the canvas it is placed under, with its canvas
// group, then the component; the builder activates it once wired.
template <class T>
Ref<T> NewStretchedRoot(BuiltScreen& built, const char* name)
{
    built.root = ReravUveruv::GameObject::New(ScriptRuntime::String(name));
    built.root->SetActive(false);
    const Ref<ReravUveruv::RectTransform> rect = built.root->AddComponent<ReravUveruv::RectTransform>();
    rect->set_anchorMin(ReravUveruv::Vector2(0, 0));
    rect->set_anchorMax(ReravUveruv::Vector2(1, 1));
    rect->set_sizeDelta(ReravUveruv::Vector2(0, 0));
    AddCanvasGroup(built.root);
    return built.root->AddComponent<T>();
}

Ref<ReravUveruv::GameObject> Named(BuiltScreen& built, const std::string& key, Ref<ReravUveruv::GameObject> go);
// The object's own name for a key: its last part, with the one before it for an index ("bonus.0"),
// so that a row's children never repeat the row's name the finds look for.
std::string Leaf(const std::string& key);
// The screen's root, a rect under the optional parent.
Ref<ReravUveruv::GameObject> NewRoot(BuiltScreen& built, const char* name, const Ref<ReravUveruv::GameObject>& parent);
Ref<ReravUveruv::UI::Image> NewImage(BuiltScreen& built, const char* name, const Ref<ReravUveruv::GameObject>& parent);
Ref<ReravUveruv::UI::Button> NewTileButton(BuiltScreen& built, const char* name, const Ref<ReravUveruv::GameObject>& parent);
Ref<Text::LumitextUI> NewText(BuiltScreen& built, const char* name, const Ref<ReravUveruv::GameObject>& parent, const ScreenStyle& style);
Ref<ReravUveruv::CanvasGroup> NewGroup(BuiltScreen& built, const char* name, const Ref<ReravUveruv::GameObject>& parent);
// Copies a part's named objects under a prefix.
void Adopt(BuiltScreen& built, const std::string& prefix, const BuiltScreen& part);
// A rarity row of that many marks, each with a fill.
Ref<RarityDisplay> NewRarity(BuiltScreen& built, const char* name, const Ref<ReravUveruv::GameObject>& parent, int marks);
Ref<WebSprite> NewWebSprite(BuiltScreen& built, const char* name, const Ref<ReravUveruv::GameObject>& parent);
// A buy button with "<name>.label", "<name>.cost" and, in it, "<name>.amount" (the cost text) and
// an empty "<name>.currency".
Ref<BuyButton> NewBuyButton(BuiltScreen& built, const std::string& name, const Ref<ReravUveruv::GameObject>& parent, const ScreenStyle& style);
// A stat label with "<name>.icon" and "<name>.value".
Ref<BattleStat> NewBattleStat(BuiltScreen& built, const char* name, const Ref<ReravUveruv::GameObject>& parent, const ScreenStyle& style);
}
