#pragma once
// The main bundle of the headless platform: the application folder ($KORVO_APPLICATION_DIR,
// default the working folder), its resources as named files and its information dictionary.
//
// The information dictionary is the bundle's "Info.txt": one "Key = value" per line, '#' starts a
// comment line; a value in brackets is a list of blank-separated items ("Key = [a b c]"). Keys
// absent from the file, or a missing file, read as absent. Read once per bundle path.
//
// Resources: pathForResource(name, type) is "<bundle>/<name>.<type>" when that file exists. The
// asset catalog's images are "<bundle>/Assets/<name>.png"; a compiled storyboard has type "nib".

#include <string>
#include <vector>

namespace NSBundleMain
{
std::string bundlePath();
// Empty when there is no such file.
std::string pathForResource(const std::string& name, const std::string& type);
// The asset catalog's image of that name; empty when the catalog has none.
std::string catalogImagePath(const std::string& name);

bool hasInfo(const std::string& key);
// The text value; empty when absent.
std::string infoString(const std::string& key);
// The list items; a plain value is a list of one.
std::vector<std::string> infoList(const std::string& key);
// "true"/"YES"/"1" (any case) true, anything else false; fallback when absent.
bool infoBool(const std::string& key, bool fallback);

// Forgets the dictionary read (tests).
void ResetForTests();
}
