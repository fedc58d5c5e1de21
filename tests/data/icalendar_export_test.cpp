// Appointments out as iCalendar and back: the exact round trip, the form other programs
// read, and UIDs that stay with an appointment.
#include "appointments/data/appointment_uids.h"
#include "appointments/data/date_text.h"
#include "appointments/data/icalendar_export.h"
#include "appointments/data/icalendar_import.h"
#include "base/text_decoder.h"
#include "base/uid_map.h"
#include "support/appointment_file_fixture.h"

#include <wx/filefn.h>

#include <map>
#include <regex>
#include <set>

namespace {

class ICalExport : public ZkTFileTest
{
protected:
    wxString ics() const { return env.at("export.ics"); }
    wxString uidFile() const { return agdUidMap::fileBeside(csv); }

    // Exports everything; the file's text.
    std::string exportAll()
    {
        const agdResult r = agdExportICal(tfile, "", "", ics());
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

} // namespace
