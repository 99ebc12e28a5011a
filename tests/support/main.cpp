/*
 * Hands the command line to the shared test runner and returns its result as the exit status.
 */
#include "tests/support/testenv.h"

int main(int argc, char** argv) { return kovanta::test::RunAllTests(argc, argv); }
