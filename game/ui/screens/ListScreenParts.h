#pragma once
// The parts the list screens (ships, friends, the inspector) share: a placed label of a size, a
// label that shows a text of the language table by its key, a button whose label is a rich text
// the panel's code may write, and a dark backdrop.

#include "game/text/records/TextRecords.h"
#include "game/ui/screens/TileParts.h"

#include "Runtime/ScriptApi/Math/Color.h"

namespace Game::Screens::Parts
{
// A label under the parent, placed at the anchor's offset, of that size and font size.
Ref<Text::LumitextUI> NewPlacedText(BuiltScreen& built, const char* name, const Ref<ReravUveruv::GameObject>& parent,
                                    const ScreenStyle& style, ReravUveruv::Vector2 anchor, ReravUveruv::Vector2 offset,
                                    ReravUveruv::Vector2 size, float fontSize,
                                    Text::TextAlignmentOptions alignment = Text::TextAlignmentOptions::Left);
// The same label showing the language table's text of the key.
Ref<Text::LumitextUI> NewKeyedText(BuiltScreen& built, const char* name, const Ref<ReravUveruv::GameObject>& parent,
                                   const ScreenStyle& style, const char* key, ReravUveruv::Vector2 anchor, ReravUveruv::Vector2 offset,
                                   ReravUveruv::Vector2 size, float fontSize,
                                   Text::TextAlignmentOptions alignment = Text::TextAlignmentOptions::Center);
// A button of the colour, placed, with its centred label "<name>.label" (shown by its key when one
// is given).
Ref<ReravUveruv::UI::Button> NewLabelledButton(BuiltScreen& built, const std::string& name, const Ref<ReravUveruv::GameObject>& parent,
                                               const ScreenStyle& style, const char* key, ReravUveruv::Color color,
                                               ReravUveruv::Vector2 anchor, ReravUveruv::Vector2 offset, ReravUveruv::Vector2 size,
                                               float fontSize = 8);
// An image of the colour under the parent, placed.
Ref<ReravUveruv::UI::Image> NewPlacedImage(BuiltScreen& built, const char* name, const Ref<ReravUveruv::GameObject>& parent,
                                           ReravUveruv::Color color, ReravUveruv::Vector2 anchor, ReravUveruv::Vector2 offset,
                                           ReravUveruv::Vector2 size);
// A rarity row of five marks under the parent, placed, its marks of that size in a row from the
// left, each with its gold fill.
Ref<RarityDisplay> NewMarkRow(BuiltScreen& built, const std::string& name, const Ref<ReravUveruv::GameObject>& parent,
                              ReravUveruv::Vector2 anchor, ReravUveruv::Vector2 offset, float markSize);
// A row of a list's layout keeps the size it is placed at.
void KeepSizeInList(const Ref<ReravUveruv::GameObject>& row, ReravUveruv::Vector2 size);
// The panel's root: a rect of the name stretched over its parent, with its canvas group and a dark
// backdrop, and its one child "content" (returned) that holds the panel's parts: entering and
// leaving the panel turn its children on and off, and a part hidden at first stays so under it.
Ref<ReravUveruv::GameObject> NewBackdropRoot(BuiltScreen& built, const char* name);
} // namespace Game::Screens::Parts
