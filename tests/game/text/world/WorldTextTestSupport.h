#pragma once
// The world-space text tests' fixture: the layout tests' font on a material of its own, a count of
// text-changed events, and labels laid out once.

#include "tests/game/text/layout/LayoutTestSupport.h"

#include "game/text/services/EventManager.h"
#include "game/text/world/Lumitext.h"
#include "game/text/world/TextContainer.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include <functional>

namespace TextWorldTests
{
using namespace Game::Text;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using GameObjectRef = Ref<ReravUveruv::GameObject>;

class LumitextTest : public TextLayoutTests::TextLayoutTest
{
protected:
    void SetUp() override
    {
        TextLayoutTest::SetUp();
        font = MakeLayoutFont();
        font->material = MakeMaterial("World Font Material");
        font->material->set_mainTexture(Ref<ReravUveruv::Texture>(font->atlas.Get()));
        Lumi_EventManager::Events().TEXT_CHANGED_EVENT.Add(
            FastAction<Ref<ReravUveruv::Object>>::Listener::From([this](Ref<ReravUveruv::Object>) { ++textChanged; }));
    }
    void TearDown() override
    {
        text = nullptr;
        font = nullptr;
        TextLayoutTest::TearDown();
    }
    // A label of the layout font with the text, laid out once.
    Ref<Lumitext> MakeLabel(const char* name, const char16_t* value, GameObjectRef parent = nullptr)
    {
        GameObjectRef go = ReravUveruv::GameObject::New(String(name));
        if (parent)
            go->get_transform()->SetParent(parent->get_transform(), false);
        Ref<Lumitext> made = go->AddComponent<Lumitext>();
        log->TakeAll(LogType_Warning); // no font on wake
        made->set_font(font);
        made->set_text(String(value));
        made->OnWillRenderObject();
        return made;
    }
    // A label in a container of that size (none: the container's default size), set up before its
    // first layout.
    Ref<Lumitext> MakeSizedLabel(const char16_t* value, Vector2 size, const std::function<void(Lumitext&)>& setup = {})
    {
        GameObjectRef go = ReravUveruv::GameObject::New(String("Sized Label"));
        Ref<Lumitext> made = go->AddComponent<Lumitext>();
        log->TakeAll(LogType_Warning);
        made->set_font(font);
        if (size.x != 0 || size.y != 0)
            made->get_textContainer()->set_size(size);
        if (setup)
            setup(*made);
        made->set_text(String(value));
        made->OnWillRenderObject();
        return made;
    }
    int Passes() const { return text->m_layout.m_layoutPassCount; }

    Ref<LumitextFont> font;
    Ref<Lumitext> text;
    int textChanged = 0;
};

} // namespace TextWorldTests
