#pragma once
// The builders of the voyage widgets and screens.
//   Voyage button (root "VoyageButton", a button with the VoyageBtn look): "title", "subtitle",
//     "shipIcon", "btnIcon", "badge" with "badge.text", "hpSlider" (an animated slider), "hpFrame"
//     and "accentFrame".
//   Voyage summary (root "VoyageSummary", layer 6): "successHeader", "failureHeader", "claim" (its
//     label the first child), "logToggle", "background", "logGroup" with the virtual list "log",
//     "summaryGroup" with "extraRows", "rewards" (the reward row) and "rows"; the inactive row
//     template "rowTemplate" with "row.value" and "row.label".
//   Voyage prototype (root "VoyagePrototype", layer 6): "controls" (the canvas group), "slideA" and
//     "slideB" with their portraits "portraitA" and "portraitB", "line" (a rich text label with the
//     typewriter), "previous", "slideUp" with "slideUp.text", "close", "details", "toggle",
//     "countdown" (a slider), "miniDilemma" with the options "option.1" to "option.3".
//   Voyage start (root "VoyageSelect", layer 6): "selection" with "close", "next", "info",
//     "antimatter", "skill.1" to "skill.6" (skill displays with featured marks), "slots" and the crew picker "picker"
//     (its parts under "picker."); "naming" with "name" (an input field), "commission",
//     "shipImage", "captainImage", "portraits", "step.1" to "step.4", "nameFx" and the naming
//     control "back"; under "selection", the inactive "templates" with "shipTemplate" (with its flipper) and "seatTemplate"
//     (with "seat.button", "seat.name", "seat.trait", "seat.empty", "seat.full", "seat.card").
//   Running voyage (root "VoyageDetails", layer 6, stretched): "tint", "backdrop", "content" (hidden
//     until the panel starts) with "topBar" ("close", "info", "duration"), "rests" (the rest frames "restA"
//     and "restB"), "shake" (the ship "ship", the slides "slideA" and "slideB" with "portraitA" and
//     "portraitB", the overlay "pass"), "hp", "hpBar", "dilemmaSlider", "countdown", the six skills
//     "voyageInfo" (its parts under "voyageInfo."), the tabs "logTab" (the log list "log", its parts
//     under "log.") and "statusTab" with "crewList", "rewards", the groups "returning" (with
//     "recallTimer") and "failed", the buttons "tab" and "recall" (their labels "tab.label" and
//     "recall.label"), the buy button "purchase" and the inactive "templates" with "crewCard" and
//     "failEffect".
//   Dilemma (root "VoyageDilemma", layer 6, stretched): "backdrop", "content" with "revealA"
//     ("mainCrew", "imageA", "imageB"), "revealB" ("title", "body") and "revealGroup" with the option
//     slots "slot.1" to "slot.3" (each "slot.N.option" with "slot.N.text" and "slot.N.crew", and
//     "slot.N.locked"), all hidden; "resolutionFrame", "alert", "introB", "introC", "resolutionA"
//     (with "outcome"), "resolutionB" (its "spare" text the first child of its first child),
//     "return" and the hidden notice "notice" with "notice.close".

#include "game/ui/screens/ScreenParts.h"

namespace Game::Screens
{
BuiltScreen BuildVoyageButton(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent = nullptr);
BuiltScreen BuildVoyagePrototypePanel(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent = nullptr);
BuiltScreen BuildVoyageSelectPanel(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent = nullptr);
BuiltScreen BuildVoyageSummaryPanel(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent = nullptr);
BuiltScreen BuildVoyageDetailsPanel(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent = nullptr);
BuiltScreen BuildVoyageDilemmaPanel(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent = nullptr);
} // namespace Game::Screens
