#pragma once
// The chat screen as the chat scene holds it: the root "Chat" (rect, canvas group, ChatPanel) with
// its sheet, the buttons "Close" and "Send", the input "Input", the containers "Categories" (left
// column) and "Contents" (the messages, stacked newest last), the waiting animation "Loading", and
// under the inactive "Templates" the category "Category" (its label "Category.Label", badge
// "Category.Badge", selection mark "Category.Selected", remove group "Category.Remove"), the other
// player's message "TextItem" (".Name", ".Message", ".Time", ".Avatar", ".Inspect") and the
// player's own "Response" (".Message", ".Time").

#include "game/ui/screens/ScreenParts.h"

namespace Game::Screens
{
BuiltScreen BuildChatPanel(const ScreenStyle& style);
}
