#include "game/features/ships/ShipBattleCrewActor.h"

#include "game/core/config/WebSprite.h"
#include "game/text/canvas/LumitextUI.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void ShipBattleCrewActor::PlayCrewAction(ScriptRuntime::Ref<ImageRef> image, ScriptRuntime::String text)
{
    if (portrait)
        portrait->set_ImageRef(std::move(image));
    if (animation)
    {
        animation->Rewind();
        animation->Play();
    }
    if (label)
        label->set_text(std::move(text));
}

void RegisterShipBattleCrewActorClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ShipBattleCrewActor>("", "ShipBattleCrewActor")
        .Field("portrait", &ShipBattleCrewActor::portrait)
        .Field("animation", &ShipBattleCrewActor::animation)
        .Field("label", &ShipBattleCrewActor::label);
}
}
