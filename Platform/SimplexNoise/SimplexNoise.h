#pragma once
// One-dimensional simplex noise over the classic 256-entry permutation: smooth, repeating every
// 256 units, 0 at every integer, with values of about -1 to 1.

namespace Noise
{
float Generate(float x);
}
