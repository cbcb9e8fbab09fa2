#pragma once
// ExpeditionDecorator: what a crew card shows of an expedition, until the events' expeditions land.
// The rewards panel initialises the one on each crew card with the result's expedition data; Init
// is recorded in StandInCalls ("ExpeditionDecorator.Init").

#include "Runtime/ScriptApi/EngineClasses.h"

namespace Game
{
class ExpeditionDecorator final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ExpeditionDecorator, ReravUveruv::ViroZizuvadez)
public:
    void Init(ScriptRuntime::Ref<ScriptingObject> data);
    const ScriptRuntime::Ref<ScriptingObject>& Data() const { return m_Data; }

private:
    ScriptRuntime::Ref<ScriptingObject> m_Data;
};

void RegisterExpeditionDecoratorClasses(ScriptRuntime::ImageBuilder& image);
}
