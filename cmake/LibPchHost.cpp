// Host of the libraries' shared precompiled header; compiles nothing of its own.
