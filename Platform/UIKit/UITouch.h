#pragma once
// Touches and touch events of the headless platform. A touch object stays the same for one finger
// from its beginning to its end; its handle identity is what the engine's touch table keys on.

#include "Platform/UIKit/UIView.h"

enum UITouchPhase
{
    UITouchPhaseBegan = 0,
    UITouchPhaseMoved = 1,
    UITouchPhaseStationary = 2,
    UITouchPhaseEnded = 3,
    UITouchPhaseCancelled = 4,
};

enum UITouchType
{
    UITouchTypeDirect = 0,
    UITouchTypeIndirect = 1,
    UITouchTypeStylus = 2,
};

class UITouch
{
public:
    UITouchPhase phase = UITouchPhaseBegan;
    UITouchType type = UITouchTypeDirect;
    double timestamp = 0.0; // seconds of system uptime
    int tapCount = 1;
    float force = 0.0f, maximumPossibleForce = 0.0f;
    float majorRadius = 0.0f, majorRadiusTolerance = 0.0f;
    float altitudeAngle = 0.0f, azimuth = 0.0f; // stylus only

    // The view the touch began in (weak: the application keeps its views alive while touched).
    UIView* view = nullptr;
    // Where the touch is, and was at its previous event, in window coordinates.
    CGPoint windowLocation, previousWindowLocation;

    CGPoint locationInView(const UIView* inView) const { return Convert(windowLocation, inView); }
    CGPoint previousLocationInView(const UIView* inView) const { return Convert(previousWindowLocation, inView); }
    CGPoint preciseLocationInView(const UIView* inView) const { return locationInView(inView); }
    CGPoint precisePreviousLocationInView(const UIView* inView) const { return previousLocationInView(inView); }
    float azimuthAngleInView(const UIView*) const { return azimuth; }

private:
    static CGPoint Convert(CGPoint p, const UIView* v) { return v ? v->convertFromWindow(p) : p; }
};

class UIEvent
{
public:
    UITouchSet allTouches;
    double timestamp = 0.0;
};
