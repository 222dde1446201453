// libtyxir's own translation unit. The analysis engine, the live source and the models come into
// the library as the objects of its parts (see ir/CMakeLists.txt); the library has no code of its
// own yet.
