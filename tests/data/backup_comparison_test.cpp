// What differs between a backup and today: addresses by reference number, appointments by
// start minute, the changed fields named, and the filter over both sides.
#include "restore/data/backup_comparison.h"
#include "support/appointment_file_fixture.h"
#include "address/data/address_context.h"

#include <wx/tokenzr.h>

namespace {

// Splits on '|' and keeps empty tokens, so every field stays in its column. For example, "||ohne
// Nummer" fills cells 0 and 1 with empty text and cell 2 with "ohne Nummer".
agdAddressRecord address(const wxString& tabbed)
{
    agdAddressRecord r;
    wxStringTokenizer t(tabbed, "|", wxTOKEN_RET_EMPTY_ALL);
    for (size_t i = 0; t.HasMoreTokens(); ++i)
        r.cells[i] = t.GetNextToken();
    return r;
}

agdAppointmentRecord appointment(const std::string& line)
{
    agdAppointmentRecord r;
    // A line the parser rejects fails the test and names the line, and the default record is still
    // returned.
    EXPECT_TRUE(agdBackupRecords::appointment(line.data(), line.size(), ';', r)) << line;
    return r;
}

// Each difference is written as "kind backup/current", followed by the changed column numbers and
// "; ". Here -1 marks a side with no partner, so a whole comparison can be checked as one string.
std::string shown(const std::vector<agdDifference>& diffs)
{
    std::string s;
    for (const agdDifference& d : diffs) {
        s += std::string(agdBackupComparison::kindText(d.kind).utf8_str()) + " " + std::to_string(d.backup) + "/"
             + std::to_string(d.current);
        for (int c : d.changed)
            s += " #" + std::to_string(c);
        s += "; ";
    }
    return s;
}

TEST(BackupComparison, AddressesByReferenceNumber)
{
    const std::vector<agdAddressRecord> backup{
        address("ARN0000000001||Kunde|M\u00fcller"), address("ARN0000000002|X|Kunde|Koch"),
        address("ARN0000000003||Lieferant|Weber"), address("||ohne Nummer"), address("||ohne Nummer 2")};
    const std::vector<agdAddressRecord> current{
        address("ARN0000000003||Lieferant|Weber"), address("ARN0000000002||Kunde|Koch|Hamburg"),
        address("ARN0000000004||Kunde|Neu"), address("||ohne Nummer")};
    // Trace: ARN…1 is gone, so it shows 0/-1. ARN…2 pairs with current 1 and changed in column 1
    // (X dropped) and column 4 (Hamburg added). ARN…3 moved to index 0 but is unchanged. The
    // unnumbered "ohne Nummer" pairs with its equal, "ohne Nummer 2" is gone, and ARN…4 is new at
    // 2. Results follow backup order, with new records last.
    EXPECT_EQ(shown(agdBackupComparison::addresses(backup, current)),
              "gelöscht 0/-1; geändert 1/1 #1 #4; unverändert 2/0; unverändert 3/3; gelöscht 4/-1; "
              "neu seitdem -1/2; ");
}

// Several appointments of one minute: alike ones pair first, a changed one is paired with
// what is left, not with one that stayed.
TEST(BackupComparison, AppointmentsByStartMinute)
{
    const std::vector<agdAppointmentRecord> backup{
        appointment("265640930;14.12.2026 09:30;14.12.2026 10:00;Zahnarzt;;;;;;;;;"),
        appointment("265641500;14.12.2026 15:00;14.12.2026 16:00;Bank;;;;;;;;;"),
        appointment("265641500;14.12.2026 15:00;14.12.2026 15:30;Anruf;Koch;;;;;;;;"),
        appointment("265650800;15.12.2026 08:00;15.12.2026 09:00;\"Team;Runde\";;;;;;;;;"),
    };
    const std::vector<agdAppointmentRecord> current{
        appointment("265641500;14.12.2026 15:00;14.12.2026 15:30;Anruf;Weber;;;;;;;;"),
        appointment("265641500;14.12.2026 15:00;14.12.2026 16:00;Bank;;;;;;;;;"),
        appointment("265650800;15.12.2026 08:00;15.12.2026 09:00;\"Team;Runde\";;;;;;;;;"),
        appointment("2656510000;15.12.2026 10:00;15.12.2026 11:00;Neu;;;;;;;;;"),
    };
    // A quoted field keeps its inner ';' and loses its quotes. fields() counts so that the fourth
    // column is index 2, which puts Koch/Weber at #3 below.
    EXPECT_EQ(current[2].fields()[2], "Team;Runde");
    // At 15:00, Bank pairs with its identical copy first, so Anruf pairs with the leftover Anruf
    // (Koch became Weber). Zahnarzt at 9:30 has no partner.
    EXPECT_EQ(shown(agdBackupComparison::appointments(backup, current)),
              "gelöscht 0/-1; unverändert 1/1; geändert 2/0 #3; unverändert 3/2; neu seitdem -1/3; ");
}

TEST(BackupComparison, FilterMatchesAsFindeDoesOverEveryField)
{
    const std::vector<wxString> fields{"ARN0000000001", "", "Kunde", L"M\u00fcller", "Hamburg"};
    // An empty or blank pattern shows everything, and matching ignores case. Here '*' spans any
    // run of characters and '?' stands for exactly one character, including ü. "Kunde*x" fails
    // because no field holds an x.
    struct Case { const wchar_t* pattern; bool shows; } cases[] = {
        {L"", true}, {L"  ", true}, {L"m\u00fcll", true}, {L"HAMB", true}, {L"M*er", true},
        {L"Ham?urg", true}, {L"Berlin", false}, {L"M?ller", true}, {L"Kunde*x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(agdBackupComparison::shows(c.pattern, fields), c.shows) << wxString(c.pattern);
}

} // namespace

namespace {

// The counts of the list of backups are what the records read from the same bytes give.
TEST(BackupComparison, CountsAreTheRecordsRead)
{
    ZkTestEnv env;
    // addresses() needs an agdFile through agdAD. The pointer is deleted and reset to null at the
    // end so that no later test sees a freed file.
    agdAD->file = new agdFile(nullptr);
    // The inputs cover a header row, a blank line, a short line, UTF-8 and Latin-1 bytes, no
    // header at all, and empty input. The fast count must agree with the full parse on each one.
    const std::string adr[] = {
        "Ref.Nr.;M.;Typ;\r\nARN0000000001;;Kunde;\r\n\r\nkurz\r\nARN0000000002;X;M\xc3\xbcller;\r\n",
        "ARN0000000001;;ohne Kopfzeile;\r\nARN0000000002;;zwei;\r\n",
        "ARN\xe4" "000000001;;Latin-1;\r\nARN0000000002;;zwei;\r\n",
        "",
    };
    for (const std::string& bytes : adr)
        EXPECT_EQ(agdBackupRecords::countAddresses(bytes),
                  (long)agdBackupRecords::addresses(bytes, *agdAD->file).size()) << bytes;
    const std::string ter[] = {
        "TNB;von;\r\n265640930;14.12.2026 09:30;x;\r\nvon Hand\r\n\r\n265641500;14.12.2026 15:00;y;\r\n",
        "265640930;14.12.2026 09:30;ohne Kopfzeile;\r\n",
        "",
    };
    for (const std::string& bytes : ter)
        EXPECT_EQ(agdBackupRecords::countAppointments(bytes, ';'),
                  (long)agdBackupRecords::appointments(bytes, ';').size()) << bytes;
    delete agdAD->file;
    agdAD->file = nullptr;
}

} // namespace
