/*
 * Splits iCalendar text into logical lines, checks the nesting of BEGIN and END, and reads plain
 * VEVENTs straight into agdICalScan::Plain, handing each finished event to a callback, or null for
 * an event that needs libical. Lines unfolds the text and refuses control bytes. Prop splits a
 * content line into name, up to four parameters and value, and take() stores one property in the
 * event or refuses it, which marks the event slow. For each VCALENDAR that held slow events,
 * scan() collects the calendar's own lines, its other components and the slow events' bytes into
 * out->rest.
 */
#include "appointments/data/icalendar_scan.h"

#include "appointments/data/date_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

using std::string_view;

// `b` in capitals; the lengths are compared first.
bool sameName(string_view a, string_view b)
{
    // Only `a` is folded, and only for ASCII a-z, so sameName("Tzid", "TZID") is true but
    // sameName("TZID", "Tzid") is false.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < b.size(); ++i) {
        char c = a[i];
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
        if (c != b[i])
            return false;
    }
    return true;
}

// The characters allowed in property and parameter names.
bool nameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// The logical lines of the text: folded lines joined, each with the bytes it spans.
class Lines
{
public:
    // Keeps a reference to `text`, which must outlive it; a folded line is returned as a view into
    // `joined`, which is valid only until the next call.
    explicit Lines(const std::string& text) : t(text) {}

    enum { End, Good, Bad };
    // Good gives the logical line and, in `from`, the byte where it starts; Bad is a line with a
    // control byte or an empty logical line; End is the end of the text.
    int next(string_view* line, size_t* from)
    {
        if (at >= t.size())
            return End;
        *from = at;
        joinedLast = false;
        string_view first = physical();
        if (!clean(first))
            return Bad;
        // No continuation follows, so the physical line stands alone; a blank line such as a lone
        // "\r\n" is Bad.
        if (at >= t.size() || (t[at] != ' ' && t[at] != '\t')) {
            *line = first;
            return first.empty() ? Bad : Good;
        }
        joinedLast = true;
        // For "SUMMARY:Ab\r\n cd\r\n" the result is "SUMMARY:Abcd": each continuation loses its
        // first blank or tab, which is always there because the loop only enters on one.
        joined.assign(first.data(), first.size());
        while (at < t.size() && (t[at] == ' ' || t[at] == '\t')) {
            string_view more = physical();
            if (!clean(more))
                return Bad;
            joined.append(more.data() + 1, more.size() - 1);
        }
        *line = joined;
        return joined.empty() ? Bad : Good;
    }
    // The byte after the last line read, line break included, so from..offset() spans that line's
    // bytes in `t`.
    size_t offset() const { return at; }
    // Whether the last line was folded.
    bool folded() const { return joinedLast; }

private:
    string_view physical()
    {
        // Reads up to the next '\n', moves `at` past it and drops one '\r' before it; the last
        // line may have no line break.
        const size_t start = at;
        const void* nl = std::memchr(t.data() + at, '\n', t.size() - at);
        size_t end = nl ? (size_t)((const char*)nl - t.data()) : t.size();
        at = nl ? end + 1 : end;
        if (end > start && t[end - 1] == '\r')
            --end;
        return string_view(t.data() + start, end - start);
    }
    static bool clean(string_view l)
    {
        // Eight bytes at a time: none below a blank and none DEL lets them pass at once;
        // otherwise each byte is looked at (a tab is allowed).
        size_t i = 0;
        // The first test is nonzero when some byte is below 0x20, the second when some byte is
        // 0x7F (the xor turns it into zero); on a hit the byte loop from `i` decides, and it lets
        // tabs through.
        const uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
        for (; i + 8 <= l.size(); i += 8) {
            uint64_t x;
            std::memcpy(&x, l.data() + i, 8);
            const uint64_t del = x ^ (0x7F * ones);
            if (((x - 0x20 * ones) & ~x & highs) || ((del - ones) & ~del & highs))
                break;
        }
        for (char ch : l.substr(i)) {
            const unsigned char c = (unsigned char)ch;
            if ((c < 0x20 && c != '\t') || c == 0x7F)
                return false;
        }
        return true;
    }

    const std::string& t;
    size_t at = 0;
    std::string joined;
    bool joinedLast = false;
};

// `value` holds only the first value of a parameter; `several` marks a comma list with more than
// one, `quoted` a first value in quotes.
struct Param
{
    string_view name, value;
    bool quoted = false;
    bool several = false;
};

// A content line: name, parameters, value. False for any other form.
struct Prop
{
    string_view name, value;
    // At most four parameters; a fifth makes parse() fail, so the event goes to libical.
    Param params[4];
    int paramCount = 0;

    bool parse(string_view l)
    {
        size_t i = 0;
        while (i < l.size() && nameChar(l[i]))
            ++i;
        if (i == 0)
            return false;
        name = l.substr(0, i);
        // Reset because scan() reuses one Prop for every line.
        paramCount = 0;
        while (i < l.size() && l[i] == ';') {
            const size_t from = ++i;
            while (i < l.size() && nameChar(l[i]))
                ++i;
            // Fails on an empty parameter name, a line that ends there, a missing '=' or a fifth
            // parameter.
            if (i == from || i >= l.size() || l[i] != '=' || paramCount == 4)
                return false;
            Param& p = params[paramCount++];
            p.name = l.substr(from, i - from);
            ++i;
            for (bool firstValue = true;; firstValue = false) {
                size_t v = i;
                bool quoted = false;
                // A quoted value runs to the next '"', so ';', ':' and ',' inside it are part of
                // it; a quote never closed fails.
                if (i < l.size() && l[i] == '"') {
                    const size_t close = l.find('"', i + 1);
                    if (close == string_view::npos)
                        return false;
                    v = i + 1;
                    i = close + 1;
                    quoted = true;
                    if (firstValue)
                        p.value = l.substr(v, close - v);
                } else {
                    // An unquoted value ends at ';', ':', ',' or '"'.
                    while (i < l.size() && l[i] != ';' && l[i] != ':' && l[i] != ',' && l[i] != '"')
                        ++i;
                    if (firstValue)
                        p.value = l.substr(v, i - v);
                }
                if (firstValue)
                    p.quoted = quoted;
                else
                    p.several = true;
                if (i < l.size() && l[i] == ',') {
                    ++i;
                    continue;
                }
                break;
            }
        }
        // The value is everything after the first ':' that follows the parameters, so colons in
        // the value are kept.
        if (i >= l.size() || l[i] != ':')
            return false;
        value = l.substr(i + 1);
        return true;
    }
};

// A TEXT value with its backslash escapes resolved; false where libical would change it in
// ways not written here (blanks at either end, other escapes, an empty value).
bool text(string_view v, std::string* out)
{
    // For "a\,b\nc" the result is "a,b", a line break, then "c"; a trailing lone backslash or any
    // other escape fails.
    if (v.empty() || v[0] == ' ' || v[0] == '\t' || v.back() == ' ' || v.back() == '\t')
        return false;
    out->clear();
    out->reserve(v.size());
    for (size_t i = 0; i < v.size();) {
        const size_t slash = v.find('\\', i);
        if (slash == string_view::npos) {
            out->append(v.data() + i, v.size() - i);
            break;
        }
        out->append(v.data() + i, slash - i);
        if (slash + 1 == v.size())
            return false;
        const char c = v[slash + 1];
        switch (c) {
        case 'n':
        case 'N': *out += '\n'; break;
        case '\\':
        case ';':
        case ',': *out += c; break;
        default: return false;
        }
        i = slash + 2;
    }
    return true;
}

bool digits(string_view v, size_t from, size_t n, int* value)
{
    // The callers check the length first, so `from + n` stays inside `v`; a sign or blank is not a
    // digit and fails.
    int r = 0;
    for (size_t i = from; i < from + n; ++i) {
        if (v[i] < '0' || v[i] > '9')
            return false;
        r = r * 10 + (v[i] - '0');
    }
    *value = r;
    return true;
}

// DTSTART/DTEND: a date, a UTC time, a floating time or one in the program's own zone (the
// wall time as it stands). False for anything else (another zone: libical converts it).
bool timeOf(const Prop& p, icaltimetype* t)
{
    // A repeated TZID or VALUE, or any other parameter, reaches the final else and fails.
    string_view tzid;
    bool hasTzid = false;
    int valueKind = 0;   // 0 none, 1 DATE, 2 DATE-TIME
    for (int i = 0; i < p.paramCount; ++i) {
        const Param& q = p.params[i];
        if (q.quoted || q.several)
            return false;
        if (sameName(q.name, "TZID") && !hasTzid) {
            tzid = q.value;
            hasTzid = true;
        } else if (sameName(q.name, "VALUE") && valueKind == 0) {
            if (q.value == "DATE")
                valueKind = 1;
            else if (q.value == "DATE-TIME")
                valueKind = 2;
            else
                return false;
        } else {
            return false;
        }
    }
    const string_view v = p.value;
    int y, mo, d, h = 0, mi = 0, s = 0;
    // Accepted forms: eight characters (a date), fifteen with 'T' at index 8 (floating or zoned),
    // sixteen ending in 'Z' (UTC).
    if (!(v.size() == 8 || ((v.size() == 15 || (v.size() == 16 && v[15] == 'Z')) && v[8] == 'T')))
        return false;
    if (!digits(v, 0, 4, &y) || !digits(v, 4, 2, &mo) || !digits(v, 6, 2, &d))
        return false;
    const bool date = v.size() == 8;
    // A date with VALUE=DATE-TIME or a TZID fails, and so does a time with VALUE=DATE.
    if (date ? valueKind == 2 || hasTzid : valueKind == 1)
        return false;
    if (!date && (!digits(v, 9, 2, &h) || !digits(v, 11, 2, &mi) || !digits(v, 13, 2, &s)))
        return false;
    // The day is checked against the month's length; a second of 60 fails and leaves the event to
    // libical.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > agdDaysInMonth(mo, y) || h > 23 || mi > 59 || s > 59)
        return false;
    const bool utc = v.size() == 16;
    if (hasTzid) {
        if (utc)
            return false;
        // The TZID must be agdICalFields::zone itself or end in "/" followed by it: with zone Z,
        // "Z" and "a/Z" pass but "aZ" fails.
        const size_t n = tzid.size(), z = std::strlen(agdICalFields::zone);
        if (!(n >= z && tzid.substr(n - z) == agdICalFields::zone && (n == z || tzid[n - z - 1] == '/')))
            return false;
    }
    // As icaltime_from_string gives it.
    *t = icaltime_null_time();
    t->year = y;
    t->month = mo;
    t->day = d;
    t->hour = h;
    t->minute = mi;
    t->second = s;
    t->is_date = date;
    // Floating times and the program's own zone both get no zone and stay wall time; only a
    // trailing 'Z' gets UTC.
    t->zone = utc ? icaltimezone_get_utc_timezone() : nullptr;
    return true;
}

// Properties that the import does not read and that stand for nothing it reads.
bool ignored(string_view name)
{
    // Any other property that is neither known here nor an X- extension makes take() return false,
    // so the event goes to libical.
    static constexpr string_view names[] = {"DTSTAMP",  "CREATED",  "LAST-MODIFIED", "SEQUENCE",
                                        "TRANSP",   "CLASS",    "PRIORITY",      "CATEGORIES",
                                        "ORGANIZER", "ATTENDEE", "URL",          "COMMENT",
                                        "CONTACT",  "GEO"};
    for (const string_view n : names)
        if (sameName(name, n))
            return true;
    return false;
}

// A text property's parameters: a language or an alternative text are no part of the value.
bool textParams(const Prop& p)
{
    for (int i = 0; i < p.paramCount; ++i)
        if (!sameName(p.params[i].name, "LANGUAGE") && !sameName(p.params[i].name, "ALTREP"))
            return false;
    return true;
}

// One property of a VEVENT into `e`; false when the event needs libical.
bool take(const Prop& p, agdICalScan::Plain* e, bool* seen)
{
    enum { Uid, Summary, Location, Description, Start, End, Status };
    // Its order matches the first four enum values, so the default case writes texts[which].
    std::string* texts[] = {&e->uid, &e->summary, &e->location, &e->description};
    static constexpr string_view names[] = {"UID", "SUMMARY", "LOCATION", "DESCRIPTION", "DTSTART", "DTEND",
                                            "STATUS"};
    static const struct XNames
    {
        string_view n[agdICalFields::count];
        XNames()
        {
            for (int i = 0; i < agdICalFields::count; ++i)
                n[i] = agdICalFields::xName(i);
        }
    } xNames;
    int which = -1;
    // libical takes only "X-" in capitals for an extension.
    const bool extension = p.name.size() > 2 && p.name[0] == 'X' && p.name[1] == '-';
    for (int i = 0; i < 7 && !extension; ++i)
        if (sameName(p.name, names[i])) {
            which = i;
            break;
        }
    if (which < 0) {
        if (extension) {
            static const char ours[] = "X-ZEITKONTOR-";
            // `sizeof ours` counts the terminating zero, so a name no longer than the prefix is
            // passed over, as is every other X- name.
            if (p.name.size() < sizeof ours || !sameName(p.name.substr(0, sizeof ours - 1), ours))
                return true;
            int f = -1;
            for (int i = 0; i < agdICalFields::count && f < 0; ++i)
                if (sameName(p.name, xNames.n[i]))
                    f = i;
            // An unknown X-ZEITKONTOR- name or a repeat of one is passed over; the first one with
            // parameters sends the event to libical.
            if (f < 0 || e->has[f])
                return true;
            if (p.paramCount)
                return false;
            e->has[f] = true;
            return text(p.value, &e->x[f]);
        }
        return ignored(p.name);
    }
    // Later copies of a known property are not checked at all.
    if (seen[which])
        return true;   // the first of each counts
    seen[which] = true;
    switch (which) {
    case Start: return timeOf(p, &e->start);
    case End: return timeOf(p, &e->end);
    // CANCELLED marks the event; CONFIRMED and TENTATIVE pass; any other value, or any parameter,
    // sends the event to libical.
    case Status:
        if (p.paramCount)
            return false;
        if (sameName(p.value, "CANCELLED"))
            e->cancelled = true;
        else if (!sameName(p.value, "CONFIRMED") && !sameName(p.value, "TENTATIVE"))
            return false;
        return true;
    default: return textParams(p) && text(p.value, texts[which]);
    }
}

// `kind` is the word before ';' or ':' as written and `name` everything after the first ':';
// scan() then demands exact capitals, and its length check refuses any parameter.
bool beginOrEnd(string_view l, string_view* kind, string_view* name)
{
    const size_t colon = l.find(':');
    const string_view head = l.substr(0, colon == string_view::npos ? l.size() : colon);
    const size_t semi = head.find(';');
    const string_view word = head.substr(0, semi == string_view::npos ? head.size() : semi);
    if (!sameName(word, "BEGIN") && !sameName(word, "END"))
        return false;
    *kind = word;
    *name = colon == string_view::npos ? string_view() : l.substr(colon + 1);
    return true;
}

// Only capitals, digits and '-', so "vevent" fails and the whole scan with it.
bool plainName(string_view n)
{
    if (n.empty())
        return false;
    for (char c : n)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    return true;
}

} // namespace

// False for text outside a VCALENDAR, a nested VCALENDAR, a bad line, an END that does not match
// its BEGIN, or a calendar never closed.
bool agdICalScan::scan(const std::string& t, Layout* out, const std::function<void(Plain*)>& handOn)
{
    out->rest.clear();
    out->slow = 0;
    out->deepest = 0;
    Lines lines(t);
    string_view l, kind, name;
    size_t from;
    int state;
    // The calendar being read: where it began, its own lines and other components, and
    // its events that need libical (their byte ranges).
    std::string calendarText;
    std::vector<std::pair<size_t, size_t>> slowEvents;
    std::vector<std::string_view> stack;
    bool inCalendar = false;
    Plain event;
    bool inEvent = false, eventQuick = true;
    // One flag per property that take() knows, in its order.
    bool seen[7];
    size_t eventFrom = 0, otherFrom = 0;
    Prop p;
    while ((state = lines.next(&l, &from)) == Lines::Good) {
        if (beginOrEnd(l, &kind, &name)) {
            // A folded BEGIN or END is read as libical reads it, and so is the check of the
            // file's form, which looks at unfolded lines.
            if (!(kind == "BEGIN" || kind == "END") || l.size() != kind.size() + 1 + name.size()
                || !plainName(name) || lines.folded())
                return false;
            if (kind == "BEGIN") {
                if (!inCalendar) {
                    if (name != "VCALENDAR")
                        return false;
                    inCalendar = true;
                    // calendarText starts with the BEGIN:VCALENDAR line; each calendar collects
                    // its slow events afresh.
                    calendarText.assign(t, from, lines.offset() - from);
                    slowEvents.clear();
                } else if (name == "VCALENDAR") {
                    return false;
                } else if (stack.empty() && name == "VEVENT") {
                    inEvent = true;
                    eventQuick = true;
                    event = Plain();
                    event.start = event.end = icaltime_null_time();
                    std::fill(seen, seen + 7, false);
                    eventFrom = from;
                } else {
                    // Another top-level component, such as a VTIMEZONE, is copied whole into
                    // calendarText at its END.
                    if (stack.empty())
                        otherFrom = from;
                    // Inside an event only an alarm of plain lines is passed over.
                    if (inEvent && (stack.size() > 1 || name != "VALARM"))
                        eventQuick = false;
                }
                // The VCALENDAR itself is not pushed: the stack holds what lies inside it, and
                // `deepest` its largest depth.
                if (inCalendar && !(stack.empty() && name == "VCALENDAR")) {
                    stack.push_back(name);
                    out->deepest = std::max(out->deepest, (int)stack.size());
                }
                continue;
            }
            // END
            if (!inCalendar)
                return false;
            if (stack.empty()) {
                if (name != "VCALENDAR")
                    return false;
                inCalendar = false;
                // Only a calendar with slow events goes into `rest`: its own lines and other
                // components, the slow events, then its END line; its quick events are left out.
                if (!slowEvents.empty()) {
                    out->rest += calendarText;
                    for (const auto& r : slowEvents)
                        out->rest.append(t, r.first, r.second - r.first);
                    out->rest.append(t, from, lines.offset() - from);
                }
                continue;
            }
            if (stack.back() != name)
                return false;
            stack.pop_back();
            if (!stack.empty())
                continue;
            if (inEvent) {
                inEvent = false;
                if (!eventQuick) {
                    slowEvents.emplace_back(eventFrom, lines.offset());
                    ++out->slow;
                }
                // The same `event` is reused for the next VEVENT, so the callback must take what
                // it needs before it returns.
                handOn(eventQuick ? &event : nullptr);
            } else {
                calendarText.append(t, otherFrom, lines.offset() - otherFrom);
            }
            continue;
        }
        if (!inCalendar)
            return false;
        if (stack.empty()) {
            // The calendar's own properties go into calendarText for `rest`.
            calendarText.append(t, from, lines.offset() - from);
            continue;
        }
        // Lines of other components, of slow events and of alarms inside an event are not parsed.
        if (!inEvent || !eventQuick || stack.size() > 1)
            continue;
        if (!p.parse(l) || !take(p, &event, seen))
            eventQuick = false;
    }
    // True only when the text ended with every calendar closed; a Bad line ends the loop with
    // false.
    return state == Lines::End && !inCalendar;
}
