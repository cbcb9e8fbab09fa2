// The name label another player's ship carries, on a code-built label prefab: the name shown as plain
// text, the hull made tappable, the icon's names checked before any load (refused names and bundles
// the manifest does not list show the default icon), and one inspect request at a time.
#include "tests/game/features/ships/ShipModelTestSupport.h"
#include "tests/Shared/ScriptPhysicsWorld.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/account/AccessToken.h"
#include "game/core/config/Config.h"
#include "game/core/protocol/Protocol.h"
#include "game/features/ships/ShipObjects.h"
#include "game/features/ships/SpaceShipModel.h"
#include "game/text/world/Lumitext.h"
#include "game/ui/widgets/RaycastClickable.h"
#include "game/util/Extensions.h"

#include "Runtime/ScriptApi/Material.h"

#include "Platform/Tween/Tween.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr double kLabelFrame = 0.05;

class ShipLabelTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_ShipModelClasses);
        GameUITest::SetUp();
        namespace Key = Protocol::ConfigKey;
        // Requests go nowhere (a refused local port) and are written to the recording file.
        AddTextAsset(resources.Container(), Protocol::ConfigResource::kDefault,
                     std::string("{\"") + Key::kGameServer + "\":\"http://127.0.0.1:9\",\"" + Key::kRequestRecording +
                         "\":true,\"" + Key::kRequestRecordingFile + "\":\"" + recording + "\"}");
        Config::Init();
        AccessToken::TokenInstance = AccessToken::New(String("tok"), String("r"), 864000000);
        std::remove(recording.c_str());

        // The label: the text first, the icon second.
        const Ref<GameObject> label = GameObject::New(String("Name label"));
        const Ref<GameObject> text = GameObject::New(String("Text"));
        text->get_transform()->SetParent(label->get_transform(), false);
        text->AddComponent<Text::Lumitext>();
        const Ref<GameObject> icon = GameObject::New(String("Icon"));
        icon->get_transform()->SetParent(label->get_transform(), false);
        icon->get_transform()->set_localPosition(Vector3(5, 5, 5));
        icon->AddComponent<ReravUveruv::MeshRenderer>()->set_sharedMaterial(UIMaterial());
        resources.Add(SpaceShipModel::kNameLabelResource, label);

        const Ref<GameObject> root = GameObject::New(String("Ship"));
        model = root->AddComponent<SpaceShipModel>();
        const Ref<GameObject> hull = GameObject::New(String("Hull"));
        hull->get_transform()->SetParent(root->get_transform(), false);
        model->hullCollider = {hull->AddComponent<ReravUveruv::MeshCollider>()};
        model->labelAnchor = GameObject::New(String("Anchor"))->get_transform();
        model->labelAnchor->SetParent(root->get_transform(), false);
        RunFrames(1, kLabelFrame);
    }
    void TearDown() override
    {
        model = nullptr;
        Tween::Tweens::KillAll();
        AccessToken::TokenInstance = nullptr;
        std::remove(recording.c_str());
        GameUITest::TearDown();
    }
    void Label(const char* text, std::optional<LabelIcon> icon = std::nullopt, int32_t player = 42)
    {
        model->StartCoroutine(model->CreateNameLabel(model->labelAnchor, String(text), std::move(icon), player));
    }
    Ref<ReravUveruv::Transform> Shown() const { return model->labelAnchor->GetChild(0); }
    Ref<ReravUveruv::Transform> Icon() const { return Shown()->GetChild(1); }
    float IconAlpha() const
    {
        return Icon()->GetComponent<ReravUveruv::MeshRenderer>()->get_material()->GetFloat(String(SpaceShipModel::kIconAlphaProperty));
    }
    int RecordedRequests() const
    {
        std::ifstream in(recording);
        int lines = 0;
        for (std::string line; std::getline(in, line);)
            lines += line.find("/player/inspect/") != std::string::npos ? 1 : 0;
        return lines;
    }

    const std::string recording = "/tmp/korvo-ship-label-" + std::to_string(getpid()) + ".txt";
    ResourceRegistry resources;
    ScriptPhysicsWorld physics;
    Ref<SpaceShipModel> model;
};

TEST_F(ShipLabelTest, TheNameShowsAsPlainTextAndTheHullBecomesTappable)
{
    Label("<color=red>Kirk</color>");
    ASSERT_EQ(model->labelAnchor->get_childCount(), 1);
    EXPECT_EQ(Shown()->get_localPosition(), Vector3());
    const Ref<Text::Lumitext> text = Shown()->GetComponentInChildren<Text::Lumitext>();
    EXPECT_EQ(text->get_text().ToUTF8(), "<color=red>Kirk</color>");
    EXPECT_FALSE(text->get_richText()) << "another player's name is no markup";
    EXPECT_EQ(model->inspectPlayerId, 42);
    ASSERT_TRUE(model->clickable);
    EXPECT_EQ(model->clickable->get_gameObject(), model->hullCollider[0]->get_gameObject());
    EXPECT_EQ(IconAlpha(), 0.0f) << "no icon reference: transparent";
    RunFrames(20, kLabelFrame);
    EXPECT_EQ(IconAlpha(), 0.0f);
    EXPECT_EQ(Icon()->get_localPosition(), Vector3(5, 5, 5));

    Label("Second");
    EXPECT_EQ(model->hullCollider[0]->get_gameObject()->GetComponents<RaycastClickable>()->GetLength(), 1u) << "one tap target";
}

TEST_F(ShipLabelTest, RefusedIconNamesAndBundlesOutsideTheManifestShowTheDefaultIconWithoutALoad)
{
    const LabelIcon icons[] = {{String("../../secrets/key.png"), String()},
                               {String("icons/captain.png"), String()},
                               {String(), String("/abs/bundle")},
                               {String(), String("unknown_icons")}};
    for (const LabelIcon& icon : icons)
    {
        SCOPED_TRACE(icon.path.IsNull() ? icon.bundleName.ToUTF8() : icon.path.ToUTF8());
        UILibraryTests::RecordingLogHandler::Entries().clear();
        TransformExtensions::ClearChildren(model->labelAnchor);
        Label("Spock", icon);
        EXPECT_TRUE(model->labelBundle.IsEmpty()) << "nothing to release: nothing loaded";
        bool logged = false;
        for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
            logged |= entry.message.find("Ship label") != std::string::npos;
        EXPECT_TRUE(logged);
        RunFrames(16, kLabelFrame); // 0.8 s
        EXPECT_NEAR(IconAlpha(), 1.0f, 1e-4) << "the default icon fades in over 0.75 s";
        const float extent = Shown()->GetComponentInChildren<Text::Lumitext>()->get_bounds().extents().x;
        EXPECT_EQ(Icon()->get_localPosition(), Vector3(-extent, 0, 0)) << "at the text's left edge";
    }
    EXPECT_FALSE(ErrorWasLogged());
}

TEST_F(ShipLabelTest, OneInspectRequestAtATimeAndAFailureReenablesTaps)
{
    Label("McCoy", std::nullopt, 7);
    const Ref<RaycastClickable> other = GameObject::New(String("Station"))->AddComponent<RaycastClickable>();
    model->OnRaycastClick(other);
    EXPECT_FALSE(model->inspectPending) << "another object's tap";
    RaycastClickableMgr::get_instance()->OnClicked.Invoke(model->clickable);
    EXPECT_TRUE(model->inspectPending) << "the tap manager's click reaches the model";
    model->OnRaycastClick(model->clickable);
    EXPECT_EQ(RecordedRequests(), 1) << "a second tap while pending does nothing";

    // The refused port fails the request on a later frame.
    for (int i = 0; i < 200 && model->inspectPending; ++i)
    {
        RunFrames(1, kLabelFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(model->inspectPending);
    model->OnRaycastClick(model->clickable);
    EXPECT_EQ(RecordedRequests(), 2);

    model->inspectPending = false;
    model->inspectPlayerId = -1;
    model->OnRaycastClick(model->clickable);
    EXPECT_FALSE(model->inspectPending) << "no player to inspect";
}

TEST_F(ShipLabelTest, DestroyingTheModelRemovesItsTapHandler)
{
    Label("Uhura");
    const Ref<RaycastClickable> tapped = model->clickable;
    ReravUveruv::Object::Destroy(model->get_gameObject());
    RunFrames(1, kLabelFrame);
    EXPECT_FALSE(bool(RaycastClickableMgr::get_instance()->OnClicked));
    RaycastClickableMgr::get_instance()->OnClicked.Invoke(tapped); // nothing listens
    EXPECT_EQ(RecordedRequests(), 0);
}
}
}
