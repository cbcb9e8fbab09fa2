#pragma once
// The purchase results panel's builder (layer 7): root "PurchaseResultsPanel" stretched over its
// canvas with the groups "ResultsArea" (ten reward tiles "Slot.N."), "CrewChoices" (three offered
// crew "CrewOption.N", each with its portrait "CrewOption.N.Portrait", name "CrewName", status
// "CrewOption.N.Status" and "SelectButton"), "PurchaseButtons" ("ContinueButton" and the buy-again
// price button "BuyAgainButton") and "NextPage" ("NextPageButton"); the holder card "Holder." (its
// object "HolderCard", not named as the tiles are), the
// crew tooltip "Tooltip" with "Tooltip.Traits", and "FastForwardButton".

#include "game/ui/screens/TileScreens.h"

namespace Game::Screens
{
BuiltScreen BuildPurchaseResultsPanel(const ScreenStyle& style);
} // namespace Game::Screens
