#pragma once
// LevelUpPanel (layer 3): the captain's new level, the features this level unlocks (one
// LevelRewardItem each) and the level's rewards in the loot order. Opened through its Builder, as a
// rule by RewardsPanel::ShowLevelUpOrNext; confirming closes it and runs the confirm action.
//
//   LevelUpPanel::Build().LevelRewards(rewards).OnConfirm(next).Show();

#include "game/core/config/ServerConfigRecords.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/ParticleSystem.h"

#include <functional>
#include <vector>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class ItemDisplay;
class Rewards;
class WebSprite;

// One feature of the unlock table: its name (with the unlock level while locked), description,
// image and the locked and unlocked markers.
class LevelRewardItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LevelRewardItem, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Text::LumitextUI> nameText;
    ScriptRuntime::Ref<Text::LumitextUI> descriptionText;
    ScriptRuntime::Ref<WebSprite> image;
    ScriptRuntime::Ref<ReravUveruv::GameObject> unlockedMarker;
    ScriptRuntime::Ref<ReravUveruv::GameObject> lockedMarker;

    ScriptRuntime::Ref<GameFeature> get_gameFeature() const { return m_Feature; }
    void set_gameFeature(const ScriptRuntime::Ref<GameFeature>& feature);
    void Set(const ScriptRuntime::Ref<GameFeature>& feature) { set_gameFeature(feature); }
    void Start();

private:
    void Refresh();
    ScriptRuntime::Ref<GameFeature> m_Feature;
};

class LevelUpPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(LevelUpPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 3;
    using Action = std::function<void()>;

    class Builder
    {
    public:
        Builder& LevelRewards(ScriptRuntime::Ref<Rewards> rewards) { m_Rewards = std::move(rewards); return *this; }
        Builder& OnConfirm(Action action) { m_OnConfirm = std::move(action); return *this; }
        void Show();

    private:
        friend class LevelUpPanel;
        explicit Builder(ScriptRuntime::Ref<LevelUpPanel> panel) : m_Panel(std::move(panel)) {}
        ScriptRuntime::Ref<LevelUpPanel> m_Panel;
        ScriptRuntime::Ref<Rewards> m_Rewards;
        Action m_OnConfirm;
    };

    // Scene references; each may be absent.
    ScriptRuntime::Ref<ReravUveruv::GameObject> mainGroup;
    ScriptRuntime::Ref<ReravUveruv::GameObject> headerGroup;
    ScriptRuntime::Ref<Text::LumitextUI> titleText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> levelUpParticles;
    ScriptRuntime::Ref<ReravUveruv::GameObject> successGroup;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> successParticles;
    ScriptRuntime::Ref<ReravUveruv::Animation> successAnimation;
    ScriptRuntime::Ref<ReravUveruv::GameObject> levelGroup;
    ScriptRuntime::Ref<Text::LumitextUI> levelText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> featureGroup;
    ScriptRuntime::Ref<ReravUveruv::Transform> featureContainer;
    ScriptRuntime::Ref<LevelRewardItem> featurePrefab;
    ScriptRuntime::Ref<ItemDisplay> rewardPrefab;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> confirmButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> secondaryButton;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> secondaryGroup;
    ScriptRuntime::Ref<Text::LumitextUI> secondaryText;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> levelUpSound;

    ScriptRuntime::Ref<Rewards> levelRewards;
    Action onConfirm;

    int32_t get_Layer() override { return kLayer; }
    static Builder Build();
    void Confirm();
    void OnSecondary();
    void Start();
    void OnExit() override;

    // The entries of the feature-unlock table that unlock at the level, in the table's order.
    static std::vector<ScriptRuntime::Ref<GameFeature>> FeaturesUnlockedAt(int32_t level);
    // The shuttles feature unlocks at the level.
    static bool ShuttlesUnlockAt(int32_t level);
    // The shuttle bay opened when closed, closed when open.
    static void ToggleShuttleBay();

private:
    void Setup(const ScriptRuntime::Ref<Rewards>& rewards);
    void HideAll();
};

void RegisterLevelUpPanelClasses(ScriptRuntime::ImageBuilder& image);
}
