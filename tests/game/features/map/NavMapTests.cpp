// The navigation map through the load stream over the signed-in captain: the fields of systems,
// places and client assets, the change events, the look-ups, the faction override of a star's
// marker, the location's look-ups and the calls to action built from quests.
#include "tests/game/features/missions/MissionsTestSupport.h"
#include "tests/Shared/game/doubles/ScriptedTransport.h"

#include "game/core/protocol/MapProtocol.h"
#include "game/features/map/Map.h"
#include "game/features/map/MapMarkers.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/ui/hud/CallToAction.h"
#include "game/util/TextFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;

// Two systems with one symbol (the first wins), an undiscovered one, and places in them.
constexpr const char* kSector = R"({"places":[)"
                                R"({"id":1,"symbol":"earth","name":"Earth","system":"sol","client_asset":{"system":"sol","place":"earth"},"visited":true},)"
                                R"({"id":2,"symbol":"mars","name":"","system":"sol","client_asset":{"system":"sol{1}","place":"{0}"}},)"
                                R"({"id":3,"symbol":"rock","name":"Rock","system":"nowhere"}],)"
                                R"("systems":[)"
                                R"({"id":10,"symbol":"sol","name":"Sol","detail":"home","x":-3,"y":7,"appearance":2,"decorator":1,"faction":"fed","size":12,"active":true},)"
                                R"({"id":11,"symbol":"sol","name":"Second"},)"
                                R"({"id":12,"symbol":"dark","name":null,"x":1,"y":1}]})";

class NavMapTest : public CaptainWorld
{
protected:
    void SetUp() override
    {
        CaptainWorld::SetUp();
        map = New<NavMap>();
        captain->navMap = map;
        map->add_OnPlacesChanged(NavMap::Handler::From([this] { seen.push_back(Sizes("places")); }));
        map->add_OnSystemsChanged(NavMap::Handler::From([this] { seen.push_back(Sizes("systems")); }));
    }
    void TearDown() override
    {
        map = nullptr;
        CaptainWorld::TearDown();
    }
    // The event with the sizes of both lists when it was raised.
    std::string Sizes(const char* event) const
    {
        return std::string(event) + ":" + std::to_string(map->places->Count()) + "/" + std::to_string(map->systems->Count());
    }

    Ref<NavMap> map;
    std::vector<std::string> seen;
};

TEST_F(NavMapTest, SystemsPlacesAndAssetsLoadTheirFieldsAndTheAssetNamesComeFromOurFormats)
{
    Load(*map, kSector);
    ASSERT_EQ(map->systems->Count(), 3);
    const Ref<NavMapSystem> sol = (*map->systems)[0];
    EXPECT_EQ(sol->id, 10);
    EXPECT_EQ(sol->name, String("Sol"));
    EXPECT_EQ(sol->detail, String("home"));
    EXPECT_EQ(sol->x, -3);
    EXPECT_EQ(sol->y, 7);
    EXPECT_EQ(sol->appearance, 2);
    EXPECT_EQ(sol->decorator, 1);
    EXPECT_EQ(sol->faction, String("fed"));
    EXPECT_EQ(sol->size, 12);
    EXPECT_TRUE(sol->active);

    ASSERT_EQ(map->places->Count(), 3);
    const Ref<NavMapPlace> earth = map->FindPlace(String("earth"));
    ASSERT_TRUE(earth && earth->clientAsset);
    EXPECT_EQ(earth->id, 1);
    EXPECT_EQ(earth->system, String("sol"));
    EXPECT_TRUE(earth->visited);
    EXPECT_EQ(earth->get_MapFile().ToUTF8(), FormatText(Protocol::MapText::kMapFileFormat, {String("sol"), String("earth")}).ToUTF8());
    EXPECT_EQ(earth->clientAsset->sceneName, FormatText(Protocol::MapText::kSceneNameFormat, {String("sol"), String("earth")}));
    // Server texts are only arguments: braces in them are not formats.
    EXPECT_EQ(map->FindPlace(String("mars"))->get_MapFile(), FormatText(Protocol::MapText::kMapFileFormat, {String("sol{1}"), String("{0}")}));
    EXPECT_TRUE(map->FindPlace(String("rock"))->get_MapFile().IsNull()) << "no asset, no bundle";
    EXPECT_TRUE(map->factions && map->factions->Count() == 0);
    EXPECT_EQ(map->GetObjectTypeName(), String(Protocol::MapType::kNavMap));
}

TEST_F(NavMapTest, EventsFollowBothListsPlacesFirstAndOnlyForAListThePayloadCarried)
{
    Load(*map, kSector);
    EXPECT_EQ(seen, (std::vector<std::string>{"places:3/3", "systems:3/3"})) << "both lists loaded before either event";
    seen.clear();
    Load(*map, R"({"other":1})");
    EXPECT_TRUE(seen.empty());
    Load(*map, R"({"systems":[{"id":10,"symbol":"sol"}]})");
    EXPECT_EQ(seen, (std::vector<std::string>{"systems:3/3"}));
    seen.clear();
    JsonSerializable::Serialize(map.Get());
    EXPECT_TRUE(seen.empty()) << "saving raises nothing";

    // Nested in the captain: the character's payload loads the same map.
    Load(*captain, std::string("{\"") + Protocol::CharacterMember::kNavMap + R"(":{"places":[{"id":5,"symbol":"vega_station","system":"vega"}]}})");
    EXPECT_EQ(seen, (std::vector<std::string>{"places:4/3"})) << "merged: one more place";
    ASSERT_TRUE(captain->navMap);
    EXPECT_TRUE(captain->navMap->FindPlace(String("vega_station")));
}

TEST_F(NavMapTest, LookUpsTakeTheFirstByOrdinalSymbolAndANullSymbolFindsNothing)
{
    Load(*map, kSector);
    EXPECT_FALSE(map->FindSystem(String()));
    EXPECT_FALSE(map->FindPlace(String()));
    EXPECT_EQ(map->FindSystem(String("sol"))->id, 10) << "the first of two";
    EXPECT_FALSE(map->FindSystem(String("SOL")));
    const auto names = [](const NavMap::ListRef<NavMapPlace>& places) {
        std::string text;
        for (int32_t i = 0; i < places->Count(); ++i)
            text += (*places)[i]->symbol.ToUTF8() + " ";
        return text;
    };
    EXPECT_EQ(names(map->GetPlacesForSystem(String("sol"))), "earth mars ");
    EXPECT_EQ(names(map->GetPlacesForSystem(map->FindSystem(String("sol")))), "earth mars ");
    EXPECT_EQ(names(map->GetPlacesForSystem(Ref<NavMapSystem>())), "");
    EXPECT_EQ(map->GetKnownSystems()->Count(), 2) << "the undiscovered system is left out";
    EXPECT_FALSE(map->FindPlace(String("rock"))->FindSystem()) << "a place naming an unknown system";
    EXPECT_EQ(map->FindPlace(String("earth"))->FindSystem()->id, 10);
    EXPECT_EQ(NavMap::FindSystemOfPlace(String("mars"))->id, 10);

    const Ref<Location> location = New<Location>();
    Load(*location, R"({"system":"sol","place":"earth"})");
    EXPECT_EQ(location->FindSystem()->id, 10);
    EXPECT_EQ(location->FindPlace()->id, 1);
    EXPECT_EQ(location->FindNeighborPlaces()->Count(), 2);
    EXPECT_EQ(location->FindMapFile(), map->FindPlace(String("earth"))->get_MapFile());
    location->place = String("unknown");
    EXPECT_TRUE(location->FindMapFile().IsNull());
}

TEST_F(NavMapTest, OverridingAFactionTouchesOnlyALiveMarkerAndOnlyOnAChange)
{
    Load(*map, kSector);
    const Ref<NavMapSystem> sol = map->FindSystem(String("sol"));
    const Ref<NavMapSystem> dark = map->FindSystem(String("dark"));
    EXPECT_TRUE(dark->get_FactionToUse().IsNull()) << "both null";
    EXPECT_EQ(sol->get_FactionToUse(), String("fed"));

    const Ref<SectorMapStar> star = Add<SectorMapStar>(Make("star"));
    sol->star = star;
    star->faction = String("untouched");
    sol->OverrideFaction(String());
    EXPECT_EQ(star->faction, String("untouched")) << "the current value (none) changes nothing";
    sol->OverrideFaction(String("disputed"));
    EXPECT_EQ(star->faction, String("disputed"));
    star->faction = String("untouched");
    sol->OverrideFaction(String("disputed"));
    EXPECT_EQ(star->faction, String("untouched"));
    sol->OverrideFaction(String());
    EXPECT_EQ(star->faction, String("fed")) << "back to its own";

    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(star->get_gameObject().Get()));
    sol->OverrideFaction(String("other"));
    EXPECT_EQ(sol->overrideFaction, String("other")) << "stored, the dead marker skipped";
    EXPECT_EQ(sol->get_FactionToUse(), String("other"));
}

TEST_F(NavMapTest, AQuestsCallToActionStandsAtItsPlacesSystemAndVisitingIsLocalAndOnce)
{
    Load(*map, kSector);
    const auto quest = [](const char* place, int32_t status) {
        const Ref<Quest> made = New<Quest>();
        made->id = 4;
        made->place = String(place);
        made->status = status;
        return NavMapCallToAction::FromQuest(*made);
    };
    const Ref<NavMapCallToAction> atSol = quest("earth", int32_t(QuestStatus::Started));
    EXPECT_EQ(atSol->externalType, NavMapCallToAction::ExternalType::Quest);
    EXPECT_EQ(atSol->externalId, 4);
    EXPECT_EQ(atSol->id, 0);
    EXPECT_TRUE(atSol->active);
    EXPECT_FALSE(atSol->visited);
    EXPECT_FLOAT_EQ(atSol->position.x, -3.0f);
    EXPECT_FLOAT_EQ(atSol->position.y, 7.0f);
    const Ref<NavMapCallToAction> lost = quest("rock", int32_t(QuestStatus::NotStarted));
    EXPECT_FALSE(lost->active);
    EXPECT_FLOAT_EQ(lost->position.x, 0.0f) << "the place's system is not on the map";
    EXPECT_FLOAT_EQ(lost->position.y, 0.0f);
    const Ref<NavMapCallToAction> other = NavMapCallToAction::FromOther(8, ReravUveruv::Vector2(1, 2));
    EXPECT_EQ(other->externalType, NavMapCallToAction::ExternalType::Other);
    EXPECT_TRUE(other->active);

    const size_t sent = ScriptedTransport::Get().Count();
    int32_t announced = 0;
    CallToActionManager::add_NotificationCountChanged(CallToActionManager::Handler::From([&] { ++announced; }));
    atSol->Visit();
    atSol->Visit();
    EXPECT_TRUE(atSol->visited);
    EXPECT_EQ(announced, 1) << "the second visit announces nothing";
    EXPECT_EQ(ScriptedTransport::Get().Count(), sent) << "no request";

    Load(*atSol, R"({"id":6,"external_type":"Mission","external_id":9,"visited":false})");
    EXPECT_EQ(atSol->externalType, NavMapCallToAction::ExternalType::Mission);
    EXPECT_EQ(atSol->externalId, 9);
    EXPECT_FALSE(atSol->visited);
}
}
}
