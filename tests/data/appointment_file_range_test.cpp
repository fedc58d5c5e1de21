// The queries that read only the lines of their days (found by halving the sorted file),
// and the copy of the whole file that the other queries share while it is unchanged.
#include "appointments/data/file_cache.h"
#include "appointments/data/lazy_rows.h"
#include "appointments/data/decoded_file.h"
#include "appointments/data/date_text.h"
#include "base/rows_in_memory.h"
#include "support/appointment_file_fixture.h"
#include "data/appointment_full_scan.h"

#include <wx/filename.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <thread>
#include <utime.h>

namespace {

using TRange = ZkTFileTest;

// Lines of `days` days from 14.12.2026 on, 0 to 4 a day (some days none), some minutes
// twice, an empty line here and there.
std::string dayLines(int days, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string out;
    for (int day = 0; day < days; ++day) {
        wxDateTime d(14, wxDateTime::Dec, 2026);
        d.Add(wxDateSpan::Days(day));
        const int count = day == 0 || day == days - 1 ? 3 : (int)(rng() % 5);
        int minute = 7 * 60;
        for (int i = 0; i < count; ++i) {
            minute += 15 * (int)(rng() % 8);
            const std::string start = agdStartText(d.GetYear(), d.GetMonth() + 1, d.GetDay(),
                                                   minute / 60, minute % 60);
            const std::string line = std::to_string(agdSortNumber(wxString(start))) + ";" + start + ";"
                                     + start + ";T" + std::to_string(day) + "-" + std::to_string(i)
                                     + ";\"a;b\";;;;;;;M\xc3\xbcller;\r\n";
            out += line;
            if (rng() % 6 == 0)
                out += line.substr(0, 44) + "Kopie;;;;;;;;;\r\n"; // the same minute
            if (rng() % 9 == 0)
                out += "\r\n";
        }
    }
    return out;
}

// The day's rows as a reading of every line finds them.
std::vector<std::vector<wxString>> scanned(const wxString& text, const wxString& from,
                                           const wxString& to)
{
    return zkFullScan::range(zkFullScan::lines(std::string(text.utf8_str())),
                             std::string(from.utf8_str()), std::string(to.utf8_str()));
}

std::vector<std::vector<wxString>> listed(agdTFile* file, const wxString& from, const wxString& to)
{
    agdRowsInMemory table(11);
    file->readTeLi(from, to, &table, ';');
    return zkFullScan::rowsOf(table);
}

wxString dayKey(int day, bool end)
{
    wxDateTime d(14, wxDateTime::Dec, 2026);
    d.Add(wxDateSpan::Days(day));
    wxString key;
    getSorStr(key, d, end);
    return key;
}


// Every day, the first and the last of the file, days without appointments and days
// before and after the file, in every shape of file the program reads: each day read by
// halving gives the rows that a reading of the whole file gives, also where the copy of
// the whole file serves the search.
TEST_F(TRange, DaysByHalvingAsByReadingEveryLine)
{
    const int days = 120;
    const std::string lines = dayLines(days, 4711);
    const std::string utf8 = withHeader(lines);
    auto replaced = [](std::string t, const std::string& a, const std::string& b) {
        for (size_t i = t.find(a); i != std::string::npos; i = t.find(a, i + b.size()))
            t.replace(i, a.size(), b);
        return t;
    };
    const struct {
        const char* name;
        std::string bytes;
    } shapes[] = {
        {"UTF-8", utf8},
        {"byte-order mark", "\xef\xbb\xbf" + utf8},
        {"no header", lines},
        {"LF only", replaced(utf8, "\r\n", "\n")},
        {"CR only", replaced(utf8, "\r\n", "\r")},
        {"Windows-1252 line", replaced(utf8, "T7-0;", "T7-0 Gr\xf6\xdf" "e;")},
    };
    // Every shape reads as the same text.
    const wxString text = wxString::FromUTF8(utf8.c_str());
    for (const auto& shape : shapes) {
        writeCsv(shape.bytes);
        for (bool copy : {false, true}) {
            if (copy) {
                letSettle();
                ASSERT_TRUE(agdTFileCache::whole(csv)) << shape.name;
                ASSERT_TRUE(agdTFileCache::current(csv)) << shape.name;
            }
            for (int day = -2; day <= days + 1; ++day) {
                const wxString from = dayKey(day, false), to = dayKey(day, true);
                const auto want = scanned(text, from, to);
                auto got = listed(tfile, from, to);
                if (shape.name == std::string("Windows-1252 line") && day == 7 && !got.empty()) {
                    EXPECT_EQ(got[0][3], wxString(L"T7-0 Gr\u00f6\u00dfe"));
                    got[0][3] = "T7-0";   // the line of another code page, read as such
                }
                EXPECT_EQ(got, want) << shape.name << (copy ? " (copy)" : "") << " day " << day;
            }
            // A whole week, and from a day to the end of the file.
            EXPECT_EQ(listed(tfile, dayKey(10, false), dayKey(16, true)),
                      scanned(text, dayKey(10, false), dayKey(16, true))) << shape.name;
            EXPECT_EQ(listed(tfile, dayKey(days - 3, false), "").size(),
                      scanned(text, dayKey(days - 3, false), "999999999").size()) << shape.name;
        }
        agdTFileCache::drop();
    }
}

// One stored appointment by its key: the first line not before it, the fields of the row a
// list shows; at the file's start and end and between two days.
TEST_F(TRange, SingleAppointmentsAtTheEdgesOfTheFile)
{
    const std::string lines = dayLines(40, 99);
    writeCsv(withHeader(lines));
    agdTDecodedFile buf;
    buf.setBytes(lines);
    std::vector<std::string> all;
    agdTDecodedFile::Line l;
    while (buf.next(l))
        if (!l.empty())
            all.emplace_back(l.p, l.n);
    for (const std::string& line : {all.front(), all[all.size() / 2], all.back()}) {
        wxArrayString out;
        ASSERT_TRUE(tfile->treadOneT(wxString(line.substr(0, 9)), &out, ';')) << line;
        EXPECT_EQ(out[0], wxString(line.substr(10, 16)));
        wxArrayString shown, record;
        shown.Add(out[0]);
        shown.Add(out[1]);
        shown.Add(out[2]);
        ASSERT_TRUE(tfile->readShown(shown, &record, ';')) << line;
        EXPECT_EQ(record, out);
    }
    wxArrayString out;
    ASSERT_TRUE(tfile->treadOneT("100000000", &out, ';')); // before all: the first
    EXPECT_EQ(out[0], wxString(all.front().substr(10, 16)));
    EXPECT_FALSE(tfile->treadOneT("995812359", &out, ';')); // after all
}

// A file put out of order by hand: a line of one day moved to the end, and a file in
// reverse order. Every day comes out as a reading of every line has it, the moved line's
// day included.
TEST_F(TRange, HandEditedFilesOutOfOrder)
{
    const std::string lines = dayLines(60, 7);
    agdTDecodedFile buf;
    buf.setBytes(lines);
    std::vector<std::string> all;
    agdTDecodedFile::Line l;
    while (buf.next(l))
        if (!l.empty())
            all.emplace_back(std::string(l.p, l.n) + "\r\n");
    const size_t moved = all.size() / 3;
    std::string shuffled;
    for (size_t i = 0; i < all.size(); ++i)
        if (i != moved)
            shuffled += all[i];
    shuffled += all[moved];
    std::string reversed;
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        reversed += *it;
    for (const std::string& bytes : {withHeader(shuffled), withHeader(reversed)}) {
        writeCsv(bytes);
        const wxString text = wxString::FromUTF8(bytes.c_str());
        for (int day = -1; day <= 60; ++day) {
            const wxString from = dayKey(day, false), to = dayKey(day, true);
            EXPECT_EQ(listed(tfile, from, to), scanned(text, from, to)) << day;
        }
        wxArrayString keys, expect;
        for (int day = 0; day < 8; ++day)
            keys.Add(dayKey(day, false));
        expect = keys;
        EXPECT_EQ(tfile->readTeWDay(&keys, ';'),
                  zkFullScan::week(zkFullScan::lines(bytes), &expect));
        EXPECT_EQ(keys, expect);
    }
}

// The copy of the whole file serves one query after another while the file is unchanged,
// and a change by another program is seen at the next query: written in place with the
// same size, and replaced by another file with the old times. The rows of "Alle Termine"
// map the file themselves and follow it the same way.
TEST_F(TRange, SharedCopyFollowsChangesBehindTheProgramsBack)
{
    const std::string a = "265640800;14.12.2026 08:00;14.12.2026 09:00;Alpha;;;;;;;;;\r\n";
    const std::string b = "265640800;14.12.2026 08:00;14.12.2026 09:00;Bravo;;;;;;;;;\r\n";
    const std::string c = "265640800;14.12.2026 08:00;14.12.2026 09:00;Charl;;;;;;;;;\r\n";
    writeCsv(withHeader(a));
    letSettle();
    agdTLazyRows all;
    ASSERT_EQ(tfile->readCSVFile(wxString(), &all, true, ';'), 1);
    agdRowsInMemory free(3), day(11);
    tfile->readFTAndTeLi("14.12.2026 00:00", "15.12.2026 00:00", &free, &day, ';');
    const std::shared_ptr<const agdTDecodedFile> first = agdTFileCache::current(csv);
    ASSERT_TRUE(first);
    agdRowsInMemory free2(3), day2(11);
    tfile->readFTAndTeLi("14.12.2026 00:00", "15.12.2026 00:00", &free2, &day2, ';');
    EXPECT_EQ(agdTFileCache::current(csv), first); // not read again
    EXPECT_EQ(day.getCell(0, 2), "Alpha");
    EXPECT_EQ(day2.getCell(0, 2), "Alpha");

    writeCsv(withHeader(b)); // in place, the same size
    EXPECT_EQ(listed(tfile, "265640000", "265642359")[0][3], "Bravo");
    // Rows read before point into the mapped file: still readable, whatever it holds now.
    EXPECT_EQ(all.cell(0, 2).length(), 5u);

    // Another file renamed over it, with the times of the one before.
    letSettle();
    ASSERT_TRUE(agdTFileCache::whole(csv));
    wxStructStat st;
    ASSERT_EQ(wxStat(csv, &st), 0);
    zkWriteBytes(csv + ".x", withHeader(c));
    utimbuf times{st.st_atime, st.st_mtime};
    ASSERT_EQ(utime((csv + ".x").fn_str(), &times), 0);
    ASSERT_TRUE(wxRenameFile(csv + ".x", csv));
    tfile->readCSVFile(wxString(), &all, true, ';');
    EXPECT_EQ(all.cell(0, 2), "Charl");

    // Cut short in place by another program: the rows of the copy read as empty, the
    // next query sees the file as it is.
    letSettle();
    ASSERT_EQ(tfile->readCSVFile(wxString(), &all, true, ';'), 1);
    writeCsv("");
    EXPECT_EQ(all.cell(0, 2), "");
    EXPECT_EQ(tfile->readCSVFile(wxString(), &all, true, ';'), 0);
}

// An update reads the file as it is: a change made behind the program's back after the
// copy was taken is kept, and the copy is not used afterwards.
TEST_F(TRange, UpdatesNeverWriteFromTheCopy)
{
    const std::string a = "265640800;14.12.2026 08:00;14.12.2026 09:00;Alpha;;;;;;;;;\r\n";
    const std::string b = "265640800;14.12.2026 08:00;14.12.2026 09:00;Bravo;;;;;;;;;\r\n";
    const std::string z = "265641400;14.12.2026 14:00;14.12.2026 15:00;Zahnarzt;;;;;;;;;\r\n";
    const std::string x = "265641600;14.12.2026 16:00;14.12.2026 17:00;Extra;;;;;;;;;\r\n";
    using Update = std::function<agdResult(agdTFile*)>;
    const struct {
        const char* name;
        Update update;
    } updates[] = {
        {"saveTeLi", [](agdTFile* f) {
             const wxArrayString r = zkRecord("14.12.2026 14:00", "14.12.2026 15:00", "Zahnarzt");
             return f->saveTeLi("265641400", &r, true, ';');
         }},
        {"replaceMinute", [](agdTFile* f) {
             const wxArrayString r = zkRecord("14.12.2026 14:00", "14.12.2026 15:00", "Zahnarzt");
             return f->replaceMinute("265641400", &r, ';');
         }},
        {"saveCopyLi", [](agdTFile* f) {
             wxArrayString l;
             l.Add("14.12.2026 14:00;14.12.2026 15:00;Zahnarzt;;;;;;;;;\r\n");
             return f->saveCopyLi(&l, ';');
         }},
        {"delTeM", [](agdTFile* f) { return f->delTeM("265641600", false, ';'); }},
    };
    for (const auto& u : updates) {
        const std::string kept = std::string(u.name) == "delTeM" ? z + x : "";
        writeCsv(withHeader(a + kept));
        letSettle();
        agdRowsInMemory free(3);
        tfile->readTFLi("14.12.2026 00:00", "15.12.2026 00:00", &free, ';');
        ASSERT_TRUE(agdTFileCache::current(csv)) << u.name;
        writeCsv(withHeader(b + kept));
        EXPECT_TRUE(u.update(tfile).done()) << u.name;
        EXPECT_EQ(readCsv(), withHeader(b + z)) << u.name;
        EXPECT_FALSE(agdTFileCache::current(csv)) << u.name;
        const auto rows = listed(tfile, "265640000", "265642359");
        ASSERT_EQ(rows.size(), 2u) << u.name;
        EXPECT_EQ(rows[0][3], "Bravo") << u.name;
    }
}

} // namespace
