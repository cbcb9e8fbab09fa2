// The crew figure sets only the parts it has: the portrait's picture, the legacy animation's
// default clip from the start and the label's line.
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "game/core/config/WebSprite.h"
#include "game/features/ships/ShipBattleCrewActor.h"
#include "game/text/canvas/LumitextUI.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// The legacy animation component, which the UI world does not register by itself.
const bool s_AnimationClasses = (UILibraryTests::UIExtraClasses() =
                                     [] {
                                         RegisterClass_Motion();
                                         RegisterClass_AnimationClip();
                                         RegisterClass_Animation();
                                     },
                                 true);

class ShipBattleCrewActorTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_AnimationClasses);
        GameUITest::SetUp();
    }

    // An animation whose default clip is a legacy clip named "cheer".
    Ref<ReravUveruv::Animation> CheeringAnimation(const char* name)
    {
        const Ref<ReravUveruv::Animation> animation = MakeRect(name)->AddComponent<ReravUveruv::Animation>();
        AnimationClip* clip = ProduceObject<AnimationClip>();
        clip->SetName("cheer");
        clip->SetLegacy(true);
        const Ref<ReravUveruv::AnimationClip> cheer =
            ReravUveruv::As<ReravUveruv::AnimationClip>(Scripting::ScriptingWrapperFor(clip));
        animation->AddClip(cheer, String("cheer"));
        animation->set_clip(cheer);
        return animation;
    }
};

TEST_F(ShipBattleCrewActorTest, PlayCrewActionSetsOnlyThePartsItHas)
{
    const Ref<ImageRef> picture = ImageRef::New(String("crew/portrait.png"));
    const Ref<ShipBattleCrewActor> bare = MakeRect("Bare")->AddComponent<ShipBattleCrewActor>();
    bare->PlayCrewAction(picture, String("Engage!"));
    EXPECT_FALSE(bare->portrait || bare->animation || bare->label);

    // Each part alone: the others stay absent and nothing else is touched.
    const Ref<ShipBattleCrewActor> labelOnly = MakeRect("Actor")->AddComponent<ShipBattleCrewActor>();
    labelOnly->label = MakeRect("Line")->AddComponent<Text::LumitextUI>();
    labelOnly->PlayCrewAction(nullptr, String("Engage!"));
    EXPECT_EQ(labelOnly->label->get_text().ToUTF8(), "Engage!");
    EXPECT_FALSE(labelOnly->portrait || labelOnly->animation);

    const Ref<ShipBattleCrewActor> portraitOnly = MakeRect("Portrait actor")->AddComponent<ShipBattleCrewActor>();
    portraitOnly->portrait = MakeRect("Portrait")->AddComponent<WebSprite>();
    portraitOnly->PlayCrewAction(picture, String("Engage!"));
    EXPECT_EQ(portraitOnly->portrait->get_ImageRef(), picture);
    EXPECT_FALSE(portraitOnly->label || portraitOnly->animation);

    const Ref<ShipBattleCrewActor> animationOnly = MakeRect("Animated actor")->AddComponent<ShipBattleCrewActor>();
    animationOnly->animation = CheeringAnimation("Cheer");
    EXPECT_FALSE(animationOnly->animation->IsPlaying(String("cheer")));
    animationOnly->PlayCrewAction(picture, String("Engage!"));
    EXPECT_TRUE(animationOnly->animation->IsPlaying(String("cheer")));
    EXPECT_FALSE(animationOnly->label || animationOnly->portrait);
}

TEST_F(ShipBattleCrewActorTest, AFullFigureShowsThePictureLineAndDefaultClip)
{
    const Ref<ShipBattleCrewActor> actor = MakeRect("Actor")->AddComponent<ShipBattleCrewActor>();
    actor->portrait = MakeRect("Portrait")->AddComponent<WebSprite>();
    actor->animation = CheeringAnimation("Cheer");
    actor->label = MakeRect("Line")->AddComponent<Text::LumitextUI>();
    const Ref<ImageRef> first = ImageRef::New(String("crew/first.png"));
    actor->PlayCrewAction(first, String("Engage!"));
    const Ref<ImageRef> second = ImageRef::New(String("crew/second.png"));
    actor->PlayCrewAction(second, String("Fire!"));
    EXPECT_EQ(actor->portrait->get_ImageRef(), second);
    EXPECT_EQ(actor->label->get_text().ToUTF8(), "Fire!");
    EXPECT_TRUE(actor->animation->IsPlaying(String("cheer")));
}
}
}
