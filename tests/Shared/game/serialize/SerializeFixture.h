#pragma once
// The serializer's fixture records, shared by its tests, fuzz targets and benchmarks: a record
// with every field kind (Everything), list elements with ids (Crew, with a nested list of Gear)
// and without (Note), an inline value record (Stats), and a polymorphic family (Shape: Circle,
// Square) chosen by its "kind" key. Every AfterDelete is noted in Deleted(), in order.

#include "game/core/serialize/SerializableSystemType.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/ui/framework/Timestamp.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>
#include <vector>

namespace SerializeFixture
{
using ScriptRuntime::Array;
using ScriptRuntime::Dictionary;
using ScriptRuntime::List;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

inline std::vector<std::string>& Deleted()
{
    static std::vector<std::string> s_Deleted;
    return s_Deleted;
}

enum class Rank : int32_t
{
    Ensign = 0,
    Lieutenant = 1,
    Captain = 5,
};
enum class Duty : int32_t
{
    None = 0,
    Bridge = 1,
    Medical = 2,
    Science = 4,
};
}

namespace Game
{
KORVO_SERIALIZED_ENUM(SerializeFixture::Rank, {"Ensign", SerializeFixture::Rank::Ensign},
                      {"Lieutenant", SerializeFixture::Rank::Lieutenant}, {"Captain", SerializeFixture::Rank::Captain})
KORVO_SERIALIZED_FLAGS(SerializeFixture::Duty, {"None", SerializeFixture::Duty::None}, {"Bridge", SerializeFixture::Duty::Bridge},
                       {"Medical", SerializeFixture::Duty::Medical}, {"Science", SerializeFixture::Duty::Science})
}

namespace SerializeFixture
{
class Gear final : public ScriptingObject, public Game::ISerializable, public Game::IDeletable
{
    KORVO_SCRIPT_CLASS(Gear, ScriptingObject)
public:
    int32_t id;
    int32_t power;
    void Serialize(Game::IStreamSerializer& s) override
    {
        s.Serialize("id", id);
        s.Serialize("power", power);
    }
    void AfterDelete() override { Deleted().push_back("gear " + std::to_string(id)); }
};

class Crew final : public ScriptingObject, public Game::ISerializable, public Game::IDeletable
{
    KORVO_SCRIPT_CLASS(Crew, ScriptingObject)
public:
    int32_t id;
    int32_t level;
    String name;
    Ref<List<Ref<Gear>>> gear;
    void Serialize(Game::IStreamSerializer& s) override
    {
        s.Serialize("id", id);
        s.Serialize("level", level);
        s.Serialize("name", name);
        s.SerializeList("gear", gear);
    }
    void AfterDelete() override { Deleted().push_back("crew " + std::to_string(id)); }
};

class Note final : public ScriptingObject, public Game::ISerializable
{
    KORVO_SCRIPT_CLASS(Note, ScriptingObject)
public:
    String text;
    void Serialize(Game::IStreamSerializer& s) override { s.Serialize("text", text); }
};

struct Stats final : Game::ISerializable
{
    int32_t attack = 0;
    float speed = 0.0f;
    void Serialize(Game::IStreamSerializer& s) override
    {
        s.Serialize("attack", attack);
        s.Serialize("speed", speed);
    }
};

class Shape : public ScriptingObject, public Game::ISerializable, public Game::IDeletable
{
    KORVO_SCRIPT_CLASS(Shape, ScriptingObject)
public:
    int32_t id;
    String kind;
    void Serialize(Game::IStreamSerializer& s) override
    {
        s.Serialize("id", id);
        s.Serialize("kind", kind);
    }
    void AfterDelete() override { Deleted().push_back("shape " + std::to_string(id)); }
};
class Circle final : public Shape
{
    KORVO_SCRIPT_CLASS(Circle, Shape)
public:
    float radius;
    void Serialize(Game::IStreamSerializer& s) override
    {
        Shape::Serialize(s);
        s.Serialize("radius", radius);
    }
};
class Square final : public Shape
{
    KORVO_SCRIPT_CLASS(Square, Shape)
public:
    float side;
    void Serialize(Game::IStreamSerializer& s) override
    {
        Shape::Serialize(s);
        s.Serialize("side", side);
    }
};

// A circle or a square by the payload's "kind"; none for another.
inline Ref<Shape> MakeShape(const Game::Json::ArrayDict& payload)
{
    const std::string_view kind = payload.get_Item("kind").AsText();
    if (kind == "circle")
        return ScriptRuntime::New<Circle>();
    if (kind == "square")
        return ScriptRuntime::New<Square>();
    return nullptr;
}

class Everything final : public ScriptingObject, public Game::ISerializable
{
    KORVO_SCRIPT_CLASS(Everything, ScriptingObject)
public:
    bool flag;
    int32_t whole;
    int64_t wide;
    float real;
    String text;
    ScriptRuntime::DateTime when;
    ReravUveruv::Rect area;
    ReravUveruv::Vector2 v2;
    ReravUveruv::Vector3 v3;
    ReravUveruv::Vector4 v4;
    ReravUveruv::Color tint;
    ReravUveruv::Quaternion turn;
    Game::Json::Value raw;
    Ref<ReravUveruv::Gradient> gradient;
    Ref<ReravUveruv::AnimationCurve> curve;
    Ref<Crew> leader;
    Stats stats;
    Ref<List<int32_t>> numbers;
    Ref<List<String>> words;
    Ref<List<Ref<Crew>>> crew;
    Ref<List<Ref<Note>>> notes;
    Ref<Array<int32_t>> slots;
    Ref<Array<Ref<Note>>> pinned;
    Ref<Dictionary<String, int32_t>> counts;
    Ref<Dictionary<String, Ref<Crew>>> roster;
    Ref<Dictionary<String, Ref<List<int32_t>>>> groups;
    Ref<Shape> shape;
    Ref<List<Ref<Shape>>> shapes;
    Rank rank;
    Duty duties;
    Game::Timestamp due;

    void Serialize(Game::IStreamSerializer& s) override
    {
        s.Serialize("flag", flag);
        s.Serialize("whole", whole);
        s.Serialize("wide", wide);
        s.Serialize("real", real);
        s.Serialize("text", text);
        s.Serialize("when", when);
        s.Serialize("area", area);
        s.Serialize("v2", v2);
        s.Serialize("v3", v3);
        s.Serialize("v4", v4);
        s.Serialize("tint", tint);
        s.Serialize("turn", turn);
        s.Serialize("raw", raw);
        s.Serialize("gradient", gradient);
        s.Serialize("curve", curve);
        s.Serialize("leader", leader);
        s.SerializeInline("stats", stats);
        s.SerializeList("numbers", numbers);
        s.SerializeList("words", words);
        s.SerializeList("crew", crew);
        s.SerializeList("notes", notes);
        s.SerializeArray("slots", slots);
        s.SerializeArray("pinned", pinned);
        s.SerializeDictionary("counts", counts);
        s.SerializeDictionary("roster", roster);
        s.SerializeDictionary("groups", groups);
        s.SerializePolymorphic<Shape>("shape", shape, &MakeShape);
        s.SerializePolymorphicList<Shape>("shapes", shapes, &MakeShape);
        Game::ISerializableExtension::SerializeEnum(s, "rank", rank);
        Game::ISerializableExtension::SerializeBitfield(s, "duties", duties);
        Game::JsonSerializableExtensions::SerializeTimestamp(s, "due", due);
    }
};

// A player payload's shape for the benchmarks: crew and items, and a record of 200 whole numbers.
class Player final : public ScriptingObject, public Game::ISerializable
{
    KORVO_SCRIPT_CLASS(Player, ScriptingObject)
public:
    int32_t id;
    Ref<List<Ref<Crew>>> crew;
    Ref<List<Ref<Gear>>> items;
    void Serialize(Game::IStreamSerializer& s) override
    {
        s.Serialize("id", id);
        s.SerializeList("crew", crew);
        s.SerializeList("items", items);
    }
};
class Wide final : public ScriptingObject, public Game::ISerializable
{
    KORVO_SCRIPT_CLASS(Wide, ScriptingObject)
public:
    static constexpr int kFields = 200;
    int32_t fields[kFields];
    void Serialize(Game::IStreamSerializer& s) override
    {
        static const std::vector<std::string> s_Keys = [] {
            std::vector<std::string> keys;
            for (int i = 0; i < kFields; ++i)
                keys.push_back("field_" + std::to_string(i));
            return keys;
        }();
        for (int i = 0; i < kFields; ++i)
            s.Serialize(s_Keys[size_t(i)], fields[i]);
    }
};

// A keyed list asset of texts to whole numbers.
using CountMapBase = Game::Map<String, int32_t>;
class CountMap final : public CountMapBase
{
    KORVO_SCRIPT_CLASS(CountMap, CountMapBase)
};

inline void RegisterFixtureClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<CountMap>("", "FixtureCountMap");
    image.Class<Player>("", "FixturePlayer");
    image.Class<Wide>("", "FixtureWide");
    image.Class<Gear>("", "FixtureGear");
    image.Class<Crew>("", "FixtureCrew");
    image.Class<Note>("", "FixtureNote");
    image.Class<Shape>("", "FixtureShape");
    image.Class<Circle>("", "FixtureCircle");
    image.Class<Square>("", "FixtureSquare");
    image.Class<Everything>("", "FixtureEverything");
}

// The fixture's image, once per process.
inline void EnsureFixtureImage()
{
    if (!ScriptRuntime::FindImage("SerializeFixture.dll"))
        ScriptRuntime::RegisterImage("SerializeFixture.dll", &RegisterFixtureClasses);
}
}
