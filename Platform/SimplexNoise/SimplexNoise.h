#pragma once
// Simplex noise over the classic 256-entry permutation, with values of about -1 to 1.
// One dimension: smooth, repeating every 256 units, 0 at every integer.
// Three dimensions: the skewed-cell form (skew 1/3, unskew 1/6, kernel (0.6 - d^2)^4 with one of the
// twelve cube-edge gradients per corner, the sum scaled by 32); 0 at the origin, repeating under a
// shift of 256 units on all three axes at once.

namespace Noise
{
float Generate(float x);
float Generate(float x, float y, float z);
}
