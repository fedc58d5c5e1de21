/*
 * Reads an iCalendar file into appointment items for the program's own file. read() loads the file
 * through the program's decoder and turns it into UTF-8 with CR LF line ends; readUtf8() refuses
 * oversized or binary input, lets the quick scan read plain events, and has libical parse the
 * rest, or the whole file when the scan fails or its results don't match. Each VEVENT becomes an
 * Event; overrides are gathered by UID and RECURRENCE-ID, and then series are expanded from RRULE,
 * RDATE and EXDATE. Every instance goes through instance() and put() into `list`, which is capped
 * by appointmentLimit, and anything skipped is counted into German `remarks`.
 */
#include "appointments/data/icalendar_import.h"

#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_merge.h"
#include "appointments/data/appointment_order.h"
#include "appointments/data/date_text.h"
#include "appointments/data/decoded_file.h"
#include "appointments/data/icalendar_fields.h"
#include "appointments/data/icalendar_scan.h"
#include "appointments/data/icalendar_times.h"
#include "base/text_decoder.h"
#include "base/uid_map.h"
#include "base/utf8.h"

#include <libical/ical.h>

#include <wx/filename.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string_view>

namespace {

using agdICalFields::count;

using namespace agdICalTimes;

// Gives the text of a property through libical's getter for its kind; a null property or a null
// value gives an empty text.
std::string propText(icalproperty* p)
{
    if (!p)
        return std::string();
    const char* v = nullptr;
    switch (icalproperty_isa(p)) {
    case ICAL_SUMMARY_PROPERTY: v = icalproperty_get_summary(p); break;
    case ICAL_LOCATION_PROPERTY: v = icalproperty_get_location(p); break;
    case ICAL_DESCRIPTION_PROPERTY: v = icalproperty_get_description(p); break;
    case ICAL_UID_PROPERTY: v = icalproperty_get_uid(p); break;
    // Every other kind, here the X-ZEITKONTOR properties, is read as an X value.
    default: v = icalproperty_get_x(p);
    }
    return v ? v : "";
}

// One VEVENT's texts and times, read once: by libical (`c` set), or by the quick scan.
struct Event
{
    // When set, the component lives inside the parsed tree held by readUtf8's `root`, so the Event
    // must not outlive that tree.
    icalcomponent* c = nullptr;     // null: a plain event of the quick scan (no series)
    icalcomponent* cal = nullptr;   // its calendar, with the zones of the file
    std::string uid;
    icaltimetype start, end;
    bool hasEnd = false;
    icaldurationtype length;
    bool cancelled = false;
    bool ours = false;        // written by this program: the X- properties are there
    // Whether the X- property of each field was found; only the first one of a name counts.
    bool has[count] = {};
    std::string xs;           // the X- values, decoded, one after the other
    // End offset in `xs` of each field's value. For example, values "a", "" and "bc" give xEnd 1,
    // 1 and 3.
    uint32_t xEnd[count] = {};
    std::string summary, location, description;

    // A placeholder for an event that libical reads later; null times give a zero length.
    Event() { times(icaltime_null_time(), icaltime_null_time(), nullptr); }

    Event(icalcomponent* comp, icalcomponent* calendar) : c(comp), cal(calendar)
    {
        uid = propText(icalcomponent_get_first_property(c, ICAL_UID_PROPERTY));
        icaltimetype s = icaltime_null_time(), e = icaltime_null_time();
        if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY))
            s = zoned(p, icalproperty_get_dtstart(p), cal);
        if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY))
            e = zoned(p, icalproperty_get_dtend(p), cal);
        icalproperty* d = icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY);
        // A DURATION is used only when DTEND is missing or lies before DTSTART (see times()).
        const icaldurationtype duration = d ? icalproperty_get_duration(d) : icaldurationtype();
        times(s, e, d ? &duration : nullptr);
        cancelled = icalcomponent_get_status(c) == ICAL_STATUS_CANCELLED;
        summary = propText(icalcomponent_get_first_property(c, ICAL_SUMMARY_PROPERTY));
        location = propText(icalcomponent_get_first_property(c, ICAL_LOCATION_PROPERTY));
        description = propText(icalcomponent_get_first_property(c, ICAL_DESCRIPTION_PROPERTY));
        std::string values[count];
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_X_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_X_PROPERTY)) {
            const char* n = icalproperty_get_x_name(p);
            const int i = n ? agdICalFields::fieldOfX(n) : -1;
            // Unknown X- names are skipped, and a repeated property of a field is ignored.
            if (i < 0 || has[i])
                continue;
            has[i] = true;
            values[i] = agdICalFields::decodeX(propText(p));
        }
        // Values are joined in field order so that x() can slice them; a missing field adds an
        // empty range.
        for (int i = 0; i < count; ++i) {
            xs += values[i];
            xEnd[i] = (uint32_t)xs.size();
        }
        // The start's X- property is taken as the mark that this program wrote the event.
        ours = has[0];
    }

    // The texts are moved out of the scan's record, and `c` stays null, so this event never counts
    // as a series or an override.
    explicit Event(agdICalScan::Plain& p)
        : uid(std::move(p.uid)), cancelled(p.cancelled), summary(std::move(p.summary)),
          location(std::move(p.location)), description(std::move(p.description))
    {
        times(p.start, p.end, nullptr);
        for (int i = 0; i < count; ++i) {
            // The assignment records `has[i]`, and only present values are decoded and appended.
            if ((has[i] = p.has[i]))
                xs += agdICalFields::decodeX(p.x[i]);
            xEnd[i] = (uint32_t)xs.size();
        }
        ours = has[0];
    }

    // The decoded value of the X- property of field `i`.
    std::string_view x(int i) const
    {
        // Field i spans xEnd[i-1] to xEnd[i]; with xEnd 1, 1, 3, field 2 is xs[1..3).
        const uint32_t from = i == 0 ? 0 : xEnd[i - 1];
        return std::string_view(xs).substr(from, xEnd[i] - from);
    }

    // Gives back the memory of the texts once the event's appointments are made.
    void release()
    {
        // Swapping with an empty string frees the capacity, which clear() would keep.
        std::string().swap(uid);
        std::string().swap(summary);
        std::string().swap(location);
        std::string().swap(description);
        std::string().swap(xs);
    }

    // Start, end and length from DTSTART `s`, DTEND `e` and DURATION `duration` (each
    // null when missing).
    void times(icaltimetype s, icaltimetype e, const icaldurationtype* duration)
    {
        start = s;
        end = e;
        hasEnd = !icaltime_is_null_time(end);
        length = icaldurationtype_null_duration();
        // An end at or after the start gives the length. For example, 10:00 to 11:30 gives 1h30.
        if (hasEnd && icaltime_compare(end, start) >= 0) {
            length = icaltime_subtract(end, start);
        } else if (duration) {
            length = *duration;
            hasEnd = false;
        } else if (start.is_date) {
            length.days = 1;
        }
        // An end before the start without a DURATION is dropped, so later code computes the end
        // from the zero length.
        if (hasEnd && icaltime_compare(end, start) < 0)
            hasEnd = false;
    }

    // The appointment of one instance: start `s` (in its zone), end `e` (null: from the
    // length). `day`: for an all-day event of another program, the one day it stands for.
    void fields(icaltimetype s, icaltimetype e, const Moment* day, agdICalImport::Item* item) const
    {
        // A missing end is the start plus the length.
        if (icaltime_is_null_time(e))
            e = icaltime_add(s, length);
        Moment from = day ? *day : wall(s), to;
        // For one day of a multi-day event, both start and end are that day; 23:59 is set below.
        if (day) {
            to = *day;
        } else if (from.date) {
            to = wall(e);
            // DTEND of a date is exclusive: an end date after the start is kept, otherwise the end
            // becomes the day after the start. In both cases one day is then taken off.
            to = to.ok && to.key() > from.key() ? dayAfter(to, 0) : dayAfter(from, 1);
            // The exclusive end date: the appointment ends on the day before, at 23:59.
            to.p.day -= 1;
            // Stepping back over a month or year boundary: for example, 1 March 2024 becomes 29
            // February 2024 through agdDaysInMonth.
            if (to.p.day == 0) {
                if (--to.p.month == 0) {
                    to.p.month = 12;
                    --to.p.year;
                }
                to.p.day = agdDaysInMonth(to.p.month, to.p.year);
            }
        } else {
            to = wall(e);
        }
        if (from.date || day) {
            to.p.hour = 23;
            to.p.minute = 59;
        }
        // An unreadable end falls back to the start.
        if (!to.ok)
            to = from;
        // When sameMinute accepts the X- start against the computed start, the exact stored text
        // is kept; otherwise the start is written anew.
        const std::string fromText = ours && sameMinute(x(0), from) ? std::string() : from.text();
        // The end as written here; unless another program has moved it since.
        const bool endKept = has[1] && (!hasEnd || sameMinute(x(1), to));
        const std::string toText = endKept ? std::string() : to.text();
        std::string_view f[count];
        f[0] = ours && sameMinute(x(0), from) ? x(0) : std::string_view(fromText);
        f[1] = endKept ? x(1) : std::string_view(toText);
        // Subject and remark prefer their X- values, which exist where SUMMARY or DESCRIPTION
        // could not carry the text exactly.
        f[2] = has[2] ? x(2) : std::string_view(summary);
        f[10] = has[10] ? x(10) : std::string_view(description);
        // This program's events take fields 3 to 9 from X- values (empty when missing); another
        // program's event fills only field 5, from LOCATION.
        if (ours) {
            for (int i = 3; i <= 9; ++i)
                f[i] = x(i);
        } else {
            f[5] = location;
        }
        // setFields copies the texts, so the local fromText and toText may end with this call.
        item->setFields(f);
    }
};

// The decimal text of agdSortNumber, used as the key when the start is not in the strict form.
std::string keyText(const wxString& start)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%u", agdSortNumber(start));
    return buf;
}

// Whether every line of the n bytes at p ends with CR LF, the last one too.
bool endsEveryLineWithCrLf(const char* p, size_t n)
{
    // An empty text, or one without a final line feed, fails.
    if (n == 0 || p[n - 1] != '\n')
        return false;
    // Each line feed must have a carriage return just before it; a line feed as the first byte
    // fails. For example, "A\r\nB\n" gives false.
    for (const char* at = p; (at = static_cast<const char*>(std::memchr(at, '\n', (size_t)(p + n - at)))); ++at)
        if (at == p || at[-1] != '\r')
            return false;
    return true;
}

// Levels of BEGIN ... END, the calendar's own included.
const int maxDepth = 8;

// The lines of a file that a check of its form needs: where BEGIN and END nest.
wxString formProblem(const std::string& text)
{
    // Returns a German reason, or an empty text when the nesting of BEGIN and END is acceptable.
    size_t at = 0;
    int depth = 0, deepest = 0;
    bool first = true, closed = false;
    while (at < text.size()) {
        size_t eol = text.find('\n', at);
        if (eol == std::string::npos)
            eol = text.size();
        size_t n = eol - at;
        // Lines may end with CR LF or with a lone LF.
        if (n > 0 && text[at + n - 1] == '\r')
            --n;
        const char* l = text.data() + at;
        at = eol + 1;
        // Blank lines are skipped, including those before the first line.
        if (n == 0)
            continue;
        if (first) {
            first = false;
            // The first non-blank line must begin with BEGIN:VCALENDAR, in any case.
            if (n < 15 || strncasecmp(l, "BEGIN:VCALENDAR", 15) != 0)
                return L"ist keine iCalendar-Datei (sie beginnt nicht mit BEGIN:VCALENDAR).";
        }
        if (n >= 6 && strncasecmp(l, "BEGIN:", 6) == 0)
            deepest = std::max(deepest, ++depth);
        else if (n >= 4 && strncasecmp(l, "END:", 4) == 0) {
            --depth;
            // The file counts as closed only when END:VCALENDAR brings the depth back to zero.
            if (depth == 0 && n >= 13 && strncasecmp(l, "END:VCALENDAR", 13) == 0)
                closed = true;
        }
        if (deepest > maxDepth)
            return L"ist zu tief verschachtelt (mehr als 8 Ebenen).";
    }
    if (first)
        return L"ist leer.";
    // Blocks still open at the end also count as incomplete.
    if (!closed || depth > 0)
        return L"ist unvollst\u00e4ndig (END:VCALENDAR fehlt).";
    return wxString();
}

} // namespace

agdResult agdICalImport::read(const wxString& path)
{
    name = wxFileName(path).GetFullName();
    const wxULongLong size = wxFileName::GetSize(path);
    // The size is checked before loading so that an oversized file is not read. When the size is
    // unknown the load goes on, and readUtf8 checks the size again.
    if (size != wxInvalidSize && size.GetValue() > byteLimit)
        return agdResult::failure(wxString::Format(
            L"Die Datei \u201e%s\u201c ist zu gro\u00df f\u00fcr den Import "
            L"(%llu MB, h\u00f6chstens %u MB).",
            name, (unsigned long long)(size.GetValue() >> 20), (unsigned)(byteLimit >> 20)));
    // The program's decoder: byte-order marks, UTF-16, and lines in an old 8-bit encoding.
    // Bytes 0 are refused with the text they are in.
    std::string utf8;
    {
        agdTextDecoder text;
        if (text.load(path) != agdTextDecoder::Loaded)
            return agdResult::failure(wxString::Format(
                L"Die Datei \u201e%s\u201c kann nicht gelesen werden.", name));
        // Text that already ends every line with CR LF, with no CR-only ends, is copied whole;
        // otherwise it is rebuilt line by line with CR LF.
        if (!text.linesEndAtCR() && endsEveryLineWithCrLf(text.text(), text.size())) {
            // Already the lines joined by CR LF.
            utf8.assign(text.text(), text.size());
        } else {
            // The extra room allows for the carriage returns added to lines that lacked them.
            utf8.reserve(text.size() + 2 * 1024);
            agdTextDecoder::Line l;
            while (text.next(l)) {
                utf8.append(l.p, l.n);
                utf8 += "\r\n";
            }
        }
    }   // only the UTF-8 text stays while it is read
    const wxString keep = name;
    // Passing the text itself lets readUtf8 free it as soon as the events hold what they need.
    const agdResult r = readUtf8(utf8, &utf8, true);
    name = keep;
    return r;
}

// The caller keeps the text, so nothing is freed early.
agdResult agdICalImport::readText(const std::string& text, bool quick)
{
    return readUtf8(text, nullptr, quick);
}

agdResult agdICalImport::readUtf8(const std::string& text, std::string* owned, bool quick)
{
    // Results of an earlier read are dropped first.
    list.clear();
    remarks.Clear();
    const wxString shown = name.empty() ? wxString(L"Die Datei") : L"Die Datei \u201e" + name + L"\u201c";
    if (text.size() > byteLimit)
        return agdResult::failure(shown + L" ist zu gro\u00df f\u00fcr den Import.");
    // Besides meaning binary data, a zero byte would end the text at c_str() before libical has
    // seen all of it.
    if (std::memchr(text.data(), 0, text.size()))
        return agdResult::failure(shown + L" enth\u00e4lt Bin\u00e4rdaten und ist keine iCalendar-Datei.");

    // With fatal errors off, libical reports bad input through null or partial results instead of
    // aborting.
    icalerror_set_errors_are_fatal(0);
    auto parse = [](const std::string& t) {
        return std::unique_ptr<icalcomponent, void (*)(icalcomponent*)>(icalparser_parse_string(t.c_str()),
                                                                       icalcomponent_free);
    };
    // Every VEVENT with its calendar (a file may hold several calendars).
    auto collect = [](icalcomponent* root, std::vector<std::pair<icalcomponent*, icalcomponent*>>* comps) {
        auto of = [&](icalcomponent* cal) {
            for (icalcomponent* c = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); c;
                 c = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT))
                comps->emplace_back(c, cal);
        };
        // The root is either a calendar itself or a container of several calendars.
        if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT)
            of(root);
        else
            for (icalcomponent* cal = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT); cal;
                 cal = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT))
                of(cal);
    };
    std::unique_ptr<icalcomponent, void (*)(icalcomponent*)> root(nullptr, icalcomponent_free);
    std::vector<std::pair<icalcomponent*, icalcomponent*>> comps;
    std::vector<Event> events;

    // Plain events are read without libical's parser (a tenth of its time); libical reads
    // the others, from a text of just those and their calendars' zones. A file of any
    // unusual form is read by libical as a whole.
    agdICalScan::Layout layout;
    std::vector<size_t> slowAt;   // where the events libical reads go
    // Counting "BEGIN:VEVENT" only sizes the vector in advance, so it does not grow while the scan
    // adds events.
    if (quick) {
        size_t n = 0;
        for (size_t at = text.find("BEGIN:VEVENT"); at != std::string::npos; at = text.find("BEGIN:VEVENT", at + 12))
            ++n;
        events.reserve(n);
    }
    // A null record marks an event that libical must read: its index goes into slowAt, and a
    // placeholder keeps its place in file order.
    const bool scanned = quick && agdICalScan::scan(text, &layout, [&](agdICalScan::Plain* p) {
        if (!p)
            slowAt.push_back(events.size());
        if (p)
            events.emplace_back(*p);
        else
            events.emplace_back();
    });
    // A file the scan read through, with events, has the form the check asks for, but for
    // its depth.
    if (!scanned || events.empty() || layout.deepest >= maxDepth) {
        const wxString problem = formProblem(text);
        if (!problem.empty())
            return agdResult::failure(shown + L" " + problem);
    }
    if (!scanned || events.empty()) {
        events.clear();
    } else if (layout.slow > 0) {
        root = parse(layout.rest);
        if (root)
            collect(root.get(), &comps);
        if (comps.size() == slowAt.size())
            for (size_t k = 0; k < slowAt.size(); ++k)
                events[slowAt[k]] = Event(comps[k].first, comps[k].second);
        else
            events.clear();
    }
    // Resetting the layout frees the rest text it held.
    layout = agdICalScan::Layout();
    if (events.empty()) {
        comps.clear();
        root = parse(text);
        if (!root)
            return agdResult::failure(shown + L" ist keine iCalendar-Datei.");
        collect(root.get(), &comps);
        if (comps.empty())
            return agdResult::failure(shown + L" enth\u00e4lt keine Termine (kein VEVENT).");
        events.reserve(comps.size());
        for (auto& c : comps)
            events.emplace_back(c.first, c.second);
    }
    // The events hold what they need: the text can go before their appointments come.
    if (owned)
        std::string().swap(*owned);

    // Overrides of single instances of a series, by UID and the instance they replace.
    std::map<std::string, std::map<std::string, const Event*>> overrides;
    std::set<const Event*> usedOverrides;
    // Only libical events can carry RECURRENCE-ID, and events without a UID are not registered.
    // Pointers into `events` stay valid because the vector is not resized after this point.
    for (size_t i = 0; i < events.size(); ++i) {
        icalproperty* rid = events[i].c ? icalcomponent_get_first_property(events[i].c, ICAL_RECURRENCEID_PROPERTY)
                                        : nullptr;
        if (rid && !events[i].uid.empty())
            overrides[events[i].uid][wall(zoned(rid, icalproperty_get_recurrenceid(rid), events[i].cal)).id()] =
                &events[i];
    }

    // The reserve is bounded by appointmentLimit, which is what put() enforces.
    list.reserve(std::min(events.size(), appointmentLimit));
    int outside = 0, noStart = 0, capped = 0, unsupported = 0;
    bool full = false;
    auto put = [&](const Event& e, icaltimetype s, icaltimetype end, const Moment* day,
                   const std::string& uid) {
        // Once the limit is reached, `full` stops the main loop and the leftover overrides.
        if (list.size() >= appointmentLimit) {
            full = true;
            return;
        }
        Item item;
        e.fields(s, end, day, &item);
        // A start in the program's own form is read from its digits.
        const std::string_view head = item.text(0);
        agdStartParts parts;
        // A start in the strict form gives its year and key straight from its digits; any other
        // form is parsed from the wide text.
        const bool strict = agdStrictParts(head.data(), head.size(), &parts);
        const wxString start = strict ? wxString() : item.field(0);
        const int year = strict ? parts.year : agdStartYear(start);
        // Appointments outside 2010 to 2099 are counted and dropped.
        if (year < 2010 || year > 2099) {
            ++outside;
            return;
        }
        item.key = strict ? std::to_string(agdKeyOf(parts.year, parts.month, parts.day, parts.hour, parts.minute))
                          : keyText(start);
        item.uid = uid;
        list.push_back(std::move(item));
    };
    // One instance: an all-day event of another program gives one appointment per day.
    auto instance = [&](const Event& e, icaltimetype s, icaltimetype end, const std::string& uid) {
        const Moment from = wall(s);
        if (!from.ok) {
            ++noStart;
            return;
        }
        // A timed event, or one this program wrote, gives one appointment.
        if (!from.date || e.ours) {
            put(e, s, end, nullptr, uid);
            return;
        }
        Moment last = wall(icaltime_is_null_time(end) ? icaltime_add(s, e.length) : end);
        int days = 1;
        if (last.ok)
            while (days < seriesLimit && dayAfter(from, days).key() < last.key())
                ++days;
        for (int d = 0; d < days; ++d) {
            const Moment day = dayAfter(from, d);
            put(e, s, end, &day, d == 0 ? uid : uid + "/" + day.id());
        }
    };

    for (size_t i = 0; i < events.size() && !full; ++i) {
        const Event& e = events[i];
        icalcomponent* cal = e.cal;
        // Overrides are skipped here; they are placed with their series or after the loop.
        if (e.c && icalcomponent_get_first_property(e.c, ICAL_RECURRENCEID_PROPERTY))
            continue;   // placed with its series below, or alone at the end
        if (e.cancelled)
            continue;
        if (icaltime_is_null_time(e.start)) {
            ++noStart;
            continue;
        }
        icalproperty* rule = e.c ? icalcomponent_get_first_property(e.c, ICAL_RRULE_PROPERTY) : nullptr;
        icalproperty* rdate = e.c ? icalcomponent_get_first_property(e.c, ICAL_RDATE_PROPERTY) : nullptr;
        if (!rule && !rdate) {
            instance(e, e.start, e.hasEnd ? e.end : icaltime_null_time(), e.uid);
            // An event of the quick scan is no series and no override: its texts can go.
            if (!e.c)
                events[i].release();
            continue;
        }
        // A series: its instances as "kopieren" would make them.
        std::vector<icaltimetype> starts{e.start};
        if (rule) {
            const icalrecurrencetype r = icalproperty_get_rrule(rule);
            // A rule below a day that also picks days would step through centuries of
            // seconds or minutes before it ends: only its first appointment is taken.
            const bool picksDays = r.by_month[0] != ICAL_RECURRENCE_ARRAY_MAX
                                   || r.by_month_day[0] != ICAL_RECURRENCE_ARRAY_MAX
                                   || r.by_year_day[0] != ICAL_RECURRENCE_ARRAY_MAX
                                   || r.by_week_no[0] != ICAL_RECURRENCE_ARRAY_MAX
                                   || r.by_day[0] != ICAL_RECURRENCE_ARRAY_MAX
                                   || r.by_set_pos[0] != ICAL_RECURRENCE_ARRAY_MAX;
            // A rule more frequent than daily that also picks days gets no iterator; an iterator
            // that libical cannot create counts as unsupported too.
            icalrecur_iterator* it = r.freq < ICAL_DAILY_RECURRENCE && picksDays
                                         ? nullptr
                                         : icalrecur_iterator_new(r, e.start);
            if (!it) {
                ++unsupported;
            } else {
                // The iterator's own sequence replaces the lone start.
                starts.clear();
                for (;;) {
                    icaltimetype t = icalrecur_iterator_next(it);
                    // Iteration ends at the end of the rule or beyond 2099; each series that
                    // reaches seriesLimit is counted once as cut off.
                    if (icaltime_is_null_time(t) || t.year > 2099)
                        break;
                    if ((int)starts.size() >= seriesLimit) {
                        ++capped;
                        break;
                    }
                    // Instances take the start's zone so that wall() reads them the same way as
                    // DTSTART.
                    t.zone = e.start.zone;
                    starts.push_back(t);
                }
                icalrecur_iterator_free(it);
            }
        }
        for (icalproperty* p = rdate; p; p = icalcomponent_get_next_property(e.c, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype d = icalproperty_get_rdate(p);
            // An RDATE may be a time or a period; a period contributes its start.
            const icaltimetype t = zoned(p, icaltime_is_null_time(d.time) ? d.period.start : d.time, cal);
            if (!icaltime_is_null_time(t) && (int)starts.size() < seriesLimit)
                starts.push_back(t);
        }
        std::set<std::string> excluded;
        for (icalproperty* p = icalcomponent_get_first_property(e.c, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(e.c, ICAL_EXDATE_PROPERTY)) {
            const Moment m = wall(zoned(p, icalproperty_get_exdate(p), cal));
            excluded.insert(m.id());   // an EXDATE of a date ("YYYYMMDD") takes that day
        }
        // Sorting and removing duplicates make a time given by both the rule and an RDATE yield
        // one appointment.
        std::sort(starts.begin(), starts.end(),
                  [](const icaltimetype& a, const icaltimetype& b) { return icaltime_compare(a, b) < 0; });
        starts.erase(std::unique(starts.begin(), starts.end(),
                                 [](const icaltimetype& a, const icaltimetype& b) {
                                     return icaltime_compare(a, b) == 0;
                                 }),
                     starts.end());
        const auto own = overrides.find(e.uid);
        for (const icaltimetype& s : starts) {
            const Moment m = wall(s);
            // The first eight characters of an id are its date, so a date EXDATE removes every
            // instance on that day.
            if (excluded.count(m.id()) || excluded.count(m.id().substr(0, 8)))
                continue;
            // Each instance gets "uid/" plus its id; an event without a UID gives instances
            // without one.
            const std::string uid = e.uid.empty() ? std::string() : e.uid + "/" + m.id();
            if (own != overrides.end()) {
                auto o = own->second.find(m.id());
                if (o != own->second.end()) {
                    usedOverrides.insert(o->second);
                    // A cancelled override removes its instance; a used override is not placed
                    // again after the loop.
                    if (!o->second->cancelled)
                        instance(*o->second, o->second->start,
                                 o->second->hasEnd ? o->second->end : icaltime_null_time(), uid);
                    continue;
                }
            }
            instance(e, s, icaltime_null_time(), uid);
        }
    }
    // Overrides without their series (or of an instance the series did not give).
    for (auto& byUid : overrides)
        for (auto& o : byUid.second)
            if (!usedOverrides.count(o.second) && !o.second->cancelled && !full)
                instance(*o.second, o.second->start,
                         o.second->hasEnd ? o.second->end : icaltime_null_time(),
                         o.second->uid + "/" + o.first);

    // Each kind of skipped or shortened input adds one German remark with its count.
    if (capped)
        remarks.Add(wxString::Format(L"%d Serie(n) nach %d Terminen abgeschnitten.", capped, seriesLimit));
    if (unsupported)
        remarks.Add(wxString::Format(
            L"%d Serie(n) mit einer Regel, die nicht aufgel\u00f6st werden kann: nur der erste Termin.",
            unsupported));
    if (outside)
        remarks.Add(wxString::Format(L"%d Termin(e) vor 2010 oder nach 2099 \u00fcbergangen.", outside));
    if (noStart)
        remarks.Add(wxString::Format(L"%d Termin(e) ohne lesbaren Beginn \u00fcbergangen.", noStart));
    if (full)
        remarks.Add(wxString::Format(L"Nur die ersten %zu Termine werden \u00fcbernommen.",
                                     appointmentLimit));
    // When nothing can be saved, the failure carries the remarks as well.
    if (list.empty())
        return agdResult::failure(shown + L" enth\u00e4lt keine Termine, die gespeichert werden k\u00f6nnen."
                                  + (remarks.IsEmpty() ? wxString() : "\n" + wxJoin(remarks, '\n')));
    return agdResult::success((int)list.size());
}

// The eleven texts are joined in one buffer with one allocation; ends[i] marks where field i
// stops.
void agdICalImport::Item::setFields(const std::string_view* f)
{
    size_t n = 0;
    for (int i = 0; i < agdICalFields::count; ++i)
        n += f[i].size();
    texts.clear();
    texts.reserve(n);
    for (int i = 0; i < agdICalFields::count; ++i) {
        texts.append(f[i].data(), f[i].size());
        ends[i] = (uint32_t)texts.size();
    }
}

std::string_view agdICalImport::Item::text(int i) const
{
    // An index out of range gives an empty text.
    if (i < 0 || i >= agdICalFields::count)
        return std::string_view();
    const uint32_t from = i == 0 ? 0 : ends[i - 1];
    return std::string_view(texts).substr(from, ends[i] - from);
}

wxString agdICalImport::Item::field(int i) const
{
    if (i < 0 || i >= agdICalFields::count)
        return wxString();
    // The UTF-8 bytes are converted to a wide text by the program's decoder.
    const std::string_view t = text(i);
    return agdTextDecoder::toWx(t.data(), t.size());
}

wxArrayString agdICalImport::Item::fields() const
{
    wxArrayString f;
    f.Alloc(agdICalFields::count);
    for (int i = 0; i < agdICalFields::count; ++i)
        f.Add(field(i));
    return f;
}

void agdICalImport::Item::appendRecord(std::string& out) const
{
    std::string_view f[agdICalFields::count];
    for (int i = 0; i < agdICalFields::count; ++i)
        f[i] = text(i);
    // The fields are written as one record with ';' between them, in the form of the program's own
    // file.
    agdTFile::appendRecord(&out, f, agdICalFields::count, ';');
}
