// agdBook, agdDateTarget, swin: the book of the four windows of the "Termine" page.
#ifndef ZK_APPOINTMENTS_UI_WINDOW_BOOK_H
#define ZK_APPOINTMENTS_UI_WINDOW_BOOK_H

#include <wx/simplebook.h>

#include <functional>

class wxPanel;

// The four windows of the "Termine" page; the numbers are also their window ids.
enum swin
{
    swinTe = 5778,   // day list ("Tagestermine")
    swinFT = 5779,   // free-slot finder ("Freien Termin suchen")
    swinWo = 5780,   // week grid ("Eine Woche")
    swinAl = 5781    // all appointments ("Alle Termine")
};

// What the book asks of a window it brings to front with a new date range.
class agdDateTarget
{
public:
    virtual ~agdDateTarget() = default;
    // Reads the shared range from agdDD and reloads the window's contents.
    virtual void setAgdDate() = 0;
    // Reloads the contents for the range already shown: the data directory has changed.
    virtual void reloadData() = 0;
};

// The page stack on the right of the "Termine" page: one slot per swin value.
class agdBook : public wxSimplebook
{
public:
    explicit agdBook(wxWindow* parent);

    bool AddSWin(wxPanel* win, wxString& text, swin which, bool select);
    // A window that is built only when it is first shown: an empty stand-in holds its
    // place until then, so the book's order and the ids stay as if it were there.
    bool AddSWinLater(std::function<wxPanel*(agdBook*)> make, const wxString& text, swin which);
    wxPanel* selwin(swin which);
    // The window of `which`, built if it was not yet; the shown one stays.
    wxPanel* window(swin which);
    void SetWinDate(swin which);
    // Has every window show what the data directory now in use holds.
    void reloadAll();

private:
    static int slotOf(swin which);

    wxPanel* slots[4] = {nullptr, nullptr, nullptr, nullptr};
    std::function<wxPanel*(agdBook*)> makers[4];
};

#endif
