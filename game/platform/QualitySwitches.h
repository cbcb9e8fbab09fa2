#pragma once
// Two switches for content: MaterialShaderQualitySelector gives its renderer's material the best
// shader the shader quality allows and follows later changes; PlatformComponentOption enables or
// disables listed components by the platform, once, when its object wakes.

#include "game/platform/Quality.h"

#include "Runtime/ScriptApi/Material.h"

#include <cstdint>
#include <vector>

namespace Game
{
class MaterialShaderQualitySelector final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(MaterialShaderQualitySelector, ReravUveruv::ViroZizuvadez)
public:
    struct Entry
    {
        int32_t minimumQuality = 0;
        ScriptRuntime::Ref<ReravUveruv::Shader> shader;
    };
    bool useSharedMaterial = false;
    std::vector<Entry> entries;

    // Applies, then follows the shader-quality notice until destroyed.
    void Start();
    void OnDestroy();
    void Apply();

private:
    QualityManager::QualityEventHandler m_Listener;
};

// Bits of PlatformOption::platforms.
enum PlatformBits : int32_t
{
    kPlatformBitIPhone = 1,
    kPlatformBitAndroid = 2,
    kPlatformBitDesktop = 4,
    kPlatformBitConsoles = 8,
};

class PlatformComponentOption final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PlatformComponentOption, ReravUveruv::ViroZizuvadez)
public:
    struct PlatformChoice
    {
        ScriptRuntime::Ref<ReravUveruv::Behaviour> component;
        int32_t platforms = 0;
    };
    std::vector<PlatformChoice> choices;

    void Awake();
    // Whether the bit set enables a component on the engine's platform number (a warning for a
    // platform outside the table).
    static bool EnabledOn(int32_t platforms, int32_t platform);
};

void RegisterQualitySwitchClasses(ScriptRuntime::ImageBuilder& image);
}
