/*
 * Each accessor returns one function-local static agdLazyLibrary for its soname, so every caller
 * shares that library's handle and lock.
 */
#include "base/lazy_library.h"

agdLazyLibrary& agdLazyLibrary::curl()
{
    static agdLazyLibrary library("libcurl.so.4");
    return library;
}

agdLazyLibrary& agdLazyLibrary::ical()
{
    static agdLazyLibrary library("libical.so.3");
    return library;
}

agdLazyLibrary& agdLazyLibrary::libxml2()
{
    static agdLazyLibrary library("libxml2.so.2");
    return library;
}

agdLazyLibrary& agdLazyLibrary::libsecret()
{
    static agdLazyLibrary library("libsecret-1.so.0");
    return library;
}

agdLazyLibrary& agdLazyLibrary::libcrypto()
{
    static agdLazyLibrary library("libcrypto.so.3");
    return library;
}

agdResult agdLazyLibrary::need(std::initializer_list<agdLazyLibrary*> libraries, const wxString& feature)
{
    // Libraries are checked in the order given, and the message names the first one that cannot be
    // opened.
    for (agdLazyLibrary* library : libraries)
        if (!library->there())
            return agdResult::failure(L"Die Bibliothek \u201e" + wxString(library->soname()) +
                                      L"\u201c fehlt: " + feature + L" nicht m\u00f6glich.");
    return agdResult::success();
}

void agdLazyLibrary::testUseSoname(const char* other)
{
    std::lock_guard<std::mutex> hold(lock);
    name = other ? other : ownName;
    // With the handle reset, the next there() opens the library under the new name.
    handle = nullptr;   // never closed: functions found before stay valid
}
