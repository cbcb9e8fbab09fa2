#pragma once
// The serializer tests' world: the game world with the fixture records' image, the delete notes
// cleared, and short forms of a load and of the fixture's lists.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/serialize/SerializeFixture.h"

#include "game/core/json/JsonReader.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace GameTests
{
class SerializeTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        SerializeFixture::EnsureFixtureImage();
        SerializeFixture::Deleted().clear();
    }

    static ScriptRuntime::Ref<SerializeFixture::Everything> Fresh() { return ScriptRuntime::New<SerializeFixture::Everything>(); }
    static void Load(const ScriptRuntime::Ref<SerializeFixture::Everything>& e, const std::string& json, int32_t mode)
    {
        Game::JsonSerializable::Deserialize(e.Get(), Game::Json::Read(json), mode);
    }
    static ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<SerializeFixture::Crew>>> CrewList(std::initializer_list<int32_t> ids)
    {
        auto list = ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::Ref<SerializeFixture::Crew>>>();
        for (int32_t id : ids)
        {
            auto crew = ScriptRuntime::New<SerializeFixture::Crew>();
            crew->id = id;
            list->Add(crew);
        }
        return list;
    }
    template <class L>
    static std::vector<int32_t> Ids(const L& list)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; list && i < list->Count(); ++i)
            out.push_back((*list)[i]->id);
        return out;
    }
    static Game::Json::Value Floats(std::initializer_list<float> values)
    {
        return Game::Json::Value::FromFloats(std::make_shared<std::vector<float>>(values));
    }
};
}
