#pragma once

// A test hook, for steps that no test could catch by timing: when the
// environment variable VORN_TEST_HOLD is "STEP:FIFO" and `step` is STEP, the
// caller waits here, the first time it comes, until a test has opened the
// FIFO for writing and closed it again. Meanwhile the test can signal the
// process at exactly that step. Without the variable (as in every real run)
// it returns at once.
void holdForTest(const char* step);
