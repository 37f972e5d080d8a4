// The unit of umbrava_test_headers, which the target needs to exist: the target is there to
// precompile GoogleTest's headers once for every test program (CMakeLists.txt).
