#ifndef AGD_DATEDATA_H
#define AGD_DATEDATA_H

#include <wx/datetime.h>
#include <wx/string.h>

class agdBook;

// The four windows of the "Termine" page; the numbers are also their window ids.
enum swin
{
    swinTe = 5778,   // day list ("Tagestermine")
    swinFT = 5779,   // free-slot finder ("Freien Termin suchen")
    swinWo = 5780,   // week grid ("Eine Woche")
    swinAl = 5781    // all appointments ("Alle Termine")
};

// What agdGetDStr names.
enum dtTyp
{
    dtMonth = 0,
    dtYear = 1,
    dtWeekDay = 2
};

// The date range that the navigation panel hands to the window it brings to front.
class agdDateData
{
public:
    explicit agdDateData(agdBook* book);

    void setDate(wxDateTime& von, wxDateTime& bis);
    void getDate(wxDateTime& von, wxDateTime& bis);
    void showDate(swin win);

    // Monday 00:00 of the week of `day` into `monday`; returns the day's place in a
    // Monday-first week (Monday 0 ... Sunday 6).
    int getMonday(wxDateTime& day, wxDateTime& monday);

    // German month name (0 = "Januar", 12 = empty), year (this year + index) or week-day
    // name (0 = "Montag", 7 = empty).
    wxString agdGetDStr(int index, dtTyp kind);

private:
    agdBook* book;
    wxDateTime dtVon;
    wxDateTime dtBis;
};

extern agdDateData* agdDD;

#endif
