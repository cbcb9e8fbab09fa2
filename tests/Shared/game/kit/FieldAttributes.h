#pragma once
// The inspector texts a registered field carries, in registration order:
//   EXPECT_EQ(TooltipsOf(ClassOf<Painter>(), "blocks"), std::vector<std::string>{"..."});

#include "Runtime/ScriptApi/Attributes.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingClass.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>
#include <vector>

namespace GameTests
{
// Each attribute of class A on the field, made and read by `text`; none for a missing field.
template <class A, class F>
std::vector<std::string> FieldAttributeTexts(ScriptingClass* klass, const char* name, F text)
{
    std::vector<std::string> texts;
    if (ScriptingField* field = scripting_class_get_field_from_name(klass, name))
        for (const ScriptingAttribute& attribute : field->attributes)
            if (attribute.klass == ScriptRuntime::ClassOf<A>())
            {
                const ScriptRuntime::Ref<ScriptingObject> made(attribute.make());
                texts.push_back(text(*static_cast<A*>(made.Get())).ToUTF8());
            }
    return texts;
}

inline std::vector<std::string> TooltipsOf(ScriptingClass* klass, const char* name)
{
    return FieldAttributeTexts<ReravUveruv::TooltipAttribute>(klass, name, [](const ReravUveruv::TooltipAttribute& a) { return a.tooltip; });
}

inline std::vector<std::string> HeadersOf(ScriptingClass* klass, const char* name)
{
    return FieldAttributeTexts<ReravUveruv::HeaderAttribute>(klass, name, [](const ReravUveruv::HeaderAttribute& a) { return a.header; });
}
}
