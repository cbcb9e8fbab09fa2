#include "game/features/arena/gauntlet/GauntletMarker.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/util/WidgetHelpers.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;

namespace
{
using WidgetHelpers::Alive;

constexpr const char* kLockedTextKey = "gauntlet_locked_text";
// The gauntlet screen sits above this library: it is entered by its registered name.
constexpr const char* kGauntletPanelClass = "GauntletPanel";

int32_t UnlockLevel()
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    return config && config->featuresUnlock ? config->featuresUnlock->GetUnlockLevelForFeature(String(GauntletMarkerPrefab::kFeatureKey)) : 0;
}

void GotoGauntletPanel()
{
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        manager->GotoPanelByName(kGauntletPanelClass);
}
}

void GauntletMarkerPrefab::Start()
{
    if (Alive(hoverGroup))
        hoverGroup->set_alpha(0.0f);
    WidgetHelpers::Show(hoverObject, false);
}

void GauntletMarkerPrefab::Setup()
{
    const Ref<Account> account = Account::get_Instance();
    if (!account || !account->environment || !account->environment->gauntletEnabled)
    {
        EnableMarker(false);
        return;
    }
    EnableMarker(true);
    UpdatePips(0);
    if (const Ref<FeatureUnlockDisplay> unlock = get_gameObject()->GetComponentInChildren<FeatureUnlockDisplay>(); Alive(unlock))
        unlock->SetFeatureUnlock(String(kFeatureKey));
    const WeakRef<GauntletMarkerPrefab> weak(this);
    WidgetHelpers::Wire(button, [weak] {
        const Ref<GauntletMarkerPrefab> self = weak.Lock();
        if (!Alive(self))
            return;
        if (self->IsLocked())
            ErrorPanel::DoStandardError(LanguageManager::Get(String(Protocol::Hud::kFeatureLockedTitleKey)),
                                        LanguageManager::Get(String(kLockedTextKey), UnlockLevel()));
        else
            GotoGauntletPanel();
    });
    if (!IsLocked())
        Gauntlet::UpdateGauntlet(Gauntlet::GauntletCallback::Bind<&GauntletMarkerPrefab::noOp>(Ref<GauntletMarkerPrefab>(this)), 0);
}

void GauntletMarkerPrefab::EnableMarker(bool on) { WidgetHelpers::Show(marker, on); }

bool GauntletMarkerPrefab::IsLocked() const
{
    const Ref<Character> captain = Account::get_Captain();
    return (captain ? captain->level : 0) < UnlockLevel();
}

void GauntletMarkerPrefab::UpdatePips(int32_t count)
{
    pips = count;
    NotificationIcon::SetCountOf(Alive(badge) ? badge : nullptr, count);
}

void RegisterGauntletMarkerClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<GauntletMarkerPrefab>("", "GauntletMarkerPrefab")
        .Field("button", &GauntletMarkerPrefab::button)
        .Field("hoverGroup", &GauntletMarkerPrefab::hoverGroup)
        .Field("hoverObject", &GauntletMarkerPrefab::hoverObject)
        .Field("badge", &GauntletMarkerPrefab::badge)
        .Field("marker", &GauntletMarkerPrefab::marker)
        .Field("pips", &GauntletMarkerPrefab::pips)
        .Method<&GauntletMarkerPrefab::Start>("Start")
        .Method<&GauntletMarkerPrefab::noOp>("noOp");
}
}
