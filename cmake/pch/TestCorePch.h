// Precompiled for the test programs without windows: the core set and the test framework.
#pragma once

#include "CorePch.h"

#ifdef __cplusplus
#include <gtest/gtest.h>
#endif
