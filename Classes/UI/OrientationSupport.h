#pragma once
// Orientation helpers: conversions between the interface's and the engine's orientation numbers,
// the rotation of each orientation, and the orientation reached by a rotation.
//
// Both numberings use 1 portrait, 2 portrait upside down, 3 landscape right, 4 landscape left;
// conversions keep the number and turn any value above 4 into 1.

#include "Platform/UIKit/UIView.h"

int ConvertToIosScreenOrientation(int screenOrientation);
int ConvertToKorvoScreenOrientation(int interfaceOrientation);
// The controller's interface orientation, converted.
int UIViewControllerOrientation(const UIViewController* controller);

// Identity for 1 and any value outside 2..4; rotation by pi for 2, pi/2 for 3, -pi/2 for 4.
CGAffineTransform TransformForOrientation(int orientation);
// inverse(TransformForOrientation(from)) then TransformForOrientation(to).
CGAffineTransform TransformBetweenOrientations(int from, int to);
// The orientation reached from `current` when the interface turns by the transform's rotation,
// which must be a multiple of 90 degrees (anything else is a programming error).
int OrientationAfterTransform(int current, const CGAffineTransform& transform);
// Gives the view the transform and bounds that show it in orientation `to` inside the controller.
void OrientView(UIViewController* controller, UIView* view, int to);
