#include "Classes/UI/OrientationSupport.h"

#include "Classes/KorvoTrampoline.h"
#include "Platform/UIKit/SystemLog.h"

#include <cmath>

int ConvertToIosScreenOrientation(int screenOrientation) { return screenOrientation > 4 ? 1 : screenOrientation; }
int ConvertToKorvoScreenOrientation(int interfaceOrientation)
{
    return interfaceOrientation > 4 ? 1 : interfaceOrientation;
}

int UIViewControllerOrientation(const UIViewController* controller)
{
    return ConvertToKorvoScreenOrientation(controller ? controller->interfaceOrientation() : 1);
}

CGAffineTransform TransformForOrientation(int orientation)
{
    switch (orientation)
    {
    case 2: return CGAffineTransformMakeRotation((float)M_PI);
    case 3: return CGAffineTransformMakeRotation((float)M_PI_2);
    case 4: return CGAffineTransformMakeRotation((float)-M_PI_2);
    default: return CGAffineTransformIdentity;
    }
}

CGAffineTransform TransformBetweenOrientations(int from, int to)
{
    return CGAffineTransformConcat(CGAffineTransformInvert(TransformForOrientation(from)), TransformForOrientation(to));
}

int OrientationAfterTransform(int current, const CGAffineTransform& transform)
{
    const int rotDeg = (int)std::lround(std::atan2(transform.b, transform.a) * 57.29577951308232);
    if (rotDeg == 0)
        return current;
    PlatformAssert(rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180,
                   "rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180");
    // Columns: 90, -90, 180 degrees; rows: the current orientation 1..4.
    static const int kAfter[4][3] = {{3, 4, 2}, {4, 3, 1}, {2, 1, 4}, {1, 2, 3}};
    if (current < 1 || current > 4)
    {
        printf_console("rotation unhandled: %d\n", current);
        return current;
    }
    const int column = rotDeg == 90 ? 0 : rotDeg == -90 ? 1 : 2;
    return kAfter[current - 1][column];
}

void OrientView(UIViewController* controller, UIView* view, int to)
{
    if (!view)
        return;
    const int current = UIViewControllerOrientation(controller);
    const CGAffineTransform next = _ios80orNewer ? TransformBetweenOrientations(current, to) : TransformForOrientation(to);
    const UIRect bounds = view->bounds();
    const CGAffineTransform m = CGAffineTransformConcat(CGAffineTransformInvert(view->transform()), next);
    view->setTransform(next);
    view->setBounds(UIRect{0, 0, std::fabs(bounds.width * m.a + bounds.height * m.c),
                           std::fabs(bounds.width * m.b + bounds.height * m.d)});
}
