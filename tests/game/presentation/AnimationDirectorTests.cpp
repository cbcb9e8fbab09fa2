// The animation director: clip boards and overrides merged per designation, clips fed to a fresh
// animation under their asset names, PlayClip's queued and stop-all plays with the length of the
// last clip started, posing, the random choice and checks by designation, the actor and ship
// events, one-shot sounds that overlap on extra objects, the looping source, the background
// timetable, and the scene lists with their inspector texts as a prefab's copy carries them.
#include "tests/Shared/game/kit/FieldAttributes.h"
#include "tests/Shared/game/kit/ScriptArrays.h"
#include "tests/Shared/game/kit/ui/GameParticles.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/presentation/AnimationDirector.h"
#include "game/presentation/MasterMixer.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Animation;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr double kFrame = 1.0 / 60.0;
constexpr ReravUveruv::WrapMode kClampForever = ReravUveruv::WrapMode::ClampForever;

class AnimationDirectorTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        particles = std::make_unique<GameUITests::GameParticles>();
    }
    void TearDown() override
    {
        AnimationAssistantDirector::ShipDirector() = nullptr;
        particles.reset();
        GameUITest::TearDown();
    }
    // A legacy clip of that asset name moving its object along z for `seconds`.
    static Ref<ReravUveruv::AnimationClip> Clip(const char* name, float seconds = 1.0f)
    {
        ::AnimationClip* clip = ProduceObject<::AnimationClip>();
        clip->SetName(name);
        clip->SetLegacy(true);
        Vector3Curve curve;
        curve.path = "";
        curve.curve.AddKey(AnimationCurveVec3::Keyframe(0.0f, Vector3f(0, 0, 5)));
        curve.curve.AddKey(AnimationCurveVec3::Keyframe(seconds, Vector3f(0, 0, 9)));
        clip->GetPositionCurves().push_back(curve);
        clip->ClipWasModified();
        return ReravUveruv::As<ReravUveruv::AnimationClip>(Scripting::ScriptingWrapperFor(clip));
    }
    static Ref<ClipBoardAsset> Board(const char* designation, std::vector<ClipBoardAsset::Data> clips)
    {
        const Ref<ClipBoardAsset> board = ScriptRuntime::New<ClipBoardAsset>();
        board->designation = String(designation);
        board->clips = ScriptRuntime::NewArray<ClipBoardAsset::Data>(clips.size());
        for (size_t i = 0; i < clips.size(); ++i)
            (*board->clips)[i] = clips[i];
        return board;
    }
    static ClipBoardAsset::Data Entry(const char* name, Ref<ReravUveruv::AnimationClip> clip) { return {String(name), std::move(clip)}; }
    // A director on a new object with its animation, set up by `fill` before it wakes.
    template <class F>
    Ref<AnimationAssistantDirector> Director(F fill)
    {
        const Ref<GameObject> host = GameObject::New(String("Director"));
        host->SetActive(false);
        const Ref<AnimationAssistantDirector> director = host->AddComponent<AnimationAssistantDirector>();
        director->anim = host->AddComponent<Animation>();
        fill(*director);
        host->SetActive(true);
        return director;
    }
    static std::vector<std::string> Names(const ClipMaster& master)
    {
        std::vector<std::string> names;
        for (const ClipBoardAsset::Data& entry : master.clips)
            names.push_back(entry.name.ToUTF8() + (entry.clip ? "=" + entry.clip->get_name().ToUTF8() : "=none"));
        return names;
    }
    static bool Playing(const Ref<Animation>& anim, const char* name) { return anim->IsPlaying(String(name)); }

    std::unique_ptr<GameUITests::GameParticles> particles;
};

TEST_F(AnimationDirectorTest, BoardsAndOverridesMergeIntoOneMasterPerDesignationInOrderOfFirstAppearance)
{
    const Ref<ReravUveruv::AnimationClip> a = Clip("a"), b = Clip("b"), b2 = Clip("b2"), c = Clip("c"), d = Clip("d"), e = Clip("e");
    const Ref<AnimationAssistantDirector> director = Director([&](AnimationAssistantDirector& dir) {
        dir.clipGroup = ArrayOf<ClipGroup>({{Board("ship", {Entry("A", a), Entry("B", b)})}, {Board("map", {Entry("D", d)})},
                                            {Board("ship", {Entry("E", e)})}, {nullptr}});
        dir.clipOverrides =
            ArrayOf<ClipOverride>({{String("ship"), Entry("B", b2)}, {String("ship"), Entry("C", c)}, {String("fx"), Entry("F", nullptr)}});
    });
    ASSERT_EQ(director->clipMasters.size(), 3u);
    EXPECT_EQ(director->clipMasters[0].designation.ToUTF8(), "ship");
    EXPECT_EQ(Names(director->clipMasters[0]), (std::vector<std::string>{"A=a", "B=b2", "E=e", "C=c"}))
        << "the two boards in clipGroup order; B replaced in place, C appended";
    EXPECT_EQ(director->clipMasters[1].designation.ToUTF8(), "map");
    EXPECT_EQ(director->clipMasters[2].designation.ToUTF8(), "fx") << "an override of another designation has its own master";
    EXPECT_EQ(Names(director->clipMasters[2]), std::vector<std::string>{"F=none"});

    // Fed under the assets' own names; the entry without a clip and the replaced clip are not there.
    EXPECT_TRUE(director->clipsAdded);
    EXPECT_EQ(director->anim->GetClipCount(), 5);
    EXPECT_TRUE(director->anim->GetClip(String("b2")));
    EXPECT_FALSE(director->anim->GetClip(String("B")));
    EXPECT_FALSE(director->anim->GetClip(String("b")));
    EXPECT_TRUE(director->CheckForClipFromDesignation(String("C"), String("ship")));
    EXPECT_FALSE(director->CheckForClipFromDesignation(String("ship"), String("C"))) << "name first, designation second";
}

TEST_F(AnimationDirectorTest, AnAnimationThatAlreadyHoldsClipsIsMadeAfreshOnce)
{
    const Ref<ReravUveruv::AnimationClip> saved = Clip("saved"), open = Clip("feature_open");
    Ref<Animation> before;
    const Ref<AnimationAssistantDirector> director = Director([&](AnimationAssistantDirector& dir) {
        dir.anim->AddClip(saved, String("saved"));
        before = dir.anim;
        dir.clipOverrides = ArrayOf<ClipOverride>({{String("feature"), Entry("open", open)}});
    });
    EXPECT_FALSE(ReravUveruv::Object::IsNativeObjectAlive(before.Get())) << "the saved component is destroyed";
    ASSERT_TRUE(director->anim);
    EXPECT_EQ(director->anim->get_gameObject(), director->get_gameObject());
    EXPECT_EQ(director->anim->GetClipCount(), 1);
    EXPECT_FALSE(director->anim->GetClip(String("saved")));
    const Ref<Animation> fed = director->anim;
    RunFrames(1); // Start repeats nothing
    EXPECT_EQ(director->anim, fed);
    EXPECT_EQ(director->anim->GetClipCount(), 1);
}

TEST_F(AnimationDirectorTest, PlayClipQueuesOrStopsTheRestAndReturnsTheLengthOfTheLastClipStarted)
{
    const Ref<ReravUveruv::AnimationClip> idle = Clip("idle", 2.0f), warp = Clip("warp", 1.5f), first = Clip("first", 0.5f),
                                          second = Clip("second", 0.75f);
    const Ref<AnimationAssistantDirector> director = Director([&](AnimationAssistantDirector& dir) {
        dir.clipOverrides = ArrayOf<ClipOverride>({{String("ship"), Entry("idle", idle)}, {String("ship"), Entry("warp", warp)}});
        dir.clipGroup = ArrayOf<ClipGroup>({{Board("twice", {Entry("go", second)})}, {Board("extra", {Entry("go", first)})}});
    });
    const Ref<Animation> anim = director->anim;
    EXPECT_FLOAT_EQ(director->PlayClip(String("ship"), String("idle"), 1.0f, 2, true), 2.0f);
    RunFrames(1, kFrame);
    EXPECT_TRUE(Playing(anim, "idle")) << "queued on an idle animation: at the frame's animation step";
    EXPECT_EQ(anim->get_clip(), idle);
    EXPECT_FLOAT_EQ(director->PlayClip(String("ship"), String("warp"), 2.0f, 8), 1.5f);
    EXPECT_TRUE(Playing(anim, "warp"));
    EXPECT_FALSE(Playing(anim, "idle")) << "not queued: every other clip stops";

    EXPECT_FLOAT_EQ(director->PlayClip(String("twice"), String("go"), 1.0f, 8), 0.75f) << "only the board's go";
    director->clipMasters[0].clips.push_back(Entry("go", first)); // two entries of one name
    EXPECT_FLOAT_EQ(director->PlayClip(String("twice"), String("go"), 1.0f, 8), 0.5f) << "the second wins";
    EXPECT_TRUE(Playing(anim, "first"));
    EXPECT_FALSE(Playing(anim, "second"));

    // No match: the neutral results.
    EXPECT_EQ(director->PlayClip(String("ship"), String("none"), 1.0f, 8), 0.0f);
    EXPECT_EQ(director->PlayClip(String("nobody"), String("idle"), 1.0f, 8), 0.0f);
    EXPECT_TRUE(director->RandomClipFromDesignation(String("nobody")).IsNull());
    director->SampleClip(String("nobody"), String("idle"));
    EXPECT_TRUE(Playing(anim, "first"));
    EXPECT_EQ(director->GetClipLength(String("ship"), String("warp")), 1.5f);
}

TEST_F(AnimationDirectorTest, SampleClipPosesTheFirstFrameWithoutPlayingAndTheRandomPickStaysInTheDesignation)
{
    const Ref<AnimationAssistantDirector> director = Director([&](AnimationAssistantDirector& dir) {
        dir.clipOverrides = ArrayOf<ClipOverride>({{String("pose"), Entry("rest", Clip("rest"))}, {String("pose"), Entry("lean", Clip("lean"))}});
    });
    director->SampleClip(String("pose"), String("rest"));
    EXPECT_FLOAT_EQ(director->get_transform()->get_position().z, 5.0f) << "the first frame's pose";
    EXPECT_FALSE(director->anim->IsPlaying(String("rest")));
    EXPECT_FALSE(director->anim->get_clip()) << "the default clip is cleared";
    std::vector<std::string> picks;
    for (int i = 0; i < 40; ++i)
        picks.push_back(director->RandomClipFromDesignation(String("pose")).ToUTF8());
    EXPECT_NE(std::find(picks.begin(), picks.end(), "rest"), picks.end());
    EXPECT_NE(std::find(picks.begin(), picks.end(), "lean"), picks.end());
    EXPECT_EQ(std::count(picks.begin(), picks.end(), "rest") + std::count(picks.begin(), picks.end(), "lean"), 40);
}

TEST_F(AnimationDirectorTest, TheActorAndShipEventsStartClipsOnlyWhereTheyExist)
{
    const Ref<GameObject> actorHost = GameObject::New(String("Actor"));
    const Ref<Animation> actor = actorHost->AddComponent<Animation>();
    actor->AddClip(Clip("wave"), String("wave"));
    const Ref<AnimationAssistantDirector> ship = Director([&](AnimationAssistantDirector& dir) {
        dir.clipOverrides = ArrayOf<ClipOverride>({{String(AnimationAssistantDirector::kShipDesignation), Entry("jump", Clip("ship_jump"))}});
    });
    AnimationAssistantDirector::ShipDirector() = [ship] { return ship; };
    const Ref<AnimationAssistantDirector> director = Director([&](AnimationAssistantDirector& dir) {
        dir.animationActors = ListOf<AnimationActor>({{String("crowd"), actor}});
        dir.findSpaceShip = true;
    });
    EXPECT_EQ(director->spaceShipActor.name.ToUTF8(), AnimationAssistantDirector::kShipActorName);
    EXPECT_EQ(director->spaceShipActor.anim, ship->anim);

    const auto event = [](int32_t index, const char* name) {
        const Ref<ReravUveruv::AnimationEvent> e = ScriptRuntime::New<ReravUveruv::AnimationEvent>();
        e->set_intParameter(index);
        e->set_stringParameter(String(name));
        return e;
    };
    director->QueueActor(event(1, "wave"));
    director->QueueActor(event(-1, "wave"));
    director->QueueActor(event(0, "bow"));
    director->QueueActor(event(0, ""));
    EXPECT_FALSE(actor->IsPlaying(String("wave"))) << "outside the list, or a clip the actor lacks";
    director->QueueActor(event(0, "wave"));
    EXPECT_TRUE(actor->IsPlaying(String("wave")));

    director->QueueSpaceShip(event(0, "jump"));
    EXPECT_TRUE(ship->anim->IsPlaying(String("ship_jump")));
    AnimationAssistantDirector::ShipDirector() = [] { return Ref<AnimationAssistantDirector>(); };
    director->QueueSpaceShip(event(0, "jump")); // no ship: nothing
}

TEST_F(AnimationDirectorTest, ASecondOneShotSoundsInFullOnAnExtraObjectThatGoesAfterTheClip)
{
    const Ref<MasterMixer> mixer = GameObject::New(String("Mixer"))->AddComponent<MasterMixer>();
    mixer->groups.Set(GroupList::kDirectorOneShot, audio->Group("UI"));
    mixer->groups.Set(GroupList::kDirectorLoop, audio->Group("Music"));
    const Ref<AnimationAssistantDirector> director = Director([](AnimationAssistantDirector&) {});
    const Ref<ReravUveruv::AudioClip> boom = audio->Clip("boom", 1.0f), ping = audio->Clip("ping", 0.5f);
    director->PlayOneShotAudio(nullptr);
    EXPECT_FALSE(director->oneShotSource) << "an empty clip does nothing";

    director->PlayOneShotAudio(boom);
    ASSERT_TRUE(director->oneShotSource);
    EXPECT_FALSE(GameAudio::PlaysOnAwake(director->oneShotSource));
    EXPECT_EQ(GameAudio::SpatialBlend(director->oneShotSource), 0.0f);
    EXPECT_EQ(GameAudio::GroupOf(director->oneShotSource), audio->Group("UI")->GetInstanceID());
    RunFrames(6, kFrame);
    director->PlayOneShotAudio(ping);
    const Ref<ReravUveruv::Transform> t = director->get_transform();
    ASSERT_EQ(t->get_childCount(), 1);
    const Ref<ReravUveruv::AudioSource> extra = t->GetChild(0)->get_gameObject()->GetComponent<ReravUveruv::AudioSource>();
    ASSERT_TRUE(extra);
    EXPECT_EQ(GameAudio::GroupOf(extra), audio->Group("UI")->GetInstanceID());
    EXPECT_EQ(t->GetChild(0)->get_localPosition(), ReravUveruv::Vector3(0, 0, 0));
    RunFrames(2, kFrame);
    EXPECT_EQ(audio->Playing(director->oneShotSource), std::vector<std::string>{"boom"}) << "the first is not cut off";
    EXPECT_EQ(audio->Playing(extra), std::vector<std::string>{"ping"});
    RunFrames(int(0.55 / kFrame), kFrame);
    EXPECT_EQ(t->get_childCount(), 0) << "gone after the clip's length";

    director->PlayLoopingAudio(boom);
    ASSERT_TRUE(director->loopSource);
    EXPECT_TRUE(GameAudio::Loops(director->loopSource));
    EXPECT_EQ(GameAudio::GroupOf(director->loopSource), audio->Group("Music")->GetInstanceID());
    director->PlayLoopingAudio(ping);
    RunFrames(2, kFrame);
    EXPECT_EQ(audio->Playing(director->loopSource), std::vector<std::string>{"ping"}) << "the new loop replaces the old";
}

TEST_F(AnimationDirectorTest, BackgroundActionsRunOnTheirTimetableFromStart)
{
    Ref<AnimationAssistantDirector> director = Director([&](AnimationAssistantDirector& dir) {
        dir.clipOverrides = ArrayOf<ClipOverride>({{String("bg"), Entry("one", Clip("one", 5))},
                                                   {String("bg"), Entry("two", Clip("two", 5))},
                                                   {String("bg"), Entry("three", Clip("three", 5))}});
    });
    director->backgroundActions =
        ArrayOf<BackgroundAction>({{director, String("bg"), String("one"), kClampForever, BackgroundAction::kPlay, 1.0f, 1.0f},
                                   {director, String("bg"), String("two"), kClampForever, BackgroundAction::kPose, 0.5f, 1.0f},
                                   {director, String("bg"), String("three"), kClampForever, BackgroundAction::kPlay, 2.0f, 1.0f},
                                   {director, String("bg"), String("one"), kClampForever, 7, 0.0f, 1.0f}});
    // What the animation shows, each change with its time: the clip playing, or "pose" once a
    // clip has played and none is left on it.
    std::vector<std::pair<std::string, double>> seen;
    for (int frame = 1; frame <= int(4.0 / kFrame); ++frame)
    {
        RunFrames(1, kFrame);
        std::string now;
        for (const char* name : {"one", "two", "three"})
            if (director->anim->IsPlaying(String(name)))
                now = name;
        if (now.empty() && !seen.empty() && director->anim->get_clip() == nullptr)
            now = "pose";
        if (!now.empty() && (seen.empty() || seen.back().first != now))
            seen.emplace_back(now, frame * kFrame);
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, "one");
    EXPECT_NEAR(seen[0].second, 1.0, 0.05);
    EXPECT_EQ(seen[1].first, "pose") << "the pose stops the clip and leaves none on the animation";
    EXPECT_NEAR(seen[1].second, 1.5, 0.05);
    EXPECT_EQ(seen[2].first, "three");
    EXPECT_NEAR(seen[2].second, 3.5, 0.05);
    EXPECT_TRUE(director->anim->IsPlaying(String("three")));
    EXPECT_EQ((*director->backgroundActions)[0].director, director);

    // The actions name their own director: that cycle goes with the component.
    ReravUveruv::Object::DestroyImmediate(director->get_gameObject());
    director = nullptr;
    RunFrames(1, kFrame);
    ScriptRuntime::SafePoint();
    EXPECT_EQ(ScriptRuntime::LiveObjectCount(ScriptRuntime::ClassOf<AnimationAssistantDirector>()), 0);
}

TEST_F(AnimationDirectorTest, TheScenesListsCarryTheirInspectorTextsAndCopyWithTheirObject)
{
    using Texts = std::vector<std::string>;
    ScriptingClass* klass = ScriptRuntime::ClassOf<AnimationAssistantDirector>();
    const struct
    {
        const char* field;
        Texts headers;
        const char* tooltip;
    } texts[] = {
        {"anim", {}, "Animation Component to feed clips to..."},
        {"clipGroup", {"ClipBoardAssets"}, "Premade collections of clips..."},
        {"clipOverrides", {"Override Clips"}, "These clips will replace any ClipBoard Clips with the same name."},
        {"animationActors", {"Animation Actors"}, "Animations that you want to queue from this parent Animation"},
        {"findSpaceShip", {}, "Get the SpaceShip instance as an actor on awake"},
        {"backgroundActions", {"Background Actions"}, "These animations will play after a designated delay once setup is complete"},
    };
    for (const auto& [field, headers, tooltip] : texts)
    {
        EXPECT_EQ(HeadersOf(klass, field), headers) << field;
        EXPECT_EQ(TooltipsOf(klass, field), Texts{tooltip}) << field;
    }
    for (ScriptingClass* record : {ScriptRuntime::ClassOf<ClipGroup>(), ScriptRuntime::ClassOf<ClipOverride>(),
                                   ScriptRuntime::ClassOf<AnimationActor>(), ScriptRuntime::ClassOf<BackgroundAction>()})
        EXPECT_TRUE(scripting_class_get_flags(record) & kTypeAttributeSerializable) << scripting_class_get_name(record);

    // A prefab's lists copy with it: records by value, references into the prefab to the copy's own.
    const GameUITests::GameAssemblyListed listed;
    const Ref<ReravUveruv::AnimationClip> wave = Clip("wave"), idle = Clip("idle");
    const Ref<ClipBoardAsset> board = Board("crew", {Entry("idle", idle)});
    Ref<GameObject> actorHost;
    const Ref<AnimationAssistantDirector> prefab = Director([&](AnimationAssistantDirector& dir) {
        actorHost = GameObject::New(String("Actor"));
        actorHost->get_transform()->SetParent(dir.get_transform());
        const Ref<Animation> actor = actorHost->AddComponent<Animation>();
        actor->AddClip(wave, String("wave"));
        dir.clipGroup = ArrayOf<ClipGroup>({{board}});
        dir.clipOverrides = ArrayOf<ClipOverride>({{String("crew"), Entry("wave", wave)}});
        dir.animationActors = ListOf<AnimationActor>({{String("crowd"), actor}});
        dir.backgroundActions = ArrayOf<BackgroundAction>({{&dir, String("crew"), String("idle"), kClampForever, BackgroundAction::kPlay, 1.0f, 2.0f}});
    });
    const Ref<GameObject> copy =
        ReravUveruv::As<GameObject>(ReravUveruv::Object::Instantiate(Ref<ReravUveruv::Object>(prefab->get_gameObject().Get())).Get());
    ASSERT_TRUE(copy);
    const Ref<AnimationAssistantDirector> director = copy->GetComponent<AnimationAssistantDirector>();
    ASSERT_TRUE(director);
    ASSERT_NE(director, prefab);
    ASSERT_TRUE(director->clipGroup && director->clipOverrides && director->animationActors && director->backgroundActions);
    EXPECT_NE(director->clipGroup, prefab->clipGroup) << "a list of its own";
    ASSERT_EQ(director->clipGroup->GetLength(), 1u);
    EXPECT_EQ((*director->clipGroup)[0].clipBoard, board) << "a shared asset stays shared";
    ASSERT_EQ(director->clipOverrides->GetLength(), 1u);
    EXPECT_EQ((*director->clipOverrides)[0].designation.ToUTF8(), "crew");
    EXPECT_EQ((*director->clipOverrides)[0].data.name.ToUTF8(), "wave");
    EXPECT_EQ((*director->clipOverrides)[0].data.clip, wave);
    ASSERT_EQ(director->animationActors->Count(), 1);
    EXPECT_EQ((*director->animationActors)[0].name.ToUTF8(), "crowd");
    const Ref<Animation> copiedActor = (*director->animationActors)[0].anim;
    ASSERT_TRUE(copiedActor);
    EXPECT_NE(copiedActor, (*prefab->animationActors)[0].anim);
    EXPECT_EQ(copiedActor->get_transform()->get_parent(), copy->get_transform()) << "the copy's own actor";
    ASSERT_EQ(director->backgroundActions->GetLength(), 1u);
    const BackgroundAction& action = (*director->backgroundActions)[0];
    EXPECT_EQ(action.director, director) << "the copy acts on itself";
    EXPECT_EQ(action.clipName.ToUTF8(), "idle");
    EXPECT_EQ(action.wrapMode, kClampForever);
    EXPECT_EQ(action.delay, 1.0f);
    EXPECT_EQ(action.speed, 2.0f);

    // The copy merged its own lists when it woke.
    EXPECT_EQ(director->clipMasters.size(), 1u);
    EXPECT_TRUE(director->CheckForClipFromDesignation(String("wave"), String("crew")));
    EXPECT_TRUE(director->CheckForClipFromDesignation(String("idle"), String("crew")));
    EXPECT_FALSE(director->anim->IsPlaying(String("idle")));
    EXPECT_FALSE(prefab->anim->IsPlaying(String("idle")));
    RunFrames(int(1.2 / kFrame), kFrame);
    EXPECT_TRUE(director->anim->IsPlaying(String("idle"))) << "the prefab and the copy each play their own action";
    EXPECT_TRUE(prefab->anim->IsPlaying(String("idle")));
    ScriptRuntime::Ref<ReravUveruv::AnimationEvent> e = ScriptRuntime::New<ReravUveruv::AnimationEvent>();
    e->set_stringParameter(String("wave"));
    director->QueueActor(e);
    EXPECT_TRUE(copiedActor->IsPlaying(String("wave")));
    EXPECT_FALSE((*prefab->animationActors)[0].anim->IsPlaying(String("wave")));
}

TEST_F(AnimationDirectorTest, AMatchWithoutAnAnimationRaisesTheNullReferenceAfterEarlierSteps)
{
    const Ref<AnimationAssistantDirector> bare = GameObject::New(String("Bare"))->AddComponent<AnimationAssistantDirector>();
    EXPECT_TRUE(bare->clipsAdded) << "a director without clips needs no animation";
    EXPECT_EQ(bare->PlayClip(String("a"), String("b"), 1.0f, 8), 0.0f);
    bare->clipMasters = {{String("a"), {Entry("b", Clip("b"))}}};
    std::string raised;
    try
    {
        bare->PlayClip(String("a"), String("b"), 1.0f, 8);
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        raised = thrown.GetTypeName();
    }
    EXPECT_EQ(raised, "System.NullReferenceException");
    bare->clipMasters.clear();
}
}
}

namespace GameTests
{
namespace
{
TEST_F(AnimationDirectorTest, PlayParticlesLeavesACopyOfThePrefabAtTheObjectWithNoRotation)
{
    const Ref<GameObject> prefab = GameObject::New(String("Sparks"));
    prefab->get_transform()->set_rotation(ReravUveruv::Quaternion(0, 0.7071068f, 0, 0.7071068f));
    const Ref<GameObject> host = GameObject::New(String("Emitter"));
    host->get_transform()->set_position(ReravUveruv::Vector3(1, 2, 3));
    const Ref<AnimEventScript> events = host->AddComponent<AnimEventScript>();
    events->PlayParticles(nullptr); // nothing
    events->PlayParticles(Ref<ReravUveruv::Object>(prefab.Get()));
    const Ref<GameObject> copy = GameObject::Find(String("Sparks(Clone)"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->get_transform()->get_position(), ReravUveruv::Vector3(1, 2, 3));
    const ReravUveruv::Quaternion turn = copy->get_transform()->get_rotation();
    EXPECT_NEAR(turn.w, 1.0f, 1e-5f) << "no rotation";
    EXPECT_NEAR(turn.y, 0.0f, 1e-5f);
    EXPECT_FALSE(copy->get_transform()->get_parent()) << "not kept under the object";
}
}
}
