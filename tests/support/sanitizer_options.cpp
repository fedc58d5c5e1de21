// The sanitizer settings of the test programs, built in so that every way of starting them
// (CTest, its listing of the tests, a test binary by hand) reports alike: leak detection
// on, with the suppressions for the leaks the system libraries make on their own.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:abort_on_error=0:strict_string_checks=1:check_initialization_order=1";
}

extern "C" const char* __lsan_default_options()
{
    return "suppressions=" ZK_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
