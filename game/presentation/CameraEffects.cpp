#include "game/presentation/CameraEffects.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Runtime/ScriptApi/Transform.h"

namespace Game
{
void CameraLerp::CalculateZOffset(const ScriptRuntime::Ref<ReravUveruv::Component>& model)
{
    zOffset = 0;
    if (!model)
        return;
    zOffset = ReravUveruv::Vector3::Distance(get_transform()->get_position(), model->get_transform()->get_position());
}

void RegisterCameraEffectClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<CameraLerp>("", "CameraLerp").Field("zOffset", &CameraLerp::zOffset);
}
}
