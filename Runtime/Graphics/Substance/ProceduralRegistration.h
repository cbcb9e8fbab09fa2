#pragma once
// Registration of the procedural material classes (185, 186) and the package interface (184), and
// the substance system's creation in the player once graphics have started. The engine's clean-up
// destroys the system after every object (their materials drop their kit handles first).

// Before the object system initialises its classes (the player's class registration calls it).
void RegisterProceduralClasses();
// Has the engine's graphics start-up create the substance system; the player calls it.
void InstallProceduralMaterials();
