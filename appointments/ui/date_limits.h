// agdFirstTeDay, agdLimitTeDays, agdAtTime, agdDayLimit: the days the date controls offer, and wall-clock times.
#ifndef ZK_APPOINTMENTS_UI_DATE_LIMITS_H
#define ZK_APPOINTMENTS_UI_DATE_LIMITS_H

#include <wx/datetime.h>

class wxDatePickerCtrl;
#include <wx/calctrl.h>

// Appointment keys keep their nine digits, and with them the order of the appointment
// file, only for starts from 2010 to 2099; the date controls of the appointment dialogs
// offer no day outside.
wxDateTime agdFirstTeDay();
wxDateTime agdLastTeDay();
// `day` moved into that range (an invalid date stays invalid).
wxDateTime agdClampTeDay(const wxDateTime& day);
void agdLimitTeDays(wxDatePickerCtrl* picker);
void agdLimitTeDays(wxCalendarCtrl* calendar);

// The day of `date` at hour:minute as the wall clock shows it, also on the two days a
// year when the clock jumps (adding the minutes to midnight would be an hour off there).
wxDateTime agdAtTime(const wxDateTime& date, int hour, int minute);

// A working-day limit as a time picker shows it: the stored time ("of", "until") on
// 1 January 2012, or the fallback where the text is no time.
wxDateTime agdDayLimit(wxString text, int fallbackHour, int fallbackMinute);

// Whether the working day ends at or after its start (hour and minute); otherwise the user
// is told so and false is returned. A day that ends before it starts has no free time
// and no time rows.
bool agdDayLimitsInOrder(const wxDateTime& anf, const wxDateTime& ende);

#endif
