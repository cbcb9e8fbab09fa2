// The name label another player's ship carries, on a code-built label prefab: the name shown as plain
// text, the hull made tappable, the icon's names checked before any load (refused names and bundles
// the manifest does not list show the default icon), and one inspect request at a time.
#include "tests/game/features/ships/ShipModelTestSupport.h"
#include "tests/Shared/ScriptPhysicsWorld.h"
#include "tests/Shared/game/doubles/ContentServerDouble.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/ServedContent.h"
#include "tools/content/ContentBundles.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/kit/ui/KitFont.h"

#include "game/core/account/AccessToken.h"
#include "game/core/assets/AssetBundleManager.h"
#include "game/core/config/Config.h"
#include "game/core/protocol/Protocol.h"
#include "game/features/ships/ShipObjects.h"
#include "game/features/ships/SpaceShipModel.h"
#include "game/features/social/Social.h"
#include "game/ui/framework/UIMgr.h"
#include "game/text/assets/FontAsset.h"
#include "game/text/world/Lumitext.h"
#include "game/ui/widgets/RaycastClickable.h"
#include "game/util/Extensions.h"
#include "game/features/social/friends/PlayerProfilePanel.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/VirtualFileSystem/File.h"

#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>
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
        // Requests go to the loopback game server and are written to the recording file.
        server.SetToken("tok");
        AddTextAsset(resources.Container(), Protocol::ConfigResource::kDefault,
                     std::string("{\"") + Key::kGameServer + "\":\"" + server.BaseUrl() + "\",\"" + Key::kRequestRecording +
                         "\":true,\"" + Key::kRequestRecordingFile + "\":\"" + recording + "\"}");
        Config::Init();
        AccessToken::TokenInstance = AccessToken::New(String("tok"), String("r"), 864000000);
        std::remove(recording.c_str());

        // The label: the text first, the icon second.
        const Ref<GameObject> label = GameObject::New(String("Name label"));
        const Ref<GameObject> text = GameObject::New(String("Text"));
        text->get_transform()->SetParent(label->get_transform(), false);
        prefabText = text->AddComponent<Text::Lumitext>();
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
        prefabText = nullptr;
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

    // Frames of dt, a little apart in real time (transfers run on their own threads), until the
    // condition holds; whether it does.
    bool Await(const std::function<bool()>& done, double dt = kLabelFrame, int limit = 1000)
    {
        for (int i = 0; i < limit && !done(); ++i)
        {
            RunFrames(1, dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        return done();
    }
    bool AwaitInspection()
    {
        return Await([this] { return !model->inspectPending; });
    }

    const std::string recording = "/tmp/korvo-ship-label-" + std::to_string(getpid()) + ".txt";
    GameServerDouble server;
    ResourceRegistry resources;
    Ref<Text::Lumitext> prefabText;
    ScriptPhysicsWorld physics;
    Ref<SpaceShipModel> model;
};

TEST_F(ShipLabelTest, TheNameShowsAsPlainTextAndTheHullBecomesTappable)
{
    Label("<color=red>Rhee</color>");
    ASSERT_EQ(model->labelAnchor->get_childCount(), 1);
    EXPECT_EQ(Shown()->get_localPosition(), Vector3());
    const Ref<Text::Lumitext> text = Shown()->GetComponentInChildren<Text::Lumitext>();
    EXPECT_EQ(text->get_text().ToUTF8(), "<color=red>Rhee</color>");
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
        Label("Tavin", icon);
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

// The same label with a font on the text and the bundle manager over the content-server double,
// serving a bundle of one icon texture.
class ShipLabelIconTest : public ShipLabelTest
{
protected:
    static constexpr char kIconBundle[] = "captain_icons";

    void SetUp() override
    {
        ShipLabelTest::SetUp();
        ContentBundle icons{kIconBundle, {}, {}};
        icons.objectAssets = [](SerializedFileWriter&) {
            ::Texture2D* texture = ProduceObject<::Texture2D>();
            texture->Reset();
            texture->SetName(kIconBundle);
            texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 1);
            return std::vector<std::pair<std::string, ::Object*>>{{ContentAssetKey(kIconBundle, kIconBundle, ".asset"), texture}};
        };
        icons.objectIdentity = "4x4 icon";
        ASSERT_TRUE(served.Start("ship-label", {icons}));
        content = served.server.get();
        ASSERT_TRUE(Await([] { return AssetBundleManager::get_instance()->get_isReady(); }, 0.001));
        UILibraryTests::RecordingLogHandler::Entries().clear();

        font = GameUITests::MakeKitFont(UIMaterial(), true);
        prefabText->set_font(font);
        prefabText->set_enableWordWrapping(false);
    }
    void TearDown() override
    {
        font = nullptr;
        served.Stop(*loop);
        ShipLabelTest::TearDown();
        served.Finish();
    }
    // The font size at which the text's bounds reach `half` each side of the centre.
    float SizeForHalfWidth(const char* text, float half)
    {
        const Ref<GameObject> probe = GameObject::New(String("Probe"));
        const Ref<Text::Lumitext> label = probe->AddComponent<Text::Lumitext>();
        label->set_font(font);
        label->set_enableWordWrapping(false);
        label->set_fontSize(10);
        label->set_text(String(text));
        label->ForceMeshUpdate();
        const float measured = label->get_bounds().extents().x;
        ReravUveruv::Object::DestroyImmediate(probe);
        return measured > 0 ? 10 * half / measured : 0;
    }
    Ref<ReravUveruv::Texture> IconTexture() const
    {
        return Icon()->GetComponent<ReravUveruv::MeshRenderer>()->get_material()->GetTexture(String(SpaceShipModel::kIconTextureProperty));
    }

    ServedContent served;
    ContentServerDouble* content = nullptr;
    Ref<Text::LumitextFont> font;
};

TEST_F(ShipLabelIconTest, AnIconBundleInTheManifestLoadsFadesInAndSitsAtTheTextsLeftEdge)
{
    const float size = SizeForHalfWidth("Rhee", 1.2f);
    ASSERT_GT(size, 0.0f) << "the font lays the text out";
    prefabText->set_fontSize(size);
    Label("Rhee", LabelIcon{String(), String(kIconBundle)});
    EXPECT_EQ(model->labelBundle.ToUTF8(), kIconBundle) << "released with the model";
    ASSERT_TRUE(Await([this] { return Alive(IconTexture()); }, 0.001)) << "the icon arrives from the bundle";
    EXPECT_EQ(IconTexture()->get_name().ToUTF8(), kIconBundle);
    EXPECT_EQ(content->Requests(kIconBundle), 1);
    EXPECT_EQ(Icon()->get_name().ToUTF8(), "Icon") << "the label's second child";

    const Ref<Text::Lumitext> text = Shown()->GetComponentInChildren<Text::Lumitext>();
    const ReravUveruv::Vector3 extents = text->get_bounds().extents();
    EXPECT_NEAR(extents.x, 1.2f, 1e-3f);
    EXPECT_GT(extents.y, 0.0f);
    EXPECT_EQ(extents.z, 0.0f);
    EXPECT_EQ(Icon()->get_localPosition(), Vector3(-extents.x, 0, 0)) << "at the text's left edge";
    EXPECT_NEAR(Icon()->get_localPosition().x, -1.2f, 1e-3f);

    EXPECT_LT(IconAlpha(), 0.1f) << "the fade starts with the texture";
    RunFrames(7, 0.05); // 0.35 s
    EXPECT_GT(IconAlpha(), 0.2f);
    EXPECT_LT(IconAlpha(), 0.8f);
    RunFrames(9, 0.05); // 0.8 s
    EXPECT_NEAR(IconAlpha(), 1.0f, 1e-4f);
    for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
        EXPECT_EQ(entry.message.find("Ship label"), std::string::npos) << entry.message;
    EXPECT_FALSE(ErrorWasLogged());
}

TEST_F(ShipLabelTest, OneInspectRequestAtATimeAndAFailureReenablesTaps)
{
    Label("Brenn", std::nullopt, 7);
    const Ref<RaycastClickable> other = GameObject::New(String("Station"))->AddComponent<RaycastClickable>();
    model->OnRaycastClick(other);
    EXPECT_FALSE(model->inspectPending) << "another object's tap";
    RaycastClickableMgr::get_instance()->OnClicked.Invoke(model->clickable);
    EXPECT_TRUE(model->inspectPending) << "the tap manager's click reaches the model";
    model->OnRaycastClick(model->clickable);
    EXPECT_EQ(RecordedRequests(), 1) << "a second tap while pending does nothing";

    // The unrouted path fails the request on a later frame.
    EXPECT_TRUE(AwaitInspection());
    model->OnRaycastClick(model->clickable);
    EXPECT_EQ(RecordedRequests(), 2);

    model->inspectPending = false;
    model->inspectPlayerId = -1;
    model->OnRaycastClick(model->clickable);
    EXPECT_FALSE(model->inspectPending) << "no player to inspect";
}

TEST_F(ShipLabelTest, AnAnsweredInspectionHandsThePlayerToTheInspectorPanel)
{
    const Ref<PlayerInspectorPanel> panel = MakePanel<PlayerInspectorPanel>("Inspector");
    ASSERT_EQ(UIMgr::get_Instance()->FindPanel<PlayerInspectorPanel>().Get(), panel.Get());
    GameServerDouble::Reply answer;
    answer.body = GameServerDouble::PlainReply(std::string("\"") + SpaceShipModel::kInspectedPlayerKey + "\":{\"id\":7}");
    answer.hold = true;
    server.Route("GET", "/player/inspect/7", {answer});
    Label("Dace", std::nullopt, 7);

    model->OnRaycastClick(model->clickable);
    ASSERT_TRUE(Await([this] { return server.Held() == 1; })) << "the request is at the server";
    model->OnRaycastClick(model->clickable);
    RunFrames(2, kLabelFrame);
    EXPECT_TRUE(model->inspectPending);
    EXPECT_FALSE(panel->player) << "nothing before the answer";

    server.Release();
    EXPECT_TRUE(AwaitInspection()) << "the answer clears the pending flag";
    ASSERT_TRUE(panel->player);
    EXPECT_EQ(panel->player->id, 7);
    const std::vector<GameServerDouble::Call> calls = server.Calls();
    ASSERT_EQ(calls.size(), 1u) << "the tap while pending sent nothing";
    EXPECT_TRUE(calls[0].accepted);
    EXPECT_EQ(RecordedRequests(), 1);
    EXPECT_FALSE(ErrorWasLogged());
}

TEST_F(ShipLabelTest, DestroyingTheModelRemovesItsTapHandler)
{
    Label("Oriel");
    const Ref<RaycastClickable> tapped = model->clickable;
    ReravUveruv::Object::Destroy(model->get_gameObject());
    RunFrames(1, kLabelFrame);
    EXPECT_FALSE(bool(RaycastClickableMgr::get_instance()->OnClicked));
    RaycastClickableMgr::get_instance()->OnClicked.Invoke(tapped); // nothing listens
    EXPECT_EQ(RecordedRequests(), 0);
}
}
}
