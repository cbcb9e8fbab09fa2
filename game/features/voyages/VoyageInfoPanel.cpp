#include "game/features/voyages/VoyageInfoPanel.h"

#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/VoyageProtocol.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/voyages/VoyageDetailsPanel.h"
#include "game/features/voyages/VoyageService.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/TextWidgets.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/ImageRef.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Math/Random.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

void VoyageInfoPanel::OnEnter()
{
    if (IsLive(infoScroll))
        infoScroll->set_verticalNormalizedPosition(1.0f);
    if (IsLive(backgroundImage))
        backgroundImage->set_ImageRef(ImageRef::New(String(Protocol::VoyageScreen::kBackgroundImage)));
    TypeInfoText();
    if (sampleItems)
    {
        const Ref<Character> captain = Character::Captain();
        const int32_t count = captain && captain->items ? captain->items->Count() : 0;
        for (size_t i = 0; i < sampleItems->GetLength(); ++i)
        {
            const Ref<ItemDisplay> tile = (*sampleItems)[i];
            if (!IsLive(tile))
                continue;
            const Ref<Item> item = count > 0 ? (*captain->items)[ReravUveruv::Random::Range(0, count)] : nullptr;
            tile->Set(item, true, ItemDisplay::ClickAction());
        }
    }
    if (IsLive(closeBtn))
    {
        const ScriptRuntime::WeakRef<VoyageInfoPanel> weak(Ref<VoyageInfoPanel>(this));
        closeBtn->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<VoyageInfoPanel> panel = weak.Lock(); IsLive(panel))
                panel->OnExit();
        }));
    }
}

void VoyageInfoPanel::TypeInfoText()
{
    if (IsLive(infoTypewriter))
        infoTypewriter->PlayText(LanguageManager::Get(String(Protocol::VoyageScreen::kInfoTextKey)));
}

void VoyageInfoPanel::OnExit()
{
    const Ref<VoyageInfoPanel> self(this); // the next screen's entry may destroy this one
    const bool outermost = !m_Exiting;
    if (outermost)
    {
        m_Exiting = true;
        const Ref<VoyageService> service = VoyageService::get_Instance();
        const Ref<UIMgr> manager = UIMgr::get_Instance();
        if (service && service->FindActive())
            manager->GotoPanel<VoyageDetailsPanel>();
        else
            manager->GotoPanel<VoyageSelectPanel>();
        if (!IsLive(self))
            return;
    }
    StopAllCoroutines();
    Close();
    UIPanel::OnExit();
    if (IsLive(closeBtn))
        closeBtn->get_onClick()->RemoveAllListeners();
    if (outermost)
        m_Exiting = false;
}

void RegisterVoyageInfoPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<VoyageInfoPanel>("", "VoyageInfoPanel")
        .Field("backgroundImage", &VoyageInfoPanel::backgroundImage)
        .Field("infoTypewriter", &VoyageInfoPanel::infoTypewriter)
        .Field("sampleItems", &VoyageInfoPanel::sampleItems)
        .Field("closeBtn", &VoyageInfoPanel::closeBtn)
        .Field("infoScroll", &VoyageInfoPanel::infoScroll);
}
}
