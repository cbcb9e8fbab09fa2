#pragma once
// The builders of the battle widgets, each with every optional reference (full) or with none
// (bare), under an optional parent. Prefabs sit under a hidden "templates" child of the widget;
// materials, sprites and fonts are asset data the caller assigns.

#include "game/ui/screens/TileScreens.h"

namespace Game::Screens
{
// The bar: root "ShipBattleBar" and, when full, "bar" and "delta" (images stretched over the root,
// the band over the fill) and the low pulse on the root.
BuiltScreen BuildShipBattleBar(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The segmented bar: root "BattleBar" with "segments" (a horizontal layout 200 points wide) and,
// when full, "fill", "frame", "value" and the segment template "templates.segment" (with
// "fill" and "delta").
BuiltScreen BuildBattleBar(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// One status icon: root "StatusIcon" and, when full, its canvas group, "text", "icon" and "effect"
// (a particle system).
BuiltScreen BuildStatusIcon(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// A unit display: root "UnitDisplay" and, when full, full bars under "shields." and "hull.", stat
// labels "stat.N" (with "stat.N.icon" and "stat.N.value"), effect anchors "anchor.N", "statuses",
// "name" and the templates "templates.effect" (a particle system) and a full status icon
// "templates.statusIcon".
BuiltScreen BuildUnitDisplay(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The attack texts' manager: root "AttackTexts" (a pool of 8) and, when full, the template
// "templates.text" (a text mesh with its renderer).
BuiltScreen BuildAttackTextManager(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The action button: root "ActionButton" (its image, button and long-press relay) and, when full,
// "styled", "bonus" (a stat label on an image), "shipIcon", "crewIcon", "extraTint", "cooldown"
// (a group) with "cooldownFill", "halfTint", "flying" (a stat label with its group), "idle",
// "active", "frame", "seconds", "uses" with pips "pip.N" (three, each with "pip.N.particles"),
// "chargeCount", "charge" with slots "slot.N" (three, each with the fill "slot.N.fill"), and the
// templates "templates.cooldown", "templates.ready" and "templates.active.N" (particle systems,
// one active effect per stat type).
BuiltScreen BuildActionButton(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The compact action button: root "CompactActionButton" and, when full, "button", "fill",
// "shipIcon", "crewIcon", "pulse" (a pulse) and "busy" (a group).
BuiltScreen BuildCompactActionButton(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
} // namespace Game::Screens
