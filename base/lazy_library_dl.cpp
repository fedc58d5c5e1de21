// The libraries opened with the dynamic loader on their first use. RTLD_LOCAL keeps their
// names out of the program's global scope, and the program exports none of its stubs
// (it is linked without -rdynamic), so a library calling its own functions never lands
// in a stub of the same name.
#include "base/lazy_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

bool agdLazyLibrary::openedOnFirstUse()
{
    return true;
}

bool agdLazyLibrary::there()
{
    std::lock_guard<std::mutex> hold(lock);
    if (!handle)
        handle = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
    return handle != nullptr;
}

void* agdLazyLibrary::symbol(const char* function)
{
    void* found = there() ? dlsym(handle, function) : nullptr;
    if (!found) {
        const char* why = dlerror();
        std::fprintf(stderr, "Zeitkontor: %s aus %s nicht gefunden: %s\n", function, name, why ? why : "");
        std::abort();
    }
    return found;
}
