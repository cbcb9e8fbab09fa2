#pragma once
// Whole-curve edits used when clips are cut into sub-clips and made to loop: clipping to a window with
// exact end keys, appending a looping frame, loop-aware slopes, and quaternion continuity across the
// loop seam. The vector and quaternion forms apply the float rules per component.

#include "Runtime/Math/AnimationCurve.h"

// The index of the key nearest to time (the earlier key on a tie).
template <class T>
int FindClipKey(const AnimationCurveTpl<T>& curve, float time);

// A key on the segment lhs-rhs at time, with equal in and out slopes.
template <class T>
KeyframeTpl<T> CalculateInbetweenKey(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, float time);

// dst = the part of src between begin and end (clamped to src's range), with keys at both ends, shifted
// to start at 0. False, with dst untouched, for a window of at most 0.001 seconds or an empty source.
template <class T>
bool ClipAnimationCurve(const AnimationCurveTpl<T>& src, AnimationCurveTpl<T>& dst, float begin, float end);

// Appends a key at time repeating key 0, then recomputes the slopes of the first and the last key.
template <class T>
void AddLoopingFrame(AnimationCurveTpl<T>& curve, float time);

// Smooth slopes for key i, treating the curve as a loop whose first and last keys coincide: across the
// seam the neighbour lies one loop period away.
template <class T>
void RecalculateSplineSlopeLoop(AnimationCurveTpl<T>& curve, int key, float bias);

// Puts the last key on the hemisphere of the one before it, then recomputes its slopes.
void EnsureQuaternionContinuityLoopFrame(AnimationCurveTpl<Quaternionf>& curve);

// q / dt, or zero when |dt| <= 0.00001.
Quaternionf SafeDeltaDivide(const Quaternionf& q, float dt);
