// Writes an iCalendar export of generated appointments for the consumer check
// (scripts/check-icalendar-consumers.sh): data directory and .ics file from the command
// line; prints each appointment as another calendar program should show it, one a line:
// "YYYY-MM-DD HH:MM|subject" or, for an all-day appointment, "YYYY-MM-DD|subject" per day.
#include "appointments/data/appointment_file.h"
#include "appointments/data/date_text.h"
#include "appointments/data/icalendar_export.h"

#include <wx/filename.h>
#include <wx/init.h>

#include <cstdio>

int main(int argc, char** argv)
{
    wxInitializer init;
    if (argc != 3 || !init.IsOk())
        return 2;
    const wxString dir = wxString::FromUTF8(argv[1]);
    wxFileName::Mkdir(dir + "/Termine/Meine", 0777, wxPATH_MKDIR_FULL);
    agdTFile file(dir);
    struct
    {
        const char* von;
        const char* bis;
        const wchar_t* subject;
        const char* shown;
    } const items[] = {
        {"14.12.2026 09:30", "14.12.2026 10:00", L"Zahnarzt Dr. M\u00fcller; Kontrolle", "2026-12-14 09:30"},
        {"15.07.2026 18:00", "15.07.2026 19:30", L"Sommerfest, \"Garten\"", "2026-07-15 18:00"},
        {"29.03.2026 03:00", "29.03.2026 04:00", L"Nach der Umstellung", "2026-03-29 03:00"},
        {"25.10.2026 01:30", "25.10.2026 02:00", L"Vor der Umstellung", "2026-10-25 01:30"},
        {"24.12.2026 00:00", "24.12.2026 23:59", L"Heiligabend", "2026-12-24"},
        {"28.12.2026 00:00", "30.12.2026 23:59", L"Urlaub", "2026-12-28"},
        {"05.01.2027 08:00", "05.01.2027 08:30", L"Ein sehr langer Betreff mit \u00e4\u00f6\u00fc\u00df, "
                                                 L"der gefaltet werden muss, weil er l\u00e4nger als "
                                                 L"f\u00fcnfundsiebzig Oktette ist", "2027-01-05 08:00"},
    };
    for (const auto& it : items) {
        wxArrayString r;
        r.Add(it.von);
        r.Add(it.bis);
        r.Add(it.subject);
        for (int i = 3; i < 11; ++i)
            r.Add(i == 10 ? wxString("Zeile 1\nZeile 2") : wxString());
        if (!file.saveTeLi(getSorStr(r[0]), &r, true, ';').done())
            return 1;
        std::printf("%s|%s\n", it.shown, (const char*)r[2].utf8_str());
    }
    return agdExportICal(&file, "", "", wxString::FromUTF8(argv[2])).done() ? 0 : 1;
}
