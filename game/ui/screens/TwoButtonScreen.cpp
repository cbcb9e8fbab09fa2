#include "game/ui/screens/TwoButtonScreen.h"

namespace Game::Screens
{
using ReravUveruv::Color;
using ReravUveruv::Vector2;

BuiltScreen BuildTwoButtonScreen(const ScreenStyle& style)
{
    BuiltScreen screen;
    screen.root = NewCanvas("Canvas", ReravUveruv::RenderMode::ScreenSpaceOverlay);
    Ref<ReravUveruv::GameObject> group = NewPanel("Group", screen.root);
    AddCanvasGroup(group);
    Ref<ReravUveruv::GameObject> left = NewButton("Left", group, "Yes", Color(1, 0, 0, 1), style);
    Place(left, Vector2(0.5f, 0.5f), Vector2(-45, 0), Vector2(80, 40));
    Ref<ReravUveruv::GameObject> right = NewButton("Right", group, "No", Color(0, 1, 0, 1), style);
    Place(right, Vector2(0.5f, 0.5f), Vector2(45, 0), Vector2(80, 40));
    screen.named = {{"Group", group}, {"Left", left}, {"Right", right}, {"EventSystem", NewEventSystem()}};
    return screen;
}
} // namespace Game::Screens
