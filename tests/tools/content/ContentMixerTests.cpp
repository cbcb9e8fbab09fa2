// The game's mixer as the content build wrote it: the first scene's master mixer holds a mixer asset
// with a group for every sound category the game routes (the ship model's, the directors', the UI
// sound manager's), the voice-over volume the game mutes by, and every snapshot a written panel
// transitions to.

#include "game/GameClasses.h"
#include "game/core/protocol/PresentationProtocol.h"
#include "game/features/ships/SpaceShipModel.h"
#include "game/presentation/MasterMixer.h"
#include "game/ui/framework/UIPanel.h"

#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"

#include "tests/Runtime/Zamo/PlayerStartupTestSupport.h"
#include "tests/tools/content/WrittenScenes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using ScriptRuntime::Ref;
using writtenscenes::GameObjectRef;
using Group = Ref<ReravUveruv::Audio::AudioMixerGroup>;

class ContentMixer : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const std::string bundled = zamotest::BundledDataFolder();
        s_Folder = bundled.substr(0, bundled.rfind('/') + 1) + "Game/Data";
        s_Core = &zamotest::StartPlayerWithGame(Game::kGameImageName, [] { Game::RegisterGameClasses(); }, false, s_Folder);
    }
    static void TearDownTestSuite() { zamotest::StopPlayer(*s_Core); }

    // The master mixer's asset, loaded with the first scene: its groups checked; its snapshots' names.
    static std::set<std::string> CheckMasterMixer()
    {
        std::set<std::string> snapshots;
        EXPECT_TRUE(Game::MasterMixer::get_exists()) << "the first scene places the master mixer";
        const Ref<Game::MasterMixer> master = Game::MasterMixer::get_instance();
        if (!master || !master->mixer)
        {
            ADD_FAILURE() << "the master mixer has no mixer asset";
            return snapshots;
        }
        ::AudioMixer* mixer = static_cast<::AudioMixer*>(master->mixer->GetCachedPtr());
        if (mixer == nullptr || !mixer->HasConstant())
        {
            ADD_FAILURE() << "the mixer's constant did not load";
            return snapshots;
        }
        const audio::mixer::AudioMixerConstant& constant = *mixer->GetConstant();

        // Each category routes into a group of its own below this mixer's master.
        const std::pair<const char*, Group> routed[] = {
            {"ship loops", master->groups[Game::SpaceShipModel::kLoopsGroup]},
            {"ship effects", master->groups[Game::SpaceShipModel::kEffectsGroup]},
            {"director one-shots", master->groups[Game::GroupList::kDirectorOneShot]},
            {"director loops", master->groups[Game::GroupList::kDirectorLoop]},
            {"UI sounds", master->uiGroup},
            {"music", master->musicGroup},
            {"voice-overs", master->voiceOverGroup},
        };
        std::set<int> indices;
        int voiceOver = -1;
        for (const auto& [role, group] : routed)
        {
            ::AudioMixerGroup* native = group ? static_cast<::AudioMixerGroup*>(group->GetCachedPtr()) : nullptr;
            if (native == nullptr)
            {
                ADD_FAILURE() << "no group for the " << role;
                continue;
            }
            EXPECT_EQ(mixer, static_cast<::AudioMixer*>(native->m_AudioMixer)) << role;
            const int index = audio::mixer::FindGroupIndex(constant, native->m_GroupID);
            EXPECT_GT(index, 0) << "the " << role << "' group is one of the mixer's below its master";
            indices.insert(index);
            voiceOver = index;
        }
        EXPECT_EQ(std::size(routed), indices.size()) << "each category has a group of its own";

        const int exposed = audio::mixer::GetExposedPropertyIndex(constant, Game::Protocol::Presentation::Mixer::kVoiceOverVolume);
        EXPECT_GE(exposed, 0) << "the mixer exposes the voice-over volume";
        if (exposed >= 0 && voiceOver > 0)
            EXPECT_EQ(constant.groups[voiceOver].volumeIndex, constant.exposedParameterIndices[exposed])
                << "the exposed volume is the voice-over group's";

        EXPECT_NE(nullptr, static_cast<AudioMixerSnapshot*>(mixer->m_StartSnapshot)) << "a snapshot is in force from the start";
        for (const PPtr<AudioMixerSnapshot>& snapshot : mixer->m_Snapshots)
            if (const AudioMixerSnapshot* loaded = snapshot)
            {
                EXPECT_GE(audio::mixer::GetSnapshotIndex(constant, loaded->GetName()), 0) << loaded->GetName();
                snapshots.insert(loaded->GetName());
            }
        EXPECT_FALSE(snapshots.empty());
        return snapshots;
    }

    static EngineCore* s_Core;
    static std::string s_Folder;
};
EngineCore* ContentMixer::s_Core = nullptr;
std::string ContentMixer::s_Folder;

TEST_F(ContentMixer, TheFirstScenesMixerHasEveryGroupSnapshotAndVolumeTheGameNames)
{
    std::set<std::string> snapshots, named;
    int panels = 0;
    writtenscenes::ForEachWrittenScene(s_Folder, [&](const std::string& name, const std::vector<GameObjectRef>& roots) {
        if (name == "level0")
            snapshots = CheckMasterMixer();
        for (const GameObjectRef& root : roots)
            for (const Ref<Game::UIReactionRoot>& panel : *root->GetComponentsInChildren<Game::UIReactionRoot>(true))
            {
                ++panels;
                for (const ScriptRuntime::String& snapshot : {panel->enterSnapshot, panel->exitSnapshot})
                    if (!snapshot.IsEmpty())
                        named.insert(snapshot.ToUTF8());
            }
    });
    EXPECT_GT(panels, 10) << "the UI scenes' panels";
    for (const std::string& snapshot : named)
        EXPECT_EQ(1u, snapshots.count(snapshot)) << "a panel transitions to the snapshot " << snapshot << ", which the mixer lacks";
}
} // namespace
