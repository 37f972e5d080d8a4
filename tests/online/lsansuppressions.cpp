// LeakSanitizer's suppressions for the online tests.
//
// The HTTP client's workers are detached threads. A worker leaves the running list once its
// transfer is closed, and the program may end while that thread is still in its exit, where
// OpenSSL frees the state it keeps per thread; the leak check at exit then sees those few blocks
// as lost. Only the TLS library's own allocations are suppressed, never the project's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libcrypto.so\n"
           "leak:libssl.so\n";
}
