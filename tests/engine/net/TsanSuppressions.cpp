// The loopback server is the packaged, uninstrumented HTTP library: its thread pool synchronises where the
// race detector cannot see it. Our own code is not covered by these entries.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libcpp-httplib.so\n"
           "race:libcpp-httplib.so\n";
}
