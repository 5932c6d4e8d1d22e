#pragma once
// The version comes from the project's version in CMake.
#include "swirl_version.h"
