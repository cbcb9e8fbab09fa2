#include "game/features/items/results/ExpeditionDecorator.h"

#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <utility>

namespace Game
{
void ExpeditionDecorator::Init(ScriptRuntime::Ref<ScriptingObject> data)
{
    StandInCalls::Record("ExpeditionDecorator.Init");
    m_Data = std::move(data);
}

void RegisterExpeditionDecoratorClasses(ScriptRuntime::ImageBuilder& image) { image.Class<ExpeditionDecorator>("", "ExpeditionDecorator"); }
}
