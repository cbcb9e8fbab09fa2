#pragma once
// The builders of the voyage widgets: each makes one widget's hierarchy, with every optional
// reference (full) or with only those the widget cannot do without (bare), under an optional parent.

#include "game/ui/screens/TileScreens.h"

namespace Game::Screens
{
// The skill-check marker (root "VoyageSkillCheckEffect"): when full, "target" (an image, hidden).
BuiltScreen BuildVoyageSkillCheckEffect(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The voyage's six skills (root "VoyageInfoPrefab"): "skill.1" to "skill.6", each a full skill
// display under "skill.N." with its featured mark "skill.N.featured" (with "skill.N.featured.fill"
// and "skill.N.featured.outline") and, when full, a skill-check marker "skill.N.marker".
BuiltScreen BuildVoyageInfoPrefab(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The log cell (root "VoyageItem"): when full, "entry" (a rich text label with its typewriter),
// "time", "background" and the icons "hazardIcon", "passIcon", "failIcon", "otherIcon" and
// "dilemmaIcon".
BuiltScreen BuildVoyageItem(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The seat decoration of a crew card (root "VoyageCrewDisplay"): when full, "seatName", "trait",
// "skillIcon" (a web sprite) and "traitMarker" (a group).
BuiltScreen BuildVoyageCrewDisplay(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The voyage log (root "VoyageLog"): a vertical virtual list whose cell "cell" is a full log cell
// (named under "cell.").
BuiltScreen BuildVoyageLogList(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The voyage info panel (root "VoyageInfoPanel", layer 6): when full, "scroll" (a scroll view
// holding "info", a rich text label with its typewriter), "background" (a web sprite), three full
// item tiles under "sample.0." to "sample.2." and "close".
BuiltScreen BuildVoyageInfoPanel(const ScreenStyle& style, TileRefs refs);
} // namespace Game::Screens
