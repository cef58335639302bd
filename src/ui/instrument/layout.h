// The instrument geometry lives in the core; the window's code and tests reach it here too.
#pragma once

#include "core/layout.h"
