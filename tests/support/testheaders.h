// The standard and GoogleTest headers of the test programs' precompiled header
// (umbrava_test_headers in tests/CMakeLists.txt). Only such headers belong here: one of ours would
// let a source that forgot to include it compile.
#pragma once
#include <gtest/gtest.h>
#include <gmock/gmock.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>
