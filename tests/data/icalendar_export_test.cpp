// Appointments out as iCalendar and back: the exact round trip, the form other programs
// read, and UIDs that stay with an appointment.
#include "appointments/data/appointment_uids.h"
#include "appointments/data/date_text.h"
#include "appointments/data/icalendar_export.h"
#include "appointments/data/icalendar_import.h"
#include "base/text_decoder.h"
#include "base/uid_map.h"
#include "support/appointment_file_fixture.h"
#include "support/icalendar_reference_export.h"
#include "support/process_memory.h"
#include "support/syscall_faults.h"

#include <wx/filefn.h>

#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace {

class ICalExport : public ZkTFileTest
{
protected:
    wxString ics() const { return env.at("export.ics"); }
    wxString uidFile() const { return agdUidMap::fileBeside(csv); }

    // Exports everything; the file's text. The stamp is fixed: two exports may fall either
    // side of a second.
    std::string exportAll()
    {
        const agdResult r = agdExportICal(tfile, "", "", ics(), "20261201T081500Z");
        EXPECT_TRUE(zkDone(r));
        return zkReadBytes(ics());
    }
    // Reads `path` and writes every appointment of it that is not there yet.
    agdICalImport importFile(const wxString& path, int expectedNew)
    {
        agdICalImport in;
        EXPECT_TRUE(zkDone(in.read(path)));
        EXPECT_TRUE(zkDone(in.plan(tfile)));
        EXPECT_EQ(in.count(agdICalImport::New), expectedNew);
        EXPECT_TRUE(zkDone(in.apply(tfile, {})));
        return in;
    }
    void put(const wxArrayString& r) { ASSERT_TRUE(zkDone(save(r))); }

    // Every property of every VEVENT, in file order, unfolded: UID -> lines.
    static std::map<std::string, std::vector<std::string>> events(const std::string& text)
    {
        std::map<std::string, std::vector<std::string>> out;
        std::string unfolded = std::regex_replace(text, std::regex("\r\n "), "");
        std::vector<std::string> cur;
        std::string uid;
        size_t at = 0;
        while (at < unfolded.size()) {
            size_t e = unfolded.find("\r\n", at);
            const std::string l = unfolded.substr(at, e - at);
            at = e + 2;
            if (l == "BEGIN:VEVENT")
                cur.clear();
            else if (l == "END:VEVENT")
                out[uid] = cur;
            else if (l.rfind("UID:", 0) == 0)
                uid = l.substr(4);
            else
                cur.push_back(l);
        }
        return out;
    }
};

// Values every field must carry: umlauts, quotes, the separator, line breaks, the
// characters TEXT values escape, the mark of the file's escape form, blanks at the ends.
const wxString stAwkward[] = {
    L"Gr\u00fc\u00dfe aus K\u00f6ln; \u20ac 5", "\"Zitat\"", "a;b", "\"a;b", "Zeile 1\nZeile 2",
    "a\r\nb\rc", "\\~x", "C:\\Termine\\", "Komma, Semikolon; Doppelpunkt:", "  vorn", "ende  ",
    "\t", "%41 %", "",
    L"Ein sehr langer Text mit \u00e4\u00f6\u00fc\u00c4\u00d6\u00dc\u00df, der \u00fcber mehrere "
    L"gefaltete Zeilen geht, damit keine Faltung ein Zeichen teilt \u2013 \U0001F600 \u00e9",
};

TEST_F(ICalExport, RoundTripGivesBackTheFileByteForByte)
{
    const int n = (int)(sizeof stAwkward / sizeof stAwkward[0]);
    for (int i = 0; i < n; ++i) {
        wxArrayString r = record(wxString::Format("14.12.2026 %02d:%02d", 8 + i / 6, i % 6 * 10),
                                 "14.12.2026 20:00", stAwkward[i]);
        for (int f = 3; f < agdTFieldCount; ++f)
            r[f] = stAwkward[(i + f) % n];
        put(r);
    }
    // Times and the end in the forms the file may hold.
    put(record("15.12.2026 00:00", "15.12.2026 23:59", L"ganzt\u00e4gig"));
    put(record("16.12.2026 00:00", "18.12.2026 23:59", L"drei Tage"));
    put(record("19.12.2026 10:00", "", "ohne Ende"));
    put(record("19.12.2026 11:00", "offen", "Ende kein Datum"));
    put(record("19.12.2026 12:00", "19.12.2026 11:00", "Ende vor Beginn"));
    put(record("19.12.2026 13:00 Uhr", "19.12.2026 14:00 Uhr", "mit Zusatz"));
    put(record("29.03.2026 02:30", "29.03.2026 03:30", "Uhrumstellung"));
    put(record("25.10.2026 02:30", "25.10.2026 02:45", "Uhrumstellung"));
    wxArrayString copies;
    copies.Add(agdTFile::recordText(record("14.12.2026 08:00", "14.12.2026 09:00", "Kopie"), ';'));
    ASSERT_TRUE(zkDone(tfile->saveCopyLi(&copies, ';')));
    const std::string before = readCsv();

    const std::string text = exportAll();
    const std::string uids = zkReadBytes(uidFile());
    ASSERT_FALSE(uids.empty());
    ASSERT_TRUE(wxRemoveFile(csv));
    ASSERT_TRUE(wxRemoveFile(uidFile()));

    importFile(ics(), n + 9);
    EXPECT_EQ(readCsv(), before);
    EXPECT_EQ(zkReadBytes(uidFile()), uids);   // the same UIDs under the same keys
    // Exported again, the same events with the same UIDs.
    EXPECT_EQ(events(exportAll()), events(text));
}

TEST_F(ICalExport, ReimportAddsNothing)
{
    put(record("14.12.2026 09:30", "14.12.2026 10:00", "Zahnarzt"));
    put(record("24.12.2026 00:00", "26.12.2026 23:59", "Feiertage"));
    exportAll();
    const std::string before = readCsv();
    agdICalImport again = importFile(ics(), 0);
    EXPECT_EQ(again.count(agdICalImport::Same), 2);
    EXPECT_EQ(readCsv(), before);
}

TEST_F(ICalExport, TheFileHasTheFormOtherProgramsRead)
{
    wxArrayString r = record("14.12.2026 09:30", "14.12.2026 10:00", stAwkward[14]);
    r[5] = L"Praxis Dr. M\u00fcller";
    r[6] = L"K\u00f6ln";
    r[7] = "50667";
    r[8] = L"Hohe Stra\u00dfe 1";
    r[10] = stAwkward[14] + stAwkward[14];
    put(r);
    put(record("24.12.2026 00:00", "26.12.2026 23:59", "Feiertage"));
    const std::string text = exportAll();

    ASSERT_EQ(text.rfind("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n", 0), 0u);
    EXPECT_NE(text.find("BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"), std::string::npos);
    size_t at = 0, lines = 0;
    while (at < text.size()) {
        const size_t e = text.find("\r\n", at);
        ASSERT_NE(e, std::string::npos) << "every line ends with CR LF";
        EXPECT_EQ(text.find('\n', at), e + 1) << "no bare LF";
        EXPECT_LE(e - at, 75u) << text.substr(at, e - at);
        EXPECT_TRUE(agdTextDecoder::validUtf8(text.data() + at, e - at)) << "folded inside a character";
        at = e + 2;
        ++lines;
    }
    EXPECT_GT(lines, 30u);
    const auto ev = events(text);
    ASSERT_EQ(ev.size(), 2u);
    std::vector<std::string> timed, allDay;
    for (const auto& e : ev)
        (std::find(e.second.begin(), e.second.end(), "DTSTART;VALUE=DATE:20261224") != e.second.end()
             ? allDay : timed) = e.second;
    for (const char* want : {"DTSTART;TZID=Europe/Berlin:20261214T093000",
                             "DTEND;TZID=Europe/Berlin:20261214T100000",
                             "X-ZEITKONTOR-STRASSE:Hohe Stra\xc3\x9f" "e 1"})
        EXPECT_NE(std::find(timed.begin(), timed.end(), want), timed.end()) << want;
    EXPECT_NE(std::find_if(timed.begin(), timed.end(),
                           [](const std::string& l) { return l.rfind("DTSTAMP:", 0) == 0 && l.back() == 'Z'; }),
              timed.end());
    EXPECT_NE(std::find(timed.begin(), timed.end(),
                        "LOCATION:Praxis Dr. M\xc3\xbcller\\, Hohe Stra\xc3\x9f" "e 1\\, 50667 K\xc3\xb6ln"),
              timed.end());
    EXPECT_NE(std::find(allDay.begin(), allDay.end(), "DTEND;VALUE=DATE:20261227"), allDay.end());
}

TEST_F(ICalExport, UidsStayAcrossExportsFollowAChangeAndAreNewForACopy)
{
    const wxArrayString a = record("14.12.2026 09:30", "14.12.2026 10:00", "Zahnarzt");
    put(a);
    put(record("15.12.2026 09:30", "15.12.2026 10:00", "Friseur"));
    auto first = events(exportAll());
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(events(exportAll()), first);   // the same UIDs again
    std::string uidA;
    for (const auto& e : first)
        if (std::find(e.second.begin(), e.second.end(), "SUMMARY:Zahnarzt") != e.second.end())
            uidA = e.first;
    ASSERT_FALSE(uidA.empty());

    // "ändern" to another day: stored under the new time, the old one deleted.
    const wxArrayString moved = record("17.12.2026 11:00", "17.12.2026 11:30", "Zahnarzt");
    put(moved);
    ASSERT_TRUE(zkDone(tfile->delTeM(getSorStr(a[0]), false, ';')));
    ASSERT_TRUE(zkDone(agdTUids::moved(tfile, getSorStr(a[0]), getSorStr(moved[0]))));
    // A copy of it ("kopieren") and the deletion of the other one.
    wxArrayString copies;
    copies.Add(agdTFile::recordText(record("24.12.2026 11:00", "24.12.2026 11:30", "Zahnarzt"), ';'));
    ASSERT_TRUE(zkDone(tfile->saveCopyLi(&copies, ';')));
    ASSERT_TRUE(zkDone(tfile->delTeM(getSorStr("15.12.2026 09:30"), false, ';')));
    ASSERT_TRUE(zkDone(agdTUids::deleted(tfile, getSorStr("15.12.2026 09:30"), false)));

    const auto second = events(exportAll());
    ASSERT_EQ(second.size(), 2u);
    ASSERT_EQ(second.count(uidA), 1u);
    const auto& ev = second.at(uidA);
    EXPECT_NE(std::find(ev.begin(), ev.end(), "DTSTART;TZID=Europe/Berlin:20261217T110000"), ev.end());
    for (const auto& e : second)
        EXPECT_EQ(first.count(e.first), e.first == uidA ? 1u : 0u) << e.first;

    // The mass delete takes the UIDs of every appointment up to its minute.
    ASSERT_TRUE(zkDone(agdTUids::deleted(tfile, getSorStr("20.12.2026 00:00"), true)));
    agdUidMap map(uidFile());
    ASSERT_TRUE(zkDone(map.load(), 1));
    EXPECT_EQ(map.keyOf(uidA), "");
}

TEST_F(ICalExport, TheRangeChoosesTheAppointments)
{
    for (const char* day : {"13", "14", "15", "16"})
        put(record(wxString(day) + ".12.2026 09:00", wxString(day) + ".12.2026 10:00", day));
    ASSERT_TRUE(zkDone(agdExportICal(tfile, getSorStr("14.12.2026 00:00"),
                                     getSorStr("15.12.2026 23:59"), ics()), 2));
    const auto ev = events(zkReadBytes(ics()));
    std::set<std::string> summaries;
    for (const auto& e : ev)
        for (const std::string& l : e.second)
            if (l.rfind("SUMMARY:", 0) == 0)
                summaries.insert(l.substr(8));
    EXPECT_EQ(summaries, (std::set<std::string>{"14", "15"}));
}

TEST_F(ICalExport, AFailedWriteSaysWhyAndKeepsNoUids)
{
    put(record("14.12.2026 09:30", "14.12.2026 10:00", "Zahnarzt"));
    const agdResult r = agdExportICal(tfile, "", "", env.at("fehlt/export.ics"));
    ASSERT_TRUE(zkFailed(r));
    EXPECT_FALSE(r.reason().empty());
    // No file went out, so no UID was promised to anybody.
    EXPECT_FALSE(wxFileName::FileExists(uidFile()));
}

// Appointments with every awkward value and the lines hand edits and spreadsheets leave
// in a file, for the comparison with the first exporter. Enough of them that the
// calendar goes out in many pieces.
std::string awkwardLines()
{
    using namespace std::string_literals;
    const wxString longText = L"\u00e4\u00f6\u00fc\u20ac\U0001F600 Tagesordnung; Punkt 1, Punkt 2 "
                              L"\u2013 \"Entwurf\" \\ Anhang\nZeile zwei mit \u00df und \u00e9";
    const int n = (int)(sizeof stAwkward / sizeof stAwkward[0]);
    // Damaged lines, put between the appointments now and then.
    const std::string damaged[] = {
        "\r\n"s,
        ";;;;\r\n"s,
        "266020000;14.12.2026 10:00;\0\0;Nul\0im Text;;;;;;;;\r\n"s,
        "266020100;14.12.2026 10:01;;M\xfcller \x80 \xff\xfe kein UTF-8;;;;K\xf6ln;;;;\r\n"s,
        "266020200;14.12.2026 10:02;;allein\rCR\r;;\r\n"s,
        "266020300\r\n"s,
        "266020300;\r\n"s,
        "266020400;14.12.20\r\n"s,
        "266020500;14.12.2026 10:05;14.12.2026 11:00;\"offenes Anf\xc3\xbchrungszeichen;x;\r\n"s,
        "266020600;14.12.2026 10:06;;Tabs am Ende;\t \t\r\n"s,
        "2660207001;14.12.2026 10:07;;zehn Ziffern;\r\n"s,
        "\0\0\0\r\n"s,
        "266020800;kein Datum;;Text;\r\n"s,
        "266020900;31.02.2026 10:00;;kein Tag;\r\n"s,
        "266021000;14.12.2026 10:10\n"s,
        "266021100;14.12.2026 10:11;;nur LF\n"s,
        "266021200;\\~a\\sb\\qc;;Escape-Form als Beginn;\r\n"s,
        "266021300;31.12.9999 00:00;31.12.9999 23:59;das letzte Jahr;\r\n"s,
        "266021400;01.01.1000 09:00;01.01.1000 10:00;das erste Jahr;\r\n"s,
    };
    const int nDamaged = (int)(sizeof damaged / sizeof damaged[0]);
    std::string out;
    for (int i = 0; i < 4000; ++i) {
        // Two and three appointments at one minute now and then.
        const int slot = i - (i % 7 == 1) - 2 * (i % 11 == 2);
        const int day = slot / 48 % 28 + 1, month = slot / 1344 % 12 + 1, year = 2026 + slot / 16128;
        int hour = slot % 48 / 2 % 24, minute = slot % 2 * 30;
        wxString from = wxString::Format("%02d.%02d.%04d %02d:%02d", day, month, year, hour, minute);
        wxString to = wxString::Format("%02d.%02d.%04d %02d:%02d", day, month, year, hour, minute + 15);
        switch (i % 13) {
        case 0: to = ""; break;
        case 1: to = "offen"; break;
        case 2: to = wxString::Format("%02d.%02d.%04d 00:00", day, month, year); break;  // before start
        case 3:   // all-day
            from = wxString::Format("%02d.%02d.%04d 00:00", day, month, year);
            to = wxString::Format("%02d.%02d.%04d 23:59", day, month, year);
            break;
        case 4: from = "31.12.2026 00:00"; to = "01.01.2027 23:59"; break;   // across the year
        case 5: from = "28.02.2028 00:00"; to = "29.02.2028 23:59"; break;   // a leap day
        case 6: from += " Uhr"; to += " Uhr"; break;
        case 7: to = wxString::Format("%02d.%02d.%04d 23:59", day, month, year); break;
        case 8: to += "  "; break;
        default: break;
        }
        wxArrayString r = zkRecord(from, to, stAwkward[i % n]);
        for (int f = 3; f < agdTFieldCount; ++f)
            r[f] = stAwkward[(i * 3 + f) % n];
        // Long texts whose folds fall before, into and after multi-byte characters.
        if (i % 5 == 0)
            r[10] = wxString(' ', i % 4) + wxString('x', i % 3) + longText + longText + longText;
        if (i % 5 == 1)
            r[2] = wxString('a', i % 6) + longText;
        if (i % 9 == 0)
            r[5] = r[6] = r[7] = r[8] = r[9] = "";
        const wxString key = getSorStr(r[0]);
        out += agdUtf8::of(key + ";" + agdTFile::recordText(r, ';'));
        if (i % 97 == 0)
            out += damaged[i / 97 % nDamaged];
    }
    for (const std::string& d : damaged)
        out += d;
    return out;
}

// Where two texts first differ, with what stands there in each.
std::string firstDifference(const std::string& a, const std::string& b)
{
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    const size_t from = i < 80 ? 0 : i - 80;
    return "at byte " + std::to_string(i) + ":\n" + a.substr(from, 200) + "\n---\n" + b.substr(from, 200);
}

TEST_F(ICalExport, WritesTheBytesOfTheFirstExporterAlsoForDamagedLines)
{
    const std::string lines = awkwardLines();
    const std::string stamp = "20261201T081500Z";
    struct Case
    {
        const char* name;
        std::string bytes;
        wxString from, to;
    };
    const Case cases[] = {
        {"all, with the header", withHeader(lines), "", ""},
        {"all, no header", lines, "", ""},
        {"from and to on taken minutes", withHeader(lines), getSorStr("14.01.2026 09:00"),
         getSorStr("20.02.2026 11:30")},
        {"from only", withHeader(lines), getSorStr("01.06.2026 00:00"), ""},
        {"the header alone", withHeader(""), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeCsv(c.bytes);
        if (wxFileName::FileExists(uidFile())) {
            ASSERT_TRUE(wxRemoveFile(uidFile()));
        }
        const agdResult streamed = agdExportICal(tfile, c.from, c.to, ics(), stamp);
        ASSERT_TRUE(zkDone(streamed));
        const std::string mine = zkReadBytes(ics()), uids = zkReadBytes(uidFile());
        const wxString old = env.at("alt.ics");
        const agdResult first = zkReferenceExportICal(tfile, c.from, c.to, old, stamp);
        ASSERT_TRUE(zkDone(first));
        EXPECT_EQ(streamed.count(), first.count());
        // The first exporter found a UID for every appointment it wrote: none was missing.
        EXPECT_EQ(zkReadBytes(uidFile()), uids);
        const std::string theirs = zkReadBytes(old);
        EXPECT_EQ(mine.size(), theirs.size());
        EXPECT_TRUE(mine == theirs) << firstDifference(mine, theirs);
        if (c.from.empty() && c.bytes.size() > 100) {
            EXPECT_GT(mine.size(), 2 * agdSafeStream::kBufferSize) << "written in many pieces";
        }
    }
}

// The disk fills up in the middle of a large calendar: the export stops, says why and
// leaves the earlier file as it was, with no UID promised; with room again it goes through.
TEST_F(ICalExport, AFullDiskInTheMiddleLeavesTheEarlierFile)
{
    writeCsv(withHeader(awkwardLines()));
    zkWriteBytes(ics(), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    {
        ZkSyscallFaults faults;
        faults.diskFullAfter(1 << 20);
        const agdResult r = agdExportICal(tfile, "", "", ics());
        ASSERT_TRUE(zkFailed(r));
        EXPECT_FALSE(r.reason().empty());
    }
    EXPECT_EQ(zkReadBytes(ics()), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    EXPECT_FALSE(wxFileName::FileExists(ics() + ".neu"));
    EXPECT_FALSE(wxFileName::FileExists(uidFile()));
    ASSERT_TRUE(zkDone(agdExportICal(tfile, "", "", ics())));
    EXPECT_GT(zkReadBytes(ics()).size(), 2 * agdSafeStream::kBufferSize);
}

// A large calendar goes out as it is made: the export holds less than half of the file it
// writes (all at once, it held the calendar and the file it came from).
TEST_F(ICalExport, TheCalendarIsNeverWholeInMemory)
{
    if (zkUnderAddressSanitizer)
        GTEST_SKIP() << "freed memory is held back, the resident size says nothing here";
    std::ofstream("/proc/self/clear_refs") << "5";
    if (zkStatusKb("VmHWM:") == 0)
        GTEST_SKIP() << "no peak figure on this system";
    const std::string remark(1500, 'x');
    std::string lines;
    for (int i = 0; i < 20000; ++i) {
        const std::string from = agdStartText(2026 + i / 8064, i / 672 % 12 + 1, i / 24 % 28 + 1, i % 24, 0);
        lines += agdUtf8::of(getSorStr(wxString::FromUTF8(from))) + ";" + from + ";;Termin;;;;;;;;"
                 + remark + ";\r\n";
    }
    writeCsv(withHeader(lines));
    ASSERT_TRUE(zkDone(agdExportICal(tfile, "", "", ics(), "20261201T081500Z"), 20000));   // UIDs made
    const long size = (long)zkReadBytes(ics()).size();
    ASSERT_GT(size, 30l << 20);

    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = zkStatusKb("VmRSS:");
    ASSERT_TRUE(zkDone(agdExportICal(tfile, "", "", ics(), "20261201T081500Z"), 20000));
    EXPECT_LT(zkStatusKb("VmHWM:") - before, size / 1024 / 2);
}

} // namespace
