#pragma once
// The state serializers of the observed components of network views: each runs through a packer
// in either direction and returns the packer's changed flag.

class BitstreamPacker;
class Transform;

// Local position, rotation and scale.
bool PackTransform(Transform& transform, BitstreamPacker& packer);
// The same three values, applied together.
void UnpackTransform(Transform& transform, BitstreamPacker& packer);
