// The queries that halve the file against a reading of every line (appointment_full_scan.h),
// on generated files of every shape: sorted, with runs out of order, with lines that hold
// no appointment (blank, blanks, only separators, NUL bytes, other text), keys of 0 and
// keys far too large, the same key twice, lines ending in a lone CR, no line end at the
// end, with and without header and byte-order mark. Every day, the whole span, week slots
// and the single appointment of a key must come out as the full reading has them, read
// from the file in pieces and from the shared copy of the whole file.
#include "appointments/data/file_cache.h"
#include "appointments/data/date_text.h"
#include "base/rows_in_memory.h"
#include "appointments/data/lazy_rows.h"
#include "support/appointment_file_fixture.h"
#include "data/appointment_full_scan.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

namespace {

using TDiff = ZkTFileTest;

const int windowDays = 12;

std::string dayKeyText(int day, int minute)
{
    wxDateTime d(14, wxDateTime::Dec, 2026);
    d.Add(wxDateSpan::Days(day));
    const std::string start = agdStartText(d.GetYear(), d.GetMonth() + 1, d.GetDay(), minute / 60,
                                           minute % 60);
    return std::to_string(agdSortNumber(wxString(start)));
}

// An appointment line of `day` (0 = 14.12.2026) at `minute` of the day.
std::string appointment(std::mt19937& rng, int day, int minute)
{
    wxDateTime d(14, wxDateTime::Dec, 2026);
    d.Add(wxDateSpan::Days(day));
    const std::string start = agdStartText(d.GetYear(), d.GetMonth() + 1, d.GetDay(), minute / 60,
                                           minute % 60);
    const int endMinute = std::min(minute + 15 * (1 + (int)(rng() % 8)), 23 * 60 + 59);
    const std::string end = agdStartText(d.GetYear(), d.GetMonth() + 1, d.GetDay(),
                                         endMinute / 60, endMinute % 60);
    static const char* subjects[] = {"Zahnarzt", "Fr\xc3\xbchst\xc3\xbc" "ck", "\"a;b\"", "", "x y"};
    return std::to_string(agdSortNumber(wxString(start))) + ";" + start + ";" + end + ";"
           + subjects[rng() % 5] + std::to_string(rng() % 1000) + ";;;;;;;;;";
}

// A line that is no appointment (also one that begins with the bytes of a byte-order
// mark), or one that breaks the order.
std::string damage(std::mt19937& rng, const std::vector<std::string>& lines)
{
    switch (rng() % 14) {
    case 12: return "\xff\xfe" + dayKeyText((int)(rng() % windowDays), 540) + ";wie UTF-16;";
    case 13: return "\xef\xbb\xbf" + dayKeyText((int)(rng() % windowDays), 540) + ";hinter BOM;";
    case 0: return "";
    case 1: return "  ";
    case 2: return ";;;;;;;;;;;;";
    case 3: return std::string("\0\0\0", 3);
    case 4: return "M\xc3\xbcll und Text ohne Trenner";
    case 5: return "0;01.01.2026 08:00;01.01.2026 09:00;Null;;;;;;;;;";
    case 6: return "99999999999;14.12.2026 08:00;14.12.2026 09:00;Gross;;;;;;;;;";
    case 7: return "abc;14.12.2026 08:00;14.12.2026 09:00;Buchstaben;;;;;;;;;";
    case 8: return dayKeyText((int)(rng() % windowDays), 600) + "\x01;kaputt";
    case 9: return dayKeyText((int)(rng() % windowDays), 480); // a key without separator
    case 10: return dayKeyText((int)(rng() % windowDays), 480) + ";"; // a key alone
    default: // the same key again, out of place
        return lines.empty() ? "" : lines[rng() % lines.size()];
    }
}

// One generated file.
std::string generate(std::mt19937& rng, int lineCount)
{
    std::vector<std::string> lines;
    int day = -1 + (int)(rng() % 2), minute = 0;
    while ((int)lines.size() < lineCount) {
        minute += 5 * (int)(rng() % 40);
        if (minute >= 24 * 60 || rng() % 12 == 0) {
            ++day;
            minute = 5 * (int)(rng() % 100);
        }
        if (day > windowDays)
            day = windowDays;
        lines.push_back(appointment(rng, day, std::min(minute, 23 * 60 + 55)));
    }
    const unsigned shape = rng();
    // Damaged lines, here and there or none at all.
    const unsigned damaged = shape % 4 == 0 ? 0 : 1 + rng() % 6;
    for (unsigned i = 0; i < damaged; ++i)
        lines.insert(lines.begin() + (long)(rng() % (lines.size() + 1)), damage(rng, lines));
    // A run out of order, a line moved far, or the whole file shuffled.
    if (shape % 5 == 1 && lines.size() > 2) {
        const size_t a = rng() % lines.size(), len = 2 + rng() % 8;
        std::shuffle(lines.begin() + (long)a, lines.begin() + (long)std::min(lines.size(), a + len), rng);
    }
    if (shape % 7 == 2 && lines.size() > 2) {
        const size_t a = rng() % lines.size(), b = rng() % lines.size();
        const std::string moved = lines[a];
        lines.erase(lines.begin() + (long)a);
        lines.insert(lines.begin() + (long)std::min(b, lines.size()), moved);
    }
    if (shape % 29 == 3)
        std::shuffle(lines.begin(), lines.end(), rng);

    std::string out;
    if (shape % 11 == 4)
        out += "\xef\xbb\xbf";
    if (shape % 13 != 5)
        out += "TNB;von;bis;Termin;betrifft;Sy.;wo;Ort;PLZ;Stra\xc3\x9f" "e;Land;Bemerkung;\r\n";
    const bool crOnly = shape % 17 == 6;
    for (size_t i = 0; i < lines.size(); ++i) {
        out += lines[i];
        const unsigned end = rng() % 40;
        out += crOnly || end == 0 ? "\r" : end == 1 ? "\n" : "\r\n";
    }
    if (shape % 3 == 0 && !out.empty())
        out.pop_back(); // no line end at the end (or a CR LF cut to its CR)
    return out;
}

// A list that keeps the file's lines, as the day list does: its rows are taken from the
// lines as they are asked for.
struct LineList : agdTLazyRowTarget
{
    agdTLazyRows lines;
    int columnCount() const override { return 11; }
    long rowCount() const override { return lines.count(); }
    void deleteAllRows() override { lines.clear(); }
    long appendRow() override { return lines.addOwn(11); }
    void setCell(long r, int c, const wxString& t) override { lines.setCell(r, c, t, 11); }
    wxString getCell(long r, int c) const override { return lines.cell(r, c); }
    void setRowData(long r, long d) override { lines.setData(r, d); }
    long getRowData(long r) const override { return lines.data(r); }
    agdTLazyRows& lineRows() override { return lines; }
};

// The range's rows, read into a table of strings and into a list that keeps lines (its
// rows asked for from the last one back); both must agree.
std::vector<std::vector<wxString>> listed(agdTFile* file, const std::string& from, const std::string& to)
{
    agdRowsInMemory table(11);
    const int n = file->readTeLi(wxString::FromUTF8(from.c_str()), wxString::FromUTF8(to.c_str()),
                                 &table, ';');
    EXPECT_EQ(n, table.rowCount());
    const std::vector<std::vector<wxString>> rows = zkFullScan::rowsOf(table);
    LineList list;
    EXPECT_EQ(file->readTeLi(wxString::FromUTF8(from.c_str()), wxString::FromUTF8(to.c_str()), &list, ';'), n);
    EXPECT_EQ(list.rowCount(), (long)n);
    std::vector<std::vector<wxString>> lazy(rows.size());
    for (long r = list.rowCount() - 1; r >= 0; --r) {
        lazy[(size_t)r].push_back(wxString::Format("%ld", list.getRowData(r)));
        for (int c = 0; c < 11; ++c)
            lazy[(size_t)r].push_back(list.getCell(r, c));
    }
    EXPECT_TRUE(lazy == rows) << "lines kept differ from the table";
    return rows;
}

// Every query of the file at `csv` against the full reading of `bytes`; false at the
// first difference (the test says which).
void compareAll(agdTFile* file, const std::string& bytes, std::mt19937& rng)
{
    const std::vector<zkFullScan::Line> all = zkFullScan::lines(bytes);
    // Each day, and the days before and after the file.
    for (int day = -2; day <= windowDays + 1; ++day) {
        const std::string from = dayKeyText(day, 0), to = dayKeyText(day, 23 * 60 + 59);
        ASSERT_EQ(listed(file, from, to), zkFullScan::range(all, from, to)) << "day " << day;
    }
    // The whole span, a span without upper end, and a span from a key in the file.
    ASSERT_EQ(listed(file, dayKeyText(-1, 0), dayKeyText(windowDays, 23 * 60 + 59)),
              zkFullScan::range(all, dayKeyText(-1, 0), dayKeyText(windowDays, 23 * 60 + 59)));
    const std::string mid = dayKeyText((int)(rng() % windowDays), 600);
    ASSERT_EQ(listed(file, mid, ""), zkFullScan::range(all, mid, ""));

    // The single appointment of a key: keys of the file, a minute before and after them,
    // and the start of each day.
    std::vector<std::string> keys;
    for (const zkFullScan::Line& l : all) {
        if (l.key.size() != 9 || rng() % (1 + all.size() / 8) != 0)
            continue;
        const unsigned long k = std::stoul(l.key);
        for (unsigned long d : {k - 1, k, k + 1})
            keys.push_back(std::to_string(d));
    }
    for (int day = -1; day <= windowDays + 1; ++day)
        keys.push_back(dayKeyText(day, 0));
    for (const std::string& k : keys) {
        wxArrayString got;
        std::vector<wxString> expect;
        const bool found = file->treadOneT(wxString::FromUTF8(k.c_str()), &got, ';');
        ASSERT_EQ(found, zkFullScan::one(all, k, &expect)) << "key " << k;
        ASSERT_EQ(std::vector<wxString>(got.begin(), got.end()), expect) << "key " << k;
    }

    // Week slots: the seven days of a week, and the hours of one day.
    wxArrayString week, hours;
    const int first = (int)(rng() % (windowDays - 3)) - 1;
    for (int d = 0; d <= 7; ++d)
        week.Add(wxString(dayKeyText(first + d, 0)));
    for (int h = 7; h <= 21; ++h)
        hours.Add(wxString(dayKeyText(first + 1, h * 60)));
    for (wxArrayString* slots : {&week, &hours}) {
        wxArrayString expect = *slots;
        const int n = zkFullScan::week(all, &expect);
        ASSERT_EQ(file->readTeWDay(slots, ';'), n);
        ASSERT_EQ(*slots, expect);
    }
}


// Thousands of small files (a few halving steps), then larger ones (many steps, the search
// by doubling steps, reading in pages); each read in pieces, and some also from the kept
// order and the shared copy.
TEST_F(TDiff, HalvingFindsWhatReadingEveryLineFinds)
{
    std::mt19937 rng(20261214);
    const int files = 2000;
    // The order of a file read whole is kept in the user's cache folder.
    const wxString kept = env.root + "/cache/Zeitkontor/Termine-Reihenfolge";
    wxSetEnv("XDG_CACHE_HOME", env.root + "/cache");
    struct Unset
    {
        ~Unset() { wxUnsetEnv("XDG_CACHE_HOME"); }
    } unset;
    for (int i = 0; i < files; ++i) {
        const int lineCount = i < files - 30 ? (int)(rng() % 60) : 400 + (int)(rng() % 1600);
        const std::string bytes = generate(rng, lineCount);
        SCOPED_TRACE("file " + std::to_string(i));
        writeCsv(bytes);
        agdTFileCache::drop();
        compareAll(tfile, bytes, rng);
        if (HasFatalFailure())
            return;
        if (i % 25 == 0) {
            letSettle();
            if (wxFileName::FileExists(kept))
                wxRemoveFile(kept);
            agdTFileCache::drop();
            compareAll(tfile, bytes, rng); // from the kept order
            ASSERT_TRUE(wxFileName::FileExists(kept));
            ASSERT_TRUE(agdTFileCache::whole(csv));
            compareAll(tfile, bytes, rng); // in the shared copy
            agdTFileCache::drop();
            compareAll(tfile, bytes, rng); // from the order kept on disk, as after a start
            if (HasFatalFailure())
                return;
        }
    }
}

// A list that keeps lines, filled with a first screen of a few rows and then indexed in
// steps of any size, holds at every step the first rows of the plain reading (a table of
// strings) and at the end all of them, in its order, with its texts: a step's end, its
// UTF-8 check, Windows-1252 lines and the parts outside the halved range (lines out of
// order) lose or change nothing. Unsorted files take the plain path, which they must match
// as well.
TEST_F(TDiff, RangeIndexedInStepsShowsWhatThePlainReadingShows)
{
    std::mt19937 rng(29);
    // The small files for their damage, the larger ones (more than one step of a first
    // screen) for the steps.
    int stepped = 0;
    for (int i = 0; i < 300; ++i) {
        std::string bytes = generate(rng, i < 250 ? (int)(rng() % 80) : 500 + (int)(rng() % 4000));
        if (i % 3 == 0) {
            // Some appointments in Windows-1252.
            for (size_t at = bytes.find("Zahnarzt"); at != std::string::npos; at = bytes.find("Zahnarzt", at))
                bytes.replace(at, 8, rng() % 2 ? "Z\xe4hne" : "Zahn\xe4rztin");
        }
        SCOPED_TRACE("file " + std::to_string(i));
        writeCsv(bytes);
        agdTFileCache::drop();
        const int day = (int)(rng() % windowDays);
        const std::pair<std::string, std::string> ranges[] = {
            {dayKeyText(-1, 0), dayKeyText(windowDays, 23 * 60 + 59)},
            {dayKeyText(day, 0), dayKeyText(day + (int)(rng() % 4), 23 * 60 + 59)},
            {dayKeyText(day, 600), ""},
        };
        for (const auto& r : ranges) {
            const wxString from = wxString::FromUTF8(r.first.c_str()), to = wxString::FromUTF8(r.second.c_str());
            agdRowsInMemory table(11);
            const int plain = tfile->readTeLi(from, to, &table, ';');
            LineList list;
            const long first = (long)(rng() % 6);
            const int shown = tfile->readTeLi(from, to, &list, ';', first);
            EXPECT_EQ(shown, (int)list.lines.count());
            stepped += list.lines.indexing() ? 1 : 0;
            EXPECT_GE(list.lines.count(), std::min<long>(first + 1, plain));
            long checked = 0;
            for (;;) {
                ASSERT_LE(list.lines.count(), (long)plain);
                for (; checked < list.lines.count(); ++checked) {
                    ASSERT_EQ(list.lines.data(checked), table.getRowData(checked)) << checked;
                    for (int c = 0; c < 11; ++c)
                        ASSERT_EQ(list.lines.cell(checked, c), table.getCell(checked, c)) << checked << "," << c;
                }
                if (!list.lines.indexing())
                    break;
                list.lines.indexMore(rng() % 3 == 0 ? 1 : rng() % 400);
            }
            ASSERT_EQ(list.lines.count(), (long)plain) << r.first << " " << r.second;
        }
        EXPECT_EQ(zkReadBytes(csv), bytes);
    }
    EXPECT_GT(stepped, 10);
}

} // namespace
