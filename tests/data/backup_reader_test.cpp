// Backups read in place: the archives of the backup directory with their counts, the two
// data files out of the program's own archives and of directories zipped by hand, and every
// hostile archive refused with a reason, nothing written anywhere.
#include "restore/data/backup_reader.h"
#include "base/backup_archive.h"
#include "support/appointment_file_fixture.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <cstdlib>
#include <map>

namespace {

const std::string kAddresses = "Ref.Nr.;M.;Typ;\r\nARN0000000001;;Kunde;M\xc3\xbcller;\r\nARN0000000002;X;Lieferant;Koch;\r\n";
const std::string kAppointments =
    "TNB;von;bis;\r\n265640930;14.12.2026 09:30;14.12.2026 10:00;Zahnarzt;;;;;;;;;\r\n"
    "265641500;14.12.2026 15:00;14.12.2026 16:00;Bank;;;;;;;;;\r\n"
    "265641600;14.12.2026 16:00;14.12.2026 17:00;Sport;;;;;;;;;\r\n";

// Runs a Python program that writes a zip archive to the path given as its first argument
// (zipfile, an independent writer, can also make what the program never would).
void pythonZip(const std::string& body, const wxString& path)
{
    const std::string script = "import sys, zipfile, struct\np = sys.argv[1]\n" + body;
    setenv("ZK_MAKE_ZIP", script.c_str(), 1);
    const std::string cmd = "python3 -c \"$ZK_MAKE_ZIP\" '" + std::string(path.utf8_str()) + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << body;
}

class BackupReaderTest : public ZkTFileTest
{
protected:
    void SetUp() override
    {
        ZkTFileTest::SetUp();
        backupDir = env.at("Sicherung");
        wxFileName::Mkdir(backupDir, 0755, wxPATH_MKDIR_FULL);
    }
    // A data directory holding the two files, backed up by the program itself as `name`.
    wxString ownBackup(const wxString& name, const std::string& adr = kAddresses,
                       const std::string& ter = kAppointments)
    {
        const wxString dir = env.at(L"Daten B\u00fcro");
        wxFileName::Mkdir(dir + "/Adressen", 0755, wxPATH_MKDIR_FULL);
        wxFileName::Mkdir(dir + "/Termine/Meine", 0755, wxPATH_MKDIR_FULL);
        zkWriteBytes(dir + "/Adressen/Adressen.csv", adr);
        zkWriteBytes(dir + "/Termine/Meine/Termine.csv", ter);
        wxArrayString files = agdMz::dataFiles(dir);
        wxString archive = backupDir + "/" + name, base = dir;
        agdMz mz;
        EXPECT_TRUE(zkDone(mz.DoCreate(&files, archive, base)));
        return archive;
    }
    std::map<std::string, std::string> everyFile() const
    {
        std::map<std::string, std::string> files;
        wxArrayString names;
        wxDir::GetAllFiles(env.root, &names, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
        for (const wxString& n : names)
            files[std::string(n.utf8_str())] = zkReadBytes(n);
        return files;
    }
    wxString backupDir;
};

TEST_F(BackupReaderTest, ArchiveNamesGiveDayAndNumber)
{
    struct Case { const char* name; bool ok; int d, m, y, n; } cases[] = {
        {"T_14.12.2026.zip", true, 14, 12, 2026, 0},
        {"T_4.1.2027_12.zip", true, 4, 1, 2027, 12},
        {"T_29.02.2028_109.zip", true, 29, 2, 2028, 109},
        {"T_29.02.2027.zip", false, 0, 0, 0, 0},
        {"T_14.12.2026.zip.neu", false, 0, 0, 0, 0},
        {"Daten.zip", false, 0, 0, 0, 0},
        {"T_14.13.2026.zip", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxDateTime day;
        int n = -1;
        ASSERT_EQ(agdBackupReader::nameOf(c.name, &day, &n), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(day.GetDay(), c.d);
        EXPECT_EQ((int)day.GetMonth() + 1, c.m);
        EXPECT_EQ(day.GetYear(), c.y);
        EXPECT_EQ(n, c.n);
    }
}

// Newest first: by the date of the name, then the later number of a day; other files are
// no backups; a damaged archive is listed with its reason.
TEST_F(BackupReaderTest, ListIsNewestFirstWithCountsAndFaults)
{
    ownBackup("T_14.12.2026.zip");
    ownBackup("T_14.12.2026_2.zip", kAddresses, "TNB;\r\n265640930;14.12.2026 09:30;14.12.2026 10:00;x;\r\n");
    ownBackup("T_3.1.2027.zip");
    ownBackup("T_14.12.2026_1.zip");
    zkWriteBytes(backupDir + "/T_1.1.2025.zip", "kein Zip");
    zkWriteBytes(backupDir + "/Notizen.zip", "");
    const auto list = agdBackupReader::list(backupDir);
    std::vector<std::string> names;
    for (const agdBackupFile& f : list)
        names.push_back(std::string(wxFileName(f.path).GetFullName().utf8_str()));
    EXPECT_EQ(names, (std::vector<std::string>{"T_3.1.2027.zip", "T_14.12.2026_2.zip", "T_14.12.2026_1.zip",
                                               "T_14.12.2026.zip", "T_1.1.2025.zip"}));
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].addresses, 2);
    EXPECT_EQ(list[0].appointments, 3);
    EXPECT_EQ(list[1].appointments, 1);
    EXPECT_GT(list[0].size, 0u);
    EXPECT_TRUE(list[0].made.IsValid());
    EXPECT_TRUE(list[0].fault.empty());
    EXPECT_EQ(list[4].addresses, -1);
    EXPECT_NE(list[4].fault.Find(L"kein Zip-Archiv"), wxNOT_FOUND) << list[4].fault;
}

// Every form a data directory comes zipped in: the program's own archive (entries behind
// the directory's name), the bare folders, deeper folders, names in UTF-8, a directory that
// holds only one of the two files. Of the same file at two depths, the upper one counts.
TEST_F(BackupReaderTest, ReadsOwnAndHandMadeArchives)
{
    struct Case { const char* name; std::string body; bool adr, ter; };
    const Case cases[] = {
        {"bare folders",
         "z = zipfile.ZipFile(p, 'w', zipfile.ZIP_DEFLATED)\n"
         "z.writestr('Adressen/Adressen.csv', sys.argv[2])\nz.writestr('Termine/Meine/Termine.csv', sys.argv[3])\n",
         true, true},
        {"deep folders and umlauts",
         "z = zipfile.ZipFile(p, 'w', zipfile.ZIP_STORED)\n"
         "z.writestr('home/anna/B\\u00fcro/Adressen/Adressen.csv', sys.argv[2])\n"
         "z.writestr('home/anna/B\\u00fcro/Termine/Meine/Termine.csv', sys.argv[3])\n",
         true, true},
        {"only appointments",
         "z = zipfile.ZipFile(p, 'w', zipfile.ZIP_DEFLATED)\nz.writestr('Daten/Termine/Meine/Termine.csv', sys.argv[3])\n",
         false, true},
        {"nested copy below",
         "z = zipfile.ZipFile(p, 'w', zipfile.ZIP_DEFLATED)\n"
         "z.writestr('D/Alt/Adressen/Adressen.csv', 'falsch')\nz.writestr('D/Adressen/Adressen.csv', sys.argv[2])\n"
         "z.writestr('D/Termine/Meine/Termine.csv', sys.argv[3])\n",
         true, true},
    };
    setenv("ZK_ADR", kAddresses.c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = env.at("hand.zip");
        // The data files go in as arguments, so that their bytes stay exact.
        const std::string script = "import sys, zipfile\np = sys.argv[1]\n" + c.body;
        setenv("ZK_MAKE_ZIP", script.c_str(), 1);
        const std::string cmd = "python3 -c \"$ZK_MAKE_ZIP\" '" + std::string(path.utf8_str()) + "' \"$ZK_ADR\" \"$ZK_TER\"";
        setenv("ZK_TER", kAppointments.c_str(), 1);
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        agdBackupContent content;
        ASSERT_TRUE(zkDone(agdBackupReader::read(path, content)));
        EXPECT_EQ(content.hasAddresses, c.adr);
        EXPECT_EQ(content.hasAppointments, c.ter);
        EXPECT_EQ(content.addresses, c.adr ? kAddresses : "");
        EXPECT_EQ(content.appointments, c.ter ? kAppointments : "");
    }
    agdBackupContent own;
    ASSERT_TRUE(zkDone(agdBackupReader::read(ownBackup("T_14.12.2026.zip"), own), 2));
    EXPECT_EQ(own.addresses, kAddresses);
    EXPECT_EQ(own.appointments, kAppointments);
}

// Hostile input: a clear German reason, nothing written, not even beside the archive.
TEST_F(BackupReaderTest, HostileArchivesAreRefusedWithAReason)
{
    const wxString good = ownBackup("T_14.12.2026.zip");
    const std::string goodBytes = zkReadBytes(good);
    struct Case { const char* name; std::string python; std::string bytes; const wchar_t* says; };
    const Case cases[] = {
        {"0 bytes", "", "", L"leer"},
        {"no zip", "", "Ref.Nr.;M.;\r\n", L"kein Zip-Archiv"},
        {"cut off", "", goodBytes.substr(0, goodBytes.size() - 40), L"unvollst\u00e4ndig"},
        {"cut in half", "", goodBytes.substr(0, goodBytes.size() / 2), L"unvollst\u00e4ndig"},
        {"foreign zip", "z = zipfile.ZipFile(p, 'w')\nz.writestr('Urlaub/bild.txt', 'x')\n", "", L"keine Datendateien"},
        {"climbs out", "z = zipfile.ZipFile(p, 'w')\nz.writestr('../Adressen/Adressen.csv', 'x')\n", "",
         L"au\u00dferhalb"},
        {"absolute", "z = zipfile.ZipFile(p, 'w')\nzi = zipfile.ZipInfo('x')\nzi.filename = '/etc/Adressen/Adressen.csv'\n"
                     "z.writestr(zi, 'x')\n", "", L"au\u00dferhalb"},
        {"bomb by ratio",
         "z = zipfile.ZipFile(p, 'w', zipfile.ZIP_DEFLATED)\nz.writestr('D/Adressen/Adressen.csv', b'A' * (3 << 20))\n",
         "", L"unzul\u00e4ssig gro\u00df"},
        // The sizes written in the archive say 1000 bytes; the entry inflates to 3 MB.
        {"bomb with lying sizes",
         "z = zipfile.ZipFile(p, 'w', zipfile.ZIP_DEFLATED)\nz.writestr('D/Adressen/Adressen.csv', b'A' * (3 << 20))\n"
         "z.close()\nb = bytearray(open(p, 'rb').read())\n"
         "i = b.find(b'PK\\x03\\x04'); b[i+22:i+26] = struct.pack('<I', 1000)\n"
         "i = b.find(b'PK\\x01\\x02'); b[i+24:i+28] = struct.pack('<I', 1000)\n"
         "open(p, 'wb').write(b)\n",
         "", L"unzul\u00e4ssig gro\u00df"},
        {"password",
         "z = zipfile.ZipFile(p, 'w')\nz.writestr('D/Adressen/Adressen.csv', 'Ref.Nr.;\\r\\n')\nz.close()\n"
         "b = bytearray(open(p, 'rb').read())\n"
         "i = b.find(b'PK\\x03\\x04'); b[i+6] |= 1\ni = b.find(b'PK\\x01\\x02'); b[i+8] |= 1\n"
         "open(p, 'wb').write(b)\n",
         "", L"Passwort"},
        {"damaged data",
         "z = zipfile.ZipFile(p, 'w', zipfile.ZIP_STORED)\nz.writestr('D/Adressen/Adressen.csv', 'Ref.Nr.;M.;\\r\\nARN0000000001;;x;\\r\\n')\n"
         "z.close()\nb = bytearray(open(p, 'rb').read())\ni = b.find(b'ARN'); b[i] = ord('B')\nopen(p, 'wb').write(b)\n",
         "", L"besch\u00e4digt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = env.at("Stick/T_15.12.2026.zip");
        wxFileName::Mkdir(env.at("Stick"), 0755, wxPATH_MKDIR_FULL);
        if (c.python.empty())
            zkWriteBytes(path, c.bytes);
        else
            pythonZip(c.python, path);
        const auto before = everyFile();
        agdBackupContent content;
        const agdResult r = agdBackupReader::read(path, content);
        ASSERT_TRUE(r.failed()) << zkShown(r);
        EXPECT_NE(r.reason().Find(c.says), wxNOT_FOUND) << r.reason();
        EXPECT_NE(r.reason().Find("T_15.12.2026.zip"), wxNOT_FOUND) << r.reason();
        EXPECT_FALSE(content.hasAddresses || content.hasAppointments);
        EXPECT_TRUE(content.addresses.empty() && content.appointments.empty());
        EXPECT_TRUE(everyFile() == before) << "a file changed";
        // The list shows the archive with the same reason.
        EXPECT_EQ(agdBackupReader::describe(path).fault, r.reason());
    }
}

} // namespace
