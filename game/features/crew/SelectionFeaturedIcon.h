#pragma once
// SelectionFeaturedIcon: the mark that features a skill or a crew member, in the primary or the
// secondary look. Every part is optional.
//
//   icon->Set(skill == primary, skill == secondary);

#include "ReravUveruv.UI/Graphic.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"

namespace Game
{
class SelectionFeaturedIcon final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SelectionFeaturedIcon, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::GameObject> mark;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> fill, outline;
    ReravUveruv::Color primaryColor{0.925f, 0.647f, 0.043f, 1}, primaryOutline{0.992f, 0.824f, 0.416f, 1};
    ReravUveruv::Color secondaryColor{0.380f, 0.541f, 0.714f, 1}, secondaryOutline{0.494f, 0.694f, 0.910f, 1};

    // Shown when either is set; the primary look wins.
    void Set(bool primary, bool secondary);
    bool get_Shown() const { return m_Shown; }
    bool get_Primary() const { return m_Primary; }

private:
    bool m_Shown = false;
    bool m_Primary = false;
};

void RegisterSelectionFeaturedIconClasses(ScriptRuntime::ImageBuilder& image);
}
