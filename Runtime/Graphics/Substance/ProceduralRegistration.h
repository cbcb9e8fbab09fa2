#pragma once
// Registration of the procedural material classes (185, 186) and the package interface (184).
// The player's class registration leaves them out; tests and the fuzz build call this before the
// object system initialises its classes. Nothing in the player calls it.

void RegisterProceduralClassesForTesting();
