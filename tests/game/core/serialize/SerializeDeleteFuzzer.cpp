// Arbitrary delete payloads (parsed from the bytes) against a fixture record with lists of records
// with ids, dictionaries of values, of records and of lists, and nested records. No crash, and
// only entries the payload names go: a list element by an id that occurs in the payload, a
// dictionary entry by a key that does.
#include "tests/Shared/game/kit/GameFuzzWorld.h"
#include "tests/Shared/game/serialize/SerializeFixture.h"

#include "game/core/json/JsonReader.h"
#include "game/core/json/ResponseParser.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace
{
using namespace SerializeFixture;
const char kRecord[] = R"({"crew":[{"id":1,"gear":[{"id":5},{"id":6}]},{"id":2},{"id":2},{"id":3}],"counts":{"a":1,"b":2},
    "roster":{"a":{"id":3,"gear":[{"id":7}]},"b":{"id":4}},"groups":{"g":[1,2]},"leader":{"id":1,"gear":[{"id":8}]},
    "shape":{"kind":"circle","id":1},"shapes":[{"kind":"square","id":2}]})";

// Every integer id and every dictionary key anywhere in the payload.
void Named(const Game::Json::Value& v, std::set<int64_t>& ids, std::set<std::string>& keys, int depth)
{
    if (depth > 600)
        return;
    if (const Game::Json::ArrayDict* d = v.AsDict())
        for (int32_t i = 0; i < d->get_Count(); ++i)
        {
            keys.insert(std::string(d->KeyAt(i)));
            int64_t id = 0;
            if (d->KeyAt(i) == "id" && Game::Detail::ToInt64(d->ValueAt(i), id))
                ids.insert(id);
            Named(d->ValueAt(i), ids, keys, depth + 1);
        }
    else if (const Game::Json::List* l = v.AsList())
        for (const Game::Json::Value& e : *l)
            Named(e, ids, keys, depth + 1);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameTests::FuzzWorld::Enter();
    EnsureFixtureImage();
    {
        std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
        if (size)
            std::memcpy(copy.get(), data, size);
        const Game::Json::Value payload = Game::Json::Deserialize(copy.get(), size);
        Ref<Everything> e = ScriptRuntime::New<Everything>();
        Game::JsonSerializable::Deserialize(e.Get(), Game::Json::Read(kRecord), 1);
        Deleted().clear();
        if (payload.IsDict())
            Game::JsonSerializable::Delete(e.Get(), payload);
        std::set<int64_t> ids;
        std::set<std::string> keys;
        Named(payload, ids, keys, 0);
        // A record cleared by its key (a leaf payload under the field's or the entry's key) is named too.
        const bool byKey = keys.count("a") || keys.count("b") || keys.count("leader") || keys.count("shape") || keys.count("shapes");
        for (const std::string& gone : Deleted())
            if (!ids.count(std::stoll(gone.substr(gone.find(' ') + 1))) && !byKey)
                std::abort();
        for (const char* key : {"a", "b"})
            if ((!e->counts->ContainsKey(String(key)) || !e->roster->ContainsKey(String(key))) && !keys.count(key))
                std::abort();
        int32_t left[4] = {0, 0, 0, 0};
        for (int32_t i = 0; i < e->crew->Count(); ++i)
            if ((*e->crew)[i]->id >= 1 && (*e->crew)[i]->id <= 3)
                ++left[(*e->crew)[i]->id];
        const int32_t before[4] = {0, 1, 2, 1};
        for (int32_t id = 1; id <= 3; ++id)
            if (left[id] < before[id] && !ids.count(id))
                std::abort();
        (void)Game::JsonSerializable::Serialize(e.Get());
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
