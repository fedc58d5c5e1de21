// The date texts of appointments: the strict reader of stored start texts and the
// calendar's reader of typed ones agree wherever both read a text, and neither fails on
// any text.
#include "appointments/data/date_text.h"
#include "fuzz/fuzz_support.h"

#include <wx/utils.h>

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Universal time: the wall clock has no missing hour, so both readers must agree.
    wxSetEnv("TZ", "UTC");
    zkFuzzStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* p = (const char*)data;
    agdStartParts parts;
    const bool strict = agdStrictParts(p, size, &parts);
    if (strict) {
        ZK_FUZZ_CHECK(agdStartText(parts.year, parts.month, parts.day, parts.hour, parts.minute)
                      == std::string(p, 16));
        unsigned key = 0;
        ZK_FUZZ_CHECK(agdStrictKey(p, size, &key)
                      && key == agdKeyOf(parts.year, parts.month, parts.day, parts.hour,
                                         parts.minute));
    }

    wxString text = wxString::FromUTF8(p, size);
    if (text.empty() && size > 0)
        text = wxString(p, wxConvISO8859_1, size);
    const unsigned number = agdSortNumber(text);
    const int year = agdStartYear(text);
    ZK_FUZZ_CHECK(getSorStr(text) == wxString::Format("%u", number));
    wxDateTime dt;
    if (agdParseStart(text, dt)) {
        ZK_FUZZ_CHECK(dt.IsValid());
        if (strict && std::memchr(p, 0, 16) == nullptr) {
            // A stored start text: the calendar reads the same minute.
            const wxDateTime::Tm tm = dt.GetTm(wxDateTime::Local);
            ZK_FUZZ_CHECK(agdKeyOf(tm.year, tm.mon + 1, tm.mday, tm.hour, tm.min) == number);
            ZK_FUZZ_CHECK(tm.year == year);
        }
        ZK_FUZZ_CHECK(!strTi(dt).empty());
    } else if (!strict) {
        ZK_FUZZ_CHECK(number == 0 && year == 0);
    }

    wxString copy = text;
    wxDateTime keep(1, wxDateTime::Jan, 2026, 9, 0);
    stGetDate(keep, copy);
    ZK_FUZZ_CHECK(keep.IsValid());
    copy = text;
    wxDateTime time;
    if (stGetTime(time, copy))
        ZK_FUZZ_CHECK(time.IsValid());
    return 0;
}
