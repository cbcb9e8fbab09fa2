#pragma once
// What the benchmarks of canvas rows share: the benchmark world with the canvas classes added
// first, and a rich text label in the kit's font under a parent.

#include "tests/Shared/game/kit/CanvasClasses.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/KitFont.h"

#include "game/text/canvas/LumitextUI.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

namespace GameTests
{
inline GameBenchmarkWorld& CanvasBenchmarkWorld()
{
    static const bool s_Canvas = (AddCanvasClasses(), true);
    (void)s_Canvas;
    static GameBenchmarkWorld s_World;
    return s_World;
}

inline ScriptRuntime::Ref<Game::Text::LumitextUI> BenchmarkLabel(const char* name, const ScriptRuntime::Ref<ReravUveruv::GameObject>& parent)
{
    static const ScriptRuntime::Ref<Game::Text::LumitextFont> s_Font =
        GameUITests::MakeKitFont(nullptr, true, "0123456789/:_ abcdefghijklmnopqrstuvwxyz");
    const ScriptRuntime::Ref<ReravUveruv::GameObject> go = ReravUveruv::GameObject::New(ScriptRuntime::String(name));
    go->AddComponent<ReravUveruv::RectTransform>()->SetParent(parent->get_transform(), false);
    const ScriptRuntime::Ref<Game::Text::LumitextUI> label = go->AddComponent<Game::Text::LumitextUI>();
    label->set_font(s_Font);
    return label;
}
}
