// agdDateData, agdDD, agdRangeToPickers: the date range shared by the windows of the "Termine"
// page.
#ifndef ZK_APPOINTMENTS_UI_DATE_RANGE_H
#define ZK_APPOINTMENTS_UI_DATE_RANGE_H

#include <wx/datetime.h>
#include <wx/string.h>

#include "appointments/ui/window_book.h"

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

class wxDatePickerCtrl;

// The shared range (agdDD) into the pickers `von` and `bis` (either may be null), moved
// into the days the date controls offer; `from` and `to`, if given, receive it as read.
void agdRangeToPickers(wxDatePickerCtrl* von, wxDatePickerCtrl* bis, wxDateTime* from = nullptr,
                       wxDateTime* to = nullptr);

#endif
