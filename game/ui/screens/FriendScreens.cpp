#include "game/ui/screens/FriendScreens.h"

#include "game/core/account/panels/CrewAvatarDisplay.h"
#include "game/core/config/WebSprite.h"
#include "game/core/protocol/FriendsProtocol.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/social/friends/FriendPanel.h"
#include "game/features/social/friends/PlayerProfilePanel.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/screens/ListScreenParts.h"
#include "game/ui/widgets/Widgets.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/LayoutGroup.h"

#include <string>

namespace Game::Screens
{
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
namespace UIL = ReravUveruv::UI;
using Align = Text::TextAlignmentOptions;

namespace
{
const Color kSocialRowColor(0.12f, 0.16f, 0.26f, 1), kSocialButtonColor(0.2f, 0.45f, 0.85f, 1), kSocialQuietColor(0.25f, 0.3f, 0.42f, 1),
    kSocialCloseColor(0.55f, 0.2f, 0.2f, 1), kSocialPopupColor(0.09f, 0.12f, 0.2f, 1), kSocialMarkerColor(0.2f, 0.5f, 0.35f, 1),
    kSocialPortraitColor(0.25f, 0.3f, 0.42f, 1);
constexpr float kSocialRowWidth = 170, kSocialRowHeight = 26;

// A list under the parent: rows placed from its top, one under the other.
Ref<ReravUveruv::Transform> SocialNewList(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, Vector2 offset, Vector2 size)
{
    const Ref<GameObject> list = Parts::Named(built, name, NewPanel(name, parent));
    Place(list, Vector2(0.5f, 1), offset, size);
    const Ref<UIL::VerticalLayoutGroup> layout = list->AddComponent<UIL::VerticalLayoutGroup>();
    layout->set_spacing(2);
    layout->set_childForceExpandHeight(false);
    return list->get_transform();
}

Ref<GameObject> SocialNewRow(BuiltScreen& built, const char* name, const Ref<GameObject>& parent)
{
    const Ref<GameObject> row = Parts::Named(built, name, NewPanel(name, parent));
    Place(row, Vector2(0.5f, 1), Vector2(0, -kSocialRowHeight / 2), Vector2(kSocialRowWidth, kSocialRowHeight));
    row->AddComponent<UIL::Image>()->set_color(kSocialRowColor);
    Parts::KeepSizeInList(row, Vector2(kSocialRowWidth, kSocialRowHeight));
    return row;
}

Ref<WebSprite> SocialNewPortrait(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, Vector2 anchor, Vector2 offset, Vector2 size)
{
    return Parts::NewPlacedImage(built, name, parent, kSocialPortraitColor, anchor, offset, size)->get_gameObject()->AddComponent<WebSprite>();
}

// An avatar display of the portrait alone, with its inspect button over it.
Ref<CrewAvatarDisplay> SocialNewAvatar(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent, Vector2 anchor, Vector2 offset,
                                 Vector2 size)
{
    const Ref<GameObject> root = Parts::Named(built, name, NewPanel(name.c_str(), parent));
    Place(root, anchor, offset, size);
    const Ref<CrewAvatarDisplay> avatar = root->AddComponent<CrewAvatarDisplay>();
    avatar->portraitSprite = SocialNewPortrait(built, (name + ".portrait").c_str(), root, Vector2(0.5f, 0.5f), Vector2(0, 0), size);
    return avatar;
}

Ref<FriendListItemPrefab> SocialBuildFriendRow(BuiltScreen& built, const Ref<GameObject>& templates, const ScreenStyle& style)
{
    const Ref<GameObject> row = SocialNewRow(built, "friend.", templates);
    const Ref<FriendListItemPrefab> item = row->AddComponent<FriendListItemPrefab>();
    item->avatarImage = SocialNewPortrait(built, "friend.avatar", row, Vector2(0, 0.5f), Vector2(14, 0), Vector2(20, 20));
    item->nameText = Parts::NewPlacedText(built, "friend.name", row, style, Vector2(0, 0.5f), Vector2(70, 5), Vector2(100, 10), 8);
    item->statusText = Parts::NewPlacedText(built, "friend.status", row, style, Vector2(0, 0.5f), Vector2(70, -6), Vector2(100, 8), 6);
    item->inspectButton =
        Parts::NewLabelledButton(built, "friend.inspect", row, style, "friends_inspect", kSocialQuietColor, Vector2(1, 0.5f), Vector2(-18, 0), Vector2(30, 14), 6);
    item->removeGroup = Parts::NewGroup(built, "friend.removeGroup", row);
    item->removeGroup->set_alpha(0.0f);
    item->removeGroup->set_blocksRaycasts(false);
    item->removeButton = Parts::NewLabelledButton(built, "friend.remove", item->removeGroup->get_gameObject(), style, "friends_remove",
                                                  kSocialCloseColor, Vector2(1, 0.5f), Vector2(-52, 0), Vector2(34, 14), 6);
    return item;
}

Ref<FriendRequestItemPrefab> SocialBuildRequestRow(BuiltScreen& built, const Ref<GameObject>& templates, const ScreenStyle& style)
{
    const Ref<GameObject> row = SocialNewRow(built, "request.", templates);
    const Ref<FriendRequestItemPrefab> item = row->AddComponent<FriendRequestItemPrefab>();
    item->avatar = SocialNewAvatar(built, "request.avatar", row, Vector2(0, 0.5f), Vector2(14, 0), Vector2(20, 20));
    item->avatar->inspectButton = Parts::NewTileButton(built, "request.avatar.inspect", item->avatar->get_gameObject());
    item->avatar->inspectButton->get_gameObject()->GetComponent<UIL::Image>()->set_color(Color(0, 0, 0, 0));
    item->nameText = Parts::NewPlacedText(built, "request.name", row, style, Vector2(0, 0.5f), Vector2(62, 5), Vector2(84, 10), 8);
    item->ageText = Parts::NewPlacedText(built, "request.age", row, style, Vector2(0, 0.5f), Vector2(62, -6), Vector2(84, 8), 6);
    item->acceptButton = Parts::NewLabelledButton(built, "request.accept", row, style, "friends_accept", kSocialButtonColor, Vector2(1, 0.5f),
                                                  Vector2(-54, 0), Vector2(30, 14), 6);
    item->dismissButton = Parts::NewLabelledButton(built, "request.dismiss", row, style, "friends_dismiss", kSocialCloseColor, Vector2(1, 0.5f),
                                                   Vector2(-19, 0), Vector2(34, 14), 6);
    return item;
}

void SocialBuildAddFriendPopup(BuiltScreen& built, const Ref<FriendPanel>& panel, const ScreenStyle& style)
{
    panel->addFriendPopup = Parts::NewGroup(built, "popup", built.Find("content"));
    ShowFadedGroup(panel->addFriendPopup, false);
    const Ref<GameObject> popup = panel->addFriendPopup->get_gameObject();
    Place(popup, Vector2(0.5f, 0.5f), Vector2(0, 20), Vector2(160, 100));
    popup->AddComponent<UIL::Image>()->set_color(kSocialPopupColor);
    Parts::NewKeyedText(built, "popup.title", popup, style, "friends_add_title", Vector2(0.5f, 1), Vector2(0, -10), Vector2(140, 12), 9);
    const Ref<GameObject> input = Parts::Named(built, "popup.input", NewInputField("popup.input", popup, "", style));
    Place(input, Vector2(0.5f, 1), Vector2(0, -32), Vector2(140, 18));
    panel->friendInput = input->GetComponent<UIL::InputField>();
    panel->sendButton = Parts::NewLabelledButton(built, "popup.send", popup, style, "friends_send", kSocialButtonColor, Vector2(0.5f, 0),
                                                 Vector2(30, 14), Vector2(50, 16));
    panel->popupCloseButton = Parts::NewLabelledButton(built, "popup.close", popup, style, "panel_close", kSocialCloseColor, Vector2(0.5f, 0),
                                                       Vector2(-30, 14), Vector2(50, 16));
    panel->resultGroup = Parts::NewGroup(built, "popup.result", popup);
    ShowFadedGroup(panel->resultGroup, false);
    panel->resultText = Parts::NewPlacedText(built, "popup.result.text", panel->resultGroup->get_gameObject(), style, Vector2(0.5f, 0.5f),
                                             Vector2(0, -4), Vector2(140, 10), 7, Align::Center);
}

const char* const kSocialOptionKeys[] = {"inspector_promote_officer", "inspector_promote_leader", "inspector_promote_squad_leader",
                                   "inspector_demote",          "inspector_remove_squad",   "inspector_remove_fleet"};
const char* const kSocialOptionNames[] = {"options.promoteOfficer", "options.promoteLeader",   "options.promoteSquadLeader",
                                    "options.demote",         "options.removeFromSquad", "options.removeFromFleet"};

Ref<InspectorCrewCard> SocialBuildBridgeCard(BuiltScreen& built, int index, const Ref<GameObject>& bridge, const ScreenStyle& style)
{
    const std::string name = "bridge." + std::to_string(index);
    const Ref<GameObject> root = Parts::Named(built, name, NewPanel(name.c_str(), bridge));
    Place(root, Vector2(0, 1), Vector2(19.0f + 33.0f * float(index), -38), Vector2(30, 44));
    const Ref<InspectorCrewCard> slot = ScriptRuntime::New<InspectorCrewCard>();
    slot->card = root->AddComponent<CrewCard>();
    slot->card->cardGraphics = ScriptRuntime::NewArray<Ref<UIL::Graphic>>(1);
    // The rarity's colour along the card's top edge.
    Parts::NewPlacedImage(built, (name + ".frame").c_str(), root, kSocialRowColor, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(30, 44));
    (*slot->card->cardGraphics)[0] =
        Parts::NewPlacedImage(built, (name + ".tint").c_str(), root, kSocialRowColor, Vector2(0.5f, 1), Vector2(0, -1), Vector2(30, 2));
    const BuiltScreen tile = BuildItemDisplay(style, TileRefs::Bare, root);
    Parts::Adopt(built, name + ".tile.", tile);
    Parts::Named(built, name + ".tile", tile.root);
    Place(tile.root, Vector2(0.5f, 1), Vector2(0, -14), Vector2(26, 26));
    slot->itemDisplay = tile.root->GetComponent<ItemDisplay>();
    slot->portrait = SocialNewPortrait(built, (name + ".portrait").c_str(), root, Vector2(0.5f, 1), Vector2(0, -14), Vector2(24, 24));
    slot->levelText = Parts::NewPlacedText(built, (name + ".level").c_str(), root, style, Vector2(0.5f, 0), Vector2(0, 10), Vector2(30, 8), 6,
                                           Align::Center);
    slot->rarityDisplay = Parts::NewMarkRow(built, name + ".rarity", root, Vector2(0.5f, 0), Vector2(0, 3), 4);
    return slot;
}
} // namespace

BuiltScreen BuildFriendPanel(const ScreenStyle& style)
{
    BuiltScreen built;
    const Ref<GameObject> root = Parts::NewBackdropRoot(built, "FriendPanel");
    const Ref<FriendPanel> panel = built.root->AddComponent<FriendPanel>();
    Parts::NewKeyedText(built, "title", root, style, "friends_title", Vector2(0.5f, 1), Vector2(0, -14), Vector2(100, 16), 11);
    panel->closeButton = Parts::NewLabelledButton(built, "close", root, style, "panel_close", kSocialCloseColor, Vector2(1, 1), Vector2(-22, -14),
                                                  Vector2(36, 16));
    NameHudPanelClose(panel->closeButton);
    panel->menuButton = Parts::NewLabelledButton(built, "menu", root, style, "panel_menu", kSocialQuietColor, Vector2(0, 1), Vector2(22, -14),
                                                 Vector2(36, 16));
    Parts::NewKeyedText(built, "online", root, style, "friends_online", Vector2(0, 1), Vector2(34, -32), Vector2(60, 10), 7, Align::Left);
    panel->countText = Parts::NewPlacedText(built, "count", root, style, Vector2(0, 1), Vector2(90, -32), Vector2(50, 10), 7);
    panel->addFriendButton = Parts::NewLabelledButton(built, "add", root, style, "friends_add", kSocialButtonColor, Vector2(0, 1), Vector2(40, -48),
                                                      Vector2(70, 16));
    panel->removeFriendsButton = Parts::NewLabelledButton(built, "removeMode", root, style, "friends_remove_mode", kSocialQuietColor, Vector2(1, 1),
                                                          Vector2(-40, -48), Vector2(70, 16));
    panel->friendsList = SocialNewList(built, "friends", root, Vector2(0, -62 - 70), Vector2(kSocialRowWidth, 140));

    panel->requestsSection = Parts::NewGroup(built, "requests", root);
    const Ref<GameObject> requests = panel->requestsSection->get_gameObject();
    Parts::NewKeyedText(built, "requests.title", requests, style, "friends_requests_title", Vector2(0.5f, 1), Vector2(0, -214), Vector2(160, 12),
                        8);
    panel->requestsList = SocialNewList(built, "requests.list", requests, Vector2(0, -224 - 45), Vector2(kSocialRowWidth, 90));

    SocialBuildAddFriendPopup(built, panel, style);

    const Ref<GameObject> templates = Parts::Named(built, "templates", NewPanel("templates", root));
    templates->SetActive(false);
    panel->friendRowPrefab = SocialBuildFriendRow(built, templates, style);
    panel->requestRowPrefab = SocialBuildRequestRow(built, templates, style);
    return built;
}

BuiltScreen BuildPlayerInspectorPanel(const ScreenStyle& style)
{
    BuiltScreen built;
    const Ref<GameObject> root = Parts::NewBackdropRoot(built, "PlayerInspectorPanel");
    const Ref<PlayerInspectorPanel> panel = built.root->AddComponent<PlayerInspectorPanel>();
    panel->closeButton = Parts::NewLabelledButton(built, "close", root, style, "panel_close", kSocialCloseColor, Vector2(1, 1), Vector2(-22, -14),
                                                  Vector2(36, 16));
    NameHudPanelClose(panel->closeButton);
    const Vector2 topLeft(0, 1);
    panel->captainAvatar = SocialNewAvatar(built, "avatar", root, topLeft, Vector2(28, -46), Vector2(40, 40));
    panel->captainNameText = Parts::NewPlacedText(built, "name", root, style, topLeft, Vector2(106, -34), Vector2(110, 14), 10);
    panel->levelText = Parts::NewPlacedText(built, "level", root, style, topLeft, Vector2(106, -46), Vector2(110, 10), 7);
    panel->onlineText = Parts::NewPlacedText(built, "online", root, style, topLeft, Vector2(106, -56), Vector2(110, 10), 7);
    panel->fleetNameText = Parts::NewPlacedText(built, "fleet", root, style, topLeft, Vector2(106, -66), Vector2(110, 10), 7);
    const struct
    {
        Ref<GameObject> PlayerInspectorPanel::*field;
        const char* name;
        const char* key;
    } markers[] = {{&PlayerInspectorPanel::isFriendMarker, "isFriend", "inspector_is_friend"},
                   {&PlayerInspectorPanel::isBlockedMarker, "isBlocked", "inspector_is_blocked"},
                   {&PlayerInspectorPanel::isMutedMarker, "isMuted", "inspector_is_muted"}};
    for (size_t i = 0; i < std::size(markers); ++i)
    {
        const Ref<UIL::Image> marker =
            Parts::NewPlacedImage(built, markers[i].name, root, kSocialMarkerColor, topLeft, Vector2(30.0f + 44.0f * float(i), -80), Vector2(40, 10));
        Parts::NewKeyedText(built, (std::string(markers[i].name) + ".label").c_str(), marker->get_gameObject(), style, markers[i].key,
                            Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(40, 10), 6);
        marker->get_gameObject()->SetActive(false);
        panel.Get()->*markers[i].field = marker->get_gameObject();
    }
    panel->leagueGroup = Parts::Named(built, "league", NewPanel("league", root));
    panel->leagueGroup->SetActive(false);

    Parts::NewKeyedText(built, "ship.title", root, style, "inspector_ship", topLeft, Vector2(40, -96), Vector2(70, 10), 7, Align::Left);
    panel->shipImage = SocialNewPortrait(built, "ship", root, topLeft, Vector2(28, -122), Vector2(40, 40));
    panel->shipNameText = Parts::NewPlacedText(built, "shipName", root, style, topLeft, Vector2(106, -122), Vector2(110, 12), 8);

    // The social actions, two a row; the friend, block and mute labels are the panel's to write.
    const struct
    {
        Ref<UIL::Button> PlayerInspectorPanel::*field;
        const char* name;
        const char* key;
        Vector2 offset;
    } buttons[] = {{&PlayerInspectorPanel::privateMessageButton, "message", "inspector_message", Vector2(-42, 0)},
                   {&PlayerInspectorPanel::friendButton, "friend", nullptr, Vector2(42, 0)},
                   {&PlayerInspectorPanel::blockButton, "block", nullptr, Vector2(-42, -20)},
                   {&PlayerInspectorPanel::muteButton, "mute", nullptr, Vector2(42, -20)},
                   {&PlayerInspectorPanel::fleetInviteButton, "invite", "inspector_invite", Vector2(0, -40)}};
    for (const auto& button : buttons)
        panel.Get()->*button.field = Parts::NewLabelledButton(built, button.name, root, style, button.key, button.key ? kSocialButtonColor : kSocialQuietColor,
                                                              Vector2(0.5f, 1), Vector2(0, -156) + button.offset, Vector2(80, 16));
    panel->fleetInviteButton->get_gameObject()->SetActive(false);

    const Ref<GameObject> options = Parts::Named(built, "options", NewPanel("options", root));
    Place(options, Vector2(0.5f, 0), Vector2(0, 23), Vector2(170, 46));
    options->SetActive(false);
    panel->fleetOptionsGroup = options;
    panel->rankText = Parts::NewPlacedText(built, "options.rank", options, style, Vector2(0.5f, 1), Vector2(0, -5), Vector2(160, 10), 7,
                                           Align::Center);
    Ref<UIL::Button> PlayerInspectorPanel::*const optionFields[] = {
        &PlayerInspectorPanel::promoteOfficerButton, &PlayerInspectorPanel::promoteLeaderButton,   &PlayerInspectorPanel::promoteSquadLeaderButton,
        &PlayerInspectorPanel::demoteButton,         &PlayerInspectorPanel::removeFromSquadButton, &PlayerInspectorPanel::removeFromFleetButton};
    for (size_t i = 0; i < std::size(optionFields); ++i)
        panel.Get()->*optionFields[i] =
            Parts::NewLabelledButton(built, kSocialOptionNames[i], options, style, kSocialOptionKeys[i], kSocialQuietColor, Vector2(0.5f, 1),
                                     Vector2(-56.0f + 56.0f * float(i % 3), -18.0f - 16.0f * float(i / 3)), Vector2(54, 15), 6);

    const Ref<GameObject> bridge = Parts::Named(built, "bridge", NewPanel("bridge", root));
    Place(bridge, Vector2(0.5f, 1), Vector2(0, -242), Vector2(170, 64));
    bridge->SetActive(false);
    panel->bridgeCrewSection = bridge;
    Parts::NewKeyedText(built, "bridge.title", bridge, style, "inspector_bridge_crew", Vector2(0.5f, 1), Vector2(0, -6), Vector2(160, 10), 7);
    panel->crewCards = ScriptRuntime::NewArray<Ref<InspectorCrewCard>>(size_t(Protocol::PlayerInspector::kBridgeCrewSlots));
    for (int i = 0; i < Protocol::PlayerInspector::kBridgeCrewSlots; ++i)
        (*panel->crewCards)[size_t(i)] = SocialBuildBridgeCard(built, i, bridge, style);
    return built;
}
} // namespace Game::Screens
