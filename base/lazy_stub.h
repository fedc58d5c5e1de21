// ZK_LAZY_STUB: one function of a library opened on first use (see agdLazyLibrary), one
// line per function: the library, the return type, the name, the parameters as the
// library's header declares them, and the same parameters as arguments. A signature that
// differs from the header's does not compile; a function the program starts to call
// without a stub does not link.
#ifndef ZK_BASE_LAZY_STUB_H
#define ZK_BASE_LAZY_STUB_H

#include "base/lazy_library.h"

#define ZK_LAZY_STUB(library, type, function, parameters, arguments)                                        \
    extern "C" type function parameters                                                                     \
    {                                                                                                       \
        static const auto real =                                                                            \
            reinterpret_cast<decltype(&::function)>(agdLazyLibrary::library().symbol(#function));           \
        return real arguments;                                                                              \
    }

#endif
