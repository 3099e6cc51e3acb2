// Default options of the sanitizer runtimes, compiled into every program of a build configured
// with -DTEXELSCOPE_SANITIZE=ON: the tests, the programs they start and the generators that run
// during the build. Any report ends the program with a failure status, so ctest (or the build)
// fails on it. ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS in the environment still override.

extern "C" {

const char* __asan_default_options() {
    return "detect_leaks=1:halt_on_error=1:check_initialization_order=1:strict_init_order=1:"
           "exitcode=23";
}

const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1:exitcode=24";
}

// Leaks inside the libraries we do not build (Mesa, D-Bus, fontconfig, Qt) are suppressed by
// the file named here; each entry there gives its reason.
//
// Thread-local storage is not scanned: this compiler's leak check crashes ("Tracer caught signal
// 11") reading the dynamic thread-local storage of driver threads that have just ended, which
// fails runs that leak nothing. What third-party libraries keep only in thread-local storage is
// therefore listed in the suppressions file.
const char* __lsan_default_options() {
    return "suppressions=" TEXELSCOPE_LSAN_SUPPRESSIONS ":print_suppressions=0:exitcode=25:use_tls=0";
}

}  // extern "C"

// Libraries stay loaded until the process ends. A leak report names the library that allocated
// the block, so that a suppression can match it; once the library has been unloaded (Qt unloads
// its plugins, libglvnd its driver), the report says only "<unknown module>".
extern "C" int dlclose(void*) {
    return 0;
}
