#pragma once
// The crew screens' types the HUD and the menu open, until the crew screens land; the training
// tile's hold helper, recorded ("MultiCrewExperienceItemHelper.Init(item name)") until the training
// popup lands; the details screen's effects, recorded ("CrewDetailSFX.ImmortalMoment(crew name)")
// until they land.

#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
class Crew;
class IncrementProgressControl;
class Item;

class CrewDetailsPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(CrewDetailsPanel, UIPanel)
};

class CrewDetailSFX final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CrewDetailSFX, ReravUveruv::ViroZizuvadez)
public:
    void ImmortalMoment(const ScriptRuntime::Ref<Crew>& crew);
};

// Uses count items of the tile's kind on a crew member.
using ConsumeMultipleCrewItems = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<Crew>, int32_t)>;

class MultiCrewExperienceItemHelper final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(MultiCrewExperienceItemHelper, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::WeakRef<Item> item;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ConsumeMultipleCrewItems consume;
    ScriptRuntime::Ref<IncrementProgressControl> progress;

    void Init(const ScriptRuntime::Ref<Item>& shown, ScriptRuntime::Ref<ReravUveruv::UI::Button> pressed,
              ConsumeMultipleCrewItems use, ScriptRuntime::Ref<IncrementProgressControl> widget);
};

// Enters the stasis vault (StasisVault.h) when its panel is registered; logs an error otherwise.
void OpenStasisVault();

void RegisterCrewPanelClasses(ScriptRuntime::ImageBuilder& image);
}
