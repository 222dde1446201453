// libtyxir's own translation unit. The analysis engine, the live source and the models come into
// the library whole from their static libraries (see ir/CMakeLists.txt); the library has no code
// of its own yet.
