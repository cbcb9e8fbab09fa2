#pragma once
// The wheel panel and a daily activity entry without a canvas: bare objects with the parts their
// logic reads (rows, tile templates with a claimed mark and a canvas group; an entry's progress
// bar), for benchmarks and fuzz replays that fill them headless. Destroy the returned roots with
// DestroyImmediate.

#include "game/features/items/ItemDisplay.h"
#include "game/features/store/DailyActivityPrefab.h"
#include "game/features/store/ZelboWheel.h"

#include "ReravUveruv.UI/Slider.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"

#include <string>

namespace GameTests::BareDailyScreens
{
// A tile under the holder with its canvas group and claimed mark.
inline ScriptRuntime::Ref<Game::ItemDisplay> Tile(const char* name, const ScriptRuntime::Ref<ReravUveruv::GameObject>& holder)
{
    const ScriptRuntime::Ref<ReravUveruv::GameObject> tile = ReravUveruv::GameObject::New(ScriptRuntime::String(name));
    tile->get_transform()->SetParent(holder->get_transform(), false);
    tile->AddComponent<ReravUveruv::CanvasGroup>();
    const ScriptRuntime::Ref<ReravUveruv::GameObject> claimed = ReravUveruv::GameObject::New(ScriptRuntime::String("claimed"));
    claimed->get_transform()->SetParent(tile->get_transform(), false);
    const ScriptRuntime::Ref<Game::ItemDisplay> display = tile->AddComponent<Game::ItemDisplay>();
    display->claimedGroup = claimed->AddComponent<ReravUveruv::CanvasGroup>();
    return display;
}

// The panel on a new root with its two rows and, under an inactive child, its two tile templates.
inline ScriptRuntime::Ref<Game::ZelboWheelPanel> WheelPanel()
{
    const ScriptRuntime::Ref<ReravUveruv::GameObject> root = ReravUveruv::GameObject::New(ScriptRuntime::String("bare.wheel"));
    const ScriptRuntime::Ref<Game::ZelboWheelPanel> panel = root->AddComponent<Game::ZelboWheelPanel>();
    const ScriptRuntime::Ref<ReravUveruv::GameObject> templates = ReravUveruv::GameObject::New(ScriptRuntime::String("templates"));
    templates->get_transform()->SetParent(root->get_transform(), false);
    templates->SetActive(false);
    panel->featuredTilePrefab = Tile("featured", templates);
    panel->otherTilePrefab = Tile("other", templates);
    for (ScriptRuntime::Ref<ReravUveruv::Transform>* row : {&panel->featuredRow, &panel->otherRow})
    {
        const ScriptRuntime::Ref<ReravUveruv::GameObject> made = ReravUveruv::GameObject::New(ScriptRuntime::String("row"));
        made->get_transform()->SetParent(root->get_transform(), false);
        *row = made->get_transform();
    }
    return panel;
}

// An entry on a new object with its progress bar.
inline ScriptRuntime::Ref<Game::DailyActivityPrefab> Entry()
{
    const ScriptRuntime::Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(ScriptRuntime::String("bare.entry"));
    const ScriptRuntime::Ref<Game::DailyActivityPrefab> entry = host->AddComponent<Game::DailyActivityPrefab>();
    const ScriptRuntime::Ref<ReravUveruv::GameObject> bar = ReravUveruv::GameObject::New(ScriptRuntime::String("bar"));
    bar->get_transform()->SetParent(host->get_transform(), false);
    entry->progressBar = bar->AddComponent<ReravUveruv::UI::Slider>();
    return entry;
}
}
