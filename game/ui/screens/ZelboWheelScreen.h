#pragma once
// The wheel panel's builder (layer 7): root "ZelboWheelPanel" stretched over its canvas with the
// rows "FeaturedRow" and "OtherRow" the wheel's tiles go into, the featured crew member's
// "FeaturedCrewName", the spin button "SpinButton" (its own canvas group, shown while a spin is
// offered) beside "NoSpins", the refresh countdown "Timer", the reveal overlay "Reveal" (hidden,
// with its "Reveal.Card", "Reveal.Slider" and "Reveal.Spinner"), "SkipButton", "CloseButton" and
// "ExitToStoreButton". The tile templates "FeaturedReward" and "OtherReward" sit, inactive, under
// "templates", which the panels' scene puts outside the panel.

#include "game/ui/screens/TileScreens.h"

namespace Game::Screens
{
BuiltScreen BuildZelboWheelPanel(const ScreenStyle& style);
} // namespace Game::Screens
