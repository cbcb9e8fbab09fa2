#pragma once
#include <string>

namespace korvotest
{
// The checkout's root and the build folder, as CTest passes them; when run by hand, the folders the
// program was configured in.
std::string SourceDir();
std::string BinaryDir();
// The engine's built-in shaders' folder and the text kit's shader file, under SourceDir().
std::string BuiltinShadersDir();
std::string TextShaderFile();
// The running program's folder, ending in "/".
std::string ProgramDir();
// A fresh empty folder under the system's temporary folder, removed at process exit.
std::string MakeTempDir(const char* tag);
// The whole file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
}
