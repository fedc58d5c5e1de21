// What a restore writes: appointments back in one rewrite of the appointment file, and
// everything of a backup after a backup of today's data.
#include "restore/data/restore_writes.h"
#include "restore/data/backup_reader.h"
#include "support/appointment_file_fixture.h"
#include "support/zip_reader.h"

#include <wx/dir.h>

namespace {

class RestoreWritesTest : public ZkTFileTest
{
protected:
    agdAppointmentRecord rec(const std::string& line)
    {
        agdAppointmentRecord r;
        EXPECT_TRUE(agdBackupRecords::appointment(line.data(), line.size(), ';', r));
        return r;
    }
};

// The backup's lines go in exactly as they were, behind the appointments of their minute;
// a replaced one goes, others of its minute stay; lines that are no appointment stay.
TEST_F(RestoreWritesTest, AppointmentsGoInWithOneRewrite)
{
    writeCsv(withHeader("265640930;14.12.2026 09:30;14.12.2026 10:00;Zahnarzt;;;;;;;;;\r\n"
                        "von Hand\r\n"
                        "265641500;14.12.2026 15:00;14.12.2026 16:00;Bank neu;;;;;;;;;\r\n"
                        "265641500;14.12.2026 15:00;14.12.2026 15:30;Anruf;;;;;;;;;\r\n"
                        "265651000;15.12.2026 10:00;15.12.2026 11:00;Sport;;;;;;;;;\r\n"));
    const std::vector<agdAppointmentRecord> put{
        rec("265651000;15.12.2026 10:00;15.12.2026 12:00;\"Team;Runde\";;;;;;;;;"),
        rec("265641500;14.12.2026 15:00;14.12.2026 16:00;Bank;Weber;;;;;;;;"),
        rec("265620800;12.12.2026 08:00;12.12.2026 09:00;Fr\xc3\xbchst\xc3\xbc" "ck;;;;;;;;;"),
    };
    const std::vector<agdAppointmentRecord> gone{rec("265641500;14.12.2026 15:00;14.12.2026 16:00;Bank neu;;;;;;;;;")};
    ASSERT_TRUE(zkDone(agdRestore::appointments(*tfile, put, gone, {}, ';'), 3));
    EXPECT_EQ(readCsv(), withHeader("265620800;12.12.2026 08:00;12.12.2026 09:00;Fr\xc3\xbchst\xc3\xbc" "ck;;;;;;;;;\r\n"
                                    "265640930;14.12.2026 09:30;14.12.2026 10:00;Zahnarzt;;;;;;;;;\r\n"
                                    "von Hand\r\n"
                                    "265641500;14.12.2026 15:00;14.12.2026 15:30;Anruf;;;;;;;;;\r\n"
                                    "265641500;14.12.2026 15:00;14.12.2026 16:00;Bank;Weber;;;;;;;;\r\n"
                                    "265651000;15.12.2026 10:00;15.12.2026 11:00;Sport;;;;;;;;;\r\n"
                                    "265651000;15.12.2026 10:00;15.12.2026 12:00;\"Team;Runde\";;;;;;;;;\r\n"));
    // A whole minute given up: every line of it goes.
    ASSERT_TRUE(zkDone(agdRestore::appointments(
        *tfile, {rec("265641500;14.12.2026 15:00;14.12.2026 17:00;Alt;;;;;;;;;")}, {}, {"265641500"}, ';')));
    const std::string now = readCsv();
    EXPECT_EQ(now.find("Anruf"), std::string::npos);
    EXPECT_NE(now.find("265641500;14.12.2026 15:00;14.12.2026 17:00;Alt;;;;;;;;;\r\n265651000"), std::string::npos);
}

TEST_F(RestoreWritesTest, AppointmentsRefusedLeaveTheFileAsItWas)
{
    const std::string old = withHeader("265640930;14.12.2026 09:30;14.12.2026 10:00;Zahnarzt;;;;;;;;;\r\n");
    writeCsv(old);
    // Nothing to put, and a start the file cannot hold.
    EXPECT_TRUE(zkQuiet(agdRestore::appointments(*tfile, {}, {}, {}, ';')));
    const agdResult r = agdRestore::appointments(
        *tfile, {rec("70101000;01.01.2007 10:00;01.01.2007 11:00;x;;;;;;;;;")}, {}, {}, ';');
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(readCsv(), old);
    EXPECT_FALSE(wxFileName::Exists(csv + ".neu"));
}

// "Alles wiederherstellen": first a new dated archive of today's data directory (the files
// waiting to take their places not in it), then both files are the backup's, byte for byte.
TEST_F(RestoreWritesTest, EverythingBacksUpTodayFirst)
{
    const wxString adr = env.dataDir + "/Adressen/Adressen.csv";
    const std::string todayAdr = "Ref.Nr.;M.;\r\nARN0000000009;;heute;\r\n";
    const std::string todayTer = withHeader("265640930;14.12.2026 09:30;14.12.2026 10:00;heute;;;;;;;;;\r\n");
    zkWriteBytes(adr, todayAdr);
    writeCsv(todayTer);
    agdBackupContent content;
    content.hasAddresses = content.hasAppointments = true;
    content.addresses = "Ref.Nr.;M.;\r\nARN0000000001;;damals;\r\n";
    content.appointments = withHeader("265620800;12.12.2026 08:00;12.12.2026 09:00;damals;;;;;;;;;\r\n");
    const wxString backupDir = env.at("Sicherung");
    wxFileName::Mkdir(backupDir, 0755, wxPATH_MKDIR_FULL);
    wxString made;
    ASSERT_TRUE(zkDone(agdRestore::everything(content, env.dataDir, backupDir, &made), 2));
    EXPECT_EQ(zkReadBytes(adr), content.addresses);
    EXPECT_EQ(readCsv(), content.appointments);
    EXPECT_EQ(zkReadBytes(adr + ".bak"), todayAdr);
    EXPECT_EQ(wxFileName(made).GetPath(), backupDir);
    EXPECT_TRUE(agdBackupReader::nameOf(wxFileName(made).GetFullName(), nullptr, nullptr)) << made;
    bool ok = false;
    const auto entries = zkReadZip(made, ok);
    ASSERT_TRUE(ok);
    std::map<std::string, std::string> inArchive(entries.begin(), entries.end());
    const std::string top = std::string(wxFileName::DirName(env.dataDir).GetDirs().Last().utf8_str());
    EXPECT_EQ(inArchive[top + "/Adressen/Adressen.csv"], todayAdr);
    EXPECT_EQ(inArchive[top + "/Termine/Meine/Termine.csv"], todayTer);
    for (const auto& e : entries)
        EXPECT_FALSE(wxString::FromUTF8(e.first.c_str()).EndsWith(".neu")) << e.first;
    // And the archive made reads back as the one to undo the step with.
    agdBackupContent back;
    ASSERT_TRUE(zkDone(agdBackupReader::read(made, back)));
    EXPECT_EQ(back.addresses, todayAdr);

    // Without a backup directory nothing is replaced.
    EXPECT_TRUE(agdRestore::everything(back, env.dataDir, "", nullptr).failed());
    EXPECT_EQ(zkReadBytes(adr), content.addresses);
}

} // namespace
