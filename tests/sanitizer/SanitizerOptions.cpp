// The sanitizer settings every program of a sanitized build starts with; ASAN_OPTIONS and
// LSAN_OPTIONS still override them one by one.
//
// intercept_tls_get_addr=0: clang 14's runtime records each dynamic thread-local block that
// __tls_get_addr hands out, and on glibc 2.25 and later it can take a block for one with an
// old glibc header when the block lies at a certain offset within its page. The leak check at
// exit then reads a range that does not exist and dies ("Tracer caught signal 11"), on one
// machine and not on the next, depending on where the libraries of Qt's image plugins land.
// Leaks are still found without the interceptor, and what a thread-local of a loaded library
// holds is still in use: the leak check takes every block the dynamic linker allocated, those
// thread-local blocks among them, as reachable. LeakProbe.cpp shows both.

extern "C" {

__attribute__((visibility("default"), used)) const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

__attribute__((visibility("default"), used)) const char *__lsan_default_options()
{
    return "intercept_tls_get_addr=0";
}

__attribute__((visibility("default"), used)) const char *__ubsan_default_options()
{
    return "print_stacktrace=1";
}
}
