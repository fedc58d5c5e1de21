#include "appointments/data/civil_time.h"
#include "appointments/data/date_text.h"
#include "appointments/data/reminder_plan.h"
#include "support/appointment_file_fixture.h"

#include <vector>

namespace {

using RemindPlan = ZkTFileTest;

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
    const char* due;
    const char* next;
    bool missed = false;
};

struct Case
{
    const char* name;
    agdRemindSettings settings;
    const char* handledBefore;   // "" none
    std::vector<const char*> file;   // "<start> <Termin>"
    std::vector<Step> steps;
};

const agdRemindSettings lead15{15, false, true};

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
        for (const char* entry : c.file) {
            const std::string e(entry);
            const wxString von = wxString::FromUTF8(e.substr(0, 16));
            lines += std::string(getSorStr(von).utf8_str()) + ";"
                     + std::string(agdTFile::recordText(record(von, von, wxString::FromUTF8(e.substr(17))), ';').utf8_str());
        }
        writeCsv(withHeader(lines));
        auto store = [&](const char* entry) {
            const std::string s(entry);
            const wxString von = wxString::FromUTF8(s.substr(0, 16));
            ASSERT_TRUE(zkDone(save(record(von, von, wxString::FromUTF8(s.substr(17))))));
        };
        agdRemindPlan plan(*c.handledBefore ? at(c.handledBefore) : 0);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.now);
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
            EXPECT_EQ(r.next, *step.next ? at(step.next) : 0);
            EXPECT_EQ(r.missed, step.missed);
        }
    }
}

TEST_F(RemindPlan, TextsNameTimeTerminWoAndOrt)
{
    agdRemindItem a{at("14.12.2026 10:00"), "14.12.2026 10:00", "Zahnarzt", L"Praxis Dr. M\u00fcller", "Bremen"};
    agdRemindItem b{at("14.12.2026 10:00"), "14.12.2026 10:00", "Bank", "", "Hamburg"};
    agdRemindItem c{at("14.12.2026 10:20"), "14.12.2026 10:20", "Post", "", ""};
    EXPECT_EQ(agdRemindPlan::title({a, b}), "10:00 Termin");
    EXPECT_EQ(agdRemindPlan::body({a, b}), L"Zahnarzt, Praxis Dr. M\u00fcller, Bremen\nBank, Hamburg");
    // Several minutes (missed, or after a sleep): each line says when.
    EXPECT_EQ(agdRemindPlan::body({a, c}), L"10:00 Zahnarzt, Praxis Dr. M\u00fcller, Bremen\n10:20 Post");
}

TEST(RemindMinutes, AddAcrossDaysMonthsYearsAndLeapDays)
{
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
