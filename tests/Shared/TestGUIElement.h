#pragma once
// A GUI element of the tests' own (the element classes are not part of the engine): a rectangle
// in camera pixels behind the GUIElement interface, in the GUI layer's set while enabled, logging
// "<name> <camera width>" for each draw and running onRender after it.

#include "Runtime/Camera/GUILayer.h"

#include <functional>
#include <string>
#include <vector>

class TestGUIElement : public Behaviour, public GUIElement
{
    KORVO_DECLARE_OBJECT(TestGUIElement, Behaviour, 148) // a behaviour ID no engine class here uses
public:
    TestGUIElement(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    void AddToManager() override { AddToGUILayer(); }
    void RemoveFromManager() override { RemoveFromGUILayer(); }
    void RenderGUIElement(const Rectf& cameraRect) override
    {
        Log().push_back(std::string(GetName()) + " " + std::to_string(int(cameraRect.width)));
        if (onRender)
            onRender();
    }
    Rectf GetScreenRect(const Rectf&) override { return rect; }
    Korvo::Component& GetElementComponent() override { return *this; }
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> s_Log;
        return s_Log;
    }
    Rectf rect;
    std::function<void()> onRender;
};

void RegisterClass_TestGUIElement();
