// agdRemindPlan: which appointments a reminder names now, and when the next one is due.
#ifndef ZK_APPOINTMENTS_DATA_REMINDER_PLAN_H
#define ZK_APPOINTMENTS_DATA_REMINDER_PLAN_H

#include <wx/string.h>

#include <set>
#include <string>
#include <vector>

class agdTFile;

// What the user set under "Extras → Erinnerungen...".
struct agdRemindSettings
{
    int lead = 15;            // minutes before the start, 0 ... 1440
    bool off = false;         // "Erinnerungen aus"
    bool showMissed = true;   // "beim Start verpasste Erinnerungen zeigen"
};

// One appointment a reminder names: its start as a wall-clock minute stamp
// (yyyymmddhhmm, as Civil::stamp) and the texts the reminder shows.
struct agdRemindItem
{
    long long start = 0;
    wxString von, termin, wo, ort;
};

// Plans reminders on the wall clock, minute by minute. The caller passes "now" as a
// wall-clock minute stamp (the planner never reads the clock) and shows what `due` holds
// in one reminder; the planner remembers what it named, so that nothing is named twice.
//
// An appointment's reminder time is its start less the lead time, counted on the wall
// clock. It is due when that time has come and
//  - it came since the last plan (the minutes up to `handled` are done) and the
//    appointment did not begin more than an hour ago: after a sleep or a jump forward
//    one reminder names what is still worth naming, never a flood of old ones;
//  - or the appointment has not begun yet: one entered, changed or moved into its own
//    lead time reminds at once.
// A jump back leaves `handled` where it was, and what was named is not named again.
// The first plan after start names only what the program missed while it was not
// running (reminder time after the last one handled, within the last 12 hours), and only
// when the settings say so.
//
// An appointment is a line with a key, its start the "von" of the line. The next reminder
// time is that of the first appointment after the minutes a plan looks at, in the order
// of the keys (of one key the first in the file), whose start can be read and lies after
// them: a damaged line there neither hides the next reminder nor wakes the program again
// and again.
class agdRemindPlan
{
public:
    struct Result
    {
        std::vector<agdRemindItem> due;   // in the file's key order
        bool missed = false;               // `due` is what was missed while not running
        long long next = 0;                // minute stamp of the next reminder time, 0: none
    };

    // How a plan reads the file. By halving (what the program does): the lines of the
    // minutes that may remind now and the first appointment after them, found by one
    // halving of the file in key order, their keys and starts read from the bytes. Whole:
    // every line of the file read and looked at, the measure of the halving.
    enum Reading { byHalving, wholeFile };

    // `handled`: the last minute handled before this program started (0: none).
    explicit agdRemindPlan(long long handledBefore = 0, Reading reading = byHalving);

    Result plan(agdTFile& file, long long now, const agdRemindSettings& settings);

    // The last minute whose reminders are done, for the next start.
    long long handled() const { return lastHandled; }

    // The reminder's title ("09:30 Termin") and its text: one line per appointment,
    // "Termin", "wo" and "Ort" joined by ", " where given, led by the start time when
    // the appointments do not all begin in the same minute.
    static wxString title(const std::vector<agdRemindItem>& items);
    static wxString body(const std::vector<agdRemindItem>& items);

    // Wall-clock minute arithmetic on stamps (yyyymmddhhmm).
    static long long addMinutes(long long stamp, long long minutes);

private:
    long long lastHandled;
    Reading reading;
    bool started = false;
    // Identities of appointments already named (or passed over): the start, then the bytes
    // of "Termin", "wo" and "Ort" as they stand in the file.
    std::set<std::string> named;
};

#endif
