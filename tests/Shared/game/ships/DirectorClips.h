#pragma once
// Clips for an animation director that has woken: GiveClips(director, {{designation, name, seconds}})
// gives it an animation (when it has none) and legacy clips of those lengths (asset name
// "<designation>.<name>"), merged and fed as if they were its overrides. The world must register the
// legacy animation classes (ShipModelTestSupport.h does).

#include "tests/Shared/game/ships/CodeBuiltContent.h"

#include "game/presentation/AnimationDirector.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
struct DirectorClip
{
    const char* designation;
    const char* name;
    float seconds;
};

inline void GiveClips(const ScriptRuntime::Ref<Game::AnimationAssistantDirector>& director, const std::vector<DirectorClip>& clips)
{
    if (!director->anim)
        director->anim = director->get_gameObject()->AddComponent<ReravUveruv::Animation>();
    std::vector<Game::ClipOverride> overrides;
    if (director->clipOverrides)
        overrides.assign(director->clipOverrides->begin(), director->clipOverrides->end());
    for (const DirectorClip& clip : clips)
    {
        const std::string asset = std::string(clip.designation) + "." + clip.name;
        overrides.push_back(
            {ScriptRuntime::String(clip.designation), {ScriptRuntime::String(clip.name), CodeBuiltContent::Clip(asset.c_str(), clip.seconds)}});
    }
    director->clipOverrides = ScriptRuntime::NewArray<Game::ClipOverride>(overrides.size());
    std::copy(overrides.begin(), overrides.end(), director->clipOverrides->begin());
    director->CreateList();
    director->AddClipsToAnim();
}
}
