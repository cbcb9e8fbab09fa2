#pragma once
// TrainingPopUpPanel: the crew details' popup of experience training items: every training item
// the game offers as a tile, the owned ones usable (a tap uses one, a hold counts up several), the
// others dimmed; links to the faction missions and the honor hall.

#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include "Runtime/ScriptApi/EngineClasses.h"

namespace Game
{
class Character;
class Crew;
class IncrementProgressControl;
class ItemDisplay;

class TrainingPopUpPanel final : public UIReactionRoot
{
    KORVO_SCRIPT_CLASS(TrainingPopUpPanel, UIReactionRoot)
public:
    static constexpr float kUnownedAlpha = 0.3f;

    ScriptRuntime::Ref<ReravUveruv::Transform> container;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> factionMissionButton, honorHallButton, closeButton;
    ScriptRuntime::Ref<ReravUveruv::GameObject> honorHallSection;
    ScriptRuntime::Ref<ItemDisplay> tilePrefab;
    ScriptRuntime::Ref<IncrementProgressControl> progressPrefab;

    ScriptRuntime::Ref<Crew> get_crew() const { return m_Crew.Lock(); }

    void Open(const ScriptRuntime::Ref<Crew>& crew);
    void Close();
    void OnEnter() override;
    void OnExit() override;
    void Populate();
    void OnFactionMission();
    void OnHonorHall();

private:
    ScriptRuntime::WeakRef<Crew> m_Crew;
    ScriptRuntime::WeakRef<Character> m_Listened;
    ScriptRuntime::Delegate<void()> m_ItemHandler;
    bool m_Listening = false;
};

void RegisterTrainingPopUpClasses(ScriptRuntime::ImageBuilder& image);
}
