// agdLazyLibrary: a shared library that only one feature needs (sync, the keyring, the
// iCalendar import), opened when that feature is first used rather than at every start.
// On Linux the program is not linked against these libraries: each function it calls
// there is a small stub of the same name (lazy_*_stubs.cpp) that finds the real function
// once and calls it. Where the toolkit links them as usual (the Windows build, or with the
// CMake option ZK_LAZY_LIBRARIES off) every library counts as there.
#ifndef ZK_BASE_LAZY_LIBRARY_H
#define ZK_BASE_LAZY_LIBRARY_H

#include "base/result.h"

#include <initializer_list>
#include <mutex>

class agdLazyLibrary
{
public:
    static agdLazyLibrary& curl();
    static agdLazyLibrary& ical();
    static agdLazyLibrary& libxml2();
    static agdLazyLibrary& libsecret();
    static agdLazyLibrary& libcrypto();

    // Opens the library on the first call; false when it cannot be opened (asked again on
    // a later call, so that a library installed meanwhile is found).
    bool there();
    // The function or variable of that name. Reached only behind a check of there() at the
    // feature's start: a library missing here is a fault of the program, which then ends
    // with a message on the error output rather than calling nowhere.
    void* symbol(const char* name);
    const char* soname() const { return name; }

    // Failure naming the first of the libraries that cannot be opened ("Die Bibliothek
    // „libcurl.so.4“ fehlt: Abgleich nicht möglich."); success when all are there.
    static agdResult need(std::initializer_list<agdLazyLibrary*> libraries, const wxString& feature);

    // Whether this build opens the libraries on first use (else it is linked against them).
    static bool openedOnFirstUse();

    // Tests: the library is looked for under another name from the next use on (nullptr:
    // its own name again). Functions found before stay usable.
    void testUseSoname(const char* other);

private:
    explicit agdLazyLibrary(const char* soname) : ownName(soname), name(soname) {}

    const char* const ownName;
    const char* name;
    void* handle = nullptr;
    std::mutex lock;
};

#endif
