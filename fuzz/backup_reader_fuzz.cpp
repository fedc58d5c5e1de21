// Any file taken for a backup: it is read or refused with a reason, never beyond the limits
// of what an entry may inflate to, and the counts of the list are what the records give.
#include "restore/data/backup_comparison.h"
#include "restore/data/backup_reader.h"
#include "address/data/address_file.h"
#include "fuzz/fuzz_support.h"

#include <algorithm>

namespace {
agdFile* adr = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zkFuzzStart();
    adr = new agdFile(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const wxString path = zkFuzzDir() + "/T_14.12.2026.zip";
    zkFuzzWrite(path, bytes);
    agdBackupContent content;
    const agdResult r = agdBackupReader::read(path, content);
    ZK_FUZZ_CHECK(!r.quiet());
    if (r.failed()) {
        ZK_FUZZ_CHECK(!r.reason().empty());
        ZK_FUZZ_CHECK(!content.hasAddresses && !content.hasAppointments);
        ZK_FUZZ_CHECK(content.addresses.empty() && content.appointments.empty());
        return 0;
    }
    ZK_FUZZ_CHECK(content.hasAddresses || content.hasAppointments);
    const uint64_t limit = std::max<uint64_t>(agdBackupReader::floorBytes,
                                              (uint64_t)size * agdBackupReader::ratioLimit);
    ZK_FUZZ_CHECK(content.addresses.size() <= limit && content.appointments.size() <= limit);
    const auto addresses = agdBackupRecords::addresses(content.addresses, *adr);
    ZK_FUZZ_CHECK(agdBackupRecords::countAddresses(content.addresses) == (long)addresses.size());
    const auto appointments = agdBackupRecords::appointments(content.appointments, ';');
    ZK_FUZZ_CHECK(agdBackupRecords::countAppointments(content.appointments, ';') == (long)appointments.size());
    // Compared with itself, nothing differs.
    for (const agdDifference& d : agdBackupComparison::appointments(appointments, appointments))
        ZK_FUZZ_CHECK(d.kind == agdDifference::Same);
    for (const agdDifference& d : agdBackupComparison::addresses(addresses, addresses))
        ZK_FUZZ_CHECK(d.kind == agdDifference::Same);
    return 0;
}
