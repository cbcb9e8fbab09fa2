// Restoring and draining a 100-transaction backup against the purchase service double (a nonce
// request and a receipt post each, one transaction at a time), against the same 200 loopback
// requests made one after another through the engine's requests alone on the same frame loop.
#include "tests/Shared/game/doubles/PurchaseServiceDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/config/Config.h"
#include "game/core/net/PlatformService.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/store/PaymentManager.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/WWW.h"

#include "Kits/Purchases/Receipt.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Service = Protocol::PurchaseService;

constexpr int kTransactions = 100;
const std::string kBenchKey = "bench-receipt-key";

struct PaymentWorld
{
    GameTests::GameBenchmarkWorld world;
    GameTests::GameServerDouble server;
    GameTests::PurchaseServiceDouble service{server, kBenchKey};
    std::string backup;

    PaymentWorld()
    {
        service.Player(42);
        service.Sell("bundle_a", 100);
        namespace Key = Protocol::ConfigKey;
        world.AddTextResource(Protocol::ConfigResource::kDefault, std::string("{\"") + Key::kGameServer + "\":\"" + server.BaseUrl() + "\",\"" +
                                                                      Key::kRequestRecording + "\":false,\"" + Key::kRequestRecordingFile +
                                                                      "\":\"\",\"" + Service::kBaseAddressKey + "\":\"" + service.BaseAddress() + "\"}");
        Config::Init();
        std::vector<Ref<PaymentTransaction>> queue;
        for (int i = 0; i < kTransactions; ++i)
            queue.push_back(PaymentTransaction::New(String("42"), String("bundle_a"),
                                                    String(Purchases::SignReceipt({"AppleAppStore", std::to_string(i), "bundle_a", "", 1}, kBenchKey)),
                                                    String("4.99"), String("USD")));
        backup = PaymentBackup::Write(queue);
    }
};

PaymentWorld& World()
{
    static PaymentWorld s_World;
    return s_World;
}

void BM_RestoreAndDrainBackup100(benchmark::State& state)
{
    PaymentWorld& w = World();
    for (auto _ : state)
    {
        ReravUveruv::PlayerPrefs::SetString(String(Protocol::PaymentQueue::kBackupKey), String(w.backup));
        Ref<PaymentManager> manager = PaymentManager::get_Instance();
        while (!manager->Queue().empty())
            w.world.Loop().Frame();
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(manager->get_gameObject().Get()));
    }
    state.SetItemsProcessed(state.iterations() * kTransactions);
}
BENCHMARK(BM_RestoreAndDrainBackup100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareLoopbackRequests100(benchmark::State& state)
{
    PaymentWorld& w = World();
    const String nonce(w.server.BaseUrl() + Service::kNoncePath);
    const String receipt(w.server.BaseUrl() + Service::kTestReceiptPath);
    for (auto _ : state)
    {
        for (int i = 0; i < kTransactions; ++i)
        {
            for (const String& url : {nonce, receipt})
            {
                Ref<ReravUveruv::WWWForm> form = ReravUveruv::WWWForm::New();
                form->AddField(String(Service::kEmptyFormKey), String(""));
                Ref<ReravUveruv::WWW> www = url == nonce ? ReravUveruv::WWW::New(url) : ReravUveruv::WWW::New(url, form);
                while (!www->get_isDone())
                    w.world.Loop().Frame();
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kTransactions);
}
BENCHMARK(BM_BareLoopbackRequests100)->Unit(benchmark::kMillisecond)->UseRealTime();
}
