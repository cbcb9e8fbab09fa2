#include "game/features/map/Map.h"

#include "game/features/map/MapMarkers.h"
#include "game/features/map/MapCamera.h"
#include "game/features/map/SectorMap.h"

#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/MapProtocol.h"
#include "game/features/voyages/VoyageBtn.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/util/TextFormat.h"

#include "ReravUveruv.UI/Text.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <sstream>
#include <string>
#include <vector>

namespace Game
{
namespace
{
namespace MapKey = Protocol::MapMember;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

template <class T>
NavMap::ListRef<T> NewList()
{
    return ScriptRuntime::New<ScriptRuntime::List<Ref<T>>>();
}

// The first element whose symbol equals, ordinally; none for a null symbol.
template <class T>
Ref<T> FindBySymbol(const NavMap::ListRef<T>& list, const String& symbol)
{
    if (symbol.IsNull() || !list)
        return nullptr;
    for (int32_t i = 0; i < list->Count(); ++i)
        if (const Ref<T>& item = (*list)[i]; item && item->symbol == symbol)
            return item;
    return nullptr;
}

bool SameText(const String& a, const String& b) { return a.IsNull() == b.IsNull() && (a.IsNull() || a == b); }
}

// [SECTION] The navigation map

void NavMap::Init()
{
    places = NewList<Place>();
    systems = NewList<System>();
    factions = NewList<Faction>();
}

String NavMap::GetObjectTypeName() const { return String(Protocol::MapType::kNavMap); }

void NavMap::Serialize(IStreamSerializer& stream)
{
    const bool placesChanged = stream.SerializeList(MapKey::kPlaces, places);
    const bool systemsChanged = stream.SerializeList(MapKey::kSystems, systems);
    if (!stream.isLoading())
        return;
    // Copies: a listener may change its subscription.
    if (placesChanged)
        if (const Handler handler = OnPlacesChanged)
            handler();
    if (systemsChanged)
        if (const Handler handler = OnSystemsChanged)
            handler();
}

Ref<NavMapSystem> NavMap::FindSystem(const String& symbol) const { return FindBySymbol(systems, symbol); }
Ref<NavMapPlace> NavMap::FindPlace(const String& symbol) const { return FindBySymbol(places, symbol); }

NavMap::ListRef<NavMapPlace> NavMap::GetPlacesForSystem(const Ref<System>& system) const
{
    return GetPlacesForSystem(system ? system->symbol : String());
}

NavMap::ListRef<NavMapPlace> NavMap::GetPlacesForSystem(const String& systemSymbol) const
{
    ListRef<Place> result = NewList<Place>();
    for (int32_t i = 0; places && i < places->Count(); ++i)
        if (const Ref<Place>& place = (*places)[i]; place && !systemSymbol.IsNull() && place->system == systemSymbol)
            result->Add(place);
    return result;
}

NavMap::ListRef<NavMapSystem> NavMap::GetKnownSystems() const
{
    ListRef<System> result = NewList<System>();
    for (int32_t i = 0; systems && i < systems->Count(); ++i)
        if (const Ref<System>& system = (*systems)[i]; system && !system->name.IsNull())
            result->Add(system);
    return result;
}

Ref<NavMap> NavMap::Current()
{
    const Ref<Character> captain = Account::get_Captain();
    return captain ? captain->navMap : nullptr;
}

Ref<NavMapSystem> NavMap::FindSystemOfPlace(const String& placeSymbol)
{
    const Ref<NavMap> map = Current();
    const Ref<Place> place = map ? map->FindPlace(placeSymbol) : nullptr;
    return place ? map->FindSystem(place->system) : nullptr;
}

void NavMapSystem::OverrideFaction(const String& factionSymbol)
{
    if (SameText(factionSymbol, overrideFaction))
        return;
    overrideFaction = factionSymbol;
    if (const Ref<SectorMapStar> marker = star.Lock(); marker && ReravUveruv::Object::IsNativeObjectAlive(marker.Get()))
    {
        marker->faction = get_FactionToUse();
        marker->SetFaction();
    }
}

void NavMapSystem::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(MapKey::kId, id);
    stream.Serialize(MapKey::kSymbol, symbol);
    stream.Serialize(MapKey::kName, name);
    stream.Serialize(MapKey::kDetail, detail);
    stream.Serialize(MapKey::kX, x);
    stream.Serialize(MapKey::kY, y);
    stream.Serialize(MapKey::kAppearance, appearance);
    stream.Serialize(MapKey::kDecorator, decorator);
    stream.Serialize(MapKey::kFaction, faction);
    stream.Serialize(MapKey::kSize, size);
    stream.Serialize(MapKey::kActive, active);
}

void NavMapClientAsset::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(MapKey::kSystem, system);
    stream.Serialize(MapKey::kPlace, place);
    if (!stream.isLoading())
        return;
    // The formats are ours; the server's texts are only arguments.
    const String first = system.IsNull() ? String("") : system;
    const String second = place.IsNull() ? String("") : place;
    mapFile = FormatText(Protocol::MapText::kMapFileFormat, {first, second});
    sceneName = FormatText(Protocol::MapText::kSceneNameFormat, {first, second});
}

void NavMapPlace::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(MapKey::kId, id);
    stream.Serialize(MapKey::kSymbol, symbol);
    stream.Serialize(MapKey::kName, name);
    stream.Serialize(MapKey::kSystem, system);
    stream.Serialize(MapKey::kClientAsset, clientAsset);
    stream.Serialize(MapKey::kVisited, visited);
}

Ref<NavMapSystem> NavMapPlace::FindSystem() const
{
    const Ref<NavMap> map = NavMap::Current();
    return map ? map->FindSystem(system) : nullptr;
}

void NavMapFaction::Serialize(IStreamSerializer& stream) { stream.Serialize(MapKey::kFactionSymbol, symbol); }

void ZoneConnection::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(MapKey::kFromZone, fromZone);
    stream.Serialize(MapKey::kToZone, toZone);
    stream.Serialize(MapKey::kName, name);
}

// [SECTION] Location

void Location::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(MapKey::kSystem, system);
    stream.Serialize(MapKey::kPlace, place);
}

Ref<NavMapSystem> Location::FindSystem() const
{
    const Ref<NavMap> map = NavMap::Current();
    return map ? map->FindSystem(system) : nullptr;
}

Ref<NavMapPlace> Location::FindPlace() const
{
    const Ref<NavMap> map = NavMap::Current();
    return map ? map->FindPlace(place) : nullptr;
}

NavMap::ListRef<NavMapPlace> Location::FindNeighborPlaces() const
{
    const Ref<NavMap> map = NavMap::Current();
    return map ? map->GetPlacesForSystem(system) : NewList<NavMapPlace>();
}

String Location::FindMapFile() const
{
    const Ref<NavMapPlace> found = FindPlace();
    return found ? found->get_MapFile() : String();
}

void RegisterMapClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterMapCameraClasses(image);
    RegisterMapMarkerClasses(image);
    RegisterSectorMapClasses(image);
    image.Class<Location>("", "Location")
        .Field("system", &Location::system)
        .Field("place", &Location::place);
    image.Class<NavMapSystem>("NavMap", "System")
        .Field("symbol", &NavMapSystem::symbol)
        .Field("x", &NavMapSystem::x)
        .Field("y", &NavMapSystem::y)
        .Field("overrideFaction", &NavMapSystem::overrideFaction);
    image.Class<NavMapPlace>("NavMap", "Place").Field("symbol", &NavMapPlace::symbol).Field("system", &NavMapPlace::system);
    image.Class<NavMapClientAsset>("NavMap", "ClientAsset").Field("mapFile", &NavMapClientAsset::mapFile);
    image.Class<NavMapFaction>("NavMap", "Faction").Field("symbol", &NavMapFaction::symbol);
    image.Class<ZoneConnection>("", "ZoneConnection").Field("name", &ZoneConnection::name);
    image.Class<NavMap>("", "NavMap").Field("places", &NavMap::places).Field("systems", &NavMap::systems).Constructor<&NavMap::Init>();
    RegisterSpaceWorldClasses(image);
}

void RegisterMapOverlayClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SectorMapUIPanel>("", "SectorMapUIPanel")
        .Field("closeButton", &SectorMapUIPanel::closeButton)
        .Field("nextButton", &SectorMapUIPanel::nextButton)
        .Field("storeButton", &SectorMapUIPanel::storeButton)
        .Field("voyageButton", &SectorMapUIPanel::voyageButton)
        .Field("positionLabel", &SectorMapUIPanel::positionLabel)
        .Field("countBadge", &SectorMapUIPanel::countBadge)
        .Field("shipImage", &SectorMapUIPanel::shipImage)
        .Field("voyageBtn", &SectorMapUIPanel::voyageBtn)
        .Method<&SectorMapUIPanel::RefreshCallToActionNotification>("RefreshCallToActionNotification")
        .Method<&SectorMapUIPanel::UpdateNextCallToActionLabel>("UpdateNextCallToActionLabel");
}
}
