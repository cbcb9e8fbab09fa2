#pragma once
// The fixed texts of the battle widgets: the bars, the attack texts, the unit display and the action
// button.

namespace Game::Protocol::BattleWidgets
{
// The segmented bar's label takes the rounded percentage ({0}).
inline constexpr char kBarPercentFormat[] = "{0}%";
inline constexpr char kBarWithoutMax[] = "Battle bar without a maximum ({0}): shown empty";
// The attack texts: the miss text's key, the pooled objects' names and the error of a text asked of
// no pool.
inline constexpr char kMissKey[] = "battle_attack_miss";
inline constexpr char kAttackTextPrefix[] = "AttackText";
inline constexpr char kNoAttackTextPool[] = "ShipBattleAttackTextManager: no text pool (SetupDamageText was not called)";
// After the whole seconds an engaged action has left.
inline constexpr char kSecondsSuffix[] = "s";
}
