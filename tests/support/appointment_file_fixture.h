#ifndef ZK_TESTS_SUPPORT_APPOINTMENT_FILE_FIXTURE_H
#define ZK_TESTS_SUPPORT_APPOINTMENT_FILE_FIXTURE_H

#include "address/data/address_file.h"
#include "base/settings.h"
#include "base/app_context.h"
#include "base/file_stamp.h"
#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_context.h"
#include "support/result_checks.h"
#include "support/test_env.h"

#include <wx/arrstr.h>
#include <wx/filename.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include <time.h>

// An eleven-field record with start, end and subject; the rest empty.
inline wxArrayString zkRecord(const wxString& von, const wxString& bis, const wxString& termin)
{
    wxArrayString r;
    r.Add(von);
    r.Add(bis);
    r.Add(termin);
    for (int i = 3; i < agdTFieldCount; ++i)
        r.Add(wxString());
    return r;
}

// A data directory with its appointment file object, as the "Termine" page sets it up:
// agdAD->file holds the directory, tF the appointment helper.
class ZkTFileTest : public ZkTest
{
protected:
    void SetUp() override
    {
        agdAD->file = new agdFile(new agdConf);
        agdF->conf = agdAD->file->conf;
        ASSERT_TRUE(zkDone(agdAD->file->newDB(env.dataDir)));
        tF = new agdTFu(env.dataDir);
        tfile = tF->file;
        csv = env.dataDir + "/Termine/Meine/Termine.csv";
    }
    void TearDown() override
    {
        delete tF;
        tF = nullptr;
        delete agdAD->file;
        agdAD->file = nullptr;
        agdF->conf = nullptr;
    }

    // The file's bytes, with the header that every rewrite keeps.
    static std::string withHeader(const std::string& lines)
    {
        return std::string("TNB;von;bis;Termin;betrifft;Sy.;wo;Ort;PLZ;Stra\xc3\x9f" "e;Land;"
                           "Bemerkung;\r\n")
               + lines;
    }
    void writeCsv(const std::string& bytes)
    {
        wxFileName::Mkdir(env.dataDir + "/Termine/Meine", 0777, wxPATH_MKDIR_FULL);
        zkWriteBytes(csv, bytes);
    }
    std::string readCsv() const { return zkReadBytes(csv); }
    // Waits until the clock the file system stamps with has passed the file's last change,
    // so that a change after it is sure to give the file a new stamp and what the next read
    // learns of the file is kept. A fixed pause is not enough on a loaded virtual machine,
    // where that clock can lag behind by several of its steps.
    void letSettle() const
    {
        const agdFileStamp s = agdFileStamp::of(csv);
        const long long last = std::max(s.changed, s.statusChanged);
        for (int waited = 0; waited < 5000; ++waited) {
#if defined(__linux__)
            timespec now;
            clock_gettime(CLOCK_REALTIME_COARSE, &now);
            if ((long long)now.tv_sec * 1000000000LL + now.tv_nsec > last + 1000000LL)
                return;
#else
            if ((long long)time(nullptr) * 1000000000LL > last + 2000000000LL)
                return;
#endif
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    static wxArrayString record(const wxString& von, const wxString& bis, const wxString& termin)
    {
        return zkRecord(von, bis, termin);
    }
    // Saves a record under the key of its start, as the windows do.
    agdResult save(const wxArrayString& r)
    {
        return tfile->saveTeLi(wxString::Format("%u", tF->sortNumber(r[0])), &r, true, ';');
    }

    agdTFile* tfile = nullptr;
    wxString csv;
};

#endif
