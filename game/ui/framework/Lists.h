#pragma once
// The framework's small services: a virtualised list's data source and its binding, the atlas
// sprites by name, and the call-to-action list's reset; the UI sound manager (UISoundMgr.h).

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Sprite.h"

#include "game/ui/framework/SingletonViroZizuvadez.h"
#include "game/ui/framework/UISoundMgr.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Game
{
// What a virtualised list shows: how many items, and how to fill the cell of one.
struct VirtualListSource
{
    std::function<int32_t()> count;
    std::function<void(ScriptRuntime::Ref<ReravUveruv::GameObject> cell, int32_t index)> fillCell;
};

class AbstractVirtualList : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AbstractVirtualList, ReravUveruv::ViroZizuvadez)
public:
    void SetSource(VirtualListSource source);
    // Returns every cell to the pool; the source stays.
    void Clear();
    bool HasSource() const { return bool(m_Source.count); }
    int32_t ItemCount() const { return m_Source.count ? m_Source.count() : 0; }
    int32_t get_ActiveCells() const { return m_ActiveCells; }

private:
    VirtualListSource m_Source;
    int32_t m_ActiveCells = 0;
};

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

class CallToActionManager
{
public:
    // Nothing to reset until the call-to-action list exists.
    static void Reset() {}
};
}
