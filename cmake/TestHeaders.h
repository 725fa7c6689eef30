// Precompiled for tests, after the standard headers.
#define GTEST_HAS_PTHREAD 1

#include <gmock/gmock.h>
#include <gtest/gtest.h>
