#pragma once
// The tutorial commands over the sector map and the ship's travel: the camera placed or flown, the
// map opened at a point or at a mission's or dispute's position, the taps allowed, and a travel.

#include "game/features/tutorial/TutorialCommand.h"

#include "Runtime/ScriptApi/Math/Vector.h"

namespace Game
{
class MapLock;

// Places the map camera without animation; completes at once, also without a map.
class InitZoomCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(InitZoomCommand, TutorialCommand)
public:
    ReravUveruv::Vector2 point;
    float zoom = 0.0f;
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
};

// Opens the map and flies the camera to the point; completes when the flight ends (without a map
// it waits).
class ZoomMapCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(ZoomMapCommand, TutorialCommand)
public:
    ReravUveruv::Vector2 point;
    float time = 0.0f;
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
};

// Opens the map at the dispute's or mission's position when the symbol names one, else at the
// point; a zero point opens nothing. Completes at once.
class OpenMapCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(OpenMapCommand, TutorialCommand)
public:
    ReravUveruv::Vector2 point;
    ScriptRuntime::String symbol{""};
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
    // The point the map opens at.
    ReravUveruv::Vector2 ResolvePoint() const;
};

// Hands its lock (an empty one when locked without a lock object) to the map, or removes the map's
// lock when not locked; completes at once.
class LockMapCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(LockMapCommand, TutorialCommand)
public:
    bool locked = false;
    ScriptRuntime::Ref<MapLock> lock;
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
};

// Completes once the server confirms the travel (a failure shows the error panel and waits).
class ForceTravelCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(ForceTravelCommand, TutorialCommand)
public:
    ScriptRuntime::String place{""};
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
};

// The classes, and their types in the command table.
void RegisterTutorialMapCommandClasses(ScriptRuntime::ImageBuilder& image);
}
