#pragma once
// The stasis vault: one entry for every crew archetype of the game (the best owned copy, a frozen
// immortal, or the archetype not owned yet), the count of immortals against the entries, and a
// detail popup from which a frozen immortal is revived for a price.
//
//   OpenStasisVault();   // CrewPanels.h: enters the vault panel from any screen
//
// StasisVaultItem holds one cell's markers; StasisVaultDetails is the popup; StasisVaultMessages
// the vault's three POST requests; ImmortalizePopup the small immortal notice.

#include "game/core/net/NetMsg.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/CrewRecords.h"
#include "game/ui/framework/UIPanel.h"
#include "game/ui/framework/VirtualLists.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Animation.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <vector>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class BuyButton;
class Character;
class Cost;
class CrewCard;
class LocalizedText;
class StasisVaultDetails;

// The vault's requests, each with the crew symbol under the crew record's symbol key.
class StasisVaultMessages
{
public:
    static Ref<NetMsg> GetDismissedImmortals(CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> ImmortalRestoreInfo(const ScriptRuntime::String& symbol, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> RestoreImmortal(const ScriptRuntime::String& symbol, CallbackDelegate onSuccess, CallbackDelegate onError);
};

// The markers of one vault cell (and of the detail popup's own entry).
class StasisVaultItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(StasisVaultItem, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<CrewCard> card;
    ScriptRuntime::Ref<ReravUveruv::GameObject> immortalA, immortalB, frozenMarker, notOwnedMarker;
    ScriptRuntime::Ref<ReravUveruv::GameObject> progressBar;
    ScriptRuntime::Ref<ReravUveruv::Transform> progressFill;
    // The cell's own image, then the white, the (45, 73, 113) and the (97, 138, 182) one.
    ScriptRuntime::Ref<ReravUveruv::UI::Image> ownImage, whiteImage, darkImage, midImage;
    // The groups of the first, the white and the third image.
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> firstGroup, whiteGroup, thirdGroup;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> portrait;
};

class StasisVaultPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(StasisVaultPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 4;
    static const int32_t UnownedCrewId;
    static const int32_t FrozenCrewId;

    ScriptRuntime::Ref<StasisVaultDetails> details;
    ScriptRuntime::Ref<Text::LumitextUI> progressLabel;
    ScriptRuntime::Ref<AbstractVirtualList> list;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton, helpButton, hideHelpButton;
    ScriptRuntime::Ref<ReravUveruv::GameObject> helpScreen;

    int32_t get_Layer() override { return kLayer; }
    const std::vector<ScriptRuntime::Ref<Crew>>& get_Entries() const { return m_Entries; }

    void OnEnter() override;
    void PopulateCandidates();
    // The entries and the immortal count from the captain's crew and stored immortals and the
    // avatars (the first of a repeated symbol wins).
    void BuildEntries(const ScriptRuntime::Ref<Character>& captain,
                      const ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<CrewAvatar>>>& avatars);
    int32_t get_ImmortalCount() const { return m_ImmortalCount; }
    void AccountPopulateAvatars(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void ListCrew();
    void SelectCrew(const ScriptRuntime::Ref<Crew>& crew);
    void ShowHelpScreen();
    void HideHelpScreen();

    // The list source (one cell kind).
    int32_t get_Count() const { return int32_t(m_Entries.size()); }
    int32_t PrefabAt(int32_t) const { return 0; }
    void SetItem(ScriptRuntime::Ref<ReravUveruv::GameObject> cell, int32_t index);

    static ScriptRuntime::Ref<Crew> MockCrew(const ScriptRuntime::Ref<CrewAvatar>& avatar, bool frozen);
    // In [0.05, 1]: level (capped by the filled slots above 92) and rarity toward immortal.
    static float crewProgress(const Crew& crew);

private:
    std::vector<ScriptRuntime::Ref<Crew>> m_Entries;
    int32_t m_ImmortalCount = 0;
};

// The vault's detail popup.
class StasisVaultDetails final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(StasisVaultDetails, ReravUveruv::ViroZizuvadez)
public:
    using RefreshVault = ScriptRuntime::Delegate<void()>;

    ScriptRuntime::Ref<Crew> crew;
    ScriptRuntime::Ref<Cost> reviveCost;
    bool busy = false;
    RefreshVault refresh;
    ScriptRuntime::Ref<StasisVaultItem> item;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton, moreCrewButton, improveCrewButton;
    ScriptRuntime::Ref<CrewCard> card;
    ScriptRuntime::Ref<BuyButton> reviveButton;
    ScriptRuntime::Ref<LocalizedText> statusText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> ownedImmortalA, ownedImmortalB, frozenObject, reviveObject, sharedNotice;
    ScriptRuntime::Ref<ReravUveruv::GameObject> notOwnedA, notOwnedB, notOwnedC;

    void Start();
    void OpenDetail(const ScriptRuntime::Ref<Crew>& shown, bool fromRestoreInfo);
    void CloseDetail();
    void _GetDismissedImmortalInfo();
    void _ReadDismissedInfo(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void _error(const ScriptRuntime::Ref<NetMsgResponse>& error);
    void _DoRevive();
    void _ReviveComplete(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void OnImproveCrewClick();
    void OnMoreCrewClick();
};

class ImmortalizeDisplay final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ImmortalizeDisplay, ReravUveruv::ViroZizuvadez)
};

class ImmortalizePopup final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ImmortalizePopup, UIPanel)
public:
    static constexpr int32_t kLayer = 8;
    ScriptRuntime::Ref<ReravUveruv::Animation> animation;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> goToVaultButton, closeButton;

    int32_t get_Layer() override { return kLayer; }
    void Start();
    void OnExit() override;
    void GoToCollectionVault();
    void CloseDisplay();
};

void RegisterStasisVaultClasses(ScriptRuntime::ImageBuilder& image);
}
