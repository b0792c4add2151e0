// What some tests need of the machine: root, and what a private print
// server takes. A test that needs one asserts it first,
//   ASSERT_TRUE(RunsAsRoot("to hand a program another group"));
//   ASSERT_TRUE(CanRunPrivateCupsd());
// so that a machine without it fails the test with what is missing,
// rather than passing it with its coverage gone.
#ifndef TESTS_SUPPORT_MACHINE_NEEDS_H
#define TESTS_SUPPORT_MACHINE_NEEDS_H

#include <gtest/gtest.h>

// Success when the test runs as root; otherwise a failure that says the
// test needs root and what for (why: "to ...").
::testing::AssertionResult RunsAsRoot(const char* why);

// Success when a private print server can be started: running as root
// (the server drops to the user lp for its helpers), with cupsd and the
// client tools lpadmin, lpstat, lpoptions and lp installed.
::testing::AssertionResult CanRunPrivateCupsd();

#endif
