#include "appointments/ui/calendar_page.h"

#include "base/data_dir.h"
#include "appointments/ui/window_book.h"
#include "appointments/ui/date_range.h"
#include "appointments/ui/navigation_panel.h"
#include "appointments/data/appointment_changes.h"
#include "appointments/data/appointment_context.h"
#include "appointments/ui/day_list.h"
#include "appointments/ui/week_window.h"
#include "appointments/ui/free_slot_window.h"
#include "appointments/ui/all_appointments.h"
#include "ui/colours.h"
#include "ui/fit.h"

#include <wx/gdicmn.h>
#include <wx/sizer.h>

int agdTePan::latestGeneration = 0;

agdTePan::agdTePan(wxWindow* parent)
    : wxScrolledWindow(parent, wxID_ANY)
{
    // The list windows read appointments while they are built.
    wxString db = agdDir.known() ? agdDir.get() : wxString();
    delete tF;
    tF = new agdTFu(db);
    generation = ++latestGeneration;

    SetBackgroundColour(agdPageColour);
    wxBoxSizer* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->AddSpacer(2);
    leftPanel = new agdLeft(this);
    // At least 200 x 540; wider where the toolkit's time pickers need it.
    const wxSize best = leftPanel->GetBestSize();
    leftPanel->SetMinSize(wxSize(wxMax(200, best.x), 540));
    sizer->Add(leftPanel, 0, wxEXPAND);
    sizer->AddSpacer(2);
    pages = new agdBook(this);
    sizer->Add(pages, 1, wxEXPAND);

    delete agdDD;
    agdDD = new agdDateData(pages);

    wxString text = "T1";
    pages->AddSWin(new agdTeWin(pages, swinTe), text, swinTe, true);
    // The other three are built when first shown: the start shows the day list only.
    pages->AddSWinLater([](agdBook* b) { return new agdFTWin(b, swinFT); }, "F1", swinFT);
    pages->AddSWinLater([](agdBook* b) { return new agdWoWin(b, swinWo); }, "W1", swinWo);
    pages->AddSWinLater([](agdBook* b) { return new agdAlWin(b, swinAl); }, "A1", swinAl);

    SetSizer(sizer);
    agdScrollWhenSmall(this);
    Refresh();
    Show();
}

void agdTePan::dataDirChanged()
{
    pages->reloadAll();
    agdAppointmentsChanged();
}

void agdTePan::showDay(const wxDateTime& day)
{
    if (!day.IsValid())
        return;
    leftPanel->calendar()->SetDate(day);
    wxDateTime d = day;
    wxDateTime e = day;
    if (agdDD) {
        agdDD->setDate(d, e);
        agdDD->showDate(swinTe);
    }
}

agdTePan::~agdTePan()
{
    // The windows of the book go with the page; the range and the helper go with them.
    DestroyChildren();
    // A frame is destroyed when the program is next idle: by then a newer page may own the
    // globals (perhaps at the very addresses this one's had), and they stay with it.
    if (generation == latestGeneration) {
        delete agdDD;
        agdDD = nullptr;
        delete tF;
        tF = nullptr;
    }
}
