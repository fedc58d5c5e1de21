// agdWatchTyping, agdTypedDatesShown: a date typed into a date picker that the picker cannot
// take is shown as refused, and never silently replaced by the date the picker kept.
#ifndef ZK_APPOINTMENTS_UI_TYPED_DATE_H
#define ZK_APPOINTMENTS_UI_TYPED_DATE_H

#include <initializer_list>

class wxDatePickerCtrl;
class wxTimePickerCtrl;
class wxString;

// The toolkit's date picker keeps its last good date while its text says something it
// cannot take (31.02.2026, a year outside 2010 to 2099), and puts that date back when the
// field is left. Watched, the field turns red with a tooltip as soon as its text is
// refused, and stays so until a date is taken.
void agdWatchTyping(wxDatePickerCtrl* picker);

// Whether the user saw the dates the pickers hold. For a picker whose typed text was
// refused since, the user is told which text and which date counts ("Datum"), the mark is
// cleared, and false is returned: the action stops, and the next one goes on with the
// date now shown.
bool agdTypedDatesShown(std::initializer_list<wxDatePickerCtrl*> pickers);

// The toolkit's time picker takes a second digit that makes no hour or minute ("25") as a
// new first one, so "2561" gave 01:15. Watched, such a digit is refused: the time stays as
// shown and the field turns red with a tooltip naming what was refused, until the next
// digit or step that it takes.
void agdWatchTyping(wxTimePickerCtrl* picker);
// What a watched time picker refused last (empty: nothing since its last change).
wxString agdRefusedTimeText(wxTimePickerCtrl* picker);

// The text a watched picker refused last (empty: none pending).
wxString agdRefusedDateText(wxDatePickerCtrl* picker);

#endif
