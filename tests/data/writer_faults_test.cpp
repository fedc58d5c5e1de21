// Every writer of a user's file against every way a write can fail: each fault must leave
// every file byte for byte as it was, and the writer must report the failure with a
// reason.
#include "address/data/address_fields.h"
#include "appointments/data/icalendar_import.h"
#include "address/data/address_texts.h"
#include "base/backup_archive.h"
#include "base/rows_in_memory.h"
#include "base/safe_write.h"
#include "base/uid_map.h"
#include "restore/data/backup_reader.h"
#include "restore/data/restore_writes.h"
#include "support/syscall_faults.h"
#include "support/appointment_file_fixture.h"
#include "support/zip_reader.h"

#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <set>
#include <thread>
#include <csignal>
#include <functional>
#include <grp.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What a writer said in the child process that ran it.
struct Outcome
{
    bool ran = false;      // false: the child could not set the fault up (skip)
    std::string shown;     // the writer's result as zkShown gives it
    bool done() const { return shown.compare(0, 4, "done") == 0; }
    bool failedWithReason() const
    {
        return shown.compare(0, 8, "failed: ") == 0 && shown.size() > 8;
    }
};

// Runs `body` in a child process, so that limits, injected faults and a changed user stay
// there. `body` returns false when it cannot set its fault up.
Outcome inChild(const std::function<bool(ZkSyscallFaults& sys, agdResult& result)>& body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        agdResult result = agdResult::refusedQuietly();
        std::string msg = "-";
        {
            ZkSyscallFaults sys;   // off again before the answer is written
            if (body(sys, result))
                msg = "+" + zkShown(result);
        }
        ssize_t off = 0;
        while (off < (ssize_t)msg.size()) {
            const ssize_t n = write(fds[1], msg.data() + off, msg.size() - off);
            if (n <= 0)
                break;
            off += n;
        }
        _exit(0);
    }
    close(fds[1]);
    std::string msg;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        msg.append(buf, (size_t)n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Outcome o;
    if (msg.empty() || msg[0] == '-')
        return o;
    o.ran = true;
    o.shown = msg.substr(1);
    return o;
}

// The superuser writes wherever it likes: a child that must meet the mode bits becomes
// "nobody" first. False when that is impossible.
bool actAsOrdinaryUser()
{
    if (geteuid() != 0)
        return true;
    return setgroups(0, nullptr) == 0 && setresgid(65534, 65534, 65534) == 0
           && setresuid(65534, 65534, 65534) == 0;
}

class WriterFaults : public ZkTFileTest
{
protected:
    void SetUp() override
    {
        ZkTFileTest::SetUp();
        agdAD->file->list = &rows;
        agdAD->file->sep = ';';
        for (int i = 1; i <= 30; ++i) {
            std::vector<wxString> cells{wxString::Format("ARN%010d", i), "M", "Kunde",
                                        wxString::Format(L"Firma %d M\u00fcller", i)};
            cells.resize(20);
            rows.appendRow(cells, i);
        }
        adrCsv = env.dataDir + "/Adressen/Adressen.csv";
        adrConf = env.configDir + "/Adressen.conf";
        zkpConf = env.configDir + "/ZKP.conf";
        uidFile = agdUidMap::fileBeside(csv);
    }
    void TearDown() override
    {
        agdAD->file->list = nullptr;
        ZkTFileTest::TearDown();
    }

    // The files as a user has them before the write; every writer has a file to lose.
    void seed()
    {
        // A save keeps ".bak" as a hard link to the old file: written over in place, the two
        // would change together. Each file is made anew.
        wxArrayString left;
        if (wxDir::Exists(env.root))
            wxDir::GetAllFiles(env.root, &left, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
        for (const wxString& f : left)
            unlink(f.fn_str());
        wxFileName::Mkdir(env.dataDir + "/Adressen", 0755, wxPATH_MKDIR_FULL);
        wxFileName::Mkdir(env.dataDir + "/Termine/Meine", 0755, wxPATH_MKDIR_FULL);
        wxFileName::Mkdir(env.configDir, 0755, wxPATH_MKDIR_FULL);
        zkWriteBytes(adrCsv, "Ref.Nr.;M.;\r\nARN0000000001;;alt;\r\n");
        zkWriteBytes(adrCsv + ".bak", "Ref.Nr.;M.;\r\n");
        writeCsv(withHeader("265640930;14.12.2026 09:30;14.12.2026 10:00;Alt;;;;;;;;;\r\n"
                            "265641500;14.12.2026 15:00;14.12.2026 16:00;Auch alt;;;;;;;;;\r\n"));
        zkWriteBytes(csv + ".bak", withHeader(""));
        zkWriteBytes(uidFile, "265640930;zahn\r\n");
        zkWriteBytes(uidFile + ".bak", "");
        zkWriteBytes(adrConf, "path=/alt/Adressen.csv\n# von Hand\nprefix=KD\nmaxrow=12\n");
        zkWriteBytes(zkpConf, "path=" + std::string(env.dataDir.utf8_str())
                                  + "\nof=07:30\nuntil=19:00\nwline=30\nsipath=/sicher\n");
        zkWriteBytes(xmlFile, "<?xml version=\"1.0\"?>\n<Adresse>alt</Adresse>\n");
        wxFileName::Mkdir(wxFileName(archive).GetPath(), 0755, wxPATH_MKDIR_FULL);
        zkWriteBytes(archive, "alte Sicherung");
        // Readable for the ordinary user a fault may run as.
        for (const wxString& d : {env.root, env.home, env.configDir, env.dataDir,
                                  wxFileName(archive).GetPath(),
                                  env.dataDir + "/Adressen", env.dataDir + "/Termine",
                                  env.dataDir + "/Termine/Meine"})
            chmod(d.fn_str(), 0755);
    }

    // Every file below the test's root with its bytes.
    std::map<std::string, std::string> snapshot() const
    {
        std::map<std::string, std::string> files;
        wxArrayString names;
        wxDir::GetAllFiles(env.root, &names, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
        for (const wxString& n : names)
            files[std::string(n.utf8_str())] = zkReadBytes(n);
        return files;
    }

    struct Writer
    {
        const char* name;
        wxString target;
        std::function<agdResult()> run;
        bool makesNewFile = false;   // a file that was not there: no read-only file to meet
    };
    std::vector<Writer> writers()
    {
        agdConf* conf = agdF->conf;
        return {
            {"Adressen speichern", adrCsv, [] { return agdAD->file->saveCSVFile(nullptr); }},
            // The end of the program with a list that cannot go to its own file: it is
            // set aside in a new file beside it.
            {"Beenden mit nicht speicherbarer Liste", adrCsv + ".nicht-gespeichert-" + wxDateTime::Now().FormatISODate(),
             [] {
                 wxString where;
                 return agdAD->file->saveBeside(where);
             },
             true},
            {"saveTeLi", csv,
             [this] {
                 const wxArrayString r = record("14.12.2026 11:00", "14.12.2026 12:00", L"Neu");
                 return tfile->saveTeLi("265641100", &r, true, ';');
             }},
            {"replaceMinute", csv,
             [this] {
                 const wxArrayString r = record("14.12.2026 09:30", "14.12.2026 12:00", L"Neu");
                 return tfile->replaceMinute("265640930", &r, ';');
             }},
            {"saveCopyLi", csv,
             [this] {
                 wxArrayString copies;
                 copies.Add("21.12.2026 11:00;21.12.2026 12:00;Kopie;\r\n");
                 copies.Add("28.12.2026 11:00;28.12.2026 12:00;Kopie;\r\n");
                 return tfile->saveCopyLi(&copies, ';');
             }},
            {"delTeM", csv, [this] { return tfile->delTeM("265640930", false, ';'); }},
            {"Termine aus Sicherung", csv,
             [this] {
                 std::vector<agdAppointmentRecord> put(2), gone(1);
                 const std::string back = "265640930;14.12.2026 09:30;14.12.2026 11:00;Damals;;;;;;;;;";
                 const std::string old = "265640930;14.12.2026 09:30;14.12.2026 10:00;Alt;;;;;;;;;";
                 const std::string lost = "265620800;12.12.2026 08:00;12.12.2026 09:00;Verloren;;;;;;;;;";
                 agdBackupRecords::appointment(back.data(), back.size(), ';', put[0]);
                 agdBackupRecords::appointment(lost.data(), lost.size(), ';', put[1]);
                 agdBackupRecords::appointment(old.data(), old.size(), ';', gone[0]);
                 return agdRestore::appointments(*tfile, put, gone, {}, ';');
             }},
            // The appointment file and its UID file, put in place together.
            {"Termine importieren (iCalendar)", csv, [this] { return importCalendar(); }},
            {"Termine importieren (iCalendar): UIDs", uidFile, [this] { return importCalendar(); }},
            // Both files of a backup; the kills look at each of the two.
            {"Alles aus Sicherung: Termine", csv, [this] { return restoreEverything(); }},
            {"Alles aus Sicherung: Adressen", adrCsv, [this] { return restoreEverything(); }},
            {"agdWritePath", adrConf, [conf] { return conf->agdWritePath("/neu/Adressen.csv"); }},
            {"agdWriteVors", adrConf, [conf] { return conf->agdWriteVors("AB"); }},
            {"agdSetMaxr", adrConf, [conf] { return conf->agdSetMaxr(4711); }},
            {"agdWriteTPath", zkpConf, [conf] { return conf->agdWriteTPath("/neu"); }},
            {"agdWriteTLimits", zkpConf,
             [conf] { return conf->agdWriteTLimits("08:00", "17:00"); }},
            {"agdWriteTWUnit", zkpConf, [conf] { return conf->agdWriteTWUnit("15"); }},
            {"agdWriteSi", zkpConf, [conf] { return conf->agdWriteSi("/woanders"); }},
            {"Adresse nach XML", xmlFile,
             [this] {
                 agdWBr holder;
                 holder.push("Ref.Nr.", "ARN0000000007");
                 holder.push("Firma", L"M\u00fcller & S\u00f6hne");
                 return holder.saveXML(xmlFile);
             }},
            {"Daten sichern", archive,
             [this] {
                 wxArrayString files = agdMz::dataFiles(env.dataDir);
                 wxString target = archive, base = env.dataDir;
                 agdMz archiver;
                 return archiver.DoCreate(&files, target, base);
             }},
        };
    }

    // An event moved in another program (its UID is that of the 09:30 appointment) and a
    // new one, both taken.
    agdResult importCalendar()
    {
        const std::string ics =
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n"
            "BEGIN:VEVENT\r\nUID:zahn\r\nDTSTAMP:20261201T120000Z\r\nDTSTART:20261215T110000\r\n"
            "DTEND:20261215T113000\r\nSUMMARY:Alt\r\nEND:VEVENT\r\n"
            "BEGIN:VEVENT\r\nUID:neu\r\nDTSTAMP:20261201T120000Z\r\nDTSTART:20261216T080000\r\n"
            "DTEND:20261216T090000\r\nSUMMARY:Neu\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        agdICalImport in;
        agdResult r = in.readText(ics);
        if (r.done())
            r = in.plan(tfile);
        if (r.done())
            r = in.apply(tfile, {true});
        if (r.done() && !in.uidProblem().empty())
            r = agdResult::failure(L"UIDs: " + in.uidProblem());
        return r;
    }

    agdResult restoreEverything()
    {
        agdBackupContent content;
        content.hasAddresses = content.hasAppointments = true;
        content.addresses = "Ref.Nr.;M.;\r\nARN0000000001;;aus der Sicherung;\r\n";
        content.appointments = withHeader("265620800;12.12.2026 08:00;12.12.2026 09:00;Damals;;;;;;;;;\r\n");
        return agdRestore::everything(content, env.dataDir, wxFileName(archive).GetPath());
    }

    wxString xmlFile = env.at("adresse.xml");
    wxString archive = env.at("Sicherung/Daten-2026-12-15.zip");
    wxString adrCsv, adrConf, zkpConf;
    wxString uidFile;
    agdRowsInMemory rows{agdAddressColumns};
};

// Every new content is longer than these limits, so every write runs into them.
const long kRoom = 16;

struct Fault
{
    const char* name;
    // In the parent before the child runs, and after it (restoring); may be empty.
    std::function<void(const wxString& target, bool on)> prepare;
    // In the child: set the fault up; false when that is impossible here.
    std::function<bool(ZkSyscallFaults& sys)> arm;
};

const Fault faults[] = {
    {"file size limit", nullptr,
     [](ZkSyscallFaults&) {
         agdFailWritesBeyondSizeLimit();   // as the program does at its start
         const rlimit lim{kRoom, kRoom};
         return setrlimit(RLIMIT_FSIZE, &lim) == 0;
     }},
    // A full file system without mounting one: writes stop with ENOSPC.
    {"disk full", nullptr,
     [](ZkSyscallFaults& sys) {
         sys.diskFullAfter(kRoom);
         return true;
     }},
    {"flush to disk fails", nullptr,
     [](ZkSyscallFaults& sys) {
         sys.failFsync(EIO);
         return true;
     }},
    // Each of the two with the other one open to the user, so that it alone stops the write.
    {"read-only directory",
     [](const wxString& target, bool on) {
         chmod(wxFileName(target).GetPath().fn_str(), on ? 0555 : 0755);
         chmod(target.fn_str(), on ? 0666 : 0644);
     },
     [](ZkSyscallFaults&) { return actAsOrdinaryUser(); }},
    {"read-only file",
     [](const wxString& target, bool on) {
         chmod(wxFileName(target).GetPath().fn_str(), on ? 0777 : 0755);
         chmod(target.fn_str(), on ? 0444 : 0644);
     },
     [](ZkSyscallFaults&) { return actAsOrdinaryUser(); }},
};

TEST_F(WriterFaults, EveryFaultLeavesEveryFileAsItWas)
{
    for (const Writer& w : writers()) {
        // Without a fault the writer does change its file: the faults below are what
        // stops it.
        {
            SCOPED_TRACE(w.name);
            seed();
            const std::string old = zkReadBytes(w.target);
            const Outcome o = inChild([&](ZkSyscallFaults&, agdResult& result) {
                result = w.run();
                return true;
            });
            ASSERT_TRUE(o.ran);
            EXPECT_TRUE(o.done()) << o.shown;
            EXPECT_NE(zkReadBytes(w.target), old);
        }
        for (const Fault& f : faults) {
            if (w.makesNewFile && std::string(f.name) == "read-only file")
                continue;
            SCOPED_TRACE(std::string(w.name) + ", " + f.name);
            seed();
            const auto before = snapshot();
            if (f.prepare)
                f.prepare(w.target, true);
            const Outcome o = inChild([&](ZkSyscallFaults& sys, agdResult& result) {
                if (!f.arm(sys))
                    return false;
                result = w.run();
                return true;
            });
            if (f.prepare)
                f.prepare(w.target, false);
            if (!o.ran) {
                ADD_FAILURE() << "fault could not be set up";
                continue;
            }
            EXPECT_TRUE(o.failedWithReason()) << o.shown;
            EXPECT_TRUE(snapshot() == before) << "a file changed";
        }
    }
}

// A data directory the user may only read is still read.
TEST_F(WriterFaults, ReadOnlyDataIsStillRead)
{
    seed();
    const wxString meine = env.dataDir + "/Termine/Meine";
    chmod(meine.fn_str(), 0555);
    const Outcome o = inChild([&](ZkSyscallFaults&, agdResult& result) {
        if (!actAsOrdinaryUser())
            return false;
        agdRowsInMemory list(11);
        result = agdResult::success(tfile->readTeLi("265640000", "", &list, ';'));
        return true;
    });
    chmod(meine.fn_str(), 0755);
    ASSERT_TRUE(o.ran);
    EXPECT_EQ(o.shown, "done, count 2");
}

// A settings file that cannot be read is not replaced: its other lines would be lost.
TEST_F(WriterFaults, UnreadableSettingsFileIsNotReplaced)
{
    seed();
    const auto before = snapshot();
    chmod(adrConf.fn_str(), 0200);
    const Outcome o = inChild([&](ZkSyscallFaults&, agdResult& result) {
        if (!actAsOrdinaryUser())
            return false;
        result = agdF->conf->agdWriteVors("AB");
        return true;
    });
    chmod(adrConf.fn_str(), 0644);
    ASSERT_TRUE(o.ran);
    EXPECT_EQ(o.shown, zkShown(agdResult::unreadable(adrConf)));
    EXPECT_TRUE(snapshot() == before);
}

} // namespace

namespace {

// Killed at any moment of a save, a writer leaves its file exactly as it was or exactly
// as the save meant it: never half of it, never nothing.
TEST_F(WriterFaults, KilledAtAnyMomentEveryFileIsOldOrNew)
{
    std::mt19937 rng(20261215);
    int killedMidway = 0;
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        seed();
        const std::string old = zkReadBytes(w.target);
        const auto start = std::chrono::steady_clock::now();
        const Outcome whole = inChild([&](ZkSyscallFaults&, agdResult& result) {
            result = w.run();
            return true;
        });
        const long took = (long)std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - start).count();
        ASSERT_TRUE(whole.done()) << whole.shown;
        const std::string meant = zkReadBytes(w.target);
        // An archive carries the time it was made: a new one is recognised by what it holds.
        const bool archive = w.target.EndsWith(".zip");
        bool readable = true;
        const auto meantEntries = archive ? zkReadZip(w.target, readable) : std::vector<ZkZipEntry>();
        ASSERT_TRUE(readable);
        std::set<std::string> knownGood{old, meant};
        std::uniform_int_distribution<long> moment(0, took + took / 4 + 100);
        // Sixty kills a writer, nearly a thousand in all.
        const int kills = 60;
        int sawOld = 0, sawNew = 0;
        for (int i = 0; i < kills; ++i) {
            seed();
            fflush(nullptr);
            const pid_t pid = fork();
            if (pid == 0) {
                (void)w.run();
                _exit(0);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(moment(rng)));
            kill(pid, SIGKILL);
            int status = 0;
            waitpid(pid, &status, 0);
            const std::string now = zkReadBytes(w.target);
            if (now == old) {
                ++sawOld;
            } else if (knownGood.count(now)) {
                ++sawNew;
            } else if (archive) {
                bool ok = false;
                const auto entries = zkReadZip(w.target, ok);
                const bool same = ok && entries == meantEntries;
                EXPECT_TRUE(same) << "archive damaged by the kill at " << i;
                if (same) {
                    knownGood.insert(now);
                    ++sawNew;
                }
            } else {
                ADD_FAILURE() << "file damaged by the kill at " << i << ": " << now.size()
                              << " bytes: " << now << "\nold: " << old << "\nmeant: " << meant;
            }
            if (WIFSIGNALED(status) && sawOld && sawNew)
                ++killedMidway;
        }
        EXPECT_EQ(sawOld + sawNew, kills);
    }
    // The kills did land before and after the moment a file changes.
    EXPECT_GT(killedMidway, 0);
}

} // namespace

namespace {

// An import puts the appointment file and its UID file in place together, with one flush of
// their directory for both. Killed before any step of that, it leaves both files as they
// were, the appointment file new beside the old UIDs, or both new: never the UIDs ahead of
// the appointments. From each of these the same import again gives the file one import
// gives, with nothing lost and nothing twice.
TEST_F(WriterFaults, AnImportKilledAtEveryStepLeavesItsTwoFilesInAStateTheNextImportReads)
{
    seed();
    const std::string oldCsv = zkReadBytes(csv), oldUids = zkReadBytes(uidFile);
    std::vector<std::string> steps;
    {
        ZkSyscallFaults sys;
        ASSERT_TRUE(zkDone(importCalendar()));
        steps = sys.calls();
    }
    const std::string newCsv = zkReadBytes(csv), newUids = zkReadBytes(uidFile);
    EXPECT_EQ(newCsv, withHeader("265641500;14.12.2026 15:00;14.12.2026 16:00;Auch alt;;;;;;;;;\r\n"
                                 "265651100;15.12.2026 11:00;15.12.2026 11:30;Alt;;;;;;;;;\r\n"
                                 "265660800;16.12.2026 08:00;16.12.2026 09:00;Neu;;;;;;;;;\r\n"));
    EXPECT_EQ(newUids, "265651100;zahn\r\n265660800;neu\r\n");
    // Each file keeps its own ".bak".
    EXPECT_EQ(zkReadBytes(csv + ".bak"), oldCsv);
    EXPECT_EQ(zkReadBytes(uidFile + ".bak"), oldUids);
    const std::string c(csv.fn_str()), u(uidFile.fn_str()), dir(wxFileName(csv).GetPath().fn_str());
    const std::vector<std::string> expected{
        "fsync " + c + ".neu",      "fsync " + u + ".neu",      "link " + c + " " + c + ".bak",
        "rename " + c + ".neu " + c, "link " + u + " " + u + ".bak", "rename " + u + ".neu " + u,
        "fsync " + dir};
    EXPECT_EQ(steps, expected);

    std::set<std::string> states;
    long step = 0;
    for (;; ++step) {
        SCOPED_TRACE(step);
        seed();
        fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            ZkSyscallFaults sys;
            sys.atStep(step, [] { raise(SIGKILL); });
            (void)importCalendar();
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFSIGNALED(status))
            break;   // past the last step: the import ran through
        const std::string nowCsv = zkReadBytes(csv), nowUids = zkReadBytes(uidFile);
        const std::string state = std::string(nowCsv == oldCsv ? "alt" : nowCsv == newCsv ? "neu" : "kaputt") + "/"
                                  + (nowUids == oldUids ? "alt" : nowUids == newUids ? "neu" : "kaputt");
        states.insert(state);
        EXPECT_TRUE(state == "alt/alt" || state == "neu/alt" || state == "neu/neu") << state;
        ASSERT_TRUE(zkDone(importCalendar()));
        EXPECT_EQ(readCsv(), newCsv) << state;
    }
    EXPECT_EQ(step, (long)expected.size());
    EXPECT_EQ(states, (std::set<std::string>{"alt/alt", "neu/alt", "neu/neu"}));
}

// A UID file that cannot follow the appointment file into place leaves the appointments
// written and says why; one that cannot be written stops the import with both files as
// they were (the table above).
TEST_F(WriterFaults, AnImportWhoseUidFileCannotBeRenamedKeepsItsAppointmentsAndTells)
{
    seed();
    const std::string oldUids = zkReadBytes(uidFile);
    agdResult r = agdResult::refusedQuietly();
    {
        ZkSyscallFaults sys;
        sys.failRenameOnto(EIO, "Termine-UIDs.csv");
        r = importCalendar();
    }
    ASSERT_TRUE(r.failed());
    EXPECT_EQ(r.reason().Find(L"UIDs: "), 0) << r.reason();
    EXPECT_NE(readCsv().find("Neu"), std::string::npos);
    EXPECT_EQ(zkReadBytes(uidFile), oldUids);
    EXPECT_FALSE(wxFileName::Exists(uidFile + ".neu"));
}

} // namespace
