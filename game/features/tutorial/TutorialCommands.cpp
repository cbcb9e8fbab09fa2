#include "game/features/tutorial/TutorialCommands.h"

#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/core/serialize/Streams.h"
#include "game/features/tutorial/TutorialManager.h"

#include "Runtime/ScriptApi/Logging.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::Tutorial;

namespace
{
void LogFactoryError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }
}

Ref<TutorialCommand> TutorialCommands::CommandForType(const String& type)
{
    const Ref<TutorialCommand> command = type.IsNull() ? nullptr : TutorialCommand::Create(type.ToUTF8());
    if (!command)
        LogFactoryError("No tutorial command class for the type " + (type.IsNull() ? std::string("null") : type.ToUTF8()));
    return command;
}

Ref<TutorialCommand> TutorialCommands::Process(const Json::Value& dictionary)
{
    const Json::ArrayDict* entries = dictionary.AsDict();
    const Json::Value* type = entries ? entries->Find(Texts::kCommandTypeKey) : nullptr;
    if (!type || !type->IsText())
    {
        LogFactoryError("A tutorial command without a text under \"" + std::string(Texts::kCommandTypeKey) + "\": " + Json::Write(dictionary));
        return nullptr;
    }
    const Ref<TutorialCommand> command = CommandForType(type->ToString());
    if (!command)
        return nullptr;
    LoadStream stream(dictionary, 0);
    command->Serialize(stream);
    return command;
}

void TutorialCommands::PrepareSkip()
{
    if (TutorialManager::get_exists())
        TutorialManager::get_instance()->PrepareSkip();
}
}
