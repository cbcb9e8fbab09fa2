#include "game/ui/framework/LayoutGroupSizeAdjuster.h"

#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/RectOffset.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;

Ref<LayoutSize> LayoutSize::New(int32_t top, int32_t bottom, int32_t left, int32_t right, float spacing)
{
    const Ref<LayoutSize> size = ScriptRuntime::New<LayoutSize>();
    size->topPadding = top;
    size->btmPadding = bottom;
    size->leftPadding = left;
    size->rightPadding = right;
    size->spacing = spacing;
    return size;
}

void LayoutGroupSizeAdjuster::Init()
{
    if (authored || !IsLive(layoutGroup))
        return;
    const Ref<ReravUveruv::RectOffset> padding = layoutGroup->get_padding();
    authored = padding ? LayoutSize::New(padding->get_top(), padding->get_bottom(), padding->get_left(), padding->get_right(),
                                         layoutGroup->get_spacing())
                       : LayoutSize::New(0, 0, 0, 0, layoutGroup->get_spacing());
}

void LayoutGroupSizeAdjuster::DoAdjustment() { Apply(true); }

void LayoutGroupSizeAdjuster::RevertAdjustment() { Apply(false); }

void LayoutGroupSizeAdjuster::Apply(bool adjusted)
{
    Init();
    if (!IsLive(layoutGroup) || !authored)
        return;
    // In place, top, bottom, left, right, then the spacing.
    if (const Ref<ReravUveruv::RectOffset> padding = layoutGroup->get_padding())
    {
        padding->set_top(adjusted && overrideTop ? top : authored->topPadding);
        padding->set_bottom(adjusted && overrideBottom ? bottom : authored->btmPadding);
        padding->set_left(adjusted && overrideLeft ? left : authored->leftPadding);
        padding->set_right(adjusted && overrideRight ? right : authored->rightPadding);
    }
    layoutGroup->set_spacing(adjusted && overrideSpacing ? spacing : authored->spacing);
}

void RegisterLayoutSizeAdjusterClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<LayoutSize>("", "LayoutSize")
        .Method<&LayoutSize::get_topPadding>("get_topPadding")
        .Method<&LayoutSize::get_btmPadding>("get_btmPadding")
        .Method<&LayoutSize::get_leftPadding>("get_leftPadding")
        .Method<&LayoutSize::get_rightPadding>("get_rightPadding")
        .Method<&LayoutSize::get_spacing>("get_spacing")
        .Property("topPadding", "get_topPadding")
        .Property("btmPadding", "get_btmPadding")
        .Property("leftPadding", "get_leftPadding")
        .Property("rightPadding", "get_rightPadding")
        .Property("spacing", "get_spacing");
    image.Class<LayoutGroupSizeAdjuster>("", "LayoutGroupSizeAdjuster")
        .Field("overrideTop", &LayoutGroupSizeAdjuster::overrideTop)
        .Field("top", &LayoutGroupSizeAdjuster::top)
        .Field("overrideBottom", &LayoutGroupSizeAdjuster::overrideBottom)
        .Field("bottom", &LayoutGroupSizeAdjuster::bottom)
        .Field("overrideLeft", &LayoutGroupSizeAdjuster::overrideLeft)
        .Field("left", &LayoutGroupSizeAdjuster::left)
        .Field("overrideRight", &LayoutGroupSizeAdjuster::overrideRight)
        .Field("right", &LayoutGroupSizeAdjuster::right)
        .Field("overrideSpacing", &LayoutGroupSizeAdjuster::overrideSpacing)
        .Field("spacing", &LayoutGroupSizeAdjuster::spacing)
        .Field("layoutGroup", &LayoutGroupSizeAdjuster::layoutGroup);
}
}
