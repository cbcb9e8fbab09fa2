#include "game/features/tutorial/TutorialCommand.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <map>

namespace Game
{
namespace
{
std::map<std::string, TutorialCommand::Factory>& Table()
{
    static std::map<std::string, TutorialCommand::Factory> s_Table;
    return s_Table;
}
}

ScriptRuntime::Ref<TutorialCommand> TutorialCommand::Create(const std::string& typeName)
{
    const auto found = Table().find(typeName);
    return found == Table().end() ? nullptr : found->second();
}

void RegisterTutorialCommandClass(ScriptRuntime::ImageBuilder& image)
{
    if (!ScriptRuntime::FindClassForNativeType(typeid(TutorialCommand)))
        image.Class<TutorialCommand>("", "TutorialCommand").TypeAttributes(kTypeAttributeAbstract);
}

void TutorialCommand::RegisterType(const std::string& typeName, Factory factory) { Table()[typeName] = factory; }
}
