// The generated table against the published surface: names per namespace and per method kind, the
// naming rules of names, signatures, registration functions and thunks, and resolution by name.
#include "Runtime/Export/InternalCallRegistration.h"

#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/ScriptApi.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace
{
struct SurfaceCount
{
    const char* key;
    int count;
};
// 1,152 names over 126 classes (the list's 1,138, RenderSettings' eight fog members, the preferences file, the web
// request's blocking send for the test-case client and the command buffer handle's four).
const SurfaceCount kNamesPerNamespace[] = {
    {"ReravUveruv", 1043},
    {"ReravUveruv.iOS", 46},
    {"ReravUveruv.SocialPlatforms.GameCenter", 22},
    {"ReravUveruv.Experimental.Director", 21},
    {"ReravUveruv.SceneManagement", 8},
    {"ReravUveruv.Audio", 4},
    {"ReravUveruv.Sprites", 4},
    {"ReravUveruv.Rendering", 4},
};
const SurfaceCount kNamesPerKind[] = {
    {"get_", 319}, {"set_", 188}, {"INTERNAL_get_", 54}, {"INTERNAL_set_", 37}, {"INTERNAL_CALL_", 124}, {"other", 430},
};

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

std::string KindOfMethod(const std::string& method)
{
    for (const char* kind : {"INTERNAL_CALL_", "INTERNAL_get_", "INTERNAL_set_", "get_", "set_"})
        if (StartsWith(method, kind))
            return kind;
    return "other";
}

// "ReravUveruv.ParticleSystem/EmissionModule" -> "ReravUveruv"
std::string NamespaceOfClass(const std::string& className)
{
    const std::string outer = className.substr(0, className.find('/'));
    const size_t dot = outer.rfind('.');
    return dot == std::string::npos ? std::string() : outer.substr(0, dot);
}

// "ReravUveruv.ParticleSystem/EmissionModule" -> "ParticleSystem_EmissionModule"
std::string ThunkClassName(const std::string& className)
{
    const std::string outer = className.substr(0, className.find('/'));
    std::string name = className.substr(outer.rfind('.') + 1);
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

std::string ExpectedThunkName(const std::string& className, const std::string& method)
{
    const std::string owner = ThunkClassName(className);
    auto property = [&](const char* form, size_t prefix) {
        std::string name = method.substr(prefix);
        name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
        return owner + form + name;
    };
    if (method == ".ctor")
        return owner + "_CUSTOM_" + owner;
    const std::string kind = KindOfMethod(method);
    if (kind == "get_")
        return property("_Get_Custom_Prop", 4);
    if (kind == "set_")
        return property("_Set_Custom_Prop", 4);
    return owner + "_CUSTOM_" + method;
}

bool IsIdentifier(const std::string& text)
{
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

// "" for a well-formed row, else what is wrong with it.
std::string ProblemWithRow(const InternalCallRow& row)
{
    const std::string name = row.name;
    const size_t colons = name.find("::");
    if (colons == std::string::npos || name.find("::", colons + 2) != std::string::npos)
        return "the name needs exactly one \"::\"";
    const std::string className = name.substr(0, colons);
    const std::string method = name.substr(colons + 2);
    if (!StartsWith(className, "ReravUveruv."))
        return "the class is outside ReravUveruv";
    size_t start = 0;
    for (size_t i = 0; i <= className.size(); ++i)
        if (i == className.size() || className[i] == '.' || className[i] == '/')
        {
            if (!IsIdentifier(className.substr(start, i - start)))
                return "a malformed class name";
            start = i + 1;
        }
    if (method != ".ctor" && !IsIdentifier(method))
        return "a malformed method name";
    if (!StartsWith(row.signature, row.name) || row.signature[name.size()] != '(' ||
        std::string(row.signature).back() != ')' || std::string(row.signature).find('(', name.size() + 1) != std::string::npos)
        return "the signature is not the name and one parameter list";
    std::string mangled = name;
    for (size_t at; (at = mangled.find("::")) != std::string::npos;)
        mangled.replace(at, 2, "_");
    for (char& c : mangled)
        if (c == '.' || c == '/')
            c = '_';
    if (std::string(row.registrationName) != "Register_" + mangled)
        return "the registration function is not Register_" + mangled;
    if (std::string(row.thunkName) != ExpectedThunkName(className, method))
        return "the thunk is not named " + ExpectedThunkName(className, method);
    if (row.function == nullptr)
        return "no thunk";
    return "";
}

int FakeIcallTransformPosition(ScriptingObject*) { return 7; }
int FakeIcallTransformPositionAgain(ScriptingObject*) { return 9; }

class InternalCallTableTest : public ::testing::Test
{
protected:
    void SetUp() override { ReravUveruv::RegisterScriptApiClasses(); }
    void TearDown() override { ScriptRuntime::ResetForTests(); }
};
} // namespace

TEST_F(InternalCallTableTest, EveryRowIsWellFormedAndUnique)
{
    std::set<std::string> names;
    for (int i = 0; i < kInternalCallRowCount; ++i)
    {
        const InternalCallRow& row = kInternalCallRows[i];
        EXPECT_EQ(ProblemWithRow(row), "") << row.name;
        EXPECT_TRUE(names.insert(row.name).second) << "duplicate " << row.name;
    }
}

TEST_F(InternalCallTableTest, TheRowCheckRefusesMalformedRows)
{
    const void* fn = reinterpret_cast<const void*>(&FakeIcallTransformPosition);
    const InternalCallRow bad[] = {
        {"ReravUveruv.Transform:get_position", "ReravUveruv.Transform:get_position()", "Register_x", "x", fn},
        {"Other.Transform::get_position", "Other.Transform::get_position()", "Register_Other_Transform_get_position",
         "Transform_Get_Custom_PropPosition", fn},
        {"ReravUveruv.Trans form::get_position", "ReravUveruv.Trans form::get_position()",
         "Register_ReravUveruv_Trans form_get_position", "Trans form_Get_Custom_PropPosition", fn},
        {"ReravUveruv.Transform::get_position", "ReravUveruv.Transform::get_position", // no parameter list
         "Register_ReravUveruv_Transform_get_position", "Transform_Get_Custom_PropPosition", fn},
        {"ReravUveruv.Transform::get_position", "ReravUveruv.Transform::get_position()",
         "Register_ReravUveruv_Transform_position", "Transform_Get_Custom_PropPosition", fn},
        {"ReravUveruv.Transform::get_position", "ReravUveruv.Transform::get_position()",
         "Register_ReravUveruv_Transform_get_position", "Transform_CUSTOM_get_position", fn},
        {"ReravUveruv.Transform::get_position", "ReravUveruv.Transform::get_position()",
         "Register_ReravUveruv_Transform_get_position", "Transform_Get_Custom_PropPosition", nullptr},
    };
    for (const InternalCallRow& row : bad)
        EXPECT_NE(ProblemWithRow(row), "") << row.name << " / " << row.registrationName;

    const InternalCallRow good[] = {
        {"ReravUveruv.ParticleSystem/EmissionModule::SetEnabled",
         "ReravUveruv.ParticleSystem/EmissionModule::SetEnabled(System.Boolean)",
         "Register_ReravUveruv_ParticleSystem_EmissionModule_SetEnabled", "ParticleSystem_EmissionModule_CUSTOM_SetEnabled", fn},
        {"ReravUveruv.Ping::.ctor", "ReravUveruv.Ping::.ctor(System.String)", "Register_ReravUveruv_Ping__ctor",
         "Ping_CUSTOM_Ping", fn},
        {"ReravUveruv.Transform::INTERNAL_get_position", "ReravUveruv.Transform::INTERNAL_get_position(ReravUveruv.Vector3&)",
         "Register_ReravUveruv_Transform_INTERNAL_get_position", "Transform_CUSTOM_INTERNAL_get_position", fn},
    };
    for (const InternalCallRow& row : good)
        EXPECT_EQ(ProblemWithRow(row), "") << row.name;
}

TEST_F(InternalCallTableTest, TheSurfaceCountsAddUpToTheWholeList)
{
    int total = 0;
    for (const SurfaceCount& entry : kNamesPerKind)
        total += entry.count;
    EXPECT_EQ(total, 1152);
    total = 0;
    for (const SurfaceCount& entry : kNamesPerNamespace)
        total += entry.count;
    EXPECT_EQ(total, 1152);
}

// A shortfall is progress, printed until every binding group has landed; an excess or an unknown
// namespace or kind is an error.
TEST_F(InternalCallTableTest, CountsPerNamespaceAndKindStayWithinTheSurface)
{
    std::map<std::string, int> perNamespace, perKind;
    for (int i = 0; i < kInternalCallRowCount; ++i)
    {
        const std::string name = kInternalCallRows[i].name;
        ++perNamespace[NamespaceOfClass(name.substr(0, name.find("::")))];
        ++perKind[KindOfMethod(name.substr(name.find("::") + 2))];
    }
    auto check = [](std::map<std::string, int>& have, const SurfaceCount* expected, size_t count, const char* what) {
        for (size_t i = 0; i < count; ++i)
        {
            const int n = have[expected[i].key];
            EXPECT_LE(n, expected[i].count) << what << " " << expected[i].key;
            printf("  %-40s %4d of %4d\n", expected[i].key, n, expected[i].count);
            have.erase(expected[i].key);
        }
        for (const auto& [key, n] : have)
            ADD_FAILURE() << "a " << what << " outside the surface: " << key << " (" << n << ")";
    };
    check(perNamespace, kNamesPerNamespace, std::size(kNamesPerNamespace), "namespace");
    check(perKind, kNamesPerKind, std::size(kNamesPerKind), "kind");
    printf("  internal calls in the table: %d of 1152\n", kInternalCallRowCount);
}

// The classes whose binding groups have landed whole: each has every call of its surface.
namespace
{
template <size_t N>
void ExpectRowsPerClass(const SurfaceCount (&perClass)[N])
{
    std::map<std::string, int> have;
    for (int i = 0; i < kInternalCallRowCount; ++i)
    {
        const std::string name = kInternalCallRows[i].name;
        ++have[name.substr(0, name.find("::"))];
    }
    for (const SurfaceCount& entry : perClass)
        EXPECT_EQ(have[entry.key], entry.count) << entry.key;
}
} // namespace

TEST_F(InternalCallTableTest, TheAnimationClassesHaveEveryCall)
{
    const SurfaceCount perClass[] = {
        {"ReravUveruv.Experimental.Director.Playable", 21},
        {"ReravUveruv.Animation", 15},
        {"ReravUveruv.AnimationState", 2},
        {"ReravUveruv.AnimationClip", 2},
        {"ReravUveruv.Animator", 133},
        {"ReravUveruv.RuntimeAnimatorController", 1},
        {"ReravUveruv.Avatar", 10},
    };
    ExpectRowsPerClass(perClass);
}

// The GUI's event, state, clip, utility, layout-utility and style classes are whole.
TEST_F(InternalCallTableTest, TheGUIClassesHaveEveryCall)
{
    const SurfaceCount perClass[] = {
        {"ReravUveruv.Event", 21},        {"ReravUveruv.GUI", 17},          {"ReravUveruv.GUIClip", 2},
        {"ReravUveruv.GUISettings", 1},   {"ReravUveruv.GUIStyle", 53},     {"ReravUveruv.GUIStyleState", 6},
        {"ReravUveruv.GUIUtility", 15},   {"ReravUveruv.GUILayoutUtility", 2},
    };
    ExpectRowsPerClass(perClass);
}

TEST_F(InternalCallTableTest, TheFacadeSignaturesAreTheRowsSignatures)
{
    EXPECT_STREQ(KORVO_ICALL_SIGNATURE(ReravUveruv_Mathf_NextPowerOfTwo), "ReravUveruv.Mathf::NextPowerOfTwo(System.Int32)");
    for (int i = 0; i < kInternalCallRowCount; ++i)
        EXPECT_EQ(std::string(kInternalCallRows[i].signature).find(kInternalCallRows[i].name), 0u);
}

TEST_F(InternalCallTableTest, ANameResolvesWithoutItsSignatureAndAMissingOneRaisesUntilRegistered)
{
    static ReravUveruv::InternalCall<int (*)(ScriptingObject*)> s_Position(
        "ReravUveruv.Transform::INTERNAL_get_position(ReravUveruv.Vector3&)");
    try
    {
        s_Position(nullptr);
        FAIL() << "an unregistered call ran";
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        EXPECT_EQ(thrown.GetTypeName(), "System.MissingMethodException");
        EXPECT_NE(std::string(thrown.what()).find("ReravUveruv.Transform::INTERNAL_get_position(ReravUveruv.Vector3&)"),
                  std::string::npos)
            << thrown.what();
    }
    // The cell stayed empty: a later registration without the signature makes the next call work.
    scripting_add_internal_call("ReravUveruv.Transform::INTERNAL_get_position",
                                reinterpret_cast<const void*>(&FakeIcallTransformPosition));
    EXPECT_EQ(s_Position(nullptr), 7);
    // Registering again replaces the function for a new lookup.
    scripting_add_internal_call("ReravUveruv.Transform::INTERNAL_get_position",
                                reinterpret_cast<const void*>(&FakeIcallTransformPositionAgain));
    EXPECT_EQ(scripting_resolve_internal_call("ReravUveruv.Transform::INTERNAL_get_position(ReravUveruv.Vector3&)"),
              reinterpret_cast<const void*>(&FakeIcallTransformPositionAgain));
}

TEST_F(InternalCallTableTest, RegisterAllCallsEveryRegistrationFunctionOnce)
{
    RegisterAllStrippedInternalCalls();
    EXPECT_EQ(scripting_internal_call_count(), kInternalCallRowCount);
    for (int i = 0; i < kInternalCallRowCount; ++i)
        EXPECT_EQ(scripting_resolve_internal_call(kInternalCallRows[i].signature), kInternalCallRows[i].function)
            << kInternalCallRows[i].signature;
    ScriptRuntime::ResetForTests();
    Register_ReravUveruv_Mathf_NextPowerOfTwo();
    EXPECT_EQ(scripting_internal_call_count(), 1);
}
