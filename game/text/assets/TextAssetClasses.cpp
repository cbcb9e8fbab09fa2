#include "game/text/assets/TextAssetClasses.h"

#include "game/text/assets/FontAsset.h"
#include "game/text/assets/SpriteAsset.h"
#include "game/text/assets/StyleSheet.h"
#include "game/text/services/EventManager.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game::Text
{
void RegisterTextClasses(ScriptRuntime::ImageBuilder& image)
{
    // Classes before the fields that name them.
    RegisterFontAssetClasses(image);
    RegisterStyleSheetClasses(image);
    RegisterSpriteAssetClasses(image);
    image.Class<Compute_DT_EventArgs>("Lumitext", "Compute_DT_EventArgs")
        .Field("EventType", &Compute_DT_EventArgs::EventType)
        .Field("ProgressPercentage", &Compute_DT_EventArgs::ProgressPercentage)
        .Field("Colors", &Compute_DT_EventArgs::Colors);
}
}
