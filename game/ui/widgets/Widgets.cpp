#include "game/ui/widgets/Widgets.h"

#include "game/ui/widgets/RaycastClickable.h"

#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void UIPulse::StopPulse(bool reset)
{
    pulsing = false;
    if (reset)
        get_transform()->set_localScale(ReravUveruv::Vector3(1.0f, 1.0f, 1.0f));
}

void RegisterWidgetClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<UIPulse>("", "UIPulse").Field("pulsing", &UIPulse::pulsing);
    RegisterClickableClasses(image);
}
}
