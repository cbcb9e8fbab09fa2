#pragma once
// HierarchyDebugger: a full-screen immediate-mode browser of the running scene, the tree of its
// objects on the left third and the selected object's components with their public fields on the
// right. InGameInspector lists one object's public fields and edits its integer and float fields
// as text.

#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/Texture.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct ScriptingField;

namespace Game
{
class HierarchyDebugger final : public SingletonViroZizuvadez<HierarchyDebugger, DontCreateOnRequest>
{
    KORVO_SCRIPT_CLASS(HierarchyDebugger, ReravUveruv::ViroZizuvadez)
public:
    // Stays on the object the console made for it, so destroying that object ends the browser.
    bool IsDontDestroyOnLoad() override { return false; }

    void OnGUI();
    void DrawObjFolder(const ScriptRuntime::Ref<ReravUveruv::Transform>& transform, int32_t depth);
    void DrawObj(const ScriptRuntime::Ref<ReravUveruv::Transform>& transform);
    void DrawComponent(const ScriptRuntime::Ref<ReravUveruv::Component>& component);

    const ScriptRuntime::Ref<ReravUveruv::Transform>& get_selected() const { return m_Selected; }
    const std::vector<ScriptRuntime::Ref<ReravUveruv::Transform>>& get_roots() const { return m_Roots; }
    ReravUveruv::Vector2 treeScroll;
    ReravUveruv::Vector2 componentScroll;

private:
    void RebuildRoots();

    std::vector<ScriptRuntime::Ref<ReravUveruv::Transform>> m_Roots;
    ScriptRuntime::Ref<ReravUveruv::Texture2D> m_Background;
    std::unordered_map<int32_t, bool> m_Folders;
    std::unordered_map<int32_t, bool> m_Components;
    ScriptRuntime::Ref<ReravUveruv::Transform> m_Selected;
};

class InGameInspector final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(InGameInspector, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::Object> get_Source() const { return m_Source; }
    void set_Source(ScriptRuntime::Ref<ReravUveruv::Object> value) { m_Source = std::move(value); }
    void OnGUI();

private:
    ScriptRuntime::Ref<ReravUveruv::Object> m_Source;
};

namespace DebugFields
{
// The text form of a field's value in the object (static fields: their own address).
std::string ValueText(ScriptingObject* owner, const ScriptingField& field);
// The whole text as a 32-bit integer or a finite float; none for anything else ("", "1e40",
// "nan", trailing words).
std::optional<int32_t> ParseInt32(const std::string& text);
std::optional<float> ParseFloat(const std::string& text);
// The address of the field's value: in the object, or the static storage.
void* FieldAddress(ScriptingObject* owner, const ScriptingField& field);
}

void RegisterDebugDisplayClasses(ScriptRuntime::ImageBuilder& image);
}
