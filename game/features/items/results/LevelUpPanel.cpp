#include "game/features/items/results/LevelUpPanel.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ResultsProtocol.h"
#include "game/features/events/shuttles/ShuttleBayPanel.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/ResultsUI.h"
#include "game/features/items/results/RewardRows.h"
#include "game/features/items/results/RewardsPanel.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UISoundMgr.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::Results;

namespace
{
int32_t CaptainLevel()
{
    const Ref<Character> captain = Results::Captain();
    return captain ? captain->level : 0;
}
} // namespace

// [SECTION] LevelRewardItem

void LevelRewardItem::Start() { Results::SetActive(lockedMarker, false); }

void LevelRewardItem::set_gameFeature(const Ref<GameFeature>& feature)
{
    if (feature.Get() == m_Feature.Get())
        return;
    m_Feature = feature;
    if (m_Feature)
        Refresh();
}

void LevelRewardItem::Refresh()
{
    Results::SetText(descriptionText, LanguageManager::Get(m_Feature->descriptionKey));
    const String name = LanguageManager::Get(m_Feature->name);
    const bool locked = CaptainLevel() < m_Feature->unlockLevel;
    if (locked)
        Results::SetText(nameText, std::to_string(m_Feature->unlockLevel) + Texts::kLockedFeatureSeparator + Results::TextOf(name));
    else
        Results::SetText(nameText, name);
    if (image)
        image->set_ImageRef(locked ? nullptr : m_Feature->icon);
    Results::SetActive(lockedMarker, locked);
    Results::SetActive(unlockedMarker, !locked);
}

// [SECTION] LevelUpPanel

std::vector<Ref<GameFeature>> LevelUpPanel::FeaturesUnlockedAt(int32_t level)
{
    std::vector<Ref<GameFeature>> features;
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    if (!config || !config->featuresUnlock)
        return features;
    for (const Ref<GameFeature>& feature : config->featuresUnlock->featureList)
        if (feature && feature->unlockLevel == level)
            features.push_back(feature);
    return features;
}

bool LevelUpPanel::ShuttlesUnlockAt(int32_t level)
{
    for (const Ref<GameFeature>& feature : FeaturesUnlockedAt(level))
        if (Results::TextOf(feature->symbol) == Texts::kShuttlesFeature)
            return true;
    return false;
}

void LevelUpPanel::ToggleShuttleBay()
{
    if (!UIMgr::get_exists())
        return;
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    if (const Ref<ShuttleBayPanel> bay = manager->FindPanel<ShuttleBayPanel>(); bay && bay->get_Entered())
        bay->Close();
    else
        manager->GotoPanel<ShuttleBayPanel>();
}

LevelUpPanel::Builder LevelUpPanel::Build()
{
    return Builder(UIMgr::get_exists() ? UIMgr::get_Instance()->FindPanel<LevelUpPanel>() : nullptr);
}

void LevelUpPanel::Builder::Show()
{
    const Ref<LevelUpPanel> panel = m_Panel;
    if (!panel)
        return;
    panel->onConfirm = m_OnConfirm;
    panel->Setup(m_Rewards);
    if (IsLiveObject(panel.Get()))
        panel->Open();
}

void LevelUpPanel::HideAll()
{
    for (const Ref<ReravUveruv::GameObject>& group : {mainGroup, headerGroup, levelGroup, featureGroup, levelUpParticles, successGroup})
        Results::SetActive(group, false);
    Results::SetActive(confirmButton, false);
    Results::SetActive(secondaryButton, false);
}

void LevelUpPanel::Setup(const Ref<Rewards>& rewards)
{
    HideAll();
    levelRewards = rewards;
    Results::SetActive(mainGroup, true);
    if (levelUpSound)
        UISoundMgr::PlayClip(levelUpSound);
    const Ref<Character> captain = Results::Captain();
    if (captain)
        captain->levelUpPending = false;
    Results::SetActive(headerGroup, true);
    Results::SetActive(levelUpParticles, true);
    Results::SetActive(successGroup, true);
    if (successParticles)
        successParticles->Play();
    if (successAnimation)
        successAnimation->Play();
    Results::SetText(titleText, LanguageManager::Get(String(Texts::kLevelUpTitleKey)));
    const int32_t level = CaptainLevel();
    Results::SetActive(levelGroup, true);
    Results::SetText(levelText, std::to_string(level));
    Results::SetActive(featureGroup, true);
    if (featureContainer)
    {
        TransformExtensions::ClearChildren(featureContainer);
        if (featurePrefab)
            for (const Ref<GameFeature>& feature : FeaturesUnlockedAt(level))
            {
                const Ref<LevelRewardItem> entry = ReravUveruv::Object::Instantiate<LevelRewardItem>(featurePrefab);
                entry->get_transform()->SetParent(featureContainer, false);
                entry->get_transform()->set_localScale(Vector3::one());
                entry->Set(feature);
            }
        if (rewardPrefab && rewards && rewards->loot)
        {
            std::vector<Ref<Reward>> loot = RewardRows::ToVector(rewards->loot);
            RewardsPanel::SortRewards(loot);
            for (const Ref<Reward>& reward : loot)
            {
                const Ref<ItemDisplay> tile = ReravUveruv::Object::Instantiate<ItemDisplay>(rewardPrefab);
                tile->get_transform()->SetParent(featureContainer, false);
                tile->get_transform()->set_localScale(Vector3::one());
                tile->Set(reward, true, ItemDisplay::ClickAction());
            }
        }
    }
    Results::SetActive(confirmButton, true);
    Results::Unwire(secondaryButton);
    if (secondaryGroup)
        secondaryGroup->set_alpha(0.0f);
    if (ShuttlesUnlockAt(level))
    {
        Results::SetActive(secondaryButton, true);
        Results::SetText(secondaryText, LanguageManager::Get(String(Texts::kGoToShuttlesKey)));
        if (secondaryGroup)
            secondaryGroup->set_alpha(1.0f);
        Results::Wire(secondaryButton, this, &LevelUpPanel::OnSecondary);
    }
}

void LevelUpPanel::Confirm()
{
    const Action action = onConfirm;
    Close();
    Results::Run(action);
}

void LevelUpPanel::OnSecondary()
{
    Close();
    ToggleShuttleBay();
    if (secondaryGroup && IsLiveObject(secondaryGroup.Get()))
        secondaryGroup->set_alpha(0.0f);
}

void LevelUpPanel::Start() { Results::Wire(confirmButton, this, &LevelUpPanel::Confirm); }

void LevelUpPanel::OnExit()
{
    onConfirm = nullptr;
    Results::SetActive(successGroup, false);
    Results::SetActive(levelUpParticles, false);
    if (successParticles)
        successParticles->Stop();
    if (successAnimation)
        successAnimation->Stop();
    if (featureContainer)
        TransformExtensions::ClearChildren(featureContainer);
    StopAllCoroutines();
}

void RegisterLevelUpPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<LevelRewardItem>("", "LevelRewardItem")
        .Field("nameText", &LevelRewardItem::nameText)
        .Field("descriptionText", &LevelRewardItem::descriptionText)
        .Field("image", &LevelRewardItem::image)
        .Field("unlockedMarker", &LevelRewardItem::unlockedMarker)
        .Field("lockedMarker", &LevelRewardItem::lockedMarker)
        .Method<&LevelRewardItem::Start>("Start");
    image.Class<LevelUpPanel>("", "LevelUpPanel")
        .Field("mainGroup", &LevelUpPanel::mainGroup)
        .Field("headerGroup", &LevelUpPanel::headerGroup)
        .Field("titleText", &LevelUpPanel::titleText)
        .Field("levelUpParticles", &LevelUpPanel::levelUpParticles)
        .Field("successGroup", &LevelUpPanel::successGroup)
        .Field("successParticles", &LevelUpPanel::successParticles)
        .Field("successAnimation", &LevelUpPanel::successAnimation)
        .Field("levelGroup", &LevelUpPanel::levelGroup)
        .Field("levelText", &LevelUpPanel::levelText)
        .Field("featureGroup", &LevelUpPanel::featureGroup)
        .Field("featureContainer", &LevelUpPanel::featureContainer)
        .Field("featurePrefab", &LevelUpPanel::featurePrefab)
        .Field("rewardPrefab", &LevelUpPanel::rewardPrefab)
        .Field("confirmButton", &LevelUpPanel::confirmButton)
        .Field("secondaryButton", &LevelUpPanel::secondaryButton)
        .Field("secondaryGroup", &LevelUpPanel::secondaryGroup)
        .Field("secondaryText", &LevelUpPanel::secondaryText)
        .Field("levelUpSound", &LevelUpPanel::levelUpSound)
        .Method<&LevelUpPanel::Start>("Start");
}
}
