#include "game/features/tutorial/TutorialCommands.h"

#include "game/core/protocol/TutorialProtocol.h"
#include "game/core/serialize/Streams.h"
#include "game/features/tutorial/TutorialTypeTable.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;

namespace
{
namespace TKey = Protocol::TutorialKey;
namespace TType = Protocol::TutorialType;
namespace TText = Protocol::TutorialText;

TutorialTypeTable& CommandTypes()
{
    static TutorialTypeTable s_Table(TType::kCommands, TType::kCommandCount);
    return s_Table;
}
[[maybe_unused]] const bool s_CommandTableReset = (ScriptRuntime::RegisterResetHook("TutorialCommands", [] { CommandTypes().Reset(); }), true);
}

void NoopCommand::Execute(Done onComplete) { CompleteStep(onComplete); }

void DoEnterStateCommand::Serialize(IStreamSerializer& stream) { stream.Serialize(Protocol::Tutorial::kStateKey, state); }

void DoEnterStateCommand::Execute(Done onComplete)
{
    // Only a restore list's placeholder is replaced; one left in an ordinary list would hold the queue.
    IStreamSerializer::LogError(FormatLogLine(TText::kUnreplacedEnterState, {Info()}));
    CompleteStep(onComplete);
}

void UnbuiltTutorialCommand::Execute(Done onComplete) { CompleteStep(onComplete); }

std::string UnbuiltTutorialCommand::Info() const { return TutorialCommand::Info() + " " + type.ToUTF8(); }

int32_t TutorialCommands::IndexOf(std::string_view type) { return CommandTypes().IndexOf(type); }

int32_t TutorialCommands::TableBuilds() { return CommandTypes().Builds(); }

Ref<TutorialCommand> TutorialCommands::CommandForType(std::string_view type)
{
    // A class that registered its type builds itself.
    const std::string name(type);
    if (const Ref<TutorialCommand> registered = TutorialCommand::Create(name))
        return registered;
    const int32_t index = IndexOf(type);
    if (index < 0)
    {
        IStreamSerializer::LogError(FormatLogLine(TText::kUnknownCommandType, {name}));
        return nullptr;
    }
    if (size_t(index) == TType::kNoopCommand)
        return ScriptRuntime::New<NoopCommand>();
    if (size_t(index) == TType::kDoEnterStateCommand)
        return ScriptRuntime::New<DoEnterStateCommand>();
    const Ref<UnbuiltTutorialCommand> stand = ScriptRuntime::New<UnbuiltTutorialCommand>();
    stand->type = ScriptRuntime::String(name);
    return stand;
}

Ref<TutorialCommand> TutorialCommands::CommandForType(const ScriptRuntime::String& type)
{
    if (type.IsNull())
    {
        IStreamSerializer::LogError(FormatLogLine(TText::kUnknownCommandType, {"null"}));
        return nullptr;
    }
    return CommandForType(std::string_view(type.ToUTF8()));
}

Ref<TutorialCommand> TutorialCommands::Create(const Json::ArrayDict& payload)
{
    const Json::Value* type = payload.Find(TKey::kCommandType);
    if (!type || !type->IsText())
    {
        IStreamSerializer::LogError(FormatLogLine(TText::kMissingType, {TKey::kCommandType}));
        return nullptr;
    }
    return CommandForType(type->AsText());
}

Ref<TutorialCommand> TutorialCommands::Process(const Json::Value& dictionary)
{
    const Json::ArrayDict* payload = dictionary.AsDict();
    if (!payload)
    {
        IStreamSerializer::LogError(FormatLogLine(TText::kMissingType, {TKey::kCommandType}));
        return nullptr;
    }
    const Ref<TutorialCommand> command = Create(*payload);
    if (command)
        JsonSerializable::Deserialize(command.Get(), dictionary, 0);
    return command;
}

void TutorialCommands::PrepareSkip()
{
    if (TutorialManager::get_exists())
        TutorialManager::get_instance()->PrepareSkip();
    const Ref<UIMgr> ui = UIMgr::get_Instance();
    for (const char* name : {TText::kMaskPanelClass, TText::kTooltipPanelClass})
        if (const Ref<UIPanel> panel = ui ? ui->FindPanelByName(name) : nullptr)
            panel->Close();
}

void RegisterTutorialCommandsClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterTutorialCommandClass(image);
    image.Class<NoopCommand>("", "NoopCommand");
    image.Class<DoEnterStateCommand>("", "DoEnterStateCommand").Field("state", &DoEnterStateCommand::state);
    image.Class<UnbuiltTutorialCommand>("", "UnbuiltTutorialCommand").Field("type", &UnbuiltTutorialCommand::type);
}
}
