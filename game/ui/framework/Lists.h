#pragma once
// The framework's small services: the atlas sprites by name and the call-to-action list's reset;
// the virtual lists (VirtualLists.h); the UI sound manager (UISoundMgr.h).

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Sprite.h"

#include "game/ui/framework/SingletonViroZizuvadez.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/framework/VirtualLists.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Game
{
// The sprites of one atlas, found by name. Atlases are no engine assets here, so the sprites an
// atlas bundle stands for are also kept class-wide by name (Add, FindKnown) for the web sprite.
class SpriteAtlasInfo final : public ReravUveruv::ScriptableObject
{
    KORVO_SCRIPT_CLASS(SpriteAtlasInfo, ReravUveruv::ScriptableObject)
public:
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::Sprite>>> sprites;
    ScriptRuntime::Ref<ReravUveruv::Object> atlas;

    // The first sprite of that name (ordinal); none without sprites or an atlas.
    ScriptRuntime::Ref<ReravUveruv::Sprite> Find(ScriptRuntime::String name) const;

    // The known atlas sprite of that name, or none.
    static ScriptRuntime::Ref<ReravUveruv::Sprite> FindKnown(ScriptRuntime::String name);
    static void Add(ScriptRuntime::String name, ScriptRuntime::Ref<ReravUveruv::Sprite> sprite);
};

}
