// Read before every source of a ZEICHNEN_CHECKS build (cmake/ZeichnenBuildFlags.cmake),
// after the command line's -DNDEBUG of the build type: assert() stays on.
#undef NDEBUG
