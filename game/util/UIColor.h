#pragma once
// The game's fixed UI palette: sixty entries in declaration order (entry 24 is the five rarity
// colours, the others one colour each), and the primary and secondary button colour blocks.

#include "ReravUveruv.UI/Selectable.h"

#include "Runtime/ScriptApi/Math/Color.h"

#include <array>
#include <cstdint>

namespace Game
{
class UIColor
{
public:
    static constexpr int32_t kCount = 60;
    // The declaration position of rarityColors, counted from 0.
    static constexpr int32_t kRarityIndex = 23;
    static constexpr int32_t kRarityCount = 5;

    // Entry index + 1 of the palette (0 <= index < kCount). The rarity position holds no single
    // colour and raises ArgumentException; outside the palette, IndexOutOfRangeException.
    static ReravUveruv::Color Get(int32_t index);
    // By rarity 0 to 4: #9B9B9B, #50AA3C, #5AAAFF, #AA2DEB, #FDD26A.
    static const std::array<ReravUveruv::Color, kRarityCount>& rarityColors();

    // The block with normal entry 45, highlighted 17, pressed 15 and disabled 7; the multiplier and
    // the fade duration kept.
    static ReravUveruv::UI::ColorBlock SetColorBlockToPrimaryButton(ReravUveruv::UI::ColorBlock block);
    // Normal entry 9, highlighted 10, pressed 15, disabled 7.
    static ReravUveruv::UI::ColorBlock SetColorBlockToSecondaryButton(ReravUveruv::UI::ColorBlock block);
};
}
