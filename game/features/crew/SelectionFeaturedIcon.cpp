#include "game/features/crew/SelectionFeaturedIcon.h"

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void SelectionFeaturedIcon::Set(bool primary, bool secondary)
{
    m_Shown = primary || secondary;
    m_Primary = primary;
    if (mark)
        mark->SetActive(m_Shown);
    if (fill)
        fill->set_color(primary ? primaryColor : secondaryColor);
    if (outline)
        outline->set_color(primary ? primaryOutline : secondaryOutline);
}

void RegisterSelectionFeaturedIconClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SelectionFeaturedIcon>("", "SelectionFeaturedIcon");
}
}
