// After start-up the registry is frozen: a new image is refused with an error, while array classes
// and closed generic instances are still made on first use. (Its own executable: freezing is final.)

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_Errors;

class Gem : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Gem, ScriptingObject)
    int32_t carats;
};
}

TEST(ScriptRegistry, AFrozenRegistryRefusesImagesButClosesGenericsLazily)
{
    ScriptRuntime::SetErrorReporter([](const char* message) { s_Errors.push_back(message); });
    ASSERT_NE(nullptr, ScriptRuntime::RegisterImage("Early.dll", [](ScriptRuntime::ImageBuilder& image) {
        image.Class<Gem>("", "Gem").Field("carats", &Gem::carats);
    }));
    EXPECT_EQ(nullptr, ScriptRuntime::RegisterImage("Early.dll", nullptr)); // a name registers once
    ScriptRuntime::FreezeRegistry();
    EXPECT_TRUE(ScriptRuntime::IsRegistryFrozen());

    s_Errors.clear();
    EXPECT_EQ(nullptr, ScriptRuntime::RegisterImage("Late.dll", nullptr));
    ASSERT_EQ(1u, s_Errors.size());
    EXPECT_NE(std::string::npos, s_Errors[0].find("Late.dll"));
    EXPECT_EQ(nullptr, ScriptRuntime::FindImage("Late.dll"));

    ScriptingClass* gem = ScriptRuntime::ClassOf<Gem>();
    ScriptingClass* list = ScriptRuntime::ClassOf<ScriptRuntime::List<ScriptRuntime::Ref<Gem>>>();
    EXPECT_TRUE(scripting_class_is_inflated(list));
    EXPECT_EQ(gem, list->genericArguments.at(0));
    EXPECT_EQ(list, ScriptRuntime::ClassOf<ScriptRuntime::List<ScriptRuntime::Ref<Gem>>>());
    EXPECT_NE(nullptr, scripting_array_class_get(gem, 1));
    EXPECT_EQ(nullptr, scripting_array_class_get(gem, 2)); // one-dimensional arrays only
    ScriptRuntime::SetErrorReporter(nullptr);
    EXPECT_EQ(0, ScriptRuntime::ResetForTests());
}
