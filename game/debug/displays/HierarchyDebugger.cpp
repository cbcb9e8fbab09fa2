#include "game/debug/displays/HierarchyDebugger.h"

#include "game/core/protocol/DebugDisplayProtocol.h"
#include "game/debug/displays/FlyCamera.h"
#include "game/debug/displays/PerformanceManagerUI.h"
#include "game/debug/displays/ShaderProfiler.h"
#include "game/util/NumberText.h"

#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/GUILayout.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingClass.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

namespace Game
{
using namespace ReravUveruv;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::DebugDisplays::Hierarchy;

namespace
{
bool Alive(const Ref<Object>& object) { return Object::op_Implicit(object); }

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string FloatText(float value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, Texts::kFloatFormat, double(value));
    return buffer;
}
}

// [SECTION] Field values

namespace DebugFields
{
void* FieldAddress(ScriptingObject* owner, const ScriptingField& field)
{
    if ((field.flags & kFieldAttributeStatic) != 0)
        return field.staticAddress != nullptr ? field.staticAddress : reinterpret_cast<void*>(field.offset);
    return owner != nullptr ? reinterpret_cast<char*>(owner) + field.offset : nullptr;
}

std::string ValueText(ScriptingObject* owner, const ScriptingField& field)
{
    void* at = FieldAddress(owner, field);
    if (at == nullptr || field.type == nullptr)
        return Texts::kNullValue;
    switch (field.type->code)
    {
    case kScriptingTypeBoolean: return *static_cast<bool*>(at) ? "True" : "False";
    case kScriptingTypeI1: return std::to_string(*static_cast<int8_t*>(at));
    case kScriptingTypeU1: return std::to_string(*static_cast<uint8_t*>(at));
    case kScriptingTypeI2: return std::to_string(*static_cast<int16_t*>(at));
    case kScriptingTypeU2: return std::to_string(*static_cast<uint16_t*>(at));
    case kScriptingTypeI4: return std::to_string(*static_cast<int32_t*>(at));
    case kScriptingTypeU4: return std::to_string(*static_cast<uint32_t*>(at));
    case kScriptingTypeI8: return std::to_string(*static_cast<int64_t*>(at));
    case kScriptingTypeU8: return std::to_string(*static_cast<uint64_t*>(at));
    case kScriptingTypeR4: return FloatText(*static_cast<float*>(at));
    case kScriptingTypeR8: return FloatText(float(*static_cast<double*>(at)));
    case kScriptingTypeString:
    {
        const String& text = *static_cast<String*>(at);
        return text.IsNull() ? std::string(Texts::kNullValue) : text.ToUTF8();
    }
    case kScriptingTypeValueType:
        return field.type->klass != nullptr ? field.type->klass->name : std::string();
    default:
    {
        // A reference: an engine object shows its name, anything else its class name.
        ScriptingObject* value = *static_cast<ScriptingObject**>(at);
        if (value == nullptr)
            return Texts::kNullValue;
        if (auto* engineObject = dynamic_cast<Object*>(value))
        {
            Ref<Object> object(engineObject);
            return Alive(object) ? object->get_name().ToUTF8() : std::string(Texts::kNullValue);
        }
        return value->GetScriptingClass()->name;
    }
    }
}

std::optional<int32_t> ParseInt32(const std::string& text)
{
    int64_t value = 0;
    if (!Game::TryParseIntegerText(text, INT32_MIN, INT32_MAX, &value))
        return std::nullopt;
    return int32_t(value);
}

std::optional<float> ParseFloat(const std::string& text)
{
    const std::string trimmed = Trimmed(text);
    if (trimmed.empty())
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(trimmed.c_str(), &end);
    if (errno != 0 || end != trimmed.c_str() + trimmed.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}
}

// [SECTION] HierarchyDebugger

void HierarchyDebugger::RebuildRoots()
{
    m_Roots.clear();
    Ref<Array<Ref<Transform>>> found = Object::FindObjectsOfType<Transform>();
    if (!found)
        return;
    for (const Ref<Transform>& transform : *found)
        if (Alive(transform) && !Alive(transform->get_parent()))
            m_Roots.push_back(transform);
}

void HierarchyDebugger::OnGUI()
{
    const int32_t width = Screen::get_width();
    const int32_t height = Screen::get_height();
    if (!Alive(m_Background))
    {
        m_Background = Texture2D::New(1, 1);
        m_Background->SetPixel(0, 0, Color(0.1f, 0.1f, 0.1f, 0.8f));
        m_Background->Apply();
    }
    GUI::DrawTexture(Rect(0, 0, float(width), float(height)), m_Background);

    GUILayout::BeginHorizontal();
    GUILayout::BeginArea(Rect(0, 0, float(width / 3), float(height)));
    GUILayout::BeginVertical();
    if (GUILayout::Button(String(Texts::kRefresh)) || m_Roots.empty())
        RebuildRoots();
    treeScroll = GUILayout::BeginScrollView(treeScroll);
    // A copy: a refresh from inside a row (none today) must not move the list under the loop.
    const std::vector<Ref<Transform>> roots = m_Roots;
    for (const Ref<Transform>& root : roots)
        if (Alive(root))
            DrawObjFolder(root, 0);
    GUILayout::EndScrollView();
    GUILayout::EndVertical();
    GUILayout::EndArea();

    if (!Alive(m_Selected))
    {
        GUILayout::EndHorizontal();
        return;
    }
    const Ref<GameObject> selected = m_Selected->get_gameObject();
    GUILayout::BeginArea(Rect(float(width / 3), 0, float((width / 3) * 2), float(height)));
    GUILayout::BeginVertical();
    GUILayout::Space(Texts::kTitleSpace);
    GUILayout::Label(String(Texts::kTitle));
    GUILayout::BeginHorizontal();
    const bool active = selected->get_activeSelf();
    if (GUILayout::Toggle(active, selected->get_name()) != active && Alive(selected))
        selected->SetActive(!active);
    GUILayout::EndHorizontal();
    GUILayout::Label(String((Texts::kLayerPrefix + std::to_string(selected->get_layer())).c_str()));
    componentScroll = GUILayout::BeginScrollView(componentScroll);
    if (Alive(selected))
        if (Ref<Array<Ref<Component>>> components = selected->GetComponents<Component>())
            for (const Ref<Component>& component : *components)
                if (Alive(component))
                    DrawComponent(component);
    GUILayout::EndScrollView();
    GUILayout::EndVertical();
    GUILayout::EndArea();
    GUILayout::EndHorizontal();
}

void HierarchyDebugger::DrawObjFolder(const Ref<Transform>& transform, int32_t depth)
{
    const int32_t id = transform->GetInstanceID();
    m_Folders.try_emplace(id, false);
    GUILayout::BeginHorizontal();
    GUILayout::Space(float(depth) * Texts::kIndent);
    const int32_t children = transform->get_childCount();
    if (children == 0)
    {
        GUILayout::Space(Texts::kIndent);
        DrawObj(transform);
        GUILayout::EndHorizontal();
        return;
    }
    bool& expanded = m_Folders[id];
    if (GUILayout::Button(String(expanded ? Texts::kCollapse : Texts::kExpand), MakeLayoutOptions({GUILayout::Width(Texts::kIndent)})))
        expanded = !expanded;
    const bool open = expanded;
    DrawObj(transform);
    GUILayout::EndHorizontal();
    if (!open)
        return;
    for (int32_t i = 0; i < children && Alive(transform) && i < transform->get_childCount(); ++i)
        DrawObjFolder(transform->GetChild(i), depth + 1);
}

void HierarchyDebugger::DrawObj(const Ref<Transform>& transform)
{
    const Color remembered = GUI::get_color();
    const Ref<GameObject> gameObject = transform->get_gameObject();
    GUI::set_color(gameObject->get_activeInHierarchy() ? Color::white() : Color::gray());
    if (GUILayout::Button(gameObject->get_name()))
        m_Selected = transform;
    GUI::set_color(remembered);
}

void HierarchyDebugger::DrawComponent(const Ref<Component>& component)
{
    GUILayout::Space(Texts::kComponentSpace);
    bool& expanded = m_Components.try_emplace(component->GetInstanceID(), true).first->second;
    GUILayout::BeginHorizontal();
    if (GUILayout::Button(String(expanded ? Texts::kCollapse : Texts::kExpand), MakeLayoutOptions({GUILayout::Width(Texts::kIndent)})))
        expanded = !expanded;
    const bool open = expanded;
    if (auto* behaviour = dynamic_cast<ViroZizuvadez*>(component.Get()))
    {
        Ref<ViroZizuvadez> script(behaviour);
        const bool enabled = script->get_enabled();
        if (GUILayout::Toggle(enabled, String(""), MakeLayoutOptions({GUILayout::Width(Texts::kIndent)})) != enabled &&
            Alive(script))
            script->set_enabled(!enabled);
    }
    ScriptingClass* klass = component->GetScriptingClass();
    GUILayout::Label(String(klass->name.c_str()));
    GUILayout::EndHorizontal();
    if (!open || !Alive(component))
        return;
    const float nameWidth = float(Screen::get_width() / 6);
    for (const ScriptingField* field : ScriptRuntime::PublicFields(klass))
    {
        if ((field->flags & kFieldAttributeStatic) != 0)
            continue;
        GUILayout::BeginHorizontal();
        GUILayout::Space(Texts::kIndent);
        GUILayout::Label(String(field->name.c_str()), MakeLayoutOptions({GUILayout::Width(nameWidth)}));
        GUILayout::Label(String(DebugFields::ValueText(component.Get(), *field).c_str()));
        GUILayout::EndHorizontal();
    }
}

// [SECTION] InGameInspector

void InGameInspector::OnGUI()
{
    if (!Object::op_Implicit(m_Source))
        return;
    const Ref<Object> source = m_Source;
    ScriptingClass* klass = source->GetScriptingClass();
    std::vector<const ScriptingField*> fields;
    for (const ScriptingField* field : ScriptRuntime::PublicFields(klass))
        if ((field->flags & kFieldAttributeStatic) == 0)
            fields.push_back(field);
    for (ScriptingClass* at = klass; at != nullptr; at = at->parent)
        for (const ScriptingField* field : at->fields)
            if ((field->flags & kFieldAttributeStatic) != 0 && (field->flags & kFieldAttributeAccessMask) == kFieldAttributePublic)
                fields.push_back(field);
    for (const ScriptingField* field : fields)
    {
        GUILayout::BeginHorizontal();
        GUILayout::Label(String(field->name.c_str()));
        void* at = DebugFields::FieldAddress(source.Get(), *field);
        const int code = field->type != nullptr ? field->type->code : 0;
        if (at != nullptr && code == kScriptingTypeI4)
        {
            const int32_t current = *static_cast<int32_t*>(at);
            const std::string shown = std::to_string(current);
            const std::string typed = GUILayout::TextField(String(shown.c_str())).ToUTF8();
            if (const std::optional<int32_t> parsed = DebugFields::ParseInt32(typed); typed != shown && parsed && *parsed != current)
                *static_cast<int32_t*>(at) = *parsed;
        }
        else if (at != nullptr && code == kScriptingTypeR4)
        {
            const float current = *static_cast<float*>(at);
            // Only an edit writes: the shown text is rounded, and reading it back would round the field.
            const std::string shown = FloatText(current);
            const std::string typed = GUILayout::TextField(String(shown.c_str())).ToUTF8();
            if (const std::optional<float> parsed = DebugFields::ParseFloat(typed); typed != shown && parsed && *parsed != current)
                *static_cast<float*>(at) = *parsed;
        }
        GUILayout::EndHorizontal();
    }
}

// [SECTION] Registration

void RegisterDebugDisplayClasses(ScriptRuntime::ImageBuilder& image)
{
    ScriptRuntime::ClassBuilder<HierarchyDebugger> browser = image.Class<HierarchyDebugger>("", "HierarchyDebugger");
    SingletonMessages(browser);
    browser.Method<&HierarchyDebugger::OnGUI>("OnGUI");
    image.Class<InGameInspector>("", "InGameInspector").Method<&InGameInspector::OnGUI>("OnGUI");
    RegisterPerformanceDisplayClasses(image);
    RegisterCaptureToolClasses(image);
    RegisterShaderProfilerClasses(image);
}
}
