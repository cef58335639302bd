// The tests' one way to give up the superuser's rights, under the name the settings
// tests know it by.
#pragma once

#include "support/file_rights.h"
