// Precompiled for the test programs: the window set and the test framework. (QTest stays out:
// its build-folder macro differs from program to program.)
#pragma once

#include "GuiPch.h"

#ifdef __cplusplus
#include <gtest/gtest.h>
#endif
