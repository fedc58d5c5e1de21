// zkResidentKb, zkPeakResidentKb, zkResetPeakResident: the memory this test process holds,
// for tests that a reading or a writing streams instead of holding a whole file.
#ifndef ZK_TESTS_SUPPORT_PROCESS_MEMORY_H
#define ZK_TESTS_SUPPORT_PROCESS_MEMORY_H

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

// Under AddressSanitizer freed memory is held back and every allocation has its shadow: the
// resident size says nothing of the code under test there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool zkUnderAddressSanitizer = true;
#else
constexpr bool zkUnderAddressSanitizer = false;
#endif

// A figure of /proc/self/status in KiB ("VmRSS:", "VmHWM:"); 0 where there is none.
inline long zkStatusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, std::strlen(key), key) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    return 0;
}

inline long zkResidentKb()
{
    return zkStatusKb("VmRSS:");
}

// The most held since the last reset (or the start).
inline long zkPeakResidentKb()
{
    return zkStatusKb("VmHWM:");
}

// Sets the peak to what is held now; false where the system cannot.
inline bool zkResetPeakResident()
{
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return out.good() && zkPeakResidentKb() <= zkResidentKb() + 1024;
}

#endif
