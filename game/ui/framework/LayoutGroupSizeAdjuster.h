#pragma once
// Switches a horizontal or vertical layout group between the padding and spacing it was authored
// with and overrides chosen per side, and back. The authored values are captured once, at the
// first call of either operation.

#include "ReravUveruv.UI/LayoutGroup.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
class LayoutSize final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(LayoutSize, ScriptingObject)
public:
    static ScriptRuntime::Ref<LayoutSize> New(int32_t top, int32_t bottom, int32_t left, int32_t right, float spacing);

    int32_t topPadding = 0, btmPadding = 0, leftPadding = 0, rightPadding = 0;
    float spacing = 0;
    int32_t get_topPadding() const { return topPadding; }
    int32_t get_btmPadding() const { return btmPadding; }
    int32_t get_leftPadding() const { return leftPadding; }
    int32_t get_rightPadding() const { return rightPadding; }
    float get_spacing() const { return spacing; }
};

class LayoutGroupSizeAdjuster final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LayoutGroupSizeAdjuster, ReravUveruv::ViroZizuvadez)
public:
    bool overrideTop = false;
    int32_t top = 0;
    bool overrideBottom = false;
    int32_t bottom = 0;
    bool overrideLeft = false;
    int32_t left = 0;
    bool overrideRight = false;
    int32_t right = 0;
    bool overrideSpacing = false;
    float spacing = 0;
    ScriptRuntime::Ref<ReravUveruv::UI::HorizontalOrVerticalLayoutGroup> layoutGroup;
    ScriptRuntime::Ref<LayoutSize> authored;

    // Captures the group's values once; without a group nothing is captured yet.
    void Init();
    void DoAdjustment();
    void RevertAdjustment();

private:
    void Apply(bool adjusted);
};

void RegisterLayoutSizeAdjusterClasses(ScriptRuntime::ImageBuilder& image);
}
