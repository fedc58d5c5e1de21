// The quick scan of plain events against libical reading every event, over generated files
// of every shape the import meets and damaged copies of them: both give the same
// appointments, UIDs, notes and failures.
#include "appointments/data/icalendar_import.h"
#include "appointments/data/icalendar_scan.h"
#include "base/text_decoder.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The events a file may hold: ours (X- properties, our zone), Google's (UTC, escapes),
// Thunderbird's (all-day, alarms, prefixed zone names), Outlook's (language, Windows zone),
// floating times, series, overrides, cancelled ones, durations, folded lines.
std::string sampleFile(std::mt19937& rnd)
{
    // Thirteen events. "ser" appears as a series and as its override, and rnd can pick any event
    // more than once, so files often hold repeated UIDs. The Hauptstra literal is split so that e
    // does not join the hex escape.
    static const char* const events[] = {
        "BEGIN:VEVENT\r\nUID:zk-1\r\nDTSTAMP:20261201T000000Z\r\nDTSTART;TZID=Europe/Berlin:20270105T090000\r\n"
        "DTEND;TZID=Europe/Berlin:20270105T100000\r\nSUMMARY:Besprechung\\, Raum 2\r\n"
        "LOCATION:B\xc3\xbcro K\xc3\xb6ln\r\nX-ZEITKONTOR-VON:05.01.2027 09:00\r\nX-ZEITKONTOR-BIS:05.01.2027 10:00\r\n"
        "X-ZEITKONTOR-BETRIFFT:Kunde%3B A\r\nX-ZEITKONTOR-SY:%\r\nX-ZEITKONTOR-WO:B\xc3\xbcro\r\n"
        "X-ZEITKONTOR-ORT:K\xc3\xb6ln\r\nX-ZEITKONTOR-PLZ:50667\r\nX-ZEITKONTOR-STRASSE:%\r\n"
        "X-ZEITKONTOR-LAND:%\r\nDESCRIPTION:Zeile 1\\nZeile 2\\; mehr\r\nEND:VEVENT\r\n",
        "BEGIN:VEVENT\r\nDTSTART:20270301T083000Z\r\nDTEND:20270301T093000Z\r\nDTSTAMP:20261201T120000Z\r\n"
        "UID:abc123@google.com\r\nCREATED:20261101T100000Z\r\nDESCRIPTION:\r\nLAST-MODIFIED:20261101T100000Z\r\n"
        "LOCATION:Hauptstra\xc3\x9f" "e 1\\, 10115 Berlin\\, Deutschland\r\nSEQUENCE:0\r\nSTATUS:CONFIRMED\r\n"
        "SUMMARY:Zahnarzt\r\nTRANSP:OPAQUE\r\nEND:VEVENT\r\n",
        "BEGIN:VEVENT\r\nCREATED:20261101T100000Z\r\nUID:tb-77\r\nSUMMARY:Urlaub\r\n"
        "DTSTART;VALUE=DATE:20270710\r\nDTEND;VALUE=DATE:20270713\r\nTRANSP:TRANSPARENT\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;VALUE=DURATION:-PT15M\r\nDESCRIPTION:x\r\nEND:VALARM\r\nEND:VEVENT\r\n",
        "BEGIN:VEVENT\r\nUID:tb-78\r\nSUMMARY:Einkauf\r\nDTSTART;TZID=/mozilla.org/20070129_1/Europe/Berlin:20270329T023000\r\n"
        "DTEND;TZID=/mozilla.org/20070129_1/Europe/Berlin:20270329T033000\r\nEND:VEVENT\r\n",
        "BEGIN:VEVENT\r\nCLASS:PUBLIC\r\nDTEND;TZID=\"W. Europe Standard Time\":20271030T110000\r\n"
        "DTSTART;TZID=\"W. Europe Standard Time\":20271030T100000\r\nSUMMARY;LANGUAGE=de-DE:Jour fixe\r\n"
        "UID:040000008200E00074C5B7101A82E008\r\nPRIORITY:5\r\nEND:VEVENT\r\n",
        "BEGIN:VEVENT\r\nUID:flt\r\nDTSTART:20270402T140000\r\nDTEND:20270402T150000\r\nSUMMARY:schwebend\r\nEND:VEVENT\r\n",
        "BEGIN:VEVENT\r\nUID:day8\r\nDTSTART:20270403\r\nSUMMARY:ohne VALUE\r\nEND:VEVENT\r\n",
        "BEGIN:VEVENT\r\nUID:ser\r\nDTSTART;TZID=Europe/Berlin:20270105T080000\r\nDTEND;TZID=Europe/Berlin:20270105T083000\r\n"
        "RRULE:FREQ=WEEKLY;COUNT=5;BYDAY=TU\r\nEXDATE;TZID=Europe/Berlin:20270112T080000\r\nSUMMARY:Serie\r\nEND:VEVENT\r\n",
        "BEGIN:VEVENT\r\nUID:ser\r\nRECURRENCE-ID;TZID=Europe/Berlin:20270119T080000\r\n"
        "DTSTART;TZID=Europe/Berlin:20270119T090000\r\nDTEND;TZID=Europe/Berlin:20270119T093000\r\nSUMMARY:verlegt\r\nEND:VEVENT\r\n",
        "BEGIN:VEVENT\r\nUID:gone\r\nDTSTART:20270501T100000Z\r\nSTATUS:CANCELLED\r\nSUMMARY:abgesagt\r\nEND:VEVENT\r\n",
        "BEGIN:VEVENT\r\nUID:dur\r\nDTSTART:20270502T100000Z\r\nDURATION:PT45M\r\nSUMMARY:Dauer\r\nEND:VEVENT\r\n",
        "BEGIN:VEVENT\r\nUID:fold\r\nDTSTART;TZID=Europe/Berlin:20270601T120000\r\nSUMMARY:Ein sehr langer Titel, der\r\n"
        "  umbrochen ist \\, mit Komma\r\nDESCRIPTION:a\\\\b\\Nc\r\nX-OTHER;P=1:egal\r\nEND:VEVENT\r\n",
        "BEGIN:VEVENT\r\nUID:ny\r\nDTSTART;TZID=America/New_York:20270601T120000\r\nSUMMARY:New York\r\nEND:VEVENT\r\n",
    };
    // A Berlin VTIMEZONE, added to about half the files, so TZID references sometimes have a
    // definition and sometimes not.
    static const std::string zone =
        "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
        "DTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\nBEGIN:STANDARD\r\n"
        "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nDTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
        "END:STANDARD\r\nEND:VTIMEZONE\r\n";
    const size_t n = sizeof events / sizeof events[0];
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\n";
    if (rnd() % 2)
        text += zone;
    // 3 + rnd() % 8 gives between 3 and 10 events per calendar.
    const int count = 3 + (int)(rnd() % 8);
    for (int i = 0; i < count; ++i)
        text += events[rnd() % n];
    text += "END:VCALENDAR\r\n";
    if (rnd() % 5 == 0)   // a second calendar in the same file
        text += "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + std::string(events[rnd() % n]) + "END:VCALENDAR\r\n";
    return text;
}

// One damage at a random place: a byte gone or added, a line doubled, folded, written in
// small letters, a line end made bare, or the text cut off.
void damage(std::string& t, std::mt19937& rnd)
{
    static const char* const inserts[] = {"\\", ",", ";", ":", " ", "\t", "\r", "\n", "\"", "Z", "T",
                                          "0",  "9", "x", "\xc3\xbc", "\xff", "\r\n ", "=", "-"};
    if (t.empty())
        return;
    const size_t at = rnd() % t.size();
    // lineStart and lineEnd bound the line that holds at. lineEnd lies just past its LF, or at the
    // end of the text for a last line without one.
    const size_t lineStart = t.rfind('\n', at) == std::string::npos ? 0 : t.rfind('\n', at) + 1;
    const size_t lineEnd = t.find('\n', at) == std::string::npos ? t.size() : t.find('\n', at) + 1;
    switch (rnd() % 7) {
    case 0: t.erase(at, 1); break;
    case 1: t.insert(at, inserts[rnd() % (sizeof inserts / sizeof inserts[0])]); break;
    case 2: t.insert(lineStart, t.substr(lineStart, lineEnd - lineStart)); break;
    case 3: t.insert(at, "\r\n "); break;
    case 4:
        for (size_t i = lineStart; i < lineEnd; ++i)
            t[i] = (char)std::tolower((unsigned char)t[i]);
        break;
    case 5:
        // The lineEnd >= 2 check keeps the index in range; the CR is removed only when it directly
        // precedes the line's end.
        if (lineEnd >= 2 && t[lineEnd - 2] == '\r')
            t.erase(lineEnd - 2, 1);
        break;
    // Cutting at at drops the rest of the text, including every END line after that point.
    case 6: t.resize(at); break;
    }
}

// Flattens the outcome, each item's key, UID and fields, and each note into one string, so a
// single ASSERT_EQ compares everything and prints the difference.
std::string describe(const agdICalImport& in, const agdResult& r)
{
    std::string out = r.done() ? "done " + std::to_string(r.count()) : "failed " + std::string(r.reason().utf8_str());
    out += "\n";
    for (const auto& i : in.items()) {
        out += i.key + " [" + i.uid + "]";
        for (const wxString& f : i.fields())
            out += "|" + std::string(f.utf8_str());
        out += "\n";
    }
    for (const wxString& n : in.notes())
        out += "note " + std::string(n.utf8_str()) + "\n";
    return out;
}

TEST(ICalScan, QuickScanGivesWhatLibicalGivesOverDamagedFiles)
{
    // The fixed seed makes every run build the same 3000 files, and a failing round is printed
    // with its text.
    std::mt19937 rnd(20261216);
    int quickEvents = 0, slowEvents = 0, refused = 0;
    ZkTestEnv env;
    const wxString file = env.at("k.ics");
    for (int round = 0; round < 3000; ++round) {
        std::string text = sampleFile(rnd);
        const int damages = round % 5;   // a fifth of the files stay whole
        for (int d = 0; d < damages; ++d)
            damage(text, rnd);

        agdICalScan::Layout layout;
        int quickHere = 0, slowHere = 0;
        // scan calls back with a Plain for each event it reads quickly and with null for each
        // event it leaves to libical. It returns false when it refuses the whole file, and counts
        // are added only for files it accepts.
        if (agdICalScan::scan(text, &layout, [&](agdICalScan::Plain* p) { ++(p ? quickHere : slowHere); })) {
            quickEvents += quickHere;
            slowEvents += slowHere;
        } else {
            ++refused;
        }
        agdICalImport quick, plain;
        // The two imports differ only in the flag, so any difference in items, notes or failure
        // comes from the quick path.
        const agdResult q = quick.readText(text, true);
        const agdResult p = plain.readText(text, false);
        ASSERT_EQ(describe(quick, q), describe(plain, p)) << "round " << round << ":\n" << text;

        // From a file, with CR LF or LF alone: as its lines joined by CR LF are read.
        if (round % 2 == 0) {
            std::string bytes = text;
            // Every fourth round removes the CR from each CR LF, so the file has bare LF line
            // ends.
            if (round % 4 == 0)
                for (size_t at; (at = bytes.find("\r\n")) != std::string::npos;)
                    bytes.erase(at, 1);
            agdTextDecoder decoded;
            decoded.setBytes(bytes);
            std::string joined;
            agdTextDecoder::Line l;
            // Each decoded line, given by pointer and length, is rejoined with CR LF. This is the
            // text the file read must match.
            while (decoded.next(l))
                joined.append(l.p, l.n).append("\r\n");
            zkWriteBytes(file, bytes);
            agdICalImport fromFile, fromJoined;
            const agdResult f = fromFile.read(file);
            std::string got = describe(fromFile, f);
            // A reason read from a file may name it; the name takes 12 bytes: a space, a 3-byte
            // mark, 5 for k.ics and another 3-byte mark. Text read from memory carries no name.
            const size_t named = got.find(" \xe2\x80\x9ek.ics\xe2\x80\x9c");
            if (named != std::string::npos)
                got.erase(named, 12);
            ASSERT_EQ(got, describe(fromJoined, fromJoined.readText(joined))) << "round " << round << ":\n" << bytes;
        }
    }
    // The comparison covers all three ways: events read quickly, events left to libical
    // in a file read quickly, files left to libical as a whole.
    EXPECT_GT(quickEvents, 1000);
    // The thresholds make sure each path was exercised often enough for the comparison to mean
    // something.
    EXPECT_GT(slowEvents, 1000);
    EXPECT_GT(refused, 100);
}

} // namespace
