// libtyxir's own translation unit. The analysis engine, the live source and the models come into
// the library as the objects of its parts (see ir/CMakeLists.txt); the library's own code is its
// QML registration (InitPlugin.cpp).
