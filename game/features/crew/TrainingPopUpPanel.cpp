#include "game/features/crew/TrainingPopUpPanel.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/crew/CrewDetailsPanel.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/shuttles/ShuttleBayPanel.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/store/StorePanels.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/widgets/ProgressWidgets.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::WeakRef;

namespace
{
Ref<Character> Captain()
{
    const Ref<Account> account = Account::get_Instance();
    return account ? account->character : nullptr;
}

void Wire(const Ref<ReravUveruv::UI::Button>& button, TrainingPopUpPanel* owner, void (TrainingPopUpPanel::*method)())
{
    if (!button)
        return;
    button->get_onClick()->RemoveAllListeners();
    const WeakRef<TrainingPopUpPanel> weak(owner);
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, method] {
        if (const Ref<TrainingPopUpPanel> self = weak.Lock(); self && ReravUveruv::Object::IsNativeObjectAlive(self.Get()))
            (self.Get()->*method)();
    }));
}

// Detaches and destroys every child, first to last.
void ClearChildren(const Ref<ReravUveruv::Transform>& parent)
{
    if (!parent)
        return;
    while (parent->get_childCount() > 0)
    {
        const Ref<ReravUveruv::Transform> child = parent->GetChild(0);
        child->SetParent(nullptr);
        ReravUveruv::Object::DestroyImmediate(child->get_gameObject());
    }
}
}

void TrainingPopUpPanel::Open(const Ref<Crew>& crew)
{
    m_Crew = WeakRef<Crew>(crew.Get());
    Enter();
}

void TrainingPopUpPanel::Close() { Exit(); }

void TrainingPopUpPanel::OnEnter()
{
    UIReactionRoot::OnEnter();
    if (closeButton)
        closeButton->set_interactable(true);
    Wire(closeButton, this, &TrainingPopUpPanel::Close);
    Wire(factionMissionButton, this, &TrainingPopUpPanel::OnFactionMission);
    Wire(honorHallButton, this, &TrainingPopUpPanel::OnHonorHall);
    if (const Ref<Character> captain = Captain(); captain && !m_Listening)
    {
        const WeakRef<TrainingPopUpPanel> weak(this);
        m_ItemHandler = ScriptRuntime::Delegate<void()>::From([weak] {
            if (const Ref<TrainingPopUpPanel> self = weak.Lock(); self && ReravUveruv::Object::IsNativeObjectAlive(self.Get()))
                self->Populate();
        });
        captain->ItemCountChanged += m_ItemHandler;
        m_Listened = WeakRef<Character>(captain.Get());
        m_Listening = true;
    }
    Populate();
    const Ref<Account> account = Account::get_Instance();
    const bool honor = account && account->environment && account->environment->honorStoreEnabled;
    if (!honor && honorHallSection)
        honorHallSection->SetActive(false);
}

void TrainingPopUpPanel::OnExit()
{
    UIReactionRoot::OnExit();
    if (const Ref<Character> captain = m_Listened.Lock(); captain && m_Listening)
        captain->ItemCountChanged -= m_ItemHandler;
    m_Listening = false;
    for (const Ref<ReravUveruv::UI::Button>& button : {honorHallButton, factionMissionButton, closeButton})
        if (button)
            button->get_onClick()->RemoveAllListeners();
    if (closeButton)
        closeButton->set_interactable(false);
}

void TrainingPopUpPanel::Populate()
{
    ClearChildren(container);
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    if (!container || !tilePrefab || !config || !config->trainingArchetypes)
        return;
    const Ref<Character> captain = Captain();
    const Ref<Crew> crew = m_Crew.Lock();
    for (int32_t i = 0; i < config->trainingArchetypes->Count(); ++i)
    {
        const Ref<EquipmentArchetype>& archetype = (*config->trainingArchetypes)[i];
        if (!archetype)
            continue;
        const Ref<ItemDisplay> tile = ReravUveruv::Object::Instantiate<ItemDisplay>(tilePrefab);
        if (!tile)
            continue;
        tile->get_gameObject()->SetActive(true);
        tile->get_transform()->SetParent(container, false);
        const Ref<Item> item = captain ? captain->FindItemByArchetypeId(archetype->id) : nullptr;
        if (item)
        {
            item->set_TargetedCrew(crew);
            tile->trainingProgressPrefab = progressPrefab;
            const WeakRef<Item> weakItem(item.Get());
            const WeakRef<Crew> weakCrew(crew.Get());
            tile->SetForCrewTrainingUse(item, false, ItemDisplay::ClickAction::From([weakItem, weakCrew] {
                                            if (const Ref<Item> used = weakItem.Lock())
                                                used->UseExperienceTraining(weakCrew.Lock(), 1);
                                        }),
                                        0);
        }
        else
        {
            tile->Set(archetype, false, ItemDisplay::ClickAction());
            Ref<ReravUveruv::CanvasGroup> group = tile->get_gameObject()->GetComponent<ReravUveruv::CanvasGroup>();
            if (!group)
                group = tile->get_gameObject()->AddComponent<ReravUveruv::CanvasGroup>();
            group->set_alpha(kUnownedAlpha);
        }
    }
}

void TrainingPopUpPanel::OnFactionMission()
{
    if (const Ref<CrewDetailsPanel> details = CrewDetailsPanel::Find())
        details->Close();
    if (UIMgr::get_exists())
        UIMgr::get_Instance()->TogglePanel(ScriptRuntime::ClassOf<ShuttleBayPanel>());
}

void TrainingPopUpPanel::OnHonorHall()
{
    if (const Ref<CrewDetailsPanel> details = CrewDetailsPanel::Find())
        details->Close();
    if (UIMgr::get_exists())
        UIMgr::get_Instance()->TogglePanel(ScriptRuntime::ClassOf<HonorStorePanel>());
}

void RegisterTrainingPopUpClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<TrainingPopUpPanel>("", "TrainingPopUpPanel")
        .Field("container", &TrainingPopUpPanel::container)
        .Field("factionMissionButton", &TrainingPopUpPanel::factionMissionButton)
        .Field("honorHallButton", &TrainingPopUpPanel::honorHallButton)
        .Field("closeButton", &TrainingPopUpPanel::closeButton)
        .Field("honorHallSection", &TrainingPopUpPanel::honorHallSection)
        .Field("tilePrefab", &TrainingPopUpPanel::tilePrefab)
        .Field("progressPrefab", &TrainingPopUpPanel::progressPrefab);
}
}
