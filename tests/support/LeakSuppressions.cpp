// Fontconfig keeps some of its caches unreachable at exit, and so does D-Bus, which Qt's X11 platform
// loads; that is not ours to fix.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}
