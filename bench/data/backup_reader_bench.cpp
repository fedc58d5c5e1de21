// Opening a backup of 200 MB: the list of the backup directory (central directory read,
// then the two data files inflated, their records counted) and reading the two data files
// alone, each as a ratio to Info-ZIP's `unzip -p` of the same two files from the same
// archive, measured in the same run.
//
//   backup_reader_bench [--benchmark_min_time=...]
#include "restore/data/backup_comparison.h"
#include "restore/data/backup_reader.h"
#include "address/data/address_context.h"
#include "address/data/address_file.h"
#include "base/backup_archive.h"
#include "base/file_bytes.h"

#include "support/best_run_reporter.h"

#include <benchmark/benchmark.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <cstdlib>
#include <random>
#include <string>

namespace {

constexpr int addresses = 10000;
constexpr int appointments = 50000;
constexpr int otherFiles = 2000;
// Filled below with random bytes that deflate cannot shrink, so the archive's size is set almost
// entirely by this figure.
constexpr long packedBytes = 190L * 1024 * 1024;   // the rest of the 200 MB: photos, scans

std::string root;
std::string dataDir() { return root + "/daten"; }
std::string backupDir() { return root + "/sicherung"; }
// listAll scans backupDir and expects exactly this one archive there.
std::string archive() { return backupDir() + "/T_14.12.2026.zip"; }

void writeFile(const std::string& path, const std::string& bytes)
{
    // The parent directories are made first so nested paths such as Termine/Meine can be opened.
    // Without this, fopen fails and the run aborts.
    wxFileName::Mkdir(wxFileName(wxString::FromUTF8(path)).GetPath(), 0755, wxPATH_MKDIR_FULL);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        abort();
    std::fclose(f);
}

void generate()
{
    // A fixed seed makes every run write the same data and the same archive.
    std::mt19937 rng(26);
    std::string adr = "Ref.Nr.;M.;Typ;Firma;\r\n";
    for (int i = 1; i <= addresses; ++i) {
        char ref[16];
        // The reference is zero-padded to ten digits, so i = 42 gives ARN0000000042. Those 13
        // characters plus the terminator fit in 16 bytes.
        std::snprintf(ref, sizeof ref, "ARN%010d", i);
        adr += std::string(ref) + ";;Kunde;Firma " + std::to_string(rng() % 100000) + ";;Herr;Max;M\xc3\xbcller "
               + std::to_string(i) + ";Hauptstra\xc3\x9f" "e;" + std::to_string(rng() % 200) + ";"
               + std::to_string(10000 + rng() % 89999) + ";Berlin;Deutschland;m" + std::to_string(i)
               + "@example.org;030 " + std::to_string(rng() % 1000000) + ";;;;;;\r\n";
    }
    writeFile(dataDir() + "/Adressen/Adressen.csv", adr);
    std::string ter = "TNB;von;bis;Termin;betrifft;Sy.;wo;Ort;PLZ;Stra\xc3\x9f" "e;Land;Bemerkung;\r\n";
    for (int i = 0; i < appointments; ++i) {
        // Each day gets 2000 appointments, and month stays 1 because i never reaches 56000. Hour
        // runs 7 to 18 and minute cycles 0 to 59. For example, i = 4321 gives day 3, hour 8 and
        // minute 1, so the start is 03.01.2026 08:01 and the end is one hour later.
        const int day = 1 + i / 2000 % 28, month = 1 + i / 56000 % 12, hour = 7 + i % 12, minute = i % 60;
        char start[32], end[32];
        std::snprintf(start, sizeof start, "%02d.%02d.2026 %02d:%02d", day, month, hour, minute);
        std::snprintf(end, sizeof end, "%02d.%02d.2026 %02d:%02d", day, month, hour + 1, minute);
        // The key is built from the same date parts. For i = 4321 it is 260000000 + 0 + 30000 +
        // 800 + 1 = 260030801, which fits in unsigned.
        const unsigned key = 26u * 10000000u + (unsigned)(month - 1) * 500000u + (unsigned)day * 10000u
                             + (unsigned)hour * 100u + (unsigned)minute;
        ter += std::to_string(key) + ";" + start + ";" + end + ";Besprechung " + std::to_string(rng() % 1000)
               + ";Kunde;;B\xc3\xbcro;Berlin;;;;;\r\n";
    }
    writeFile(dataDir() + "/Termine/Meine/Termine.csv", ter);
    for (int i = 0; i < otherFiles; ++i)
        writeFile(dataDir() + "/Briefe/brief" + std::to_string(i) + ".txt", "Sehr geehrte Damen und Herren, "
                                                                          + std::to_string(rng()));
    // Bytes that do not pack: the archive is as large as they are.
    std::string big(packedBytes, '\0');
    // Four bytes of generator output are copied per step. packedBytes is a multiple of 4, so every
    // byte is overwritten.
    for (size_t i = 0; i + 4 <= big.size(); i += 4) {
        const uint32_t r = rng();
        std::memcpy(&big[i], &r, 4);
    }
    writeFile(dataDir() + "/Scans/archiv.bin", big);
    wxFileName::Mkdir(wxString::FromUTF8(backupDir()), 0755, wxPATH_MKDIR_FULL);
    wxString base = wxString::FromUTF8(dataDir());
    wxString target = wxString::FromUTF8(archive());
    // The archive is built by the program's own agdMz from the whole data directory, so the reader
    // is measured on what the backup writes.
    wxArrayString files = agdMz::dataFiles(base);
    agdMz mz;
    if (!mz.DoCreate(&files, target, base).done())
        abort();
}

void unzipTwo()
{
    // Output goes to /dev/null, so only the inflating of the two entries is timed. A non-zero
    // exit, such as a name not found, aborts the run.
    const std::string cmd = "unzip -p '" + archive() + "' daten/Adressen/Adressen.csv "
                            "daten/Termine/Meine/Termine.csv > /dev/null";
    if (system(cmd.c_str()) != 0)
        abort();
}

void readTwo()
{
    agdBackupContent content;
    // An empty appointment list aborts too, so a read that silently finds nothing cannot post a
    // fast time.
    if (!agdBackupReader::read(wxString::FromUTF8(archive()), content).done() || content.appointments.empty())
        abort();
}

void listAll()
{
    const auto list = agdBackupReader::list(wxString::FromUTF8(backupDir()));
    // The counts the list reports must equal the generated record counts, so a list that skips
    // inflating the files fails here.
    if (list.size() != 1 || list[0].appointments != appointments || list[0].addresses != addresses)
        abort();
}

// What the window does once a backup is chosen: the two files read, their records and
// today's made, and compared.
void compareAll()
{
    agdBackupContent content;
    if (!agdBackupReader::read(wxString::FromUTF8(archive()), content).done())
        abort();
    // Today's files are read straight from the data directory. They hold the same bytes that were
    // backed up, so every record appears on both sides.
    std::string todayAdr;
    if (agdFileBytes::read(wxString::FromUTF8(dataDir() + "/Adressen/Adressen.csv"), todayAdr) != agdFileBytes::Loaded)
        abort();
    std::vector<agdAppointmentRecord> todayTer;
    if (!agdBackupRecords::appointments(wxString::FromUTF8(dataDir() + "/Termine/Meine/Termine.csv"), ';', todayTer)
             .done())
        abort();
    // Address records are parsed through agdAD->file, which main creates before any benchmark
    // runs.
    const auto adr = agdBackupComparison::addresses(agdBackupRecords::addresses(content.addresses, *agdAD->file),
                                                    agdBackupRecords::addresses(todayAdr, *agdAD->file));
    const auto ter = agdBackupComparison::appointments(agdBackupRecords::appointments(content.appointments, ';'),
                                                       todayTer);
    // One result per record is expected on each side. A count that differs shows the comparison
    // dropped or split records.
    if (adr.size() != (size_t)addresses || ter.size() != (size_t)appointments)
        abort();
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    // Created here because compareAll dereferences it. It is deleted and cleared after the runs.
    agdAD->file = new agdFile(nullptr);
    char tmpl[] = "/tmp/zk-restorebench-XXXXXX";
    root = mkdtemp(tmpl);
    generate();

    // All four runs share the zkBestOfFive setup. rep.ms is later looked up by these exact names,
    // so renaming one breaks its table row.
    for (const auto& [name, work] : {std::make_pair("unzip -p", unzipTwo), std::make_pair("read", readTwo),
                                     std::make_pair("list", listAll), std::make_pair("compare", compareAll)})
        benchmark::RegisterBenchmark(name, [work = work](benchmark::State& s) {
            for (auto _ : s)
                work();
        })->Apply(zkBestOfFive);
    benchmark::Initialize(&argc, argv);
    ZkBestRuns rep;
    benchmark::RunSpecifiedBenchmarks(&rep);

    // If stat fails, st stays zeroed and the archive size prints as 0 MB.
    struct stat st {};
    stat(archive().c_str(), &st);
    printf("\nArchive of %.0f MB, %d addresses, %d appointments, %d other files.\n", st.st_size / 1048576.0,
           addresses, appointments, otherFiles + 1);
    printf("\n| operation | ms | ratio to unzip -p |\n|---|---:|---:|\n");
    printf("| unzip -p of the two data files | %.0f | 1.00 |\n", rep.ms["unzip -p"]);
    printf("| the two data files read (agdBackupReader::read) | %.0f | %.2f |\n", rep.ms["read"],
           rep.ms["read"] / rep.ms["unzip -p"]);
    printf("| the list of backups with counts (agdBackupReader::list) | %.0f | %.2f |\n", rep.ms["list"],
           rep.ms["list"] / rep.ms["unzip -p"]);
    printf("| read, and compared with today (what choosing a backup does) | %.0f | %.2f |\n", rep.ms["compare"],
           rep.ms["compare"] / rep.ms["unzip -p"]);

    delete agdAD->file;
    agdAD->file = nullptr;
    // The whole temporary tree is removed, and the exit status is 1 only if that removal fails.
    const std::string cleanup = "rm -rf '" + root + "'";
    return system(cleanup.c_str()) == 0 ? 0 : 1;
}
