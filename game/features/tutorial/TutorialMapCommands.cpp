#include "game/features/tutorial/TutorialMapCommands.h"

#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/Disputes.h"
#include "game/features/missions/MissionsRecords.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ReravUveruv::Vector2;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Key = Protocol::Tutorial;

namespace
{
constexpr float kZeroPointSquared = 1e-10f;
}

void InitZoomCommand::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kPositionKey, point);
    stream.Serialize(Key::kZoomKey, zoom);
}

void InitZoomCommand::Execute(Done onComplete)
{
    if (const Ref<SectorMapPanel> map = SectorMapPanel::get_instance())
        map->InitZoom(point.x, point.y, zoom);
    CompleteStep(onComplete);
}

void ZoomMapCommand::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kPositionKey, point);
    stream.Serialize(Key::kTimeKey, time);
}

void ZoomMapCommand::Execute(Done onComplete)
{
    SectorMapPanel::Open()->ToPoint(point.x, point.y)->Time(time)->OnComplete(onComplete)->Show();
}

void OpenMapCommand::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kTargetKey, point);
    stream.Serialize(Key::kSymbolKey, symbol);
}

Vector2 OpenMapCommand::ResolvePoint() const
{
    const Ref<Character> captain = Account::get_Captain();
    if (symbol.IsEmpty() || !captain)
        return point;
    if (const Ref<Dispute> dispute = captain->FindDisputeBySymbol(symbol))
        return dispute->mapPosition;
    if (const Ref<Mission> mission = captain->GetMissionBySymbol(symbol))
        return mission->mapPosition;
    return point;
}

void OpenMapCommand::Execute(Done onComplete)
{
    const Vector2 at = ResolvePoint();
    if (at.x * at.x + at.y * at.y >= kZeroPointSquared)
        SectorMapPanel::Open()->ToPoint(at.x, at.y)->Show();
    CompleteStep(onComplete);
}

void LockMapCommand::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kLockedKey, locked);
    if (locked)
        stream.Serialize(Key::kLockKey, lock);
}

void LockMapCommand::Execute(Done onComplete)
{
    Ref<MapLock> handed = locked ? (lock ? lock : ScriptRuntime::New<MapLock>()) : nullptr;
    lock = nullptr;
    if (const Ref<SectorMapPanel> map = SectorMapPanel::get_instance())
        map->mapLock = handed;
    else if (handed)
        ReravUveruv::Debug::LogWarning(
            Ref<ScriptingObject>(String(FormatLogLine(Protocol::TutorialText::kLockWithoutMap, {Info()})).Get()));
    CompleteStep(onComplete);
}

void ForceTravelCommand::Serialize(IStreamSerializer& stream) { stream.Serialize(Key::kPlaceKey, place); }

void ForceTravelCommand::Execute(Done onComplete)
{
    MissionMessages::NavigateToPlace(
        place.IsNull() ? String("") : place, CompleteOnAnswer(onComplete),
        StandardErrorOnFailure());
}

void RegisterTutorialMapCommandClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterTutorialCommandClass(image);
    image.Class<InitZoomCommand>("", "InitZoomCommand").Field("point", &InitZoomCommand::point).Field("zoom", &InitZoomCommand::zoom);
    image.Class<ZoomMapCommand>("", "ZoomMapCommand").Field("point", &ZoomMapCommand::point).Field("time", &ZoomMapCommand::time);
    image.Class<OpenMapCommand>("", "OpenMapCommand").Field("point", &OpenMapCommand::point).Field("symbol", &OpenMapCommand::symbol);
    image.Class<LockMapCommand>("", "LockMapCommand").Field("locked", &LockMapCommand::locked).Field("lock", &LockMapCommand::lock);
    image.Class<ForceTravelCommand>("", "ForceTravelCommand").Field("place", &ForceTravelCommand::place);
    RegisterCommandType<InitZoomCommand>("InitZoomCommand");
    RegisterCommandType<ZoomMapCommand>("ZoomMapCommand");
    RegisterCommandType<OpenMapCommand>("OpenMapCommand");
    RegisterCommandType<LockMapCommand>("LockMapCommand");
    RegisterCommandType<ForceTravelCommand>("ForceTravelCommand");
}
}
