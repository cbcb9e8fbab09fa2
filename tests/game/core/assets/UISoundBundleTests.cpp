// Sounds from bundles: voice lines streamed on the exclusive channels (a second line while one plays
// is dropped and its bundle released at once) and the button sounds' three sets, through the bundle
// manager and the content-server double.
#include "tests/game/core/assets/ContentTestSupport.h"

#include "game/core/protocol/UiProtocol.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/widgets/Widgets.h"

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::AudioClip;

class UISoundBundleTest : public ContentWorld
{
protected:
    void SetUp() override
    {
        ContentWorld::SetUp();
        m_Script = CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<AudioClip>());
    }
    void TearDown() override
    {
        log->Take(LogType_Error, "the manifest has no variant bundles");
        if (m_Script)
            DestroySingleObject(m_Script);
        ContentWorld::TearDown();
    }
    // A bundle of clips of that length, as script assets.
    ContentBundle Clips(const std::string& bundle, const std::vector<std::string>& names, float length)
    {
        ContentBundle content{bundle, {}, {}};
        for (const std::string& name : names)
        {
            Ref<AudioClip> clip = ReravUveruv::ScriptableObject::CreateInstance<AudioClip>();
            clip->set_name(String(name));
            clip->length = length;
            auto* native = static_cast<::ViroZizuvadez*>(clip->GetCachedPtr());
            native->StoreScriptReference(PPtr<ZamoScript>(m_Script));
            content.scriptAssets.emplace_back(name, native);
        }
        return content;
    }
    static bool Loaded(const char* bundle)
    {
        String error;
        return bool(AssetBundleManager::get_instance()->GetLoadedAssetBundle(String(bundle), error));
    }
    static std::vector<std::string> VoiceCalls() { return UISoundMgr::get_instance()->voiceSource->GetRecordedCalls(); }

private:
    ZamoScript* m_Script = nullptr;
};

TEST_F(UISoundBundleTest, ASecondVoiceLineWhileOnePlaysIsDroppedAndItsBundleReleasedAtOnce)
{
    WriteBundles({Clips("vo_first", {"hello"}, 0.5f), Clips("vo_second", {"again"}, 0.5f), Clips("vo_empty", {}, 0)});
    ASSERT_TRUE(StartManager());
    UISoundMgr::PlayExclusive(String("vo_first"), UISoundMgr::Voice);
    ASSERT_TRUE(Pump([] { return UISoundMgr::get_instance()->voiceSource->get_isPlaying(); }));
    EXPECT_EQ(VoiceCalls(), (std::vector<std::string>{"oneshot hello"}));

    UISoundMgr::PlayExclusive(String("vo_second"), UISoundMgr::Music);
    bool seen = false;
    ASSERT_TRUE(Pump([&seen] {
        seen = seen || Loaded("vo_second");
        return seen && !Loaded("vo_second");
    })) << "released once it was found not to play";
    EXPECT_TRUE(UISoundMgr::get_instance()->voiceSource->get_isPlaying()) << "the first line still plays";
    EXPECT_TRUE(UISoundMgr::get_instance()->musicSource->GetRecordedCalls().empty()) << "on any channel";
    EXPECT_TRUE(Loaded("vo_first"));

    ASSERT_TRUE(Pump([] { return !Loaded("vo_first"); })) << "the played line's bundle goes after its length";
    UISoundMgr::PlayExclusive(String("vo_second"), UISoundMgr::Voice);
    ASSERT_TRUE(Pump([] { return VoiceCalls().size() == 2; }));
    EXPECT_EQ(VoiceCalls().back(), "oneshot again");
    EXPECT_TRUE(UISoundMgr::get_instance()->musicSource->GetRecordedCalls().empty()) << "the dropped line never came back";

    UISoundMgr::PlayExclusive(String("vo_empty"), UISoundMgr::Voice);
    ASSERT_TRUE(Pump([] { return Loaded("vo_empty"); }));
    Frames(20);
    EXPECT_TRUE(Loaded("vo_empty")) << "a bundle without clips plays nothing and stays";
    EXPECT_EQ(VoiceCalls().size(), 2u);
}

TEST_F(UISoundBundleTest, TheButtonSetsLoadFromTheirThreeBundles)
{
    namespace Ui = Protocol::UiTexts;
    WriteBundles({Clips(Ui::kButtonSoundBundles[0], {"a0", "a1"}, 0.1f), Clips(Ui::kButtonSoundBundles[1], {"b0"}, 0.1f),
                  Clips(Ui::kButtonSoundBundles[2], {"c0", "c1", "c2"}, 0.1f)});
    const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("Button"));
    const Ref<UIButtonSound> button = host->AddComponent<UIButtonSound>();
    button->type = 2;
    Frames(3);
    EXPECT_TRUE(UIButtonSound::IsLoading()) << "waiting for the manager";
    EXPECT_FALSE(UIButtonSound::IsLoaded(0));
    ASSERT_TRUE(StartManager());
    ASSERT_TRUE(Pump([] { return UIButtonSound::IsLoaded(0) && UIButtonSound::IsLoaded(1) && UIButtonSound::IsLoaded(2); }));
    for (int i = 0; i < 3; ++i)
        button->Play();
    std::vector<std::string> played = UISoundMgr::get_instance()->uiSource->GetRecordedCalls();
    std::sort(played.begin(), played.end());
    EXPECT_EQ(played, (std::vector<std::string>{"oneshot c0", "oneshot c1", "oneshot c2"}));
}
} // namespace
} // namespace GameTests
