#include "game/ui/framework/Lists.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>
#include <unordered_map>

namespace Game
{
using ScriptRuntime::Ref;

namespace
{
std::unordered_map<std::u16string, Ref<ReravUveruv::Sprite>>& Sprites()
{
    static std::unordered_map<std::u16string, Ref<ReravUveruv::Sprite>> s_Sprites;
    return s_Sprites;
}
[[maybe_unused]] const bool s_SpritesReset = (ScriptRuntime::RegisterResetHook("SpriteAtlasInfo.sprites", [] { Sprites().clear(); }), true);
}

Ref<ReravUveruv::Sprite> SpriteAtlasInfo::Find(ScriptRuntime::String name) const
{
    if (!sprites || !atlas || !ReravUveruv::Object::IsNativeObjectAlive(atlas.Get()))
        return nullptr;
    for (size_t i = 0; i < sprites->GetLength(); ++i)
        if (const Ref<ReravUveruv::Sprite>& sprite = (*sprites)[i]; sprite && sprite->get_name() == name)
            return sprite;
    return nullptr;
}

Ref<ReravUveruv::Sprite> SpriteAtlasInfo::FindKnown(ScriptRuntime::String name)
{
    if (name.IsNull())
        return nullptr;
    auto it = Sprites().find(std::u16string(name.Units()));
    return it == Sprites().end() ? nullptr : it->second;
}

void SpriteAtlasInfo::Add(ScriptRuntime::String name, Ref<ReravUveruv::Sprite> sprite)
{
    if (!name.IsNull())
        Sprites()[std::u16string(name.Units())] = sprite;
}
}
