// The admin commands that look at and drive the client: cameras, pausing, the collector, the
// download cache, the time scale, the hidden disc game.
#include "game/debug/admin/TolvariCommands.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/DebugDisplayProtocol.h"
#include "game/core/protocol/PresentationProtocol.h"
#include "game/core/startup/GameInit.h"
#include "game/debug/displays/HierarchyDebugger.h"
#include "game/ui/framework/UIMgr.h"

#include "Runtime/ScriptApi/Caching.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::Diagnostics;

String TolvariCommands::ActiveCameras(const ConsoleArguments&)
{
    std::string text;
    if (Ref<ScriptRuntime::Array<Ref<ReravUveruv::Camera>>> cameras = ReravUveruv::Object::FindObjectsOfType<ReravUveruv::Camera>())
        for (const Ref<ReravUveruv::Camera>& camera : *cameras)
            if (ReravUveruv::Object::op_Implicit(camera) && camera->get_enabled())
                text += camera->get_gameObject()->get_name().ToUTF8() + Texts::kCameraSeparator +
                        std::to_string(camera->get_cullingMask()) + "\n";
    const String reply(text.c_str());
    ReravUveruv::Debug::Log(Ref<::ScriptingObject>(reply.Get()));
    return reply;
}

String TolvariCommands::Background(const ConsoleArguments&)
{
    if (GameInit::get_exists())
        GameInit::get_instance()->HandlePauseChange(true);
    return String(Texts::kBackground);
}

String TolvariCommands::Foreground(const ConsoleArguments&)
{
    if (GameInit::get_exists())
        GameInit::get_instance()->HandlePauseChange(false);
    return String(Texts::kForeground);
}

String TolvariCommands::GCCollect(const ConsoleArguments&)
{
    scripting_gc_collect_unsafe(scripting_gc_maxgeneration());
    ReravUveruv::Resources::UnloadUnusedAssets(); // not awaited
    return String("");
}

String TolvariCommands::ClearCache(const ConsoleArguments&)
{
    ReravUveruv::Caching::CleanCache();
    return String(Texts::kCacheCleared);
}

String TolvariCommands::StartTheGame(const ConsoleArguments&)
{
    // The launcher is found by its registered name: the disc game is a library of its own.
    UIMgr::get_Instance()->GotoPanelByName(Protocol::Presentation::DiscGame::kLauncherName);
    const Ref<Character> captain = Account::get_Captain();
    return String(std::string(Texts::kTheGameStarted) + std::to_string(captain ? captain->hiddenGameLevel : 0));
}

String TolvariCommands::Timescale(const ConsoleArguments& arguments)
{
    if (!arguments || arguments->GetLength() == 0)
    {
        for (const Protocol::Admin::CommandRow& row : Protocol::Admin::kCommands)
            if (std::strcmp(row.handler, "Timescale") == 0)
            {
                const ConsoleArguments name = ScriptRuntime::NewArray<String>(1);
                (*name)[0] = String(row.names[0]);
                return Help(name);
            }
    }
    StopCoroutine(String(Texts::kVariableTimescaleMethod));
    const String word = (*arguments)[0];
    if (!word.IsNull() && word.ToUTF8() == Texts::kTimescaleVariableKeyword)
    {
        StartCoroutine(String(Texts::kVariableTimescaleMethod));
        return String(Texts::kTimescaleVariableStarted);
    }
    const std::optional<float> scale = DebugFields::ParseFloat(word.IsNull() ? std::string() : word.ToUTF8());
    if (!scale)
        return String(Texts::kTimescaleNotANumber);
    ReravUveruv::Time::set_timeScale(*scale);
    float boxed = *scale;
    const std::string number =
        ScriptRuntime::ObjectToString(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<float>(), &boxed));
    return String((Texts::kTimescaleSet + number).c_str());
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TolvariCommands::VariableTimescale()
{
    for (;;)
    {
        ReravUveruv::Time::set_timeScale(std::sqrt(ReravUveruv::Random::Range(0.0f, Texts::kVariableTimescaleMax)));
        co_yield nullptr;
    }
}
}
