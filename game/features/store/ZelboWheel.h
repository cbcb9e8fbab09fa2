#pragma once
// The wheel of chance's store tile: it leads to the wheel panel, fetches the captain's wheel and
// counts down to the wheel's refresh, fetching the refreshed wheel once the time has passed.

#include "game/features/store/StoreTile.h"
#include "game/ui/framework/UIPanel.h"

namespace Game
{
class BuyButton;
class ZelboWheel;

// The wheel panel (UI layer 7), where the tile's button leads.
class ZelboWheelPanel : public UIPanel
{
    KORVO_SCRIPT_CLASS(ZelboWheelPanel, UIPanel)
public:
    int32_t get_Layer() override;
};

class ZelboStorePrefab final : public StoreContentPrefab
{
    KORVO_SCRIPT_CLASS(ZelboStorePrefab, StoreContentPrefab)
public:
    Object watchVideoGroup;
    ScriptRuntime::Ref<BuyButton> watchVideoButton;
    ScriptRuntime::Ref<ZelboWheel> wheel;

    void Set(ScriptRuntime::Ref<StoreLayoutGrid> entry, ScriptRuntime::String layout, int32_t index,
             ScriptRuntime::Ref<ScriptingObject> context) override;
    // Fetches the captain's wheel, then counts down to its refresh.
    void Populate();
    // Each second: the time left; once it has passed, the wheel again.
    void OnTimer();
    void OnDestroy();
    bool Ticking() const { return m_Ticking; }
    int32_t Fetches() const { return m_Fetches; }

private:
    void StopTimer();
    ScriptRuntime::Delegate<void()> Timer();
    bool m_Ticking = false;
    int32_t m_Fetches = 0;
    bool m_Refetched = false; // the last fetch was for a refresh time that had passed
};

void RegisterZelboWheelClasses(ScriptRuntime::ImageBuilder& image);
}
