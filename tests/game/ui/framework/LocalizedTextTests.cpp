// LocalizedText and the change notification: every active text refreshed in the frame of the
// change, voice-overs muted outside English, and listeners that destroy texts or change the
// language again. The built-in tables come from the fixture sources.
#include "tests/game/text/TextKitTestSupport.h"

#include "game/presentation/Presentation.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/core/protocol/PresentationProtocol.h"

#include "Runtime/ScriptApi/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class LocalizedTextTest : public TextKitTests::TextKitTest
{
protected:
    void SetUp() override
    {
        TextKitTest::SetUp();
        for (const char* code : {"en", "fr", "de"})
            AddBuiltInLanguage(code);
        canvas = MakeCanvas("Canvas");
    }
    void TearDown() override
    {
        canvas = nullptr;
        log->TakeAll(LogType_Warning); // the labels have no font
        TextKitTest::TearDown();
    }
    // An active label showing the key.
    Ref<LocalizedText> Label(const char* key)
    {
        TextKitTests::GameObjectRef go = MakeRect(key, canvas->get_gameObject());
        go->AddComponent<ReravUveruv::CanvasRenderer>();
        go->AddComponent<Text::LumitextUI>();
        Ref<LocalizedText> text = go->AddComponent<LocalizedText>();
        text->key = String(key);
        return text;
    }
    static std::string Shown(const Ref<LocalizedText>& text) { return text->GetComponent<Text::LumitextUI>()->get_text().ToUTF8(); }
    static int Loaders()
    {
        auto found = ReravUveruv::Object::FindObjectsOfType<LanguageLoader>();
        return found ? int(found->GetLength()) : 0;
    }
    // The mixer's voice-over volume after its update.
    float VoiceOvers()
    {
        loop->Frame();
        return audio->MixerValue(Protocol::Presentation::Mixer::kVoiceOverVolume);
    }
    Ref<ReravUveruv::Canvas> canvas;
};

TEST_F(LocalizedTextTest, AChangeRefreshesEveryActiveTextAndTheVoiceOvers)
{
    const Ref<MasterMixer> mixer = ReravUveruv::GameObject::New(String("Mixer"))->AddComponent<MasterMixer>();
    mixer->mixer = audio->Mixer();
    const Ref<LocalizedText> title = Label("Title");
    const Ref<LocalizedText> hidden = Label("greeting");
    loop->Frame(); // Start shows the texts
    EXPECT_EQ(Shown(title), "Korvo");
    hidden->get_gameObject()->SetActive(false);
    const float snapshot = VoiceOvers();
    ASSERT_NE(snapshot, -80.0f);

    LanguageManager::SetLanguage(String("fr"));
    EXPECT_EQ(Shown(title), "Korvo (fr)") << "in the same frame";
    EXPECT_EQ(Shown(hidden), "Hello {0}!") << "inactive texts are left";
    EXPECT_EQ(VoiceOvers(), -80.0f);
    LanguageManager::SetLanguage(String("de"));
    EXPECT_EQ(VoiceOvers(), -80.0f);
    LanguageManager::SetLanguage(String("en"));
    EXPECT_EQ(VoiceOvers(), snapshot) << "English hands the volume back to the snapshot";
    EXPECT_EQ(Shown(title), "Korvo");

    title->SetKey(String("crew_count"));
    EXPECT_EQ(Shown(title), "{0:N0} crew");
    title->SetKey(String("nothing"));
    EXPECT_EQ(Shown(title), "");
}

TEST_F(LocalizedTextTest, AListenerThatDestroysATextOrChangesTheLanguageAgain)
{
    const Ref<LocalizedText> a = Label("Title");
    const Ref<LocalizedText> b = Label("Title");
    const Ref<LanguageManager> manager = LanguageManager::get_instance();
    bool again = true;
    manager->LanguageChanged += ScriptRuntime::Delegate<void()>::From([&] {
        if (b)
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(b->get_gameObject().Get()));
        if (again && LanguageManager::get_CurrentLanguage() == ISOLanguage::FR)
        {
            again = false;
            LanguageManager::SetLanguage(String("de"));
        }
    });
    LanguageManager::SetLanguage(String("fr"));
    EXPECT_EQ(LanguageManager::get_CurrentLanguage(), ISOLanguage::DE);
    EXPECT_EQ(Shown(a), "Korvo (de)");
    loop->Frame();
    loop->Frame();
    EXPECT_EQ(Loaders(), 1) << "the earlier loader went";
}

}
}
