#pragma once
// The parts every screen's builder puts together: a root canvas that takes raycasts, canvas
// groups, rect placement, buttons with their labels and the event system. A screen builder is a
// plain function over these that returns the screen's root with its named objects; the tests show
// it through the game UI harness and the content build writes the same hierarchy as a scene, so
// each hierarchy is written once.

#include "game/text/assets/FontAsset.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/TextRendering.h"
#include "Runtime/ScriptApi/Transform.h"

#include <map>
#include <string>

namespace ReravUveruv::UI
{
class Button;
class ScrollRect;
}

namespace Game::Screens
{
using ScriptRuntime::Ref;

// A built screen: its root and the objects its builder named (tests and wiring look them up).
struct BuiltScreen
{
    Ref<ReravUveruv::GameObject> root;
    std::map<std::string, Ref<ReravUveruv::GameObject>> named;

    // The named object; null when the builder named none so.
    Ref<ReravUveruv::GameObject> Find(const std::string& name) const;
};

// What a screen's labels are drawn with (null: the label has no font and draws nothing).
struct ScreenStyle
{
    Ref<ReravUveruv::Font> font;
    int32_t fontSize = 14;
    Ref<Game::Text::LumitextFont> textFont; // the rich text labels' (null: the kit's default)
};

// A root canvas object (rect, canvas, graphic raycaster) in the given render mode, sorted by the
// order when overrideSorting would apply (root canvases always sort by it).
Ref<ReravUveruv::GameObject> NewCanvas(const char* name, ReravUveruv::RenderMode mode, int32_t sortingOrder = 0);
// A rect object under the parent, stretched over it.
Ref<ReravUveruv::GameObject> NewPanel(const char* name, const Ref<ReravUveruv::GameObject>& parent);
Ref<ReravUveruv::CanvasGroup> AddCanvasGroup(const Ref<ReravUveruv::GameObject>& go);
// A vertical scroll view on the host, its content "Content" stretched across the host's top. Make
// the host inactive first when a list goes on it next, so that the list wakes with its settings.
Ref<ReravUveruv::UI::ScrollRect> NewVerticalScroll(const Ref<ReravUveruv::GameObject>& host);
// Anchors the rect at one point of its parent (0..1 each way), centred there at the offset, of
// that size.
void Place(const Ref<ReravUveruv::GameObject>& go, ReravUveruv::Vector2 anchor, ReravUveruv::Vector2 offset,
           ReravUveruv::Vector2 size);
// A button of the UI library (image, button, label child "Label") under the parent, its image in
// the colour, its label the text.
Ref<ReravUveruv::GameObject> NewButton(const char* name, const Ref<ReravUveruv::GameObject>& parent,
                                       const char* label, ReravUveruv::Color color, const ScreenStyle& style);
// A rich text label (canvas renderer and LumitextUI) under the parent showing the text.
Ref<ReravUveruv::GameObject> NewLabel(const char* name, const Ref<ReravUveruv::GameObject>& parent, const char* text,
                                      const ScreenStyle& style);
// An input field of the UI library (image, input field, placeholder and text children) under the
// parent, its placeholder the hint.
Ref<ReravUveruv::GameObject> NewInputField(const char* name, const Ref<ReravUveruv::GameObject>& parent, const char* hint,
                                           const ScreenStyle& style);
// The scene's event system with the standalone input module (touches and keys).
Ref<ReravUveruv::GameObject> NewEventSystem(const char* name = "EventSystem");
// A tap on the button calls the target's registered method without arguments: a saved call, so a
// written scene keeps it.
void AddSavedClick(const Ref<ReravUveruv::UI::Button>& button, const Ref<ReravUveruv::Object>& target, const char* method);
// Names the close button of a panel the HUD or the menu leads to with the name the automation's
// tear-down closes the panels a test left open by.
void NameHudPanelClose(const Ref<ReravUveruv::UI::Button>& close);
} // namespace Game::Screens
