// Writes a data directory for measuring the program by hand or from a benchmark:
//   make_data_set DIR APPOINTMENTS ADDRESSES
//   make_data_set DIR 1000000 300000     (133 MB of appointments, 300,000 addresses)
// Start the program on it with its settings naming DIR (see docs/performance.md).
#include "support/data_set.h"

#include <wx/init.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DIR APPOINTMENTS ADDRESSES\n", argv[0]);
        return 2;
    }
    wxInitializer init;
    const long appointments = std::atol(argv[2]);
    const long addresses = std::atol(argv[3]);
    if (!zkWriteDataSet(argv[1], appointments, addresses)) {
        std::fprintf(stderr, "%s: could not write the data set\n", argv[1]);
        return 1;
    }
    return 0;
}
