/*
 * Tests agdRemindPlan against the appointment file that the ZkTFileTest fixture writes and reads.
 * A table of cases drives one plan object through file changes and clock times, and checks which
 * Termin texts are due, the next wake time and the missed flag after each step. A randomized test
 * builds damaged files in several shapes and encodings. It then checks that the default plan and
 * one built with wholeFile give the same results and keep the same handled() state, plan after
 * plan. Smaller tests cover the notification title and body texts, and minute arithmetic on
 * yyyymmddhhmm numbers.
 */
#include "appointments/data/civil_time.h"
#include "appointments/data/date_text.h"
#include "appointments/data/decoded_file.h"
#include "appointments/data/reminder_plan.h"
#include "support/appointment_file_fixture.h"

#include <algorithm>
#include <random>
#include <vector>

namespace {

using RemindPlan = ZkTFileTest;

// Parses a "dd.mm.yyyy hh:mm" text; a text that does not parse is reported with the failure, but
// the stamp of whatever Civil holds is still returned, so the case goes on.
long long at(const char* text)
{
    Civil c{};
    EXPECT_TRUE(civilOf(wxString::FromUTF8(text), &c)) << text;
    return c.stamp();
}

// One plan: first a change to the file ("+<start> <Termin>" stores, "-<start>" deletes
// that minute, empty: none), then the plan at `now`; `due` lists the Termin texts named,
// `next` the next reminder time ("" none).
struct Step
{
    const char* change;
    const char* now;
    // Termin texts joined with "|" in the order of Result::due; "" means nothing is due.
    const char* due;
    const char* next;
    // Expected Result::missed; it defaults to false, so only rows that expect a missed reminder
    // set it.
    bool missed = false;
};

struct Case
{
    const char* name;
    agdRemindSettings settings;
    // Passed to the agdRemindPlan constructor as a stamp (0 when empty); the missed-at-start rows
    // use it as the time up to which an earlier run had already reminded.
    const char* handledBefore;   // "" none
    // Written straight into the CSV before the first step, not through save.
    std::vector<const char*> file;   // "<start> <Termin>"
    // Run in order against one plan, so what a step handled carries into the next.
    std::vector<Step> steps;
};

// As the cases use it: lead minutes; true switches every reminder off; false drops reminders
// missed before start.
const agdRemindSettings lead15{15, false, true};

// Worked through the first row: with lead 15, the two 10:00 entries are due at 09:45, so at 09:40
// nothing is due and next is 09:45. At 09:45 both are named in file order and next moves to 10:45
// for Bank at 11:00. At 09:46 nothing is named again, because those were already handled.
const Case cases[] = {
    {"same minute: one reminder naming both", lead15, "",
     {"14.12.2026 10:00 Zahnarzt", "14.12.2026 10:00 Steuerberater", "14.12.2026 11:00 Bank"},
     {{"", "14.12.2026 09:40", "", "14.12.2026 09:45"},
      {"", "14.12.2026 09:45", "Zahnarzt|Steuerberater", "14.12.2026 10:45"},
      {"", "14.12.2026 09:46", "", "14.12.2026 10:45"}}},
    {"after midnight: reminded the evening before", agdRemindSettings{30, false, true}, "",
     {"01.01.2027 00:10 Neujahr"},
     {{"", "31.12.2026 23:30", "", "31.12.2026 23:40"},
      {"", "31.12.2026 23:40", "Neujahr", ""}}},
    {"summer time begins: the reminder in the skipped hour comes at 03:00", lead15, "",
     {"29.03.2026 03:10 Frueh"},
     {{"", "29.03.2026 01:59", "", "29.03.2026 02:55"},
      {"", "29.03.2026 03:00", "Frueh", ""}}},
    {"summer time ends: the hour run twice reminds once", lead15, "",
     {"25.10.2026 02:30 Doppelt"},
     {{"", "25.10.2026 02:15", "Doppelt", "", true},
      {"", "25.10.2026 02:59", "", ""},
      {"", "25.10.2026 02:00", "", "25.10.2026 02:15"},
      {"", "25.10.2026 02:15", "", ""}}},
    {"deleted before its reminder: none", lead15, "",
     {"14.12.2026 10:00 Zahnarzt"},
     {{"", "14.12.2026 09:40", "", "14.12.2026 09:45"},
      {"-14.12.2026 10:00", "14.12.2026 09:45", "", ""}}},
    {"moved before its reminder: reminds at the new time", lead15, "",
     {"14.12.2026 10:00 Zahnarzt"},
     {{"", "14.12.2026 09:40", "", "14.12.2026 09:45"},
      {"-14.12.2026 10:00", "14.12.2026 09:41", "", ""},
      {"+14.12.2026 11:00 Zahnarzt", "14.12.2026 09:45", "", "14.12.2026 10:45"},
      {"", "14.12.2026 10:45", "Zahnarzt", ""}}},
    {"moved after its reminder: reminds again for the new time", lead15, "",
     {"14.12.2026 10:00 Zahnarzt"},
     {{"", "14.12.2026 09:45", "Zahnarzt", "", true},
      {"-14.12.2026 10:00", "14.12.2026 09:50", "", ""},
      {"+14.12.2026 10:30 Zahnarzt", "14.12.2026 09:51", "", "14.12.2026 10:15"}}},
    {"entered within its lead time: reminds at once", lead15, "",
     {},
     {{"", "14.12.2026 09:50", "", ""},
      {"+14.12.2026 09:52 Anruf", "14.12.2026 09:50", "Anruf", ""},
      {"", "14.12.2026 09:51", "", ""}}},
    {"lead time 0: at the start", agdRemindSettings{0, false, true}, "",
     {"14.12.2026 10:00 Zahnarzt"},
     {{"", "14.12.2026 09:59", "", "14.12.2026 10:00"},
      {"", "14.12.2026 10:00", "Zahnarzt", ""}}},
    {"lead time 1440: the day before", agdRemindSettings{1440, false, true}, "",
     {"15.12.2026 10:00 Morgen"},
     {{"", "14.12.2026 09:00", "", "14.12.2026 10:00"},
      {"", "14.12.2026 10:00", "Morgen", ""}}},
    {"all off", agdRemindSettings{15, true, true}, "",
     {"14.12.2026 10:00 Zahnarzt"},
     {{"", "14.12.2026 09:40", "", ""},
      {"", "14.12.2026 09:45", "", ""}}},
    {"jump forward (sleep): one reminder, nothing begun over an hour ago", lead15, "",
     {"14.12.2026 08:00 Alt", "14.12.2026 10:00 Bank", "14.12.2026 10:20 Post", "14.12.2026 12:00 Mittag"},
     {{"", "14.12.2026 07:00", "", "14.12.2026 07:45"},
      {"", "14.12.2026 10:10", "Bank|Post", "14.12.2026 11:45"}}},
    {"jump back: nothing named twice, the next one kept", lead15, "",
     {"14.12.2026 10:15 Zahnarzt", "14.12.2026 11:00 Bank"},
     {{"", "14.12.2026 10:00", "Zahnarzt", "14.12.2026 10:45", true},
      {"", "14.12.2026 09:00", "", "14.12.2026 10:00"},
      {"", "14.12.2026 10:00", "", "14.12.2026 10:45"},
      {"", "14.12.2026 10:45", "Bank", ""}}},
    {"missed at start: within 12 hours, not begun over an hour ago", lead15, "14.12.2026 06:00",
     {"14.12.2026 07:00 Alt", "14.12.2026 09:30 Bank", "14.12.2026 10:10 Post", "14.12.2026 10:30 Mittag"},
     {{"", "14.12.2026 10:00", "Bank|Post", "14.12.2026 10:15", true},
      {"", "14.12.2026 10:01", "", "14.12.2026 10:15"}}},
    {"missed at start, tick off: none, not later either", agdRemindSettings{15, false, false}, "14.12.2026 06:00",
     {"14.12.2026 09:30 Bank", "14.12.2026 10:10 Post", "14.12.2026 10:30 Mittag"},
     {{"", "14.12.2026 10:00", "", "14.12.2026 10:15"},
      {"", "14.12.2026 10:01", "", "14.12.2026 10:15"},
      {"", "14.12.2026 10:15", "Mittag", ""}}},
    {"missed at start: nothing older than 12 hours", agdRemindSettings{1440, false, true}, "",
     {"14.12.2026 10:30 Gestern geplant"},
     {{"", "14.12.2026 10:00", "", ""}}},
    {"shown by the run before: not again after start", lead15, "14.12.2026 09:45",
     {"14.12.2026 10:00 Zahnarzt"},
     {{"", "14.12.2026 09:50", "", ""},
      {"", "14.12.2026 09:51", "", ""}}},
};

TEST_F(RemindPlan, CasesOfTheWallClock)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written as they stand: saving two of the same minute would keep only the second.
        std::string lines;
        // Each entry holds a 16-character start text, one space, then the Termin text from
        // position 17.
        for (const char* entry : c.file) {
            const std::string e(entry);
            const wxString von = wxString::FromUTF8(e.substr(0, 16));
            // A stored line is the sort key of the start, ';', then the record text; start and end
            // are the same minute.
            lines += std::string(getSorStr(von).utf8_str()) + ";"
                     + std::string(agdTFile::recordText(record(von, von, wxString::FromUTF8(e.substr(17))), ';').utf8_str());
        }
        writeCsv(withHeader(lines));
        // Goes through save, the file's normal write path, unlike the lines written above.
        auto store = [&](const char* entry) {
            const std::string s(entry);
            const wxString von = wxString::FromUTF8(s.substr(0, 16));
            ASSERT_TRUE(zkDone(save(record(von, von, wxString::FromUTF8(s.substr(17))))));
        };
        // Built once per case, outside the step loop.
        agdRemindPlan plan(*c.handledBefore ? at(c.handledBefore) : 0);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.now);
            // An empty change matches neither branch, because its first character is the
            // terminating NUL.
            if (step.change[0] == '+')
                store(step.change + 1);
            if (step.change[0] == '-') {
                ASSERT_TRUE(zkDone(tfile->delTeM(getSorStr(wxString::FromUTF8(step.change + 1)), false, ';')));
            }
            const agdRemindPlan::Result r = plan.plan(*tfile, at(step.now), c.settings);
            wxString due;
            for (const agdRemindItem& item : r.due)
                due += (due.empty() ? "" : "|") + item.termin;
            EXPECT_EQ(due, wxString::FromUTF8(step.due));
            // A next of 0 means no reminder is pending; the table writes that as "".
            EXPECT_EQ(r.next, *step.next ? at(step.next) : 0);
            EXPECT_EQ(r.missed, step.missed);
        }
    }
}

// Damaged files: the plan that halves the file names what the plain one, which reads every
// line, names, and wakes at the same time, plan after plan.

// A line of an appointment starting `minutes` after `anchor`: its key, "von" and the texts.
std::string appointmentLine(std::mt19937& rng, long long anchor, long long minutes)
{
    // Every field is built from one civil minute, so key and start always agree; bis repeats von,
    // and the subject gets a random digit so entries of one minute differ.
    const Civil c = Civil::of(agdRemindPlan::addMinutes(anchor, minutes));
    const std::string von = agdStartText(c.y, c.m, c.d, c.h, c.mi);
    // Subjects include non-ASCII UTF-8, a quoted field holding a semicolon, an empty text and
    // backslash/tilde characters.
    static const char* subjects[] = {"Zahnarzt", "Fr\xc3\xbchst\xc3\xbc" "ck", "\"a;b\"", "", "\\~x"};
    static const char* places[] = {"", "Praxis", "B\xc3\xbcro 2", "\"Saal;1\""};
    return std::to_string(agdKeyOf(c.y, c.m, c.d, c.h, c.mi)) + ";" + von + ";" + von + ";"
           + subjects[rng() % 5] + std::to_string(rng() % 4) + ";;;" + places[rng() % 4] + ";"
           + places[rng() % 4] + ";;;;;";
}

// A line that holds no appointment, or one that a plan must not take for what it is not.
std::string damagedLine(std::mt19937& rng, long long anchor, const std::vector<std::string>& lines)
{
    // rng() % 240 gives 0..239, so the line falls 90 minutes before to 149 minutes after the
    // anchor.
    const long long minutes = (long long)(rng() % 240) - 90;
    const Civil c = Civil::of(agdRemindPlan::addMinutes(anchor, minutes));
    const std::string key = std::to_string(agdKeyOf(c.y, c.m, c.d, c.h, c.mi));
    // Twelve shapes; case 11 and higher falls to default, which copies an earlier line.
    switch (rng() % 12) {
    case 0: return "";
    case 1: return "   ";
    case 2: return ";;;;";
    case 3: return std::string("\0\0;\0", 4);
    case 4: return key + ";M\xfcller;kaputt;Windows-1252 \xe4;;;;;;;;;";   // no start, not UTF-8
    case 5: return key + ";" + agdStartText(c.y, c.m, c.d, c.h, c.mi) + ";;M\xfcller \xe4;;;Saal;;;;;;";
    // The start is in quotes.
    case 6: return key + ";\"" + agdStartText(c.y, c.m, c.d, c.h, c.mi) + "\";;in Anf\xc3\xbchrung;;;;;;;;;";
    case 7: {   // the key of one minute, the start of another
        const Civil o = Civil::of(agdRemindPlan::addMinutes(anchor, minutes + 20));
        return key + ";" + agdStartText(o.y, o.m, o.d, o.h, o.mi) + ";;Verrutscht;;;;;;;;;";
    }
    // The day, month and hour are written without leading zeros; only the minute is padded.
    case 8: return key + ";" + std::to_string(c.d) + "." + std::to_string(c.m) + "." + std::to_string(c.y) + " "
                   + std::to_string(c.h) + ":" + (c.mi < 10 ? "0" : "") + std::to_string(c.mi) + ";;Kurzform;;;;;;;;;";
    // A carriage return inside a field.
    case 9: return key + ";" + agdStartText(c.y, c.m, c.d, c.h, c.mi) + ";;Zeilen\rumbruch;;;;;;;;;";
    // A key with no other field.
    case 10: return key;
    default: return lines.empty() ? "" : lines[rng() % lines.size()];   // the same again, out of place
    }
}

// UTF-8 (as the decoder hands it on) to UTF-16LE with its byte-order mark.
std::string utf16le(const std::string& bytes)
{
    // Runs the bytes through agdTDecodedFile first, so the output holds the text as the decoder
    // reads it, not the raw bytes.
    agdTDecodedFile text;
    text.setBytes(bytes);
    const wxString wide = agdTDecodedFile::toWx(text.text(), text.size());
    // Byte-order mark for UTF-16LE.
    std::string out = "\xff\xfe";
    for (wxUniChar ch : wide) {
        const uint32_t cp = ch.GetValue();
        auto unit = [&](uint32_t u) { out += (char)(u & 0xff); out += (char)(u >> 8); };
        // A code point above U+FFFF becomes a surrogate pair; for example, U+1F600 gives 0xF600
        // after subtracting 0x10000, so the high unit is 0xD800 + 0x3D = 0xD83D and the low unit
        // is 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3ff));
        } else {
            unit(cp);
        }
    }
    return out;
}

// Some hundred appointments around `anchor`, dense at its minutes (several in one minute),
// with damaged lines and disorder of every kind, in one of the encodings a file comes in.
std::string damagedFile(std::mt19937& rng, long long anchor)
{
    std::vector<std::string> lines;
    // Covers 24 hours before the anchor to 26 hours after it.
    for (long long m = -24 * 60; m < 26 * 60;) {
        lines.push_back(appointmentLine(rng, anchor, m));
        const bool near = m > -120 && m < 60;
        // Near the anchor a step of 0 repeats the minute, giving several entries in one minute;
        // elsewhere the gaps are 1..60 minutes.
        m += near ? (long long)(rng() % 3) : 1 + (long long)(rng() % 60);
    }
    // One number picks independent features by different moduli. With %5==0 there are no damaged
    // lines, otherwise 1..12. %3==1 shuffles one run and %23==2 shuffles the whole file. %7==3
    // adds a UTF-8 mark and %11==4 drops the header. %13==5 ends lines with a bare CR, and %17==6
    // gives UTF-16LE.
    const unsigned shape = rng();
    const unsigned damaged = shape % 5 == 0 ? 0 : 1 + rng() % 12;
    for (unsigned i = 0; i < damaged; ++i)
        lines.insert(lines.begin() + (long)(rng() % (lines.size() + 1)), damagedLine(rng, anchor, lines));
    if (shape % 3 == 1) {   // a run out of order
        // The run starts at a and has 2..11 lines, clipped at the end of the file.
        const size_t a = rng() % lines.size(), len = 2 + rng() % 10;
        std::shuffle(lines.begin() + (long)a, lines.begin() + (long)std::min(lines.size(), a + len), rng);
    }
    if (shape % 23 == 2)
        std::shuffle(lines.begin(), lines.end(), rng);
    std::string out = shape % 7 == 3 ? "\xef\xbb\xbf" : "";
    if (shape % 11 != 4)
        out += "TNB;von;bis;Termin;betrifft;Sy.;wo;Ort;PLZ;Stra\xc3\x9f" "e;Land;Bemerkung;\r\n";
    for (const std::string& l : lines)
        out += l + (shape % 13 == 5 ? "\r" : rng() % 20 == 0 ? "\n" : "\r\n");
    return shape % 17 == 6 ? utf16le(out) : out;
}

// Puts a whole result in one string, so the two plans compare in a single assertion and a mismatch
// prints everything.
std::string shown(const agdRemindPlan::Result& r)
{
    std::string s = "next " + std::to_string(r.next) + (r.missed ? " missed" : "");
    for (const agdRemindItem& item : r.due)
        s += "\n" + std::to_string(item.start) + " " + std::string((item.von + "|" + item.termin + "|" + item.wo + "|"
                                                                    + item.ort).utf8_str());
    return s;
}

// The first line after the minutes a plan looks at is damaged: the next appointment still
// sets the timer, and a line whose start lies in the past never does (it would wake the
// program at once, again and again).
TEST_F(RemindPlan, ADamagedLineAfterTheWindowHidesNoReminder)
{
    const std::string zahnarzt = getSorStr("14.12.2026 10:00").ToStdString() + ";"
                                 + agdTFile::recordText(record("14.12.2026 10:00", "14.12.2026 10:30", "Zahnarzt"), ';')
                                       .ToStdString();
    // This key sorts before the Zahnarzt line, so each damaged variant sits right in front of it.
    const std::string key = getSorStr("14.12.2026 09:50").ToStdString();
    for (const std::string& damaged : {key + ";kaputt;;Ohne Beginn;;;;;;;;;\r\n",
                                      key + ";14.12.2026 08:00;;Verrutscht;;;;;;;;;\r\n",
                                      key + ";\r\n" + key + ";;\r\n"}) {
        SCOPED_TRACE(damaged);
        writeCsv(withHeader(damaged + zahnarzt));
        agdRemindPlan plan;
        // At 09:30 with lead 15 the 10:00 Zahnarzt sets next to 09:45, whatever the line before it
        // holds.
        EXPECT_EQ(plan.plan(*tfile, at("14.12.2026 09:30"), lead15).next, at("14.12.2026 09:45"));
    }
}

TEST_F(RemindPlan, HalvingPlansAsTheWholeFileReading)
{
    const struct
    {
        const char* name;
        agdRemindSettings settings;
        std::vector<const char*> nows;   // the first is the plan after start
    } table[] = {
        {"same minute, then on", lead15, {"14.12.2026 09:30", "14.12.2026 09:45", "14.12.2026 09:45", "14.12.2026 09:46",
                                          "14.12.2026 10:00", "14.12.2026 10:31"}},
        {"after midnight", agdRemindSettings{30, false, true}, {"31.12.2026 23:10", "31.12.2026 23:40",
                                                                "01.01.2027 00:05", "01.01.2027 00:50"}},
        {"summer time begins", lead15, {"29.03.2026 01:30", "29.03.2026 01:59", "29.03.2026 03:00", "29.03.2026 03:20"}},
        {"summer time ends", lead15, {"25.10.2026 02:00", "25.10.2026 02:40", "25.10.2026 02:00", "25.10.2026 02:15",
                                      "25.10.2026 03:05"}},
        {"lead time 0", agdRemindSettings{0, false, true}, {"14.12.2026 09:59", "14.12.2026 10:00", "14.12.2026 10:01"}},
        {"lead time 1440, missed not shown", agdRemindSettings{1440, false, false},
         {"14.12.2026 09:00", "14.12.2026 10:00", "15.12.2026 08:00"}},
        {"all off", agdRemindSettings{15, true, true}, {"14.12.2026 09:40", "14.12.2026 09:45"}},
    };
    // A fixed seed makes every round's file the same on each run.
    std::mt19937 rng(27);
    for (int round = 0; round < 12; ++round) {
        for (const auto& t : table) {
            // The file is built around the row's first time, where its entries are densest.
            const std::string bytes = damagedFile(rng, at(t.nows.front()));
            writeCsv(bytes);
            SCOPED_TRACE(::testing::Message() << t.name << ", file of round " << round << ":\n" << bytes);
            // Both plans start with the same handled time, 40 minutes before the first plan.
            const long long before = agdRemindPlan::addMinutes(at(t.nows.front()), -40);
            agdRemindPlan fast(before), plain(before, agdRemindPlan::wholeFile);
            for (const char* now : t.nows) {
                const std::string f = shown(fast.plan(*tfile, at(now), t.settings));
                // The test stops at the first mismatch, since every later plan builds on the state
                // left by this one.
                ASSERT_EQ(f, shown(plain.plan(*tfile, at(now), t.settings))) << now;
                // Equal handled() keeps both plans starting the next call from the same state.
                ASSERT_EQ(fast.handled(), plain.handled());
            }
        }
    }
}

TEST_F(RemindPlan, TextsNameTimeTerminWoAndOrt)
{
    // Fields in the order shown() prints them: start stamp, von text, Termin, wo, Ort.
    agdRemindItem a{at("14.12.2026 10:00"), "14.12.2026 10:00", "Zahnarzt", L"Praxis Dr. M\u00fcller", "Bremen"};
    agdRemindItem b{at("14.12.2026 10:00"), "14.12.2026 10:00", "Bank", "", "Hamburg"};
    agdRemindItem c{at("14.12.2026 10:20"), "14.12.2026 10:20", "Post", "", ""};
    // Both items share a minute, so the title gives that time once.
    EXPECT_EQ(agdRemindPlan::title({a, b}), "10:00 Termin");
    // One line per item, with Termin, wo and Ort joined by ", "; an empty wo is left out, as with
    // "Bank, Hamburg".
    EXPECT_EQ(agdRemindPlan::body({a, b}), L"Zahnarzt, Praxis Dr. M\u00fcller, Bremen\nBank, Hamburg");
    // Several minutes (missed, or after a sleep): each line says when.
    EXPECT_EQ(agdRemindPlan::body({a, c}), L"10:00 Zahnarzt, Praxis Dr. M\u00fcller, Bremen\n10:20 Post");
}

TEST(RemindMinutes, AddAcrossDaysMonthsYearsAndLeapDays)
{
    // Numbers are yyyymmddhhmm. The rows cross a year end both ways, go from 28 February to the
    // 29th in 2028, from 28 February to 1 March in 2027, and back from 1 March 2026 to 28
    // February.
    const struct { long long from; long long minutes; long long to; } table[] = {
        {202612312350LL, 20, 202701010010LL},
        {202701010010LL, -20, 202612312350LL},
        {202802281200LL, 1440, 202802291200LL},
        {202702281200LL, 1440, 202703011200LL},
        {202603010000LL, -1, 202602282359LL},
    };
    for (const auto& t : table)
        EXPECT_EQ(agdRemindPlan::addMinutes(t.from, t.minutes), t.to) << t.from << " " << t.minutes;
}

} // namespace
