// ZkMissingLibrary: for the life of the object, a library opened on first use is looked for
// under a name that no machine has, as on a machine where it is not installed.
#ifndef ZK_TESTS_SUPPORT_MISSING_LIBRARY_H
#define ZK_TESTS_SUPPORT_MISSING_LIBRARY_H

#include "base/lazy_library.h"

struct ZkMissingLibrary
{
    agdLazyLibrary& library;
    ZkMissingLibrary(agdLazyLibrary& l, const char* otherName) : library(l) { library.testUseSoname(otherName); }
    ~ZkMissingLibrary() { library.testUseSoname(nullptr); }
    ZkMissingLibrary(const ZkMissingLibrary&) = delete;
    ZkMissingLibrary& operator=(const ZkMissingLibrary&) = delete;
};

#endif
