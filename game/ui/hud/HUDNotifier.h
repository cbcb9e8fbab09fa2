#pragma once
// The HUD's strip of quest buttons, one per quest playable where the captain is, rebuilt at most
// once a frame after the captain's missions or quests change and around travels; and two small
// companions: the HUD's hideable part (layer 0, opens itself) and a marker component.

#include "game/ui/framework/UIPanel.h"

#include <vector>

namespace Game
{
class Character;
class QuestNotifier;
class Quest;
class SectorMapPanel;

class HUDNotifier final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(HUDNotifier, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::Transform> container;
    ScriptRuntime::Ref<QuestNotifier> notifierPrefab;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> visibilityGroup;
    std::vector<ScriptRuntime::Ref<QuestNotifier>> notifiers;
    bool dirty = false;

    void Start();
    void Update();
    void OnDestroy();
    void Init() { AddQuestNotifiers(); }
    void AddQuestNotifiers();
    void RemoveOldQuestNotifiers();
    void UpdateNotifiers() { dirty = true; }
    void WipeNotifers();
    void OnDestinationChanged();
    void OnDestinationReached();

private:
    std::vector<ScriptRuntime::Ref<Quest>> PlaceQuests() const;
    ScriptRuntime::Ref<Character> m_Captain;          // the one subscribed to
    ScriptRuntime::Ref<SectorMapPanel> m_ArrivalSource; // the map whose arrival is awaited
};

class HUDHideable final : public UIPanel
{
    KORVO_SCRIPT_CLASS(HUDHideable, UIPanel)
public:
    int32_t get_Layer() override { return 0; }
    void Start() { Open(); }
};

class HUDButtonController final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(HUDButtonController, ReravUveruv::ViroZizuvadez)
};

void RegisterHUDNotifierClasses(ScriptRuntime::ImageBuilder& image);
}
