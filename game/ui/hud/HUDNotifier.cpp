#include "game/ui/hud/HUDNotifier.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/map/Map.h"
#include "game/features/map/MapMarkers.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/missions/QuestDetails.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/util/Extensions.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>

namespace Game
{
using ScriptRuntime::Delegate;
using ScriptRuntime::Ref;

namespace
{
bool Shows(const Ref<QuestNotifier>& notifier, const Ref<Quest>& quest)
{
    const Ref<Quest> shown = notifier ? notifier->GetQuest() : nullptr;
    return shown && quest && shown->id == quest->id;
}

bool Alive(const Ref<QuestNotifier>& notifier) { return notifier && ReravUveruv::Object::IsNativeObjectAlive(notifier.Get()); }
}

std::vector<Ref<Quest>> HUDNotifier::PlaceQuests() const
{
    std::vector<Ref<Quest>> quests;
    const Ref<Character> captain = Account::get_Captain();
    // Without a location (before the player state loads) the place has no quests.
    if (!captain || !captain->location)
        return quests;
    if (const auto list = captain->GetQuestsForPOI(captain->location->place, true))
        for (int32_t i = 0; i < list->Count(); ++i)
            if ((*list)[i])
                quests.push_back((*list)[i]);
    return quests;
}

void HUDNotifier::Start()
{
    m_Captain = Account::get_Captain();
    if (!m_Captain)
        return;
    const Ref<HUDNotifier> self(this);
    m_Captain->add_DestinationChanged(Delegate<void()>::Bind<&HUDNotifier::OnDestinationChanged>(self));
    m_Captain->add_FreestandingQuestsChanged(Delegate<void()>::Bind<&HUDNotifier::UpdateNotifiers>(self));
    m_Captain->add_MissionsChanged(Delegate<void()>::Bind<&HUDNotifier::UpdateNotifiers>(self));
}

void HUDNotifier::OnDestroy()
{
    const Ref<HUDNotifier> self(this);
    if (m_Captain)
    {
        m_Captain->remove_DestinationChanged(Delegate<void()>::Bind<&HUDNotifier::OnDestinationChanged>(self));
        m_Captain->remove_FreestandingQuestsChanged(Delegate<void()>::Bind<&HUDNotifier::UpdateNotifiers>(self));
        m_Captain->remove_MissionsChanged(Delegate<void()>::Bind<&HUDNotifier::UpdateNotifiers>(self));
    }
    m_Captain = nullptr;
    if (m_ArrivalSource)
        m_ArrivalSource->remove_DestinationReached(Delegate<void()>::Bind<&HUDNotifier::OnDestinationReached>(self));
    m_ArrivalSource = nullptr;
    notifiers.clear();
}

void HUDNotifier::Update()
{
    if (!dirty || !get_gameObject()->get_activeInHierarchy())
        return;
    dirty = false;
    AddQuestNotifiers();
}

void HUDNotifier::AddQuestNotifiers()
{
    RemoveOldQuestNotifiers();
    if (!notifierPrefab || !container)
        return;
    for (const Ref<Quest>& quest : PlaceQuests())
    {
        if (std::any_of(notifiers.begin(), notifiers.end(), [&](const Ref<QuestNotifier>& n) { return Shows(n, quest); }))
            continue;
        const Ref<QuestNotifier> made = ReravUveruv::Object::Instantiate<QuestNotifier>(notifierPrefab);
        if (!made)
            continue;
        made->get_transform()->SetParent(container, false);
        TransformExtensions::Reset(made->get_transform());
        made->get_gameObject()->SetActive(true); // the template may be a hidden object of the scene
        made->SetQuest(quest);
        notifiers.push_back(made);
    }
}

void HUDNotifier::RemoveOldQuestNotifiers()
{
    const std::vector<Ref<Quest>> quests = PlaceQuests();
    std::vector<Ref<QuestNotifier>> kept;
    for (const Ref<QuestNotifier>& notifier : notifiers)
    {
        // A button destroyed from outside is dropped too.
        if (Alive(notifier) && std::any_of(quests.begin(), quests.end(), [&](const Ref<Quest>& q) { return Shows(notifier, q); }))
            kept.push_back(notifier);
        else if (Alive(notifier))
            ReravUveruv::Object::Destroy(notifier->get_gameObject());
    }
    notifiers = std::move(kept);
}

void HUDNotifier::WipeNotifers()
{
    notifiers.clear();
    if (container)
        TransformExtensions::ClearChildren(container);
}

void HUDNotifier::OnDestinationChanged()
{
    RemoveOldQuestNotifiers();
    const Ref<SectorMapPanel> map = SectorMapPanel::get_instance();
    if (!map)
        return;
    const Ref<HUDNotifier> self(this);
    if (m_ArrivalSource)
        m_ArrivalSource->remove_DestinationReached(Delegate<void()>::Bind<&HUDNotifier::OnDestinationReached>(self));
    m_ArrivalSource = map;
    map->add_DestinationReached(Delegate<void()>::Bind<&HUDNotifier::OnDestinationReached>(self));
}

void HUDNotifier::OnDestinationReached()
{
    AddQuestNotifiers();
    if (const Ref<SectorMapPanel> map = SectorMapPanel::get_instance())
        map->remove_DestinationReached(Delegate<void()>::Bind<&HUDNotifier::OnDestinationReached>(Ref<HUDNotifier>(this)));
    m_ArrivalSource = nullptr;
}

void RegisterHUDNotifierClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<HUDNotifier>("", "HUDNotifier")
        .Field("container", &HUDNotifier::container)
        .Field("notifierPrefab", &HUDNotifier::notifierPrefab)
        .Field("visibilityGroup", &HUDNotifier::visibilityGroup)
        .Method<&HUDNotifier::Start>("Start")
        .Method<&HUDNotifier::Update>("Update")
        .Method<&HUDNotifier::OnDestroy>("OnDestroy")
        .Method<&HUDNotifier::UpdateNotifiers>("UpdateNotifiers")
        .Method<&HUDNotifier::OnDestinationChanged>("OnDestinationChanged")
        .Method<&HUDNotifier::OnDestinationReached>("OnDestinationReached");
    image.Class<HUDHideable>("", "HUDHideable").Method<&HUDHideable::Start>("Start");
    image.Class<HUDButtonController>("", "HUDButtonController");
}
}
