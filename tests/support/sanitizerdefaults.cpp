// Sanitizer settings for every test and test helper: leaks fail a test, except those inside
// system libraries that a test cannot free, and undefined behaviour stops the program.
extern "C" {

const char* __asan_default_options() { return "detect_leaks=1:strict_string_checks=1"; }

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// Font configuration caches and the Qt platform plugin's one-time allocations, and the one
// made in the C library when the CUPS library (loaded by the printer list) brings in its own.
const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n"
           "leak:libQt6Gui\n"
           "leak:libdbus\n"
           "leak:argz_add_sep\n";
}

}
