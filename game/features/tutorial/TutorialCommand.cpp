#include "game/features/tutorial/TutorialCommand.h"

#include "game/core/protocol/TutorialProtocol.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/ui/framework/Popups.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <map>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::Tutorial;

namespace
{
std::map<std::string, TutorialCommand::Factory>& Table()
{
    static std::map<std::string, TutorialCommand::Factory> s_Table;
    return s_Table;
}
std::string CommandText(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }
}

TutorialCommand::TutorialCommand() : Tutorial(""), State("") {}

std::string TutorialCommand::get_Name() const { return GetScriptingClass()->name; }

void CompleteStep(const TutorialCommand::Done& onComplete)
{
    if (onComplete)
        onComplete();
}

CallbackDelegate CompleteOnAnswer(const TutorialCommand::Done& onComplete)
{
    return CallbackDelegate::From([onComplete](Ref<NetMsgResponse>) { CompleteStep(onComplete); });
}

CallbackDelegate StandardErrorOnFailure()
{
    return ErrorPanel::StandardErrorCallback();
}

std::string TutorialCommand::Info() const { return CommandText(Tutorial) + Texts::kInfoSeparator + CommandText(State) + Texts::kInfoSeparator + get_Name(); }

Ref<TutorialCommand> TutorialCommand::Create(const std::string& typeName)
{
    const auto found = Table().find(typeName);
    return found == Table().end() ? nullptr : found->second();
}

void TutorialCommand::RegisterType(const std::string& typeName, Factory factory) { Table()[typeName] = factory; }

UITargetedCommand::UITargetedCommand() : Targets(ScriptRuntime::New<ScriptRuntime::List<String>>()) {}

void UITargetedCommand::Serialize(IStreamSerializer& stream)
{
    TutorialCommand::Serialize(stream);
    stream.Serialize(Texts::kTargetKey, Target);
    stream.Serialize(Texts::kTargetsKey, Targets);
    if (!Targets)
        Targets = ScriptRuntime::New<ScriptRuntime::List<String>>();
}

void UITargetedCommand::Execute(Done onComplete)
{
    const Ref<UITargetedCommand> self(this);
    const auto apply = [self](const Objects& objects) { self->DoExecute(objects); };
    if (!Target.IsNull())
        TutorialManager::ExecuteCommandOnRegister(Target, apply);
    for (int32_t i = 0; Targets && i < Targets->Count(); ++i)
        TutorialManager::ExecuteCommandOnRegister((*Targets)[i], apply);
    if (onComplete)
        onComplete();
}

std::string UITargetedCommand::Info() const
{
    const int32_t count = (Targets ? Targets->Count() : 0) + (Target.IsNull() ? 0 : 1);
    return TutorialCommand::Info() + Texts::kInfoTargetPrefix + CommandText(Target) + Texts::kInfoCountSeparator + std::to_string(count) +
           Texts::kInfoTargetSuffix;
}

void UITargetedCommand::DoExecute(const Objects& objects)
{
    for (const Ref<ReravUveruv::GameObject>& object : objects)
        if (object)
            ExecuteFor(object);
}

void RegisterTutorialCommandClass(ScriptRuntime::ImageBuilder& image)
{
    if (ScriptRuntime::FindClassForNativeType(typeid(TutorialCommand)))
        return;
    image.Class<TutorialCommand>("", "TutorialCommand")
        .TypeAttributes(kTypeAttributeAbstract)
        .Field("Tutorial", &TutorialCommand::Tutorial)
        .Field("State", &TutorialCommand::State)
        .Field("StateOrder", &TutorialCommand::StateOrder);
    image.Class<UITargetedCommand>("", "UITargetedCommand")
        .TypeAttributes(kTypeAttributeAbstract)
        .Field("Target", &UITargetedCommand::Target)
        .Field("Targets", &UITargetedCommand::Targets);
}
}
