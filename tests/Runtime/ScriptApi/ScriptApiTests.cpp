// The ReravUveruv image: the engine object wrapper's null semantics, the value types' layouts and
// that no class is a stand-in.

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/ScriptApi/Math/Bounds.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ReravUveruv;

class ScriptApiTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterScriptApiClasses(); }
    void TearDown() override { EXPECT_EQ(0, ScriptRuntime::ResetForTests()); }
};

TEST_F(ScriptApiTest, AWrapperOfADestroyedObjectIsNullButStillReferenceEqual)
{
    Ref<Object> wrapper = New<Object>();
    EXPECT_TRUE(wrapper == nullptr); // no engine object behind it yet
    int engineObject = 0;
    wrapper->m_CachedPtr = &engineObject;
    EXPECT_FALSE(wrapper == nullptr);
    EXPECT_TRUE(bool(wrapper));

    Ref<Object> same = wrapper;
    wrapper->m_CachedPtr = nullptr; // the engine object was destroyed
    EXPECT_TRUE(wrapper == nullptr);
    EXPECT_FALSE(bool(wrapper));
    EXPECT_TRUE(ReferenceEquals(wrapper, same));
    EXPECT_FALSE(ReferenceEquals(wrapper, Ref<Object>()));
    // Seen as a plain object it is not null.
    EXPECT_FALSE(Ref<ScriptingObject>(wrapper) == nullptr);
}

TEST_F(ScriptApiTest, TheWrapperFieldsComeFirstAndValueTypeOffsetsAddTheHeader)
{
    ScriptingClass* object = scripting_class_from_name(ScriptRuntime::FindImage(kEngineAssemblyName), kEngineNameSpace, "Object");
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(int(kObjectHeaderSize), scripting_field_get_offset(scripting_class_get_field_from_name(object, "m_InstanceID")));
    EXPECT_EQ(int(kObjectHeaderSize + sizeof(void*)),
              scripting_field_get_offset(scripting_class_get_field_from_name(object, "m_CachedPtr")));

    ScriptingClass* vector3 = ClassOf<Vector3>();
    EXPECT_TRUE(scripting_class_is_valuetype(vector3));
    EXPECT_EQ(int(kObjectHeaderSize + sizeof(Vector3)), scripting_class_instance_size(vector3));
    EXPECT_EQ(int(kObjectHeaderSize + offsetof(Vector3, z)), scripting_field_get_offset(scripting_class_get_field_from_name(vector3, "z")));
    ScriptingClass* bounds = ClassOf<Bounds>();
    ScriptingField* extents = scripting_class_get_field_from_name(bounds, "m_Extents");
    EXPECT_EQ(kScriptingTypeValueType, scripting_type_get_type(scripting_field_get_type(extents)));
    EXPECT_EQ(vector3, scripting_type_get_class_or_element_class(scripting_field_get_type(extents)));

    const Quaternion q(0.5f, 0.5f, 0.5f, 0.5f);
    ScriptingObject* box = scripting_value_box(ClassOf<Quaternion>(), &q);
    EXPECT_EQ(0.5f, static_cast<Quaternion*>(scripting_object_unbox(box))->w);
}

// A class the engine resolves by name is a real class, not a stand-in registering the names it is
// looked up by over one empty body.
TEST_F(ScriptApiTest, NoClassOfTheEngineImageIsAStandIn)
{
    const ScriptingImage* image = ScriptRuntime::FindImage(kEngineAssemblyName);
    ASSERT_NE(nullptr, image);
    EXPECT_GT(image->classes.size(), 100u);
    std::vector<std::string> standIns;
    for (ScriptingClass* klass : image->classes)
    {
        std::vector<ScriptingMethod> methods;
        scripting_class_get_methods(klass, methods);
        for (ScriptingMethod method : methods)
            if (std::string(scripting_method_get_name(method)) == "NotYetBound")
                standIns.push_back(std::string(scripting_class_get_namespace(klass)) + "." + scripting_class_get_name(klass));
    }
    EXPECT_TRUE(standIns.empty()) << ::testing::PrintToString(standIns);
}
