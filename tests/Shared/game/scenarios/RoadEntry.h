#pragma once
// The way into the game on the road, for the runs inside the test process: Play tapped through the
// device's touches (finger 1, window points) once loading is over and the intro has played out,
// every ten frames until the login panel is gone; a touch begun on one frame ends on the next at
// the same point. Call Step once a frame from the player loop's frame callback.

#include "game/core/startup/AutoSignInPanel.h"

#include "Platform/UIKit/HeadlessRun.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/ScriptApi/Object.h"

namespace GameTests
{
struct RoadEntry
{
    // The intro lasts 7.5 s: 450 frames of the 60 Hz virtual clock.
    static constexpr int kIntroFrames = 450;
    // Play, across the middle of the 180 x 320 point screen.
    static constexpr float kPlayX = 162, kPlayY = 160;

    int enteredFrame = -1; // the first frame without the login panel after it was seen
    bool panelSeen = false;
    int touchedAt = -1; // frames since a touch began; -1: none
    float touchX = 0, touchY = 0;

    static void Touch(HeadlessEvent event, float x, float y)
    {
        ScenarioEvent touch;
        touch.event = event;
        touch.finger = 1;
        touch.x = x;
        touch.y = y;
        UIApplication::sharedApplication()->DeliverScenarioEvent(touch);
    }
    // A touch begun at the point, ended by the next Step.
    void Tap(float x, float y)
    {
        touchX = x;
        touchY = y;
        Touch(kEventTouchBegan, x, y);
        touchedAt = 0;
    }
    // Ends the last frame's touch and taps Play until the game is entered; whether it is.
    bool Step(int frame)
    {
        if (touchedAt >= 0 && ++touchedAt == 1)
        {
            Touch(kEventTouchEnded, touchX, touchY);
            touchedAt = -1;
        }
        if (enteredFrame >= 0)
            return true;
        const ScriptRuntime::Ref<Game::AutoSignInPanel> login = ReravUveruv::Object::FindObjectOfType<Game::AutoSignInPanel>();
        if (!login)
        {
            if (panelSeen)
                enteredFrame = frame;
            return enteredFrame >= 0;
        }
        panelSeen = true;
        if (login->get_loadingComplete() && frame >= kIntroFrames && frame % 10 == 0 && touchedAt < 0)
            Tap(kPlayX, kPlayY);
        return false;
    }
};
}
