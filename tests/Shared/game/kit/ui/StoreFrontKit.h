#pragma once
// The store front as the screens that send the player to the store meet it: already entered on
// another layout. Such a screen must rebuild the store's insert on its own layout, not only set the
// name the store front would show the next time it is entered.

#include "game/features/store/StorePanels.h"
#include "game/ui/hud/LayoutInsert.h"

#include <string>

namespace GameTests
{
// Gives the registered store front an insert when it has none and enters it on the layout (the
// panel enters at the next frame).
inline void EnterStoreFrontOn(const ScriptRuntime::Ref<Game::StoreFront>& store, const char* layout)
{
    if (!store->insert)
        store->insert = store->get_gameObject()->AddComponent<Game::LayoutInsert>();
    Game::StoreFront::OpenLayout(ScriptRuntime::String(layout), nullptr);
}

// The layout the store front's insert was last built on.
inline std::string StoreFrontBuiltOn(const ScriptRuntime::Ref<Game::StoreFront>& store)
{
    return store->insert ? store->insert->layoutName.ToUTF8() : std::string();
}

inline constexpr const char* kOtherStoreLayout = "other_layout";
}
