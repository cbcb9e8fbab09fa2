#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/core/protocol/AccountProtocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace
{
namespace CrewMember
{
inline constexpr char kInBuyBack[] = "in_buy_back_state";
inline constexpr char kExpiresIn[] = "expires_in";
inline constexpr char kActiveStatus[] = "active_status";
inline constexpr char kActiveId[] = "active_id";
}
ScriptRuntime::Ref<CrewNotificationManager>& Manager()
{
    static ScriptRuntime::Ref<CrewNotificationManager> s_Manager;
    return s_Manager;
}
[[maybe_unused]] const bool s_ManagerReset =
    (ScriptRuntime::RegisterResetHook("CrewNotificationManager", [] { Manager() = nullptr; }), true);
}

void OwnedCrew::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Protocol::Captain::kSymbolMember, symbol);
    stream.Serialize(Protocol::Captain::kLevelMember, level);
    stream.Serialize(CrewMember::kInBuyBack, inBuyBack);
    JsonSerializableExtensions::SerializeTimestamp(stream, CrewMember::kExpiresIn, expiresAt);
    stream.Serialize(CrewMember::kActiveStatus, activeStatus);
    stream.Serialize(CrewMember::kActiveId, activeId);
    if (stream.isLoading())
        AfterLoad();
}

void Crew::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.Serialize(Protocol::Captain::kSymbolMember, symbol);
    stream.Serialize(Protocol::Captain::kLevelMember, level);
}

void CrewShare::Serialize(IStreamSerializer& stream) { stream.Serialize(Protocol::Response::kIdMember, id); }

ScriptRuntime::Ref<CrewNotificationManager> CrewNotificationManager::get_instance()
{
    if (!Manager())
        Manager() = ScriptRuntime::New<CrewNotificationManager>();
    return Manager();
}

void RegisterCrewClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<OwnedCrew>("", "OwnedCrew")
        .Field("symbol", &OwnedCrew::symbol)
        .Field("level", &OwnedCrew::level)
        .Field("inBuyBack", &OwnedCrew::inBuyBack);
    image.Class<Crew>("", "Crew").Field("id", &Crew::id).Field("symbol", &Crew::symbol).Field("level", &Crew::level);
    image.Class<CrewShare>("", "CrewShare").Field("id", &CrewShare::id);
    image.Class<CrewNotificationManager>("", "CrewNotificationManager");
    RegisterCrewAvatarClasses(image);
}
}
