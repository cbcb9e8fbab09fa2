// The client-side work of one real-money purchase from a store tile's press to the confirmation
// popup (the kit's payment, the queue's nonce request and receipt post, the tile's success, the
// currency and inventory refreshes), against the same four loopback round trips through the
// engine's requests alone. The credited-purchase push is raised on fulfilment here, so no broker
// delivery is timed; the service double's signature check runs on its own thread in both.
#include "tests/Shared/game/doubles/PurchaseServiceDouble.h"
#include "tests/Shared/game/kit/CanvasClasses.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/account/AccessToken.h"
#include "game/core/assets/LoadingServerPanel.h"
#include "game/core/config/Config.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/CommerceInfo.h"
#include "game/features/store/PurchaseDelegate.h"
#include "game/features/store/StoreLayout.h"
#include "game/features/store/StoreTile.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/ScriptApi/WWW.h"

#include "Kits/Purchases/Purchases.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Service = Protocol::PurchaseService;
namespace Request = Protocol::CommerceRequest;

const std::string kBenchKey = "bench-receipt-key";

template <class T>
Ref<T> NewPanel(const char* name)
{
    return ReravUveruv::GameObject::New(String(name))->AddComponent<T>();
}

struct MoneyWorld
{
    GameTests::GameBenchmarkWorld world;
    GameTests::GameServerDouble server;
    GameTests::PurchaseServiceDouble service{server, kBenchKey};
    std::string catalogue;
    Ref<StoreContentPrefab> tile;
    std::chrono::steady_clock::time_point lastFrame = std::chrono::steady_clock::now();
    bool ready = false;

    MoneyWorld()
    {
        service.Player(42);
        service.Sell("bundle_a", 100);
        server.SetToken("tok");
        catalogue = (std::filesystem::temp_directory_path() / ("korvo-money-bench-" + std::to_string(getpid()) + ".json")).string();
        std::ofstream(catalogue) << R"([{"id":"bundle_a","price":"4.99","currency":"USD","price_text":"$4.99"}])";
        namespace Key = Protocol::ConfigKey;
        world.AddTextResource(Protocol::ConfigResource::kDefault,
                              std::string("{\"") + Key::kGameServer + "\":\"" + server.BaseUrl() + "\",\"" + Key::kRequestRecording + "\":false,\"" +
                                  Key::kRequestRecordingFile + "\":\"\",\"" + Service::kBaseAddressKey + "\":\"" + service.BaseAddress() + "\",\"" +
                                  Service::kReceiptKeyKey + "\":\"" + kBenchKey + "\",\"" + Service::kCatalogueKey + "\":\"" + catalogue + "\",\"" +
                                  Service::kStoreModeKey + "\":\"3\"}");
        Config::Init();
        AccessToken::TokenInstance = AccessToken::New(String("tok"), String("r"), 864000000);
        GameTests::FileAccount()->playerId = 42;
        if (!ConfigFromServer::get_Instance())
        {
            const Ref<RootObject> made = NetMsg::NewObject(String(Protocol::ObjectType::kConfigFromServer));
            made->id = 1;
            NetMsg::OnObjectCreated(*made);
        }
        const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
        config->gameConfig = ScriptRuntime::New<Store::Config>();
        config->gameConfig->commerce = ScriptRuntime::New<CommerceConfig>();
        config->gameConfig->commerce->currencyBundles = ScriptRuntime::New<ScriptRuntime::List<Ref<CurrencyBundle>>>();
        const Ref<CurrencyBundle> bundle = ScriptRuntime::New<CurrencyBundle>();
        bundle->symbol = String("bundle_a");
        bundle->appleId = String("ios.a");
        config->gameConfig->commerce->currencyBundles->Add(bundle);
        PurchaseDelegate::InitCurrencyBundles();
        for (int i = 0; i < 1000 && !Purchases::IsInitialised(); ++i)
            world.Loop().Frame();
        // The push's place: the credit is confirmed as soon as the queue fulfils it.
        PurchaseDelegate::add_PurchaseSuccessful(PurchaseDelegate::PurchaseHandler::From([](Ref<PaymentTransaction>) { CommerceInfo::RMTComplete(); }));
        NewPanel<LoadingServerPanel>("Wait");
        world.Loop().Frames(2);
        MakeTile();
        ready = Purchases::IsInitialised() && tile->Button(0)->button->get_interactable();
    }
    ~MoneyWorld() { std::filesystem::remove(catalogue); }

    void MakeTile()
    {
        const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("Tile"));
        tile = host->AddComponent<StoreContentPrefab>();
        const Ref<ReravUveruv::GameObject> buttonObject = ReravUveruv::GameObject::New(String("Tile.buy"));
        buttonObject->get_transform()->SetParent(host->get_transform(), false);
        const Ref<BuyButton> buy = buttonObject->AddComponent<BuyButton>();
        buy->button = buttonObject->AddComponent<ReravUveruv::UI::Button>();
        tile->storeButtons = ScriptRuntime::NewArray<Ref<StoreButton>>(1);
        (*tile->storeButtons)[0] = ScriptRuntime::New<StoreButton>();
        (*tile->storeButtons)[0]->buyButton = buy;
        const Ref<StoreLayoutGridContent> content = ScriptRuntime::New<StoreLayoutGridContent>();
        content->symbol = String("bundle_a");
        content->kind = String(Protocol::StoreLayoutRecord::kRealMoneyPackKind);
        const Ref<StoreLayoutGrid> grid = ScriptRuntime::New<StoreLayoutGrid>();
        grid->prefab = String("tile_1x1");
        grid->content = content;
        grid->clickAction = ScriptRuntime::New<StoreClickAction>();
        grid->clickAction->type = String(Protocol::StoreLayoutRecord::kPurchaseAction);
        tile->Set(grid, String("store_front"), 0, nullptr);
    }
};

// A frame whose game time moves with the wall clock, as on a device: at 20 ms of game time a frame,
// the many frames of one loopback round trip would run the wait for the push out.
void RealFrame(MoneyWorld& w)
{
    const auto now = std::chrono::steady_clock::now();
    w.world.Loop().clock.Advance(std::chrono::duration<double>(now - w.lastFrame).count());
    w.lastFrame = now;
    PlayerLoop(true, false, nullptr);
}

MoneyWorld& World()
{
    // The confirmation popup is made on its own object, with its canvas group.
    static const bool s_Canvas = (GameTests::AddCanvasClasses(), true);
    (void)s_Canvas;
    static MoneyWorld s_World;
    return s_World;
}

// The confirmation shown, or null.
Ref<ConfirmationPopupPanel> ShownPopup()
{
    const Ref<ConfirmationPopupPanel> popup = UIMgr::get_Instance()->FindPanel<ConfirmationPopupPanel>();
    return popup && popup->get_Entered() && popup->shown ? popup : nullptr;
}

void BM_RealMoneyTileToPopup(benchmark::State& state)
{
    MoneyWorld& w = World();
    if (!w.ready)
    {
        state.SkipWithError("the kit or the tile is not ready");
        return;
    }
    for (auto _ : state)
    {
        w.tile->Button(0)->button->Press();
        Ref<ConfirmationPopupPanel> popup;
        for (int frames = 0; !(popup = ShownPopup()) && frames < 1000000; ++frames)
            RealFrame(w);
        if (!popup)
        {
            state.SkipWithError("no confirmation");
            return;
        }
        popup->Close();
        RealFrame(w);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RealMoneyTileToPopup)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareLoopbackRoundTrips4(benchmark::State& state)
{
    MoneyWorld& w = World();
    const std::string base = w.server.BaseUrl();
    for (auto _ : state)
    {
        for (const char* path : {Service::kNoncePath, Service::kTestReceiptPath, Request::kRefreshCurrencyPath, Request::kRefreshInventoryPath})
        {
            const String url(base + path);
            Ref<ReravUveruv::WWW> www;
            if (path == Service::kTestReceiptPath)
            {
                Ref<ReravUveruv::WWWForm> form = ReravUveruv::WWWForm::New();
                form->AddField(String(Service::kEmptyFormKey), String(""));
                www = ReravUveruv::WWW::New(url, form);
            }
            else
                www = ReravUveruv::WWW::New(url);
            while (!www->get_isDone())
                RealFrame(w);
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareLoopbackRoundTrips4)->Unit(benchmark::kMillisecond)->UseRealTime();
}
