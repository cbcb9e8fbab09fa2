#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "game/core/protocol/UiProtocol.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>

namespace Game
{
namespace
{
bool s_TearingDown = false;
[[maybe_unused]] const bool s_TeardownReset = (ScriptRuntime::RegisterResetHook("SingletonTeardown", [] { s_TearingDown = false; }), true);
}

bool SingletonTeardown::IsTearingDown() { return s_TearingDown; }
void SingletonTeardown::SetTearingDown(bool value) { s_TearingDown = value; }

void Detail::LogSingletonDuringTeardown(const char* className)
{
    std::string text = Protocol::Ui::kSingletonDuringTeardown;
    text.replace(text.find("{0}"), 3, className);
    ReravUveruv::Debug::LogError(ScriptRuntime::Ref<ScriptingObject>(ScriptRuntime::String(text).Get()));
}

ScriptRuntime::Ref<ReravUveruv::GameObject> Detail::SingletonHolder()
{
    const ScriptRuntime::String name(Protocol::Ui::kSingletonHolder);
    ScriptRuntime::Ref<ReravUveruv::GameObject> holder = ReravUveruv::GameObject::Find(name);
    if (!holder)
        holder = ReravUveruv::GameObject::New(name);
    if (holder)
        ReravUveruv::Object::DontDestroyOnLoad(ScriptRuntime::Ref<ReravUveruv::Object>(holder.Get()));
    return holder;
}
}
