#pragma once
// A room of a ship model: a highlight volume with a camera shot; every enabled room is listed
// class-wide so the player ship's camera places its shot (SpaceShip.cpp).

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"

#include <vector>

namespace Game
{
class LayeredCamShot;

class SpaceShipRoom final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SpaceShipRoom, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<LayeredCamShot> shot;
    ScriptRuntime::String lookupName;

    static std::vector<ScriptRuntime::Ref<SpaceShipRoom>>& enabledRooms();
    void OnEnable();
    void OnDisable();
    // The main colour of the room renderer's material.
    void SetColor(ReravUveruv::Color color);
};

void RegisterSpaceShipRoomClasses(ScriptRuntime::ImageBuilder& image);
}
