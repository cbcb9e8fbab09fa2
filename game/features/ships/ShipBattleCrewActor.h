#pragma once
// The scene figure that shows a crew member's portrait and line when a crew action fires. Each
// part may be absent; only the parts present are set.

#include "game/util/ImageRef.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/EngineClasses.h"

namespace Game::Text
{
class LumitextUI;
}

namespace Game
{
class WebSprite;

class ShipBattleCrewActor final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ShipBattleCrewActor, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<WebSprite> portrait;
    ScriptRuntime::Ref<ReravUveruv::Animation> animation;
    ScriptRuntime::Ref<Text::LumitextUI> label;

    // The portrait shows the image, the animation plays its default clip from the start, the label
    // shows the text.
    void PlayCrewAction(ScriptRuntime::Ref<ImageRef> image, ScriptRuntime::String text);
};

void RegisterShipBattleCrewActorClasses(ScriptRuntime::ImageBuilder& image);
}
