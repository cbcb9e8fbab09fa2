#pragma once
// Clip cutting: copies a time window of one clip's rotation, Euler, position, scale and float
// curves into another clip, each re-based to start at 0 and optionally closed with a loop key.
// Object-reference curves, events and everything else of the destination stay as they were; the
// caller notifies the destination.

#include "Runtime/Animation/AnimationClip.h"

void ClipAnimation(AnimationClip& source, AnimationClip& destination, float time1, float time2, bool addLoopFrame);

// One kind of curve record: each record with keys in [start, end] is appended to destination.
template <class T, class Record>
void ClipAnimations(const std::vector<Record>& source, float start, float end, float sampleRate, bool addLoopFrame,
                    std::vector<Record>& destination);
