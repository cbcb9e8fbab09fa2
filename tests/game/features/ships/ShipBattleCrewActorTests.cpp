// The crew figure sets only the parts it has (the legacy animation component cannot be made on
// this harness, so its part is left to the battle screen's tests).
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/features/ships/ShipBattleCrewActor.h"
#include "game/text/canvas/LumitextUI.h"


#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

using ShipBattleCrewActorTest = GameUITests::GameUITest;

TEST_F(ShipBattleCrewActorTest, PlayCrewActionSetsOnlyThePartsItHas)
{
    const Ref<ShipBattleCrewActor> bare = MakeRect("Bare")->AddComponent<ShipBattleCrewActor>();
    bare->PlayCrewAction(ImageRef::New(String("crew/portrait.png")), String("Engage!"));
    EXPECT_FALSE(bare->portrait || bare->animation || bare->label);

    const Ref<ReravUveruv::GameObject> host = MakeRect("Actor");
    const Ref<ShipBattleCrewActor> actor = host->AddComponent<ShipBattleCrewActor>();
    actor->label = MakeRect("Line")->AddComponent<Text::LumitextUI>();
    actor->PlayCrewAction(nullptr, String("Engage!"));
    EXPECT_EQ(actor->label->get_text().ToUTF8(), "Engage!");

}
}
}
