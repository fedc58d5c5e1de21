// What a restore writes: appointments back in one rewrite of the appointment file, and
// everything of a backup after a backup of today's data.
#include "restore/data/restore_writes.h"
#include "restore/data/backup_reader.h"
#include "appointments/data/decoded_file.h"
#include "support/appointment_file_fixture.h"
#include "support/process_memory.h"
#include "support/zip_reader.h"

#include <wx/dir.h>

#include <algorithm>
#include <cstring>
#include <random>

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

// What a restore wrote when it built the new file in memory from the old one's text
// (`exists`: there was a file): the measure of the streamed rewrite, byte for byte.
std::string builtInMemory(const std::string& old, bool exists, const std::vector<agdAppointmentRecord>& put,
                          const std::vector<agdAppointmentRecord>& gone, const std::vector<std::string>& clearMinutes)
{
    auto keyBefore = [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    };
    std::vector<const agdAppointmentRecord*> in;
    for (const agdAppointmentRecord& r : put)
        in.push_back(&r);
    std::stable_sort(in.begin(), in.end(), [&](const agdAppointmentRecord* a, const agdAppointmentRecord* b) {
        return keyBefore(a->key, b->key);
    });
    std::vector<bool> taken(gone.size(), false);
    agdTDecodedFile buf;
    buf.setBytes(old);
    std::string out;
    agdTDecodedFile::Line l;
    bool pending = exists && buf.next(l);
    if (pending && agdTDecodedFile::isHeader(l, ';') && !agdTDecodedFile::trimRight(l).empty()) {
        out.append(l.p, l.n);
        out += "\r\n";
        pending = buf.next(l);
    } else {
        agdTFile::writeHd(&out, ';');
    }
    size_t next = 0;
    agdAppointmentRecord rec;
    for (; pending; pending = buf.next(l)) {
        const agdTDecodedFile::Line t = agdTDecodedFile::trimRight(l);
        if (t.empty())
            continue;
        if (agdBackupRecords::appointment(t.p, t.n, ';', rec)) {
            while (next < in.size() && keyBefore(in[next]->key, rec.key))
                out += in[next++]->line + "\r\n";
            if (std::find(clearMinutes.begin(), clearMinutes.end(), rec.key) != clearMinutes.end())
                continue;
            bool drop = false;
            for (size_t g = 0; g < gone.size() && !drop; ++g)
                if (!taken[g] && gone[g].key == rec.key && gone[g].alike(rec))
                    taken[g] = drop = true;
            if (drop)
                continue;
        }
        out.append(t.p, t.n);
        out += "\r\n";
    }
    while (next < in.size())
        out += in[next++]->line + "\r\n";
    return out;
}

// The rewrite streams the file through the updates' one rewrite step and writes what the
// restore wrote when it built the whole file in memory: over generated files with every
// kind of first line, damaged and unsorted lines, other line ends and encodings, and no
// file at all; the old file is kept as ".bak".
TEST_F(RestoreWritesTest, AppointmentsStreamedAsTheyWereBuiltInMemory)
{
    const char* minutes[] = {"265640930", "265641500", "265651000", "265620800"};
    const char* starts[] = {"14.12.2026 09:30", "14.12.2026 15:00", "15.12.2026 10:00", "12.12.2026 08:00"};
    std::mt19937 rng(25);
    auto appointment = [&](int texts) {
        const size_t m = rng() % 4;
        return std::string(minutes[m]) + ";" + starts[m] + ";" + starts[m] + ";Termin " + std::to_string(rng() % texts)
               + (rng() % 4 == 0 ? ";\"a;b\";;" : ";;;") + ";;;;;;";
    };
    const char* firstLines[] = {"TNB;von;bis;Termin;betrifft;Sy.;wo;Ort;PLZ;Stra\xc3\x9f" "e;Land;Bemerkung;", "",
                                "   ", "\xef\xbb\xbfTNB;von;", "Kopf von Hand", ""};
    const char* damaged[] = {"", "  \t", ";;;;", "\0\0x", "von Hand", "265641500;M\xfcller \xe4;;;", "265640930",
                             "265640930;a\rb;", "12;kurz;"};
    auto damagedLine = [&](size_t d) { return std::string(damaged[d], d == 3 ? 3 : std::strlen(damaged[d])); };
    const char* ends[] = {"\r\n", "\n", "\r", "  \r\n"};
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> lines;
        for (int i = 0, n = (int)(rng() % 12); i < n; ++i)
            lines.push_back(rng() % 3 == 0 ? damagedLine(rng() % 9) : appointment(3));
        if (rng() % 2)
            std::sort(lines.begin(), lines.end());
        const size_t first = rng() % 6;
        std::string old = first == 5 ? std::string() : std::string(firstLines[first]) + ends[rng() % 4];
        for (const std::string& l : lines)
            old += l + ends[rng() % 4];
        const bool exists = round % 15 != 7;
        wxRemoveFile(csv);
        wxRemoveFile(csv + ".bak");
        if (exists)
            writeCsv(old);
        std::vector<agdAppointmentRecord> put, gone;
        for (int i = 0, n = 1 + (int)(rng() % 4); i < n; ++i)
            put.push_back(rec(appointment(3)));
        for (int i = 0, n = (int)(rng() % 3); i < n; ++i) {
            agdAppointmentRecord r;
            const std::string l = lines.empty() || rng() % 3 == 0 ? appointment(3) : lines[rng() % lines.size()];
            if (agdBackupRecords::appointment(l.data(), l.size(), ';', r))
                gone.push_back(r);
        }
        std::vector<std::string> clear;
        if (rng() % 4 == 0)
            clear.push_back(minutes[rng() % 4]);
        const std::string expect = builtInMemory(exists ? old : std::string(), exists, put, gone, clear);
        ASSERT_TRUE(zkDone(agdRestore::appointments(*tfile, put, gone, clear, ';'), (int)put.size()));
        ASSERT_EQ(readCsv(), expect) << "from\n" << old;
        if (exists) {
            EXPECT_EQ(zkReadBytes(csv + ".bak"), old);
        }
    }
}

// A restore into a large file holds a few pages of it at a time, never the whole old text
// or the whole new one.
TEST_F(RestoreWritesTest, AppointmentsOfALargeFileAreStreamed)
{
    if (zkUnderAddressSanitizer)
        GTEST_SKIP() << "freed memory is held back under AddressSanitizer";
    const size_t size = 32u << 20;
    const std::string line = "265640930;14.12.2026 09:30;14.12.2026 10:00;Zahnarzt beim Nachbarn im Haus;;;;;;;;;\r\n";
    size_t lines = 0;
    {
        std::string old = withHeader("");
        while (old.size() < size) {
            old += line;
            ++lines;
        }
        writeCsv(old);
    }
    if (!zkResetPeakResident())
        GTEST_SKIP() << "the system keeps no resettable peak";
    const long before = zkResidentKb();
    const std::string back = "265651000;15.12.2026 10:00;15.12.2026 11:00;Sport;;;;;;;;;";
    ASSERT_TRUE(zkDone(agdRestore::appointments(*tfile, {rec(back)}, {}, {}, ';'), 1));
    EXPECT_LT(zkPeakResidentKb() - before, (long)(size / 1024 / 2));
    const std::string now = readCsv();
    EXPECT_EQ(now.size(), withHeader("").size() + lines * line.size() + back.size() + 2);
    EXPECT_EQ(now.compare(now.size() - back.size() - 2, std::string::npos, back + "\r\n"), 0);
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
