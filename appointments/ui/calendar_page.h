// agdTePan: the "Termine" page, navigation panel and the book of four windows.
#ifndef ZK_APPOINTMENTS_UI_CALENDAR_PAGE_H
#define ZK_APPOINTMENTS_UI_CALENDAR_PAGE_H

#include <wx/scrolwin.h>

class agdBook;
class wxDateTime;
class agdLeft;

// The "Termine" page of the main window: the navigation panel on the left, the book of
// appointment windows on the right. Owns the appointment helper tF and the shared range
// agdDD for as long as it lives.
class agdTePan : public wxScrolledWindow
{
public:
    explicit agdTePan(wxWindow* parent);
    ~agdTePan() override;

    // The data directory was chosen or forgotten: every window shows what the one now in
    // use holds (nothing without one).
    void dataDirChanged();
    // The day list of `day`, the calendar on it (a reminder's way back to its day).
    void showDay(const wxDateTime& day);

    agdLeft* left() const { return leftPanel; }
    agdBook* book() const { return pages; }

private:
    agdLeft* leftPanel;
    agdBook* pages;
    // tF and agdDD belong to the page made last.
    static int latestGeneration;
    int generation = 0;
};

#endif
