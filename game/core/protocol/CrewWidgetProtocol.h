#pragma once
// The fixed texts and localisation keys of the crew widgets: the crew cards and the experience bar.

namespace Game::Protocol::CrewWidgets
{
// The activity badge: a crew member on a shuttle (statuses 2 and 4), elsewhere (3 and 5).
inline constexpr char kStatusShuttleKey[] = "crew_card_status_shuttle";
inline constexpr char kStatusOtherKey[] = "crew_card_status_busy";
// Before the maximum level on a card; the experience bar's at-cap text shares it.
inline constexpr char kMaxLevelKey[] = "crew_max_level";
// The overflow message takes the crew member's short name ({0}).
inline constexpr char kOverflowKey[] = "crew_card_overflow";
// A highlighted trait: red, green, blue, alpha (0..255) and the name.
inline constexpr char kTraitColorFormat[] = "<color=rgba({0},{1},{2},{3})>{4}</color>";
inline constexpr char kTraitSeparator[] = ", ";
// The experience bar's gain text (not localised): the amount.
inline constexpr char kXpGainFormat[] = "+{0} XP";
inline constexpr char kImmortalBadgeImage[] = "ui/common/crew_immortal_badge";
inline constexpr char kBadStatus[] = "CrewCard: no badge text for active status {0}";
inline constexpr char kMissingSkillDisplay[] = "CrewCard {0}: skill display {1} is missing";
// The large card: the experience text at a level's bounds, else "{xp into the level} / {range}".
inline constexpr char kXlXpFullKey[] = "crew_xl_xp_full";
inline constexpr char kXlXpFormat[] = "{0} / {1}";
// An upgrade text: the signed change and the skill's variant name (or a ship stat's name).
inline constexpr char kUpgradeFormat[] = "{0} {1}";
// A range upgrade: the minimum's and the maximum's signed change, the skill's plain name, the word.
inline constexpr char kProficiencyUpgradeFormat[] = "{0}/{1} {2} {3}";
inline constexpr char kProficiencyWordKey[] = "crew_xl_proficiency";
}
