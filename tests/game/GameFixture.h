// The game test fixture lives in tests/support/ so that every test program can share it.
#pragma once

#include "support/GameFixture.h"
