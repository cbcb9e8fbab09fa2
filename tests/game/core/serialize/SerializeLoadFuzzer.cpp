// Arbitrary bytes through the response parser, loaded in both modes into the fixture record with
// every field kind (fresh, and over an earlier load so that merges run). No crash, no unbounded
// recursion (the parser caps the depth), and a whole number under "whole" loads whatever its
// siblings hold.
#include "tests/Shared/game/kit/GameFuzzWorld.h"
#include "tests/Shared/game/serialize/SerializeFixture.h"

#include "game/core/json/JsonReader.h"
#include "game/core/json/ResponseParser.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
using namespace SerializeFixture;
const char kBase[] = R"({"crew":[{"id":1,"gear":[{"id":5}]},{"id":2}],"counts":{"a":1},"roster":{"a":{"id":3}},
    "leader":{"id":1},"shape":{"kind":"circle","id":1},"shapes":[{"kind":"square","id":2}],"numbers":[1],"notes":[{"text":"n"}]})";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameTests::FuzzWorld::Enter();
    EnsureFixtureImage();
    {
        std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
        if (size)
            std::memcpy(copy.get(), data, size);
        const Game::Json::Value parsed = Game::Json::Deserialize(copy.get(), size);
        const Game::Json::Value base = Game::Json::Read(kBase);
        for (int32_t mode : {0, 1})
            for (bool preloaded : {false, true})
            {
                Ref<Everything> e = ScriptRuntime::New<Everything>();
                if (preloaded)
                    Game::JsonSerializable::Deserialize(e.Get(), base, 1);
                e->stats.attack = 0;
                Game::JsonSerializable::Deserialize(e.Get(), parsed, mode);
                const Game::Json::Value* whole = parsed.IsDict() ? parsed.AsDict()->Find("whole") : nullptr;
                if (whole && whole->IsInt64() && e->whole != int32_t(uint32_t(uint64_t(whole->AsInt64()))))
                    std::abort();
                (void)Game::JsonSerializable::Serialize(e.Get());
            }
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
