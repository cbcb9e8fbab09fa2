#include "game/features/store/StorePanels.h"

#include "game/core/config/WebSprite.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/util/Extensions.h"
#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
void CurrencyStorePanel::OpenCurrency() { StandInCalls::Record("CurrencyStorePanel.OpenCurrency"); }

void RegisterStorePanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<DailyActivityPanel>("", "DailyActivityPanel");
    image.Class<HonorStorePanel>("", "HonorStorePanel");
    image.Class<ConsumableStorePanel>("", "ConsumableStorePanel");
    image.Class<SpecialOfferPanel>("", "SpecialOfferPanel");
    image.Class<StoreFront>("", "StoreFront").Field("layoutSymbol", &StoreFront::layoutSymbol);
    RegisterPackClasses(image);
}
}
