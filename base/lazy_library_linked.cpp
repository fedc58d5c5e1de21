// Where the program is linked against these libraries as usual (on Windows the linker's
// delay-load is the way to defer them), they are there whenever the program runs.
#include "base/lazy_library.h"

#include <cstdlib>

bool agdLazyLibrary::openedOnFirstUse()
{
    return false;
}

bool agdLazyLibrary::there()
{
    return name == ownName;   // a test's other name stands for a library that is not there
}

void* agdLazyLibrary::symbol(const char*)
{
    std::abort();   // no stubs in this build
}
