// Fontconfig keeps some of its caches unreachable at exit; that is not ours to fix.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
