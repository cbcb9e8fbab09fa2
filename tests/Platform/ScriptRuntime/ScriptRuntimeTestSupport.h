#pragma once
// A small game image for the runtime's tests, and a fixture that registers it once and checks that
// each test leaves no script object alive.

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace RuntimeTests
{
using ScriptRuntime::Array;
using ScriptRuntime::List;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class IDamageable
{
public:
    virtual ~IDamageable() = default;
};

class TooltipAttribute : public ScriptRuntime::Attribute
{
    KORVO_SCRIPT_CLASS(TooltipAttribute, ScriptRuntime::Attribute)
};

struct Point
{
    float x, y;
};

enum class Team : uint8_t
{
    kRed,
    kBlue,
};

class Creature : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Creature, ScriptingObject)

    int32_t health;
    float speed;
    String name;
    Ref<Creature> target;
    int32_t updates;

    void Init() { health = 100; }
    void Hit(int32_t damage) { health -= damage; }
    int32_t GetHealth() const { return health; }
    virtual int32_t Armor() { return 1; }
    static int32_t Twice(int32_t value) { return 2 * value; }
    void Fail() { throw std::runtime_error("native failure"); }

private:
    void Update() { ++updates; }
};

class Player : public Creature
{
    KORVO_SCRIPT_CLASS(Player, Creature)

    Point position;
    Team team;
    int32_t jumps;

    void Jump(int32_t height) { jumps += height; }
    void Jump() { ++jumps; }
    int32_t Armor() override { return 5; }
    void Start() {}
    static Ref<Player> s_Leader;
};

class Trap : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Trap, ScriptingObject)
    void Init() { ScriptRuntime::ThrowCorlibException("InvalidOperationException", "the trap springs"); }
};

// Every field kind the type codes cover.
class AllFields : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(AllFields, ScriptingObject)
    bool b;
    char16_t c;
    int8_t i1;
    uint8_t u1;
    int16_t i2;
    uint16_t u2;
    int32_t i4;
    uint32_t u4;
    int64_t i8;
    uint64_t u8;
    float r4;
    double r8;
    String s;
    Point point;
    Team team;
    Ref<Creature> creature;
    Ref<List<int32_t>> list;
    Ref<Array<int32_t>> numbers;
};

// A C++ class that derives from a registered one without a registration of its own.
class Unregistered : public Creature
{
    KORVO_SCRIPT_CLASS(Unregistered, Creature)
};

void RegisterTestImage();

// The type name of the script exception the call raises; empty when it raises none.
inline std::string RaisedTypeName(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        return thrown.GetTypeName();
    }
    return "";
}

class ScriptRuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTestImage();
        ScriptRuntime::ResetForTests();
    }
    void TearDown() override { EXPECT_EQ(0, ScriptRuntime::ResetForTests()) << "script objects left alive"; }

    static ScriptingClass* Class(const char* name) { return ScriptRuntime::FindClassByName(name); }
};
}
