#pragma once
// The inline sprites of a text component's object: its inline graphic manager, added the first
// time a sprite is asked for (or vertex storage is needed).

#include "game/text/assets/SpriteAsset.h"
#include "game/text/layout/LayoutState.h"

#include "Runtime/ScriptApi/GameObject.h"

namespace Game::Text
{
class ObjectSpriteHost final : public IInlineSpriteHost
{
public:
    explicit ObjectSpriteHost(ScriptRuntime::WeakRef<ReravUveruv::GameObject> owner) : m_Owner(owner) {}

    int32_t GetSpriteIndexByIndex(int32_t id) override;
    int32_t GetSpriteIndexByHashCode(int32_t hashCode) override;
    void AllocateSpriteVertices(int32_t spriteCount) override;
    void ClearSpriteVertices() override;

    // The manager of the object: the existing one, else (when asked to) a new one; null without
    // an object, or when the object is gone.
    Ref<InlineGraphicManager> Manager(bool create);

private:
    ScriptRuntime::WeakRef<ReravUveruv::GameObject> m_Owner;
};
}
