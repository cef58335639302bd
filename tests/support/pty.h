// The pseudo-terminal of the tests is the platform's.
#pragma once

#include "platform/pseudo_terminal.h"
