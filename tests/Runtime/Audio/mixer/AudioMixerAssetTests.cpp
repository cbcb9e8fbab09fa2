// The mixer asset: its stored fields, fresh GUIDs for objects made at run time, the uninitialised
// mixer, mute and solo, routing to the device or into another mixer, exposed parameters and
// snapshots by name, an audio source heard through a mixer group, a suspended mixer woken by a
// source, and the four script entry points end to end.
#include "tests/Runtime/Audio/AudioScriptFixture.h"
#include "tests/Shared/AudioMixerAssets.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/StreamedTransfer.h"
#include "tests/Shared/TypeTreeNames.h"

#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace audio::mixer;
using korvotest::MixerDescription;

// Master with A (and A1 under it) and B; "vol" is A's volume; snapshots "Snapshot" and "Quiet".
MixerDescription FourGroups()
{
    MixerDescription d;
    d.groups = {{"Master", -1, 0}, {"A", 0, 1}, {"A1", 1, 2}, {"B", 0, 3}};
    d.snapshots = {{"Snapshot", {0, 0, 0, 0}}, {"Quiet", {0, -80, 0, 0}}};
    d.exposed = {{"vol", 1}};
    return d;
}

class AudioMixerAssetTest : public AudioScriptTest
{
protected:
    void TearDown() override
    {
        for (Object* object : m_Assets)
            DestroySingleObject(object);
        AudioScriptTest::TearDown();
    }
    template <class T>
    T* Asset(const char* name)
    {
        T* object = ProduceObject<T>();
        object->SetName(name);
        m_Assets.insert(m_Assets.begin(), object);
        return object;
    }
    // A mixer as loaded from a file holding `d` (or `stored`), with its snapshot and group objects.
    AudioMixer* Mixer(const MixerDescription& d, const char* name = "Mixer", const dynamic_array<uint8_t>* stored = nullptr)
    {
        korvotest::LoadedMixer loaded = korvotest::LoadMixer(d, name, m_Assets, stored);
        m_Groups[loaded.mixer] = loaded.groups;
        return loaded.mixer;
    }
    AudioMixerGroup* Group(AudioMixer* mixer, int g) { return m_Groups[mixer][size_t(g)]; }
    static bool Muted(AudioMixer* mixer, int g) { return mixer->GetMemory()->muted[g] != 0; }
    static std::string ParentName(FMOD::ChannelGroup* group)
    {
        FMOD::ChannelGroup* parent = nullptr;
        group->getParentGroup(&parent);
        char name[64] = {};
        if (parent != nullptr)
            parent->getName(name, sizeof(name));
        return name;
    }
    // The level of the next block after one for the ramps, with the manager's frame first.
    float Level()
    {
        Frame();
        return float(RMS(Frame()));
    }

    std::vector<Object*> m_Assets;
    std::map<AudioMixer*, std::vector<AudioMixerGroup*>> m_Groups;
};

TEST_F(AudioMixerAssetTest, StoredFieldsAndFreshGUIDs)
{
    AudioMixer* mixer = Mixer(FourGroups());
    TypeTree tree;
    GenerateTypeTree(*mixer, &tree);
    const std::vector<std::string> names = korvotest::ChildNames(tree.Root());
    auto first = std::find(names.begin(), names.end(), "m_OutputGroup");
    ASSERT_NE(first, names.end());
    EXPECT_EQ(std::vector<std::string>(first, names.end()),
              (std::vector<std::string>{"m_OutputGroup", "m_MasterGroup", "m_Snapshots", "m_StartSnapshot",
                                        "m_SuspendThreshold", "m_EnableSuspend", "m_UpdateMode", "m_MixerConstant"}));
    const TypeTreeIterator constant = FindAttributeInTypeTreeNoArrays(tree.Root(), "m_MixerConstant");
    EXPECT_STREQ("AudioMixerConstant", constant.Type().c_str());
    EXPECT_EQ(korvotest::ChildNames(constant),
              (std::vector<std::string>{"groups", "groupGUIDs", "effects", "effectGUIDs", "numSideChainBuffers",
                                        "snapshots", "snapshotGUIDs", "groupNameBuffer", "snapshotNameBuffer",
                                        "pluginEffectNameBuffer", "exposedParameterNames", "exposedParameterIndices"}));
    EXPECT_EQ(-80.0f, mixer->m_SuspendThreshold);
    EXPECT_TRUE(mixer->m_EnableSuspend);
    EXPECT_EQ(mixer->m_Snapshots[0], mixer->m_StartSnapshot) << "the first snapshot when none is set";

    AudioMixerGroup* group = Group(mixer, 1);
    TypeTree groupTree;
    GenerateTypeTree(*group, &groupTree);
    const std::vector<std::string> groupNames = korvotest::ChildNames(groupTree.Root());
    ASSERT_GE(groupNames.size(), 3u);
    EXPECT_EQ((std::vector<std::string>{"m_AudioMixer", "m_GroupID", "m_Children"}),
              std::vector<std::string>(groupNames.end() - 3, groupNames.end()));
    const TypeTreeIterator guid = FindAttributeInTypeTreeNoArrays(groupTree.Root(), "m_GroupID");
    EXPECT_STREQ("GUID", guid.Type().c_str());
    EXPECT_EQ((std::vector<std::string>{"data[0]", "data[1]", "data[2]", "data[3]"}), korvotest::ChildNames(guid));

    const KorvoGUID loaded = group->m_GroupID;
    group->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(loaded, group->m_GroupID) << "a loaded group keeps its GUID";
    group->AwakeFromLoad(AwakeFromLoadMode(4));
    EXPECT_NE(loaded, group->m_GroupID);
    EXPECT_TRUE(group->m_GroupID.IsValid());
    AudioMixerSnapshot* snapshot = mixer->m_Snapshots[0];
    snapshot->AwakeFromLoad(AwakeFromLoadMode(4));
    EXPECT_TRUE(snapshot->m_SnapshotID.IsValid());
}

TEST_F(AudioMixerAssetTest, AMixerWithoutAConstantSaysSoOnUse)
{
    ConsoleCapture console;
    MixerDescription damaged = FourGroups();
    damaged.groups[3].parent = 9;
    AudioMixer* mixer = Mixer(damaged, "Damaged");
    EXPECT_FALSE(mixer->HasConstant()) << "refused at load";
    EXPECT_EQ(std::string("Damaged"), mixer->GetName()) << "the asset itself loaded";
    EXPECT_FALSE(mixer->SetFloat("vol", -80.0f));
    EXPECT_EQ(nullptr, mixer->GetFMODChannelGroup(MixerDescription::GroupGUID(1)));
    mixer->TransitionToSnapshot(mixer->m_Snapshots[1], 1.0f);
    EXPECT_TRUE(console.Contains("Mixer is not initialized"));
    Level();
}

TEST_F(AudioMixerAssetTest, SoloMutesSiblingsNotChildrenAndMuteReachesChildren)
{
    MixerDescription solo = FourGroups();
    solo.groups[1].solo = true;
    AudioMixer* soloed = Mixer(solo, "Solo");
    ASSERT_TRUE(soloed->EnsureValidRuntime());
    EXPECT_EQ((std::vector<bool>{true, false, false, true}),
              (std::vector<bool>{Muted(soloed, 0), Muted(soloed, 1), Muted(soloed, 2), Muted(soloed, 3)}));
    EXPECT_EQ(soloed->GetMemory()->muteGroup, soloed->GetFMODChannelGroup(MixerDescription::GroupGUID(3)));

    MixerDescription mute = FourGroups();
    mute.groups[1].mute = true;
    AudioMixer* muted = Mixer(mute, "Mute");
    ASSERT_TRUE(muted->EnsureValidRuntime());
    EXPECT_EQ((std::vector<bool>{false, true, true, false}),
              (std::vector<bool>{Muted(muted, 0), Muted(muted, 1), Muted(muted, 2), Muted(muted, 3)}));
    EXPECT_EQ(muted->GetMemory()->channelGroups[3], muted->GetFMODChannelGroup(MixerDescription::GroupGUID(3)));
}

TEST_F(AudioMixerAssetTest, TheMasterRoutesToTheDeviceOrIntoAnotherMixersGroup)
{
    AudioMixer* parent = Mixer(FourGroups(), "Parent");
    AudioMixer* child = Mixer(FourGroups(), "Child");
    child->m_OutputGroup = Group(parent, 3);
    ASSERT_TRUE(child->EnsureValidRuntime());
    EXPECT_EQ("B", ParentName(child->GetMemory()->channelGroups[0]));
    EXPECT_EQ("FX_UseVol", ParentName(parent->GetMemory()->channelGroups[0]));

    // An output group its mixer no longer has: the device, and the error once per set-up.
    ConsoleCapture console;
    Group(parent, 3)->m_GroupID = KorvoGUID(7, 7, 7, 7);
    child->SetupGroups();
    EXPECT_EQ("FX_UseVol", ParentName(child->GetMemory()->channelGroups[0]));
    const std::string text = "Invalid AudioMixerGroup output for mixer: Child, routing directly to device output.";
    EXPECT_TRUE(console.Contains(text));
    EXPECT_EQ(console.Text().find(text), console.Text().rfind(text));
}

TEST_F(AudioMixerAssetTest, ASourceInAMixerGroupFollowsTheExposedVolumeAndSnapshots)
{
    ConsoleCapture console;
    AudioMixer* mixer = Mixer(FourGroups());
    AudioSource* source = MakeSource(Vector3f(0, 0, 0), MakeClip(0.25f, 48000 * 4));
    source->SetOutputAudioMixerGroup(Group(mixer, 2));
    source->Play();
    EXPECT_NEAR(0.25f, Level(), 1e-4) << "A1 under A";
    EXPECT_EQ("A1", ParentName(source->GetWetGroup()));

    EXPECT_TRUE(mixer->SetFloat("vol", -80.0f));
    EXPECT_EQ(0.0f, Level());
    EXPECT_TRUE(mixer->ClearFloat("vol"));
    EXPECT_NEAR(0.25f, Level(), 1e-4);
    EXPECT_FALSE(mixer->SetFloat("volume", 0.0f));
    EXPECT_TRUE(console.Contains("Exposed name does not exist: volume"));

    EXPECT_EQ(mixer->m_Snapshots[1], mixer->FindSnapshotFromName("Quiet"));
    EXPECT_TRUE(mixer->FindSnapshotFromName("Loud").IsNull());
    mixer->TransitionToSnapshot(mixer->FindSnapshotFromName("Quiet"), 0.0f);
    EXPECT_EQ(0.0f, Level());
    AudioMixerSnapshot* stranger = Asset<AudioMixerSnapshot>("Stranger");
    mixer->TransitionToSnapshot(stranger, 0.0f);
    EXPECT_TRUE(console.Contains("Snapshot name does not exist: Stranger"));
    EXPECT_NEAR(0.25f, Level(), 1e-4) << "snapshot 0 instead";
}

TEST_F(AudioMixerAssetTest, ASuspendedMixerWakesWhenASourcePlaysIntoIt)
{
    AudioMixer* mixer = Mixer(FourGroups());
    ASSERT_TRUE(mixer->EnsureValidRuntime());
    EXPECT_TRUE(IsSuspended(*mixer->GetMemory())) << "nothing plays";
    AudioSource* source = MakeSource(Vector3f(0, 0, 0), MakeClip(0.25f, 4800));
    source->SetOutputAudioMixerGroup(Group(mixer, 3));
    source->Play();
    EXPECT_FALSE(IsSuspended(*mixer->GetMemory()));
    EXPECT_NEAR(0.25f, float(RMS(Frame(2048), 0, 2048)), 1e-3);
}

TEST_F(AudioMixerAssetTest, TheScriptEntryPointsWorkEndToEnd)
{
    AudioMixer* mixer = Mixer(FourGroups());
    AudioSource* source = MakeSource(Vector3f(0, 0, 0), MakeClip(0.25f, 48000 * 4));
    // The script group is the front of the native one.
    const ScriptRuntime::Ref<ReravUveruv::Audio::AudioMixerGroup> group =
        ReravUveruv::As<ReravUveruv::Audio::AudioMixerGroup>(Wrap(Group(mixer, 1)));
    ASSERT_TRUE(group);
    EXPECT_EQ(Group(mixer, 1)->GetInstanceID(), group->GetInstanceID());
    auto& scriptSource = *static_cast<ReravUveruv::AudioSource*>(Wrap(source));
    scriptSource.set_outputAudioMixerGroup(group);
    EXPECT_EQ(Group(mixer, 1)->GetInstanceID(), source->GetOutputAudioMixerGroup().GetInstanceID());
    scriptSource.Play();
    EXPECT_EQ("A", ParentName(source->GetWetGroup()));
    auto& script = *static_cast<ReravUveruv::Audio::AudioMixer*>(Wrap(mixer));
    EXPECT_TRUE(script.SetFloat(ReravUveruv::String("vol"), -80.0f));
    EXPECT_EQ(0.0f, Level());
    EXPECT_FALSE(script.SetFloat(ReravUveruv::String("nothing"), 0.0f));
    EXPECT_TRUE(script.ClearFloat(ReravUveruv::String("vol")));
    EXPECT_NEAR(0.25f, Level(), 1e-4);

    ScriptRuntime::Ref<ReravUveruv::Audio::AudioMixerSnapshot> quiet = script.FindSnapshot(ReravUveruv::String("Quiet"));
    ASSERT_TRUE(quiet);
    EXPECT_EQ(Wrap(mixer->m_Snapshots[1]), quiet.Get());
    EXPECT_FALSE(script.FindSnapshot(ReravUveruv::String("Loud")));
    quiet->TransitionTo(0.0f);
    EXPECT_EQ(0.0f, Level());

    m_Assets.erase(std::find(m_Assets.begin(), m_Assets.end(), mixer));
    DestroySingleObject(mixer);
    EXPECT_EQ("System.NullReferenceException", RaisedType([&] { script.SetFloat(ReravUveruv::String("vol"), 0.0f); }));
}
} // namespace
