#pragma once
// The two-button screen (game/ui/screens/TwoButtonScreen.h) as loaded from its scene: the hierarchy
// its builder made, with the fields it wired, found through the script API.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/EventSystem/GraphicRaycaster.h"
#include "ReravUveruv.UI/EventSystem/InputModules.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Text.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

namespace screencheck
{
using ScriptRuntime::Ref;
namespace UIL = ReravUveruv::UI;

// The instance IDs of every game object now.
inline std::set<int> GameObjectIDs()
{
    dynamic_array<Object*> objects;
    Object::FindObjectsOfType(Korvo::GameObject::GetClassIDStatic(), objects, true);
    std::set<int> ids;
    for (Object* object : objects)
        ids.insert(object->GetInstanceID());
    return ids;
}

// The loaded game object of that name (under the parent when given), as the script API sees it;
// game objects in `before` (there before the load) are not the screen's.
inline Ref<ReravUveruv::GameObject> Find(const std::set<int>& before, const char* name, Ref<ReravUveruv::GameObject> parent = nullptr)
{
    dynamic_array<Object*> objects;
    Object::FindObjectsOfType(Korvo::GameObject::GetClassIDStatic(), objects, true);
    for (Object* object : objects)
    {
        if (std::string(object->GetName()) != name || before.count(object->GetInstanceID()) != 0)
            continue;
        Ref<ReravUveruv::GameObject> go(
            static_cast<ReravUveruv::GameObject*>(Scripting::ScriptingWrapperFor(object)));
        Ref<ReravUveruv::Transform> up = go->get_transform()->get_parent();
        if (!parent || (up && up->get_gameObject().Get() == parent.Get()))
            return go;
    }
    return nullptr;
}

// The two-button screen as its builder made it, loaded beside what `before` lists.
inline void ExpectTwoButtonScreen(const std::set<int>& before)
{
    Ref<ReravUveruv::GameObject> canvas = Find(before, "Canvas");
    ASSERT_TRUE(canvas);
    ASSERT_TRUE(canvas->GetComponent<ReravUveruv::Canvas>());
    EXPECT_EQ(ReravUveruv::RenderMode::ScreenSpaceOverlay, canvas->GetComponent<ReravUveruv::Canvas>()->get_renderMode());
    EXPECT_TRUE(canvas->GetComponent<UIL::GraphicRaycaster>());
    Ref<ReravUveruv::GameObject> group = Find(before, "Group", canvas);
    ASSERT_TRUE(group);
    Ref<ReravUveruv::CanvasGroup> canvasGroup = group->GetComponent<ReravUveruv::CanvasGroup>();
    ASSERT_TRUE(canvasGroup);
    EXPECT_TRUE(canvasGroup->get_interactable());
    EXPECT_TRUE(canvasGroup->get_blocksRaycasts());

    struct Expected
    {
        const char* name;
        const char* label;
        ReravUveruv::Color color;
        float x;
    };
    for (const Expected& expected : {Expected{"Left", "Yes", {1, 0, 0, 1}, -45}, Expected{"Right", "No", {0, 1, 0, 1}, 45}})
    {
        SCOPED_TRACE(expected.name);
        Ref<ReravUveruv::GameObject> button = Find(before, expected.name, group);
        ASSERT_TRUE(button);
        Ref<UIL::Image> image = button->GetComponent<UIL::Image>();
        Ref<UIL::Button> clickable = button->GetComponent<UIL::Button>();
        ASSERT_TRUE(image);
        ASSERT_TRUE(clickable);
        EXPECT_EQ(image.Get(), clickable->get_targetGraphic().Get()) << "the button's target graphic is its image";
        const ReravUveruv::Color color = image->get_color();
        EXPECT_EQ((std::array<float, 4>{expected.color.r, expected.color.g, expected.color.b, expected.color.a}),
                  (std::array<float, 4>{color.r, color.g, color.b, color.a}));
        Ref<ReravUveruv::RectTransform> rect = button->GetComponent<ReravUveruv::RectTransform>();
        ASSERT_TRUE(rect);
        EXPECT_EQ(expected.x, rect->get_anchoredPosition().x);
        EXPECT_EQ(0, rect->get_anchoredPosition().y);
        EXPECT_EQ(80, rect->get_sizeDelta().x);
        EXPECT_EQ(40, rect->get_sizeDelta().y);
        Ref<ReravUveruv::GameObject> label = Find(before, "Label", button);
        ASSERT_TRUE(label);
        ASSERT_TRUE(label->GetComponent<UIL::Text>());
        EXPECT_EQ(expected.label, label->GetComponent<UIL::Text>()->get_text().ToUTF8());
    }
    Ref<ReravUveruv::GameObject> events = Find(before, "EventSystem");
    ASSERT_TRUE(events);
    EXPECT_TRUE(events->GetComponent<ReravUveruv::EventSystems::EventSystem>());
    EXPECT_TRUE(events->GetComponent<ReravUveruv::EventSystems::StandaloneInputModule>());
}
} // namespace screencheck
