#pragma once
// The captain's location scene as its bundle would hold it, for the tutorial's scene animations
// (the player's content has no location scenes): a feature setup whose one feature prefab times
// each named animation event by an override instead of a clip, beside the scene's animation
// manager. Put in place once the game is entered.
#include "game/features/map/FeatureSetup.h"
#include "game/presentation/AnimationDirector.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include <utility>
#include <vector>

namespace GameTests
{
// Each event and its length in game seconds.
using TutorialAnimationTimes = std::vector<std::pair<const char*, float>>;

// The new player's tutorial's animation events (segment fixtures under fixtures/new-player/).
inline const TutorialAnimationTimes& NewPlayerAnimationTimes()
{
    static const TutorialAnimationTimes s_Times = {{"npe_first_battle_arrival", 30.0f}, {"npe_first_battle_departure", 6.0f}};
    return s_Times;
}

inline void PutTutorialLocationInPlace(const TutorialAnimationTimes& events)
{
    using ReravUveruv::GameObject;
    using ScriptRuntime::String;
    const ScriptRuntime::Ref<GameObject> location = GameObject::New(String("Location"));
    const ScriptRuntime::Ref<GameObject> feature = GameObject::New(String("Feature"));
    feature->get_transform()->SetParent(location->get_transform(), false);
    const ScriptRuntime::Ref<Game::FeaturePrefab> prefab = feature->AddComponent<Game::FeaturePrefab>();
    prefab->director = feature->AddComponent<Game::AnimationAssistantDirector>();
    for (const auto& [name, seconds] : events)
        prefab->timeOverrides.push_back({String(name), seconds});
    location->AddComponent<Game::FeatureSetup>(); // enabled: the current setup
    if (!Game::AnimationQuestMgr::get_exists())
        GameObject::New(String("AnimationQuestMgr"))->AddComponent<Game::AnimationQuestMgr>();
}
}
