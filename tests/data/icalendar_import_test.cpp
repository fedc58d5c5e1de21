// iCalendar files of other programs into appointments: times, all-day events, series, what
// the summary offers, and bad input.
#include "appointments/data/icalendar_import.h"
#include "support/appointment_file_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace {

using ICalImport = ZkTFileTest;

// The VTIMEZONE Thunderbird and Google write for Berlin.
const std::string stBerlinZone =
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nX-LIC-LOCATION:Europe/Berlin\r\n"
    "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\n"
    "DTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\n"
    "DTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n"
    "END:VTIMEZONE\r\n";
// Outlook names the zone after Windows and writes its rules with its own dates.
const std::string stOutlookZone =
    "BEGIN:VTIMEZONE\r\nTZID:W. Europe Standard Time\r\n"
    "BEGIN:STANDARD\r\nDTSTART:16010101T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
    "RRULE:FREQ=YEARLY;INTERVAL=1;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
    "RRULE:FREQ=YEARLY;INTERVAL=1;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";

// Wraps a body in one VCALENDAR with the given PRODID and VERSION 2.0, each line ended by CR LF.
// The body must already end in CR LF. Some cases join two results so that one file holds two
// calendars.
std::string calendar(const std::string& prodid, const std::string& body)
{
    return "BEGIN:VCALENDAR\r\nPRODID:" + prodid + "\r\nVERSION:2.0\r\n" + body + "END:VCALENDAR\r\n";
}

// Wraps properties in a VEVENT with a fixed DTSTAMP, so each case spells out only UID, times and
// text. The props must end in CR LF themselves.
std::string event(const std::string& props)
{
    return "BEGIN:VEVENT\r\nDTSTAMP:20261201T120000Z\r\n" + props + "END:VEVENT\r\n";
}

// "von|bis|Termin" of every appointment, sorted.
std::vector<std::string> shown(const agdICalImport& in)
{
    std::vector<std::string> out;
    for (const auto& i : in.items())
        out.push_back(std::string((i.field(0) + "|" + i.field(1) + "|" + i.field(2)).utf8_str()));
    // Sorting makes the comparison independent of the order in which the importer yields its
    // items. The tests sort their expected lists the same way before comparing.
    std::sort(out.begin(), out.end());
    return out;
}

// One foreign file: a name for the trace, the file text and the "von|bis|Termin" strings it must
// give, in any order.
struct Foreign
{
    const char* name;
    std::string text;
    std::vector<std::string> want;
};

// Every time comes out as Berlin wall time. In December, 08:30Z is shown as 09:30 and 09:00 New
// York time as 15:00. In July, 08:30Z is shown as 10:30. Floating times stay as written. The
// Windows zone name gives Berlin times with or without its VTIMEZONE. Folded lines are joined and
// the escaped comma and semicolon are unescaped in the summary.
TEST_F(ICalImport, ForeignFilesGiveTheRightWallTimes)
{
    const std::string google = "-//Google Inc//Google Calendar 70.9054//EN";
    const std::string thunderbird = "-//Mozilla.org/NONSGML Mozilla Calendar V1.1//EN";
    const std::string outlook = "-//Microsoft Corporation//Outlook 16.0 MIMEDIR//EN";
    // At the change to summer time on 29.03.2026, 00:59Z is 01:59 and 01:00Z is already 03:00. On
    // 25.10.2026, 00:30Z and 01:30Z both show as 02:30. All-day DTEND is exclusive: 30.12 to 02.01
    // gives three 00:00–23:59 rows. A start alone gives one day.
    const Foreign cases[] = {
        {"Google, UTC in winter and summer",
         calendar(google, event("UID:g1@google.com\r\nDTSTART:20261214T083000Z\r\nDTEND:20261214T093000Z\r\n"
                                "SUMMARY:Zahnarzt\r\n")
                              + event("UID:g2@google.com\r\nDTSTART:20260715T083000Z\r\nDTEND:20260715T090000Z\r\n"
                                      "SUMMARY:Sommer\r\n")),
         {"14.12.2026 09:30|14.12.2026 10:30|Zahnarzt", "15.07.2026 10:30|15.07.2026 11:00|Sommer"}},
        {"UTC on both days the clocks change",
         calendar(google, event("UID:d1\r\nDTSTART:20260329T005900Z\r\nDTEND:20260329T010000Z\r\nSUMMARY:vor\r\n")
                              + event("UID:d2\r\nDTSTART:20260329T010000Z\r\nDTEND:20260329T013000Z\r\nSUMMARY:nach\r\n")
                              + event("UID:d3\r\nDTSTART:20261025T003000Z\r\nDTEND:20261025T004500Z\r\nSUMMARY:Sommerzeit\r\n")
                              + event("UID:d4\r\nDTSTART:20261025T013000Z\r\nDTEND:20261025T014500Z\r\nSUMMARY:Winterzeit\r\n")),
         {"25.10.2026 02:30|25.10.2026 02:45|Sommerzeit", "25.10.2026 02:30|25.10.2026 02:45|Winterzeit",
          "29.03.2026 01:59|29.03.2026 03:00|vor", "29.03.2026 03:00|29.03.2026 03:30|nach"}},
        {"Thunderbird, TZID with VTIMEZONE, folded and escaped text",
         calendar(thunderbird, stBerlinZone
                                   + event("UID:tb-1\r\nDTSTART;TZID=Europe/Berlin:20261214T093000\r\n"
                                           "DTEND;TZID=Europe/Berlin:20261214T100000\r\n"
                                           "SUMMARY:Besprechung\\, Raum 2\\; dann Essen mit M\xc3\xbc\r\n ller\r\n"
                                           "LOCATION:Rathaus\r\nDESCRIPTION:erste Zeile\\nzweite Zeile\r\n")),
         {"14.12.2026 09:30|14.12.2026 10:00|Besprechung, Raum 2; dann Essen mit M\xc3\xbcller"}},
        {"Outlook, Windows zone with and without its VTIMEZONE",
         calendar(outlook, stOutlookZone
                               + event("UID:040000008200E00074C5B7101A82E0080000000001\r\n"
                                       "DTSTART;TZID=\"W. Europe Standard Time\":20260715T090000\r\n"
                                       "DTEND;TZID=\"W. Europe Standard Time\":20260715T100000\r\nSUMMARY:Outlook\r\n"))
             + calendar(outlook, event("UID:o2\r\nDTSTART;TZID=W. Europe Standard Time:20261214T090000\r\n"
                                       "DTEND;TZID=W. Europe Standard Time:20261214T093000\r\nSUMMARY:ohne Zone\r\n")),
         {"14.12.2026 09:00|14.12.2026 09:30|ohne Zone", "15.07.2026 09:00|15.07.2026 10:00|Outlook"}},
        {"another zone without VTIMEZONE, a floating time, a DURATION",
         calendar(google, event("UID:ny\r\nDTSTART;TZID=America/New_York:20261214T090000\r\nDURATION:PT45M\r\nSUMMARY:New York\r\n")
                              + event("UID:fl\r\nDTSTART:20261214T090000\r\nDTEND:20261214T091500\r\nSUMMARY:schwebend\r\n")),
         {"14.12.2026 09:00|14.12.2026 09:15|schwebend", "14.12.2026 15:00|14.12.2026 15:45|New York"}},
        {"all-day: one day, several days, no end",
         calendar(google, event("UID:a1\r\nDTSTART;VALUE=DATE:20261224\r\nDTEND;VALUE=DATE:20261225\r\nSUMMARY:Heiligabend\r\n")
                              + event("UID:a2\r\nDTSTART;VALUE=DATE:20261230\r\nDTEND;VALUE=DATE:20270102\r\nSUMMARY:Urlaub\r\n")
                              + event("UID:a3\r\nDTSTART;VALUE=DATE:20260228\r\nSUMMARY:ohne Ende\r\n")),
         {"24.12.2026 00:00|24.12.2026 23:59|Heiligabend", "28.02.2026 00:00|28.02.2026 23:59|ohne Ende",
          "30.12.2026 00:00|30.12.2026 23:59|Urlaub", "31.12.2026 00:00|31.12.2026 23:59|Urlaub",
          "01.01.2027 00:00|01.01.2027 23:59|Urlaub"}},
        {"a series over the change to summer time, with EXDATE, an override and a cancelled one",
         calendar(thunderbird,
                  stBerlinZone
                      + event("UID:serie\r\nDTSTART;TZID=Europe/Berlin:20260316T090000\r\n"
                              "DTEND;TZID=Europe/Berlin:20260316T100000\r\nRRULE:FREQ=WEEKLY;COUNT=5;BYDAY=MO\r\n"
                              "EXDATE;TZID=Europe/Berlin:20260330T090000\r\nSUMMARY:Jour fixe\r\n")
                      + event("UID:serie\r\nRECURRENCE-ID;TZID=Europe/Berlin:20260406T090000\r\n"
                              "DTSTART;TZID=Europe/Berlin:20260407T110000\r\n"
                              "DTEND;TZID=Europe/Berlin:20260407T113000\r\nSUMMARY:Jour fixe (verschoben)\r\n")
                      + event("UID:serie\r\nRECURRENCE-ID;TZID=Europe/Berlin:20260413T090000\r\n"
                              "DTSTART;TZID=Europe/Berlin:20260413T090000\r\nSTATUS:CANCELLED\r\nSUMMARY:x\r\n")),
         {"07.04.2026 11:00|07.04.2026 11:30|Jour fixe (verschoben)", "16.03.2026 09:00|16.03.2026 10:00|Jour fixe",
          "23.03.2026 09:00|23.03.2026 10:00|Jour fixe"}},
        {"a monthly series by day of the month with UNTIL, in UTC",
         calendar(google, event("UID:m\r\nDTSTART:20261031T080000Z\r\nDTEND:20261031T083000Z\r\n"
                                "RRULE:FREQ=MONTHLY;BYMONTHDAY=31;UNTIL=20270401T000000Z\r\nSUMMARY:Monatsende\r\n")),
         {"31.01.2027 09:00|31.01.2027 09:30|Monatsende", "31.03.2027 10:00|31.03.2027 10:30|Monatsende",
          "31.10.2026 09:00|31.10.2026 09:30|Monatsende", "31.12.2026 09:00|31.12.2026 09:30|Monatsende"}},
    };
    // The weekly series has five Mondays from 16.03. EXDATE drops 30.03, the override moves 06.04
    // to 07.04 at 11:00 and the cancelled one drops 13.04, which leaves three rows. The monthly
    // series on day 31 skips November and February. 31.03.2027 lies after that year's change, so
    // 08:00Z becomes 10:00 there.
    for (const Foreign& c : cases) {
        SCOPED_TRACE(c.name);
        agdICalImport in;
        // readText parses from memory and writes no file; if it fails, this case stops before
        // comparing.
        ASSERT_TRUE(zkDone(in.readText(c.text)));
        std::vector<std::string> want = c.want;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(shown(in), want);
    }
}

// Six rows are expected: one timed event, two all-day days (DTEND 01.01 is exclusive) and three
// daily occurrences.
TEST_F(ICalImport, AForeignFileReimportedAddsNothing)
{
    const std::string text = calendar(
        "x", event("UID:a\r\nDTSTART:20261214T083000Z\r\nDTEND:20261214T093000Z\r\nSUMMARY:Zahnarzt\r\n"
                   "LOCATION:Praxis\r\nDESCRIPTION:mit Karte\r\n")
                 + event("UID:b\r\nDTSTART;VALUE=DATE:20261230\r\nDTEND;VALUE=DATE:20270101\r\nSUMMARY:Urlaub\r\n")
                 + event("UID:c\r\nDTSTART:20260105T080000Z\r\nRRULE:FREQ=DAILY;COUNT=3\r\nSUMMARY:Kurs\r\n"));
    agdICalImport first;
    ASSERT_TRUE(zkDone(first.readText(text)));
    ASSERT_TRUE(zkDone(first.plan(tfile)));
    EXPECT_EQ(first.count(agdICalImport::New), 6);
    ASSERT_TRUE(zkDone(first.apply(tfile, {}), 6));
    // Checks that LOCATION and DESCRIPTION land in their own columns after the times and title,
    // with the empty columns between them kept.
    const std::string written = readCsv();
    EXPECT_NE(written.find(";14.12.2026 09:30;14.12.2026 10:30;Zahnarzt;;;Praxis;;;;;mit Karte;\r\n"),
              std::string::npos);

    // A second import of the same text finds all six as Same. apply then writes nothing and the
    // file stays byte for byte as before.
    agdICalImport again;
    ASSERT_TRUE(zkDone(again.readText(text)));
    ASSERT_TRUE(zkDone(again.plan(tfile)));
    EXPECT_EQ(again.count(agdICalImport::Same), 6);
    EXPECT_TRUE(zkDone(again.apply(tfile, {}), 0));
    EXPECT_EQ(readCsv(), written);
}

TEST_F(ICalImport, ATakenMinuteIsReplacedOnlyWhenTicked)
{
    ASSERT_TRUE(zkDone(save(record("14.12.2026 09:30", "14.12.2026 10:00", "Zahnarzt"))));
    ASSERT_TRUE(zkDone(save(record("15.12.2026 09:30", "15.12.2026 10:00", "Friseur"))));
    const std::string before = readCsv();
    // Event 1 equals the saved Zahnarzt. Event 2 starts in Friseur's minute but has another end
    // and title. Event 3 starts in a free minute.
    const std::string text = calendar(
        "x", event("UID:1\r\nDTSTART:20261214T093000\r\nDTEND:20261214T100000\r\nSUMMARY:Zahnarzt\r\n")
                 + event("UID:2\r\nDTSTART:20261215T093000\r\nDTEND:20261215T110000\r\nSUMMARY:Friseur lang\r\n")
                 + event("UID:3\r\nDTSTART:20261216T093000\r\nDTEND:20261216T100000\r\nSUMMARY:neu\r\n"));
    for (bool tick : {false, true}) {
        SCOPED_TRACE(tick);
        agdICalImport in;
        ASSERT_TRUE(zkDone(in.readText(text)));
        ASSERT_TRUE(zkDone(in.plan(tfile)));
        EXPECT_EQ(in.count(agdICalImport::New), tick ? 0 : 1);
        EXPECT_EQ(in.count(agdICalImport::Same), tick ? 2 : 1);
        ASSERT_EQ(in.count(agdICalImport::Replaces), tick ? 0 : 1);
        if (tick) {
            EXPECT_NE(readCsv().find("Friseur;"), std::string::npos);   // kept at the first pass
            continue;
        }
        // The one Replaces item carries in replaced the row it would overwrite; field 2 of that
        // row is its title.
        const auto it = std::find_if(in.items().begin(), in.items().end(),
                                     [](const agdICalImport::Item& i) { return i.kind == agdICalImport::Replaces; });
        EXPECT_EQ(it->replaced[2], "Friseur");
        // With {false} the replacement is declined, so only "neu" is written. apply also leaves a
        // .bak holding the file as it was before.
        ASSERT_TRUE(zkDone(in.apply(tfile, {false}), 1));
        EXPECT_EQ(zkReadBytes(csv + ".bak"), before);
        EXPECT_NE(readCsv().find("Friseur;"), std::string::npos);
        // A fresh plan now sees Zahnarzt and neu as Same and Friseur lang as replacing again.
        // {true} accepts it, so Friseur's row is overwritten and the file holds the three rows
        // below.
        agdICalImport twice;
        ASSERT_TRUE(zkDone(twice.readText(text)));
        ASSERT_TRUE(zkDone(twice.plan(tfile)));
        ASSERT_TRUE(zkDone(twice.apply(tfile, {true}), 1));
        EXPECT_EQ(readCsv(), withHeader("265640930;14.12.2026 09:30;14.12.2026 10:00;Zahnarzt;;;;;;;;;\r\n"
                                        "265650930;15.12.2026 09:30;15.12.2026 11:00;Friseur lang;;;;;;;;;\r\n"
                                        "265660930;16.12.2026 09:30;16.12.2026 10:00;neu;;;;;;;;;\r\n"));
        break;
    }
}

// A second import with the same UID but a new time must replace the earlier row instead of adding
// a second one.
TEST_F(ICalImport, AnAppointmentMovedElsewhereReplacesItsOldSelf)
{
    const std::string at = calendar("x", event("UID:zahn\r\nDTSTART:20261214T093000\r\nDTEND:20261214T100000\r\n"
                                               "SUMMARY:Zahnarzt\r\n"));
    agdICalImport first;
    ASSERT_TRUE(zkDone(first.readText(at)));
    ASSERT_TRUE(zkDone(first.plan(tfile)));
    ASSERT_TRUE(zkDone(first.apply(tfile, {}), 1));
    // The other program moved it to the next day.
    const std::string moved = calendar("x", event("UID:zahn\r\nDTSTART:20261215T110000\r\nDTEND:20261215T113000\r\n"
                                                  "SUMMARY:Zahnarzt\r\n"));
    agdICalImport second;
    ASSERT_TRUE(zkDone(second.readText(moved)));
    ASSERT_TRUE(zkDone(second.plan(tfile)));
    ASSERT_EQ(second.count(agdICalImport::Replaces), 1);
    // movedFrom holds the key of the row that the first apply wrote for 14.12. 09:30.
    EXPECT_EQ(second.items()[0].movedFrom, "265640930");
    ASSERT_TRUE(zkDone(second.apply(tfile, {true}), 1));
    // Accepting the replacement removes the old row, so only the moved appointment remains.
    EXPECT_EQ(readCsv(), withHeader("265651100;15.12.2026 11:00;15.12.2026 11:30;Zahnarzt;;;;;;;;;\r\n"));
}

TEST_F(ICalImport, BadInputGivesAGermanMessageOrABoundedSummary)
{
    struct Bad
    {
        const char* name;
        std::string text;
        const wchar_t* says;   // part of the message; empty: read, with a note
    };
    // 100000 BEGIN lines that are never closed; the reader must refuse them as nested too deep.
    std::string deep = "BEGIN:VCALENDAR\r\n";
    for (int i = 0; i < 100000; ++i)
        deep += "BEGIN:X\r\n";
    // A complete calendar, used whole by the folded-first-line case and halved by the cut-off
    // case.
    const std::string whole = calendar("x", event("UID:a\r\nDTSTART:20261214T083000Z\r\nSUMMARY:a\r\n"));
    std::string closedDeep;
    // Each pass wraps the previous string, so after 8 passes the X blocks nest 8 deep and are all
    // closed.
    for (int i = 0; i < 8; ++i)
        closedDeep = "BEGIN:X\r\n" + closedDeep + "END:X\r\n";
    // The binary case gives its length, 21, explicitly: 17 bytes of "BEGIN:VCALENDAR\r\n" plus
    // four, so the NUL stays inside the string. In the folded case, substr(15) skips exactly
    // "BEGIN:VCALENDAR", so the rest of the calendar follows the folded opening.
    const Bad cases[] = {
        {"a CSV file", "Name;Vorname\r\nM\xc3\xbcller;Hans\r\n", L"keine iCalendar-Datei"},
        {"cut off", whole.substr(0, whole.size() / 2), L"unvollst\u00e4ndig"},
        {"binary bytes", std::string("BEGIN:VCALENDAR\r\n\0\x01\x02\xff", 21) + "END:VCALENDAR\r\n",
         L"Bin\u00e4rdaten"},
        {"deep nesting", deep, L"verschachtelt"},
        {"no event", calendar("x", ""), L"keine Termine"},
        {"empty", "", L"leer"},
        {"only before 2010", calendar("x", event("UID:a\r\nDTSTART:19991214T083000Z\r\nSUMMARY:a\r\n")),
         L"2010"},
        {"a million minutes", calendar("x", event("UID:m\r\nDTSTART:20261214T083000Z\r\nRRULE:FREQ=MINUTELY\r\nSUMMARY:a\r\n")),
         L""},
        {"seconds that pick a day that never comes",
         calendar("x", event("UID:s\r\nDTSTART:20261214T083000Z\r\nRRULE:FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30\r\nSUMMARY:a\r\n")),
         L""},
        {"a garbled event", calendar("x", event("UID:g\r\nDTSTART:kein Datum\r\nSUMMARY:a\r\n")
                                              + event("UID:h\r\nDTSTART:20261214T083000Z\r\nSUMMARY:b\r\n")),
         L""},
        // Plain events, but a form the check refuses: nine levels, all closed; the first
        // line folded.
        {"deep nesting, closed", calendar("x", event("UID:a\r\nDTSTART:20261214T083000Z\r\nSUMMARY:a\r\n") + closedDeep),
         L"verschachtelt"},
        {"the first line folded", "BEGIN:VCAL\r\n ENDAR" + whole.substr(15), L"keine iCalendar-Datei"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        agdICalImport in;
        const agdResult r = in.readText(c.text);
        // A non-empty says means the read must fail with a reason containing it. An empty one
        // means it must succeed with at most seriesLimit items: a minutely series, a rule asking
        // for day 30 of February, and a garbled event next to a good one.
        if (*c.says) {
            ASSERT_TRUE(zkFailed(r));
            EXPECT_NE(r.reason().Find(c.says), wxNOT_FOUND) << r.reason().utf8_str();
        } else {
            ASSERT_TRUE(zkDone(r));
            EXPECT_LE(in.items().size(), (size_t)agdICalImport::seriesLimit);
        }
    }
    agdICalImport minutes;
    // cases[7] is the minutely series. It must stop at seriesLimit items and leave exactly one
    // note that mentions 500.
    ASSERT_TRUE(zkDone(minutes.readText(cases[7].text), agdICalImport::seriesLimit));
    ASSERT_EQ(minutes.notes().GetCount(), 1u);
    EXPECT_NE(minutes.notes()[0].Find("500"), wxNOT_FOUND);
    EXPECT_FALSE(wxFileName::FileExists(csv));   // reading writes nothing
}

TEST_F(ICalImport, AHugeFileIsRefusedWithoutReadingIt)
{
    const wxString big = env.at("gross.ics");
    const int fd = ::open(big.fn_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // 200 << 20 is 209,715,200 bytes. ftruncate grows the new empty file to that size without the
    // test writing any data, so read must refuse it by its size.
    ASSERT_EQ(::ftruncate(fd, 200 << 20), 0);
    ::close(fd);
    agdICalImport in;
    const agdResult r = in.read(big);
    ASSERT_TRUE(zkFailed(r));
    EXPECT_NE(r.reason().Find(L"zu gro\u00df"), wxNOT_FOUND);
}

TEST_F(ICalImport, AFileInAnOldEncodingOrUtf16IsRead)
{
    // The literal is split after \xdf because a following e would otherwise join the hex escape.
    // These bytes are not valid UTF-8, so the reader has to decode them as a single-byte encoding
    // to give the summary expected below.
    const std::string latin1 = calendar("x", event("UID:l\r\nDTSTART:20261214T090000\r\nSUMMARY:Gr\xfc\xdf" "e\r\n"));
    zkWriteBytes(env.at("latin1.ics"), latin1);
    agdICalImport in;
    ASSERT_TRUE(zkDone(in.read(env.at("latin1.ics")), 1));
    EXPECT_EQ(in.items()[0].field(2), wxString(L"Gr\u00fc\u00dfe"));
    // The FF FE byte order mark, then each byte followed by a NUL, gives little-endian UTF-16.
    // This works only because the calendar text is plain ASCII.
    std::string utf16 = "\xff\xfe";
    for (char c : calendar("x", event("UID:u\r\nDTSTART:20261214T090000\r\nSUMMARY:UTF-16\r\n"))) {
        utf16 += c;
        utf16 += '\0';
    }
    zkWriteBytes(env.at("utf16.ics"), utf16);
    agdICalImport wide;
    ASSERT_TRUE(zkDone(wide.read(env.at("utf16.ics")), 1));
    EXPECT_EQ(wide.items()[0].field(2), "UTF-16");
}

} // namespace
