// Every reader of "Termine.csv" on any file: the whole-file list, the one appointment, the
// range list, the week texts, the free intervals and the reminder plan. The queries that halve the file must
// answer what a reading of every line answers (tests/data/appointment_full_scan.h), for
// any file. Besides crashes this looks for blow-ups: what a query puts out is bounded by the lines it read, so that a damaged line
// never costs more than a sound one (an end before its start once made a few thousand
// lines into hundreds of thousands of free intervals).
#include "appointments/data/appointment_columns.h"
#include "appointments/data/appointment_file.h"
#include "appointments/data/date_text.h"
#include "appointments/data/reminder_plan.h"
#include "base/rows_in_memory.h"
#include "fuzz/fuzz_support.h"
#include "tests/data/appointment_full_scan.h"

#include <wx/arrstr.h>

#include <cstdio>

namespace {

wxString csvPath;

// Characters in every cell of `rows`.
size_t cellChars(const agdRowsInMemory& rows)
{
    size_t n = 0;
    for (long r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < rows.columnCount(); ++c)
            n += rows.getCell(r, c).length();
    return n;
}

wxString startText(const wxDateTime& t)
{
    return t.Format(agdStartFormat);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zkFuzzStart();
    csvPath = zkFuzzDir() + "/data/Termine/Meine/Termine.csv";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZkFuzzInput in(data, size);
    // A range of up to two weeks in 2026 and 2027, now and then the wrong way round.
    const uint8_t dayByte = in.byte(), hourByte = in.byte(), spanByte = in.byte();
    wxDateTime from(1, wxDateTime::Jan, 2026, hourByte % 24, 0);
    from += wxDateSpan::Days(dayByte * 3);
    wxDateTime to = from;
    to += wxTimeSpan::Hours(spanByte % 128 * 3);
    if (spanByte & 128)
        std::swap(from, to);
    const wxString fromText = startText(from), toText = startText(to);
    const wxString fromKey = getSorStr(fromText), toKey = getSorStr(toText);

    const std::string bytes = in.rest();
    const size_t lines = zkFuzzLineBound(bytes);
    zkFuzzWrite(csvPath, bytes);
    agdTFile file(zkFuzzDir() + "/data");

    agdRowsInMemory rows(agdTFieldCount + 1);
    const int all = file.readCSVFile(csvPath, &rows, dayByte & 1, ';');
    ZK_FUZZ_CHECK(all == rows.rowCount() && (size_t)all <= lines);
    ZK_FUZZ_CHECK(cellChars(rows) <= bytes.size());

    const std::vector<zkFullScan::Line> scan = zkFullScan::lines(bytes);
    const std::string f(fromKey.utf8_str()), t(toKey.utf8_str());

    wxArrayString fields;
    std::vector<wxString> expect;
    const bool found = file.treadOneT(fromKey, &fields, ';');
    ZK_FUZZ_CHECK(found == zkFullScan::one(scan, f, &expect));
    if (found) {
        ZK_FUZZ_CHECK(fields.GetCount() <= 100);
        ZK_FUZZ_CHECK(std::vector<wxString>(fields.begin(), fields.end()) == expect);
    }

    agdRowsInMemory table(11);
    const int listed = file.readTeLi(fromKey, toKey, &table, ';');
    ZK_FUZZ_CHECK(listed == table.rowCount() && (size_t)listed <= lines);
    ZK_FUZZ_CHECK(cellChars(table) <= bytes.size());
    ZK_FUZZ_CHECK(zkFullScan::rowsOf(table) == zkFullScan::range(scan, f, t));
    // A key of the file itself, now and then one out of order.
    for (const zkFullScan::Line& l : scan) {
        if (l.key.empty() || (l.key.size() + dayByte) % 3 != 0)
            continue;
        file.readTeLi(wxString::FromUTF8(l.key.c_str()), wxString::FromUTF8(l.key.c_str()), &table, ';');
        ZK_FUZZ_CHECK(zkFullScan::rowsOf(table) == zkFullScan::range(scan, l.key, l.key));
        const bool one = file.treadOneT(wxString::FromUTF8(l.key.c_str()), &fields, ';');
        ZK_FUZZ_CHECK(one && zkFullScan::one(scan, l.key, &expect)
                      && std::vector<wxString>(fields.begin(), fields.end()) == expect);
        break;
    }

    // The week grid's slots: one per day of the range.
    wxArrayString keys;
    for (wxDateTime d = from; keys.GetCount() < 16 && d <= to + wxDateSpan::Day();
         d += wxDateSpan::Day())
        keys.Add(getSorStr(startText(d)));
    if (keys.GetCount() >= 2) {
        wxArrayString expectKeys = keys;
        const int expectPlaced = zkFullScan::week(scan, &expectKeys);
        const int placed = file.readTeWDay(&keys, ';');
        ZK_FUZZ_CHECK(placed == expectPlaced && keys == expectKeys);
        ZK_FUZZ_CHECK(placed >= 0 && (size_t)placed <= lines);
        size_t chars = 0;
        for (size_t i = 0; i + 1 < keys.GetCount(); ++i)
            chars += keys[i].length();
        // Per appointment its time, a blank and its subject, and a line break.
        ZK_FUZZ_CHECK(chars <= bytes.size() + 8 * (size_t)placed);
    }

    // The reminder plan by halving names what the plan that reads every line names, and
    // wakes at the same time: the plan after start at `from`, then one at `to`.
    {
        const wxDateTime::Tm a = from.GetTm(), b = to.GetTm();
        const long long nowA = ((((a.year * 100LL + a.mon + 1) * 100 + a.mday) * 100 + a.hour) * 100) + a.min;
        const long long nowB = ((((b.year * 100LL + b.mon + 1) * 100 + b.mday) * 100 + b.hour) * 100) + b.min;
        const agdRemindSettings settings{(int)(spanByte % 64) * 30, false, (hourByte & 1) != 0};
        agdRemindPlan fast(nowA - 100), plain(nowA - 100, agdRemindPlan::wholeFile);
        for (long long now : {nowA, nowB}) {
            const agdRemindPlan::Result x = fast.plan(file, now, settings), y = plain.plan(file, now, settings);
            ZK_FUZZ_CHECK(x.next == y.next && x.missed == y.missed && x.due.size() == y.due.size());
            for (size_t i = 0; i < x.due.size(); ++i)
                ZK_FUZZ_CHECK(x.due[i].start == y.due[i].start && x.due[i].von == y.due[i].von
                              && x.due[i].termin == y.due[i].termin && x.due[i].wo == y.due[i].wo
                              && x.due[i].ort == y.due[i].ort);
        }
    }

    // Appointments that keep to their times split the range into at most one free
    // interval per line and working day; a few more come from the edges of the range (a
    // first appointment far after it). Lines whose end lies before their start must not
    // add more.
    agdRowsInMemory free(3);
    const int intervals = file.readTFLi(fromText, toText, &free, ';');
    ZK_FUZZ_CHECK(intervals == free.rowCount());
    if ((size_t)intervals > lines + 40) {
        std::fprintf(stderr, "%d free intervals from %zu lines\n", intervals, lines);
        ZK_FUZZ_CHECK((size_t)intervals <= lines + 40);
    }
    return 0;
}
