#include "game/features/arena/pvp/PvpMarker.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/features/arena/ArenaWidgets.h"
#include "game/features/social/notification/Notification.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/util/WidgetHelpers.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using Action = ScriptRuntime::Delegate<void()>;

namespace
{
using WidgetHelpers::Alive;
using WidgetHelpers::SetText;
using WidgetHelpers::Show;

constexpr const char* kLockedTitle = "pvp_locked_title";
constexpr const char* kLockedMessage = "pvp_locked_message";

// Shared by every marker.
const std::function<void()>& ClickHandler()
{
    static const std::function<void()> s_Handler = [] {
        const int32_t level = PvpMarkerPrefab::ArenaUnlockLevel();
        const Ref<Character> captain = Account::get_Captain();
        if ((captain ? captain->level : 0) < level)
            ErrorPanel::DoStandardError(LanguageManager::Get(String(kLockedTitle)), LanguageManager::Get(String(kLockedMessage), level));
        else
            ArenaScreens::OpenDivisions();
    };
    return s_Handler;
}
}

int32_t PvpMarkerPrefab::ArenaUnlockLevel()
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    return config && config->featuresUnlock ? config->featuresUnlock->GetUnlockLevelForFeature(String(Protocol::CaptainText::kShipMatchFeature)) : 0;
}

void PvpMarkerPrefab::Setup()
{
    if (const Ref<FeatureUnlockDisplay> unlock = get_gameObject()->GetComponentInChildren<FeatureUnlockDisplay>(); Alive(unlock))
        unlock->SetFeatureUnlock(String(Protocol::CaptainText::kShipMatchFeature));
    WidgetHelpers::Wire(button, ClickHandler());
}

void PvpMarkerPrefab::OnEnable()
{
    character = Account::get_Captain();
    const Ref<Account> account = Account::get_Instance();
    if (!account || !account->environment || !account->environment->arenaEnabled)
    {
        if (Alive(featureRoot))
            featureRoot->get_gameObject()->SetActive(false);
        return;
    }
    if (Alive(featureRoot))
        featureRoot->get_gameObject()->SetActive(true);
    tickets = character ? character->pvpTickets : nullptr;
    unlockLevel = ArenaUnlockLevel();
    if (!m_Ticking && Notification::get_exists())
    {
        Notification::add_EverySecond(Action::Bind<&PvpMarkerPrefab::UpdateTimer>(Ref<PvpMarkerPrefab>(this)));
        m_Ticking = true;
    }
    UpdateTimer();
}

void PvpMarkerPrefab::OnDisable()
{
    if (m_Ticking && Notification::get_exists())
        Notification::remove_EverySecond(Action::Bind<&PvpMarkerPrefab::UpdateTimer>(Ref<PvpMarkerPrefab>(this)));
    m_Ticking = false;
    character = nullptr;
    tickets = nullptr;
}

void PvpMarkerPrefab::UpdateTimer()
{
    const Ref<RewardTimer> timer = character ? character->pvpRewardTimer : nullptr;
    if (timer)
        timer->CheckForRefresh();
    countdownShown = false;
    badgeOn = false;
    if (!character || character->level < unlockLevel)
    {
        // Locked: neither countdown nor badge.
    }
    else if (!timer || timer->open)
    {
        if (tickets && tickets->refillTime.get_IsIncomplete())
        {
            countdownShown = true;
            SetText(countdownText, tickets->refillTime.FormatSecondsFromNow().ToUTF8());
        }
        else
            badgeOn = tickets && tickets->get_Balance() > 0;
    }
    else
    {
        countdownShown = true;
        SetText(countdownText, timer->endTime.FormatSecondsFromNow().ToUTF8());
    }
    if (Alive(countdownGroup))
        countdownGroup->set_alpha(countdownShown ? 1.0f : 0.0f);
    Show(countdownObject, countdownShown);
    Show(readyObject, !countdownShown);
    if (Alive(badge))
        badge->SetCount(badgeOn ? 1 : 0);
}

void RegisterPvpMarkerClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<PvpMarkerPrefab>("", "PvpMarkerPrefab")
        .Field("button", &PvpMarkerPrefab::button)
        .Field("countdownText", &PvpMarkerPrefab::countdownText)
        .Field("countdownGroup", &PvpMarkerPrefab::countdownGroup)
        .Field("featureRoot", &PvpMarkerPrefab::featureRoot)
        .Field("countdownObject", &PvpMarkerPrefab::countdownObject)
        .Field("readyObject", &PvpMarkerPrefab::readyObject)
        .Field("badge", &PvpMarkerPrefab::badge)
        .Method<&PvpMarkerPrefab::OnEnable>("OnEnable")
        .Method<&PvpMarkerPrefab::OnDisable>("OnDisable")
        .Method<&PvpMarkerPrefab::UpdateTimer>("UpdateTimer");
}
}
