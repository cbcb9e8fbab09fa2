#pragma once
// Game classes of the script-field tests, the fixture that registers them (with a script manager
// that loaded their image) and helpers that stream a script object through each transferer.

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/ScriptApi/AnimationCurve.h"
#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Gradient.h"
#include "Runtime/ScriptApi/KorvoEvent.h"
#include "Runtime/ScriptApi/RectOffset.h"
#include "Runtime/ScriptApi/TextAsset.h"
#include "Runtime/ScriptApi/Math/Bounds.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Matrix4x4.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Zamo/SerializationBackend_DirectMemoryAccess/ScriptFieldTransfer.h"
#include "Runtime/Zamo/ZamoScriptCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ZamoManager;

namespace SFieldTests
{
using ScriptRuntime::Array;
using ScriptRuntime::List;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using VZ = ReravUveruv::ViroZizuvadez;

enum class Team : int32_t { kRed, kBlue };
enum class Small : uint8_t { kNone, kSome };
enum class Wide : int64_t { kNear, kFar };

class Inner : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Inner, ScriptingObject)
public:
    float x;
    String s;
};

// The queue example: a, b (Inner), c (list of Inner), t (a texture), with both callbacks.
class Example : public VZ
{
    KORVO_SCRIPT_CLASS(Example, VZ)
public:
    int32_t a;
    Ref<Inner> b;
    Ref<List<Ref<Inner>>> c;
    Ref<ReravUveruv::Texture> t;
    int32_t beforeCalls;
    int32_t afterCalls;
    void OnBeforeSerialize() { ++beforeCalls; }
    void OnAfterDeserialize() { ++afterCalls; }
};

class BaseA : public VZ
{
    KORVO_SCRIPT_CLASS(BaseA, VZ)
public:
    int32_t fromA;
    void OnBeforeSerialize() {}
    void OnAfterDeserialize() {}
};
class DerivedB : public BaseA
{
    KORVO_SCRIPT_CLASS(DerivedB, BaseA)
public:
    int32_t fromB;
};

// A Vector3 of the game's own, not the engine's.
struct GameVector3
{
    float x, y, z;
};
struct PlainStruct
{
    int32_t value;
};

class Rules : public VZ
{
    KORVO_SCRIPT_CLASS(Rules, VZ)
public:
    int32_t pub;
    int32_t readOnly;
    int32_t hidden;
    int32_t marked;
    int32_t markedButNotSerialized;
    Ref<ScriptRuntime::MulticastDelegate> action;
    int32_t dotted;
    Ref<Rules> self;
    Ref<ReravUveruv::Texture> texture;
    bool flag;
    char16_t letter;
    int16_t shortValue;
    Wide wide;
    GameVector3 gameVector;
    Ref<List<Ref<Array<int32_t>>>> listOfArrays;
    Ref<Array<Ref<Array<int32_t>>>> arrayOfArrays;
    PlainStruct plain;
    ReravUveruv::Vector3 engineVector;
    static int32_t s_Static;
};

// Private fields stored through the class attribute.
class PrivateVariables : public VZ
{
    KORVO_SCRIPT_CLASS(PrivateVariables, VZ)
public:
    int32_t hidden;
};

// A reference to an object of its own class that is an engine object.
class SelfReference : public VZ
{
    KORVO_SCRIPT_CLASS(SelfReference, VZ)
public:
    Ref<SelfReference> other;
};

// A field of its own class that is no engine object: left out silently.
class Chain : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Chain, ScriptingObject)
public:
    Ref<Chain> next;
    int32_t length;
};

// Cycles: through a list, and through nested objects.
class Node : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Node, ScriptingObject)
public:
    Ref<List<Ref<Node>>> children;
};
class Ping;
class Pong : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Pong, ScriptingObject)
public:
    Ref<Ping> ping;
};
class Ping : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Ping, ScriptingObject)
public:
    Ref<Pong> pong;
};
class CycleHolder : public VZ
{
    KORVO_SCRIPT_CLASS(CycleHolder, VZ)
public:
    Ref<Node> node;
};
class PingHolder : public VZ
{
    KORVO_SCRIPT_CLASS(PingHolder, VZ)
public:
    Ref<Ping> ping;
};

// Every single-valued kind.
class Values : public VZ
{
    KORVO_SCRIPT_CLASS(Values, VZ)
public:
    bool flag;
    char16_t letter;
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
    String text;
    ReravUveruv::Vector3 v3;
    ReravUveruv::Vector2 v2;
    ReravUveruv::Vector4 v4;
    ReravUveruv::Rect rect;
    ReravUveruv::Quaternion q;
    ReravUveruv::Matrix4x4 m;
    ReravUveruv::Bounds bounds;
    ReravUveruv::Color color;
    ReravUveruv::Color32 c32;
    ReravUveruv::LayerMask mask;
    Team team;
    Small small;
    Ref<ReravUveruv::Texture> texture;
};

// An older layout of Values: only some of its fields, one under another type.
class OldValues : public VZ
{
    KORVO_SCRIPT_CLASS(OldValues, VZ)
public:
    int32_t i4;
    String text;
    int16_t r4; // stored as SInt16 where Values has a float
};

// The layout of the swapped-read fixture.
class SwapFixture : public VZ
{
    KORVO_SCRIPT_CLASS(SwapFixture, VZ)
public:
    int32_t i4;
    ReravUveruv::Color32 c32;
    ReravUveruv::LayerMask mask;
    uint16_t u2;
    String text;
};

class HoldsAsset : public VZ
{
    KORVO_SCRIPT_CLASS(HoldsAsset, VZ)
public:
    int32_t before;
    Ref<ReravUveruv::TextAsset> asset;
    int32_t after;
};

class HoldsGradient : public VZ
{
    KORVO_SCRIPT_CLASS(HoldsGradient, VZ)
public:
    Ref<ReravUveruv::Gradient> gradient;
    int32_t after;
};

class HoldsCurve : public VZ
{
    KORVO_SCRIPT_CLASS(HoldsCurve, VZ)
public:
    Ref<ReravUveruv::AnimationCurve> curve;
    int32_t after;
};

// The GUI module's style class as a fake module reports it: it owns a native GUIStyle.
class FakeGUIStyle : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(FakeGUIStyle, ScriptingObject)
public:
    void* m_Ptr;
    int32_t afterDeserializeCalls;
    void Init() { m_Ptr = new GUIStyle(); }
    ~FakeGUIStyle() override { delete static_cast<GUIStyle*>(m_Ptr); }
    void InternalOnAfterDeserialize() { ++afterDeserializeCalls; }
    GUIStyle& Native() { return *static_cast<GUIStyle*>(m_Ptr); }
};
struct FakeIMGUI : IIMGUI
{
    ScriptingClass* GetGUIStyleScriptingClass() override { return ScriptRuntime::ClassOf<FakeGUIStyle>(); }
};

class HoldsStyle : public VZ
{
    KORVO_SCRIPT_CLASS(HoldsStyle, VZ)
public:
    Ref<FakeGUIStyle> style;
    Ref<ReravUveruv::RectOffset> offset;
    int32_t after;
};

// A script class referenced by a field, with a name of 120 characters.
class LongNamed : public ReravUveruv::Object
{
    KORVO_SCRIPT_CLASS(LongNamed, ReravUveruv::Object)
};
class HoldsLongNamed : public VZ
{
    KORVO_SCRIPT_CLASS(HoldsLongNamed, VZ)
public:
    Ref<LongNamed> target;
};

// A serializable element class; its script constructor marks the objects it ran on.
class Item : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Item, ScriptingObject)
public:
    int32_t id;
    String label;
    int32_t constructed; // not a stored field
    void Init()
    {
        constructed = 1;
        id = -1;
    }
};
// Elements of a fixed stored size.
class Cell : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Cell, ScriptingObject)
public:
    int32_t a;
    float b;
};
// An element that refers to an engine object.
class Linked : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Linked, ScriptingObject)
public:
    Ref<ReravUveruv::TextAsset> asset;
    int32_t n;
};
struct Point
{
    int32_t x;
    int32_t y;
};

class HoldsInts : public VZ
{
    KORVO_SCRIPT_CLASS(HoldsInts, VZ)
public:
    Ref<Array<int32_t>> ints;
    int32_t after;
};
class HoldsFlags : public VZ
{
    KORVO_SCRIPT_CLASS(HoldsFlags, VZ)
public:
    Ref<Array<bool>> flags;
    int32_t after;
};
class HoldsNested : public VZ
{
    KORVO_SCRIPT_CLASS(HoldsNested, VZ)
public:
    Ref<Item> nested;
    int32_t after;
};
// HoldsNested's stored layout without its nested object.
class LacksNested : public VZ
{
    KORVO_SCRIPT_CLASS(LacksNested, VZ)
public:
    int32_t after;
};

// A collection of every element form, and nested objects of both kinds.
class Collections : public VZ
{
    KORVO_SCRIPT_CLASS(Collections, VZ)
public:
    Ref<Array<int32_t>> ints;
    Ref<List<int32_t>> intList;
    Ref<Array<bool>> flags;
    Ref<Array<String>> names;
    Ref<Array<Ref<ReravUveruv::TextAsset>>> assets;
    Ref<Array<ReravUveruv::Vector3>> vectors;
    Ref<Array<Ref<ReravUveruv::RectOffset>>> offsets;
    Ref<Array<Ref<Item>>> items;
    Ref<List<Ref<Item>>> itemList;
    Ref<List<Ref<Cell>>> cells;
    Ref<Array<Point>> points;
    Ref<Item> nested;
    Point point;
    int32_t after;
    Ref<List<Ref<Linked>>> linked;
};

// One field of every stored form: values, strings, references, native classes, arrays and lists
// of them, nested objects of both kinds.
class EveryKind : public VZ
{
    KORVO_SCRIPT_CLASS(EveryKind, VZ)
public:
    bool flag;
    char16_t letter;
    int8_t i1;
    uint16_t u2;
    int32_t i4;
    int64_t i8;
    float r4;
    double r8;
    String text;
    ReravUveruv::Vector3 v3;
    ReravUveruv::Quaternion q;
    ReravUveruv::Matrix4x4 m;
    ReravUveruv::Color color;
    ReravUveruv::Color32 c32;
    ReravUveruv::LayerMask mask;
    Team team;
    Small small;
    Ref<ReravUveruv::TextAsset> asset;
    Ref<ReravUveruv::Gradient> gradient;
    Ref<ReravUveruv::AnimationCurve> curve;
    Ref<ReravUveruv::RectOffset> offset;
    Ref<FakeGUIStyle> style;
    Ref<Array<int32_t>> ints;
    Ref<Array<bool>> flags;
    Ref<Array<String>> names;
    Ref<Array<Ref<ReravUveruv::TextAsset>>> assets;
    Ref<Array<ReravUveruv::Vector3>> vectors;
    Ref<Array<Ref<ReravUveruv::AnimationCurve>>> curves;
    Ref<Array<Ref<FakeGUIStyle>>> styles;
    Ref<Array<Point>> points;
    Ref<List<Ref<Item>>> items;
    Ref<List<Ref<Linked>>> linked;
    Ref<Array<Ref<Cell>>> cells;
    Ref<Item> nested;
    Point point;
    Ref<ReravUveruv::Events::KorvoEvent<>> onChange;
};

const char* const kSFieldGameImage = "SFieldGame.dll";

// Sets up the object model and registers the game image once.
void RegisterScriptFieldTestImage();
// Only the game image, for a binary that sets up its own object model.
void RegisterScriptFieldGameImage();
// A script manager that loaded the engine and game images (destroy with DestroySingleObject).
ZamoManager* MakeScriptFieldTestManager();

class ScriptFieldTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    template <class C>
    C* New()
    {
        return static_cast<C*>(scripting_object_new(ScriptRuntime::ClassOf<C>()));
    }

    ZamoManager* m_Manager = nullptr;
    std::vector<Ref<ScriptingObject>> m_Keep;
};

// The root a test streams: one script object and its class, with an optional method cache.
struct ScriptRoot
{
    ScriptingObject* object = nullptr;
    ScriptingClass* klass = nullptr;
    ZamoScriptCache* cache = nullptr;

    static const char* GetTypeString() { return "ScriptRoot"; }
    static constexpr bool kMightContainPPtr = true;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferScriptingObject(transfer, object, klass, cache);
    }
};

dynamic_array<uint8_t> WriteScript(ScriptRoot root);
// True when the read consumed exactly the bytes.
template <bool kSwap>
bool ReadScript(ScriptRoot root, const dynamic_array<uint8_t>& bytes);
void GenerateScriptTree(ScriptRoot root, TypeTree& tree);
void ReadScriptTolerant(ScriptRoot root, const TypeTree& tree, const dynamic_array<uint8_t>& bytes,
                        TransferInstructionFlags flags = 0);

// A function table whose every entry is a marker, so a queue's shape can be read back.
const SerializationFunctionTable& MarkerTable();
const SerializationFunctionTable* MarkerTableForKind(uint8_t kind);
// One line per command: "before", "after", "name:kind", "name:nested:N", "name:list<Inner>:N", "name:list".
std::vector<std::string> DescribeQueue(const SerializationCommandQueue& queue);
SerializationCommandQueue BuildQueue(ScriptingClass* klass, TransferRequestSignature signature,
                                     const SerializationFunctionTable& table = MarkerTable());
} // namespace SFieldTests
