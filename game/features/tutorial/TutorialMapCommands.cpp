#include "game/features/tutorial/TutorialMapCommands.h"

#include "game/core/net/NetMsg.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/ui/framework/Popups.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Key = Protocol::Tutorial;

void ForceTravelCommand::Serialize(IStreamSerializer& stream) { stream.Serialize(Key::kPlaceKey, place); }

void ForceTravelCommand::Execute(Done onComplete)
{
    MissionMessages::NavigateToPlace(
        place.IsNull() ? String("") : place, ResponseCallback::From([onComplete](Ref<NetMsgResponse>) {
            if (onComplete)
                onComplete();
        }),
        ResponseCallback::From([](Ref<NetMsgResponse> response) { ErrorPanel::DoStandardError(response); }));
}

void RegisterTutorialMapCommandClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterTutorialCommandClass(image);
    image.Class<ForceTravelCommand>("", "ForceTravelCommand").Field("place", &ForceTravelCommand::place);
    RegisterCommandType<ForceTravelCommand>("ForceTravelCommand");
}
}
