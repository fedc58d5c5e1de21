/*
 * Deletes from an appointment list. agdDeleteInList checks the typed dates, asks through
 * agdAskDelete, lets the caller note its selection, deletes with agdDeleteAt and lets the caller
 * reload. agdAskDelete runs agdDelDia, which has a date and time picker and an "all up to" box,
 * and recounts from the file on every change what would go. A mass delete that hits anything also
 * needs agdConfirmDeleteAll. agdDeleteAt removes by sort key from the file held in tF and drops
 * the UIDs of what went.
 */
#include "appointments/ui/delete_dialog.h"

#include "ui/colours.h"
#include "ui/dialog_buttons.h"
#include "ui/fit.h"
#include "appointments/ui/date_limits.h"
#include "appointments/data/date_text.h"
#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_context.h"
#include "appointments/data/appointment_count.h"
#include "appointments/data/appointment_uids.h"
#include "appointments/ui/store_typed.h"
#include "appointments/ui/typed_date.h"
#include "base/result.h"
#include "ui/messages.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dateevt.h>
#include <wx/datectrl.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timectrl.h>

agdDelDia::agdDelDia(wxWindow* par, wxString& proposal, bool all)
    : wxDialog(par, wxID_ANY, L"Termin l\u00f6schen", wxDefaultPosition, wxSize(300, 200),
               wxDEFAULT_DIALOG_STYLE),
      text(proposal), parent(par)
{
    SetBackgroundColour(agdDateDialogColour);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(5);
    wxGridBagSizer* grid = new wxGridBagSizer(5, 4);
    grid->Add(new wxStaticText(this, wxID_ANY, "Datum"), wxGBPosition(0, 0));
    grid->Add(new wxStaticText(this, wxID_ANY, "Zeit"), wxGBPosition(0, 1));
    datePicker = new wxDatePickerCtrl(this, wxID_ANY, wxDefaultDateTime, wxDefaultPosition,
                                      wxSize(85, -1), wxDP_DEFAULT,
                                      wxDefaultValidator, "datectrl");
    agdLimitTeDays(datePicker);
    agdFitWidth(datePicker);
    grid->Add(datePicker, wxGBPosition(1, 0));
    timePicker = new wxTimePickerCtrl(this, wxID_ANY, wxDefaultDateTime, wxDefaultPosition,
                                      wxDefaultSize, wxTP_DEFAULT, wxDefaultValidator, "timectrl");
    grid->Add(timePicker, wxGBPosition(1, 1));
    allBox = new wxCheckBox(this, wxID_ANY, L" Alle bis Datum l\u00f6schen");
    grid->Add(allBox, wxGBPosition(2, 0), wxGBSpan(1, 2));
    // How many appointments "Ok" deletes, counted anew whenever the choice changes: a
    // mass delete must never be a surprise. Room for the longest text from the start.
    countText = new wxStaticText(this, wxID_ANY, countLabel(100000), wxDefaultPosition,
                                 wxDefaultSize, wxST_NO_AUTORESIZE);
    grid->Add(countText, wxGBPosition(3, 0), wxGBSpan(1, 2), wxEXPAND);
    sizer->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL);
    sizer->AddSpacer(10);

    okButton = agdAddOkCancelRow(this, sizer);
    SetSizer(sizer);
    agdFitAtLeast(this, wxSize(300, 200));

    // The box and the pickers are set only after the layout; updateCount at the end then counts
    // this first choice.
    allBox->SetValue(all);
    wxString start = text;
    start.Trim(true);
    wxDateTime parsed;
    if (agdParseStart(start, parsed)) {
        // The parsed day goes through agdClampTeDay; the time picker takes the whole moment and
        // shows its hour and minute. A proposal that does not parse leaves both pickers as
        // constructed.
        datePicker->SetValue(agdClampTeDay(parsed.GetDateOnly()));
        timePicker->SetValue(parsed);
    }
    agdWatchTyping(datePicker);
    agdWatchTyping(timePicker);
    // "Ok" goes on only with a date the user saw.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        if (agdTypedDatesShown({datePicker}))
            e.Skip();
    }, wxID_OK);
    // Skip keeps each control's own handling, and every change counts anew.
    datePicker->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent& e) { e.Skip(); updateCount(); });
    timePicker->Bind(wxEVT_TIME_CHANGED, [this](wxDateEvent& e) { e.Skip(); updateCount(); });
    allBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { e.Skip(); updateCount(); });
    updateCount();
}

wxString agdDelDia::countLabel(long n)
{
    // A negative count means none could be made, and the label stays empty.
    if (n < 0)
        return wxEmptyString;
    if (n == 0)
        return L"Kein Termin wird gel\u00f6scht.";
    if (n == 1)
        return L"1 Termin wird gel\u00f6scht.";
    return wxString::Format(L"%ld Termine werden gel\u00f6scht.", n);
}

void agdDelDia::updateCount()
{
    wxString at;
    delDateTime(at);
    // Without a file or a chosen moment the count is -1. Otherwise the moment becomes a sort key,
    // counted with the state of the box.
    count = tF && tF->file && !at.empty() ? agdCountDeletes(*tF->file, getSorStr(at), delAlle(), ';')
                                          : -1;
    countText->SetLabel(countLabel(count));
    // Enter must not confirm a mass delete: there "Abbruch" is the default.
    wxWindow* cancel = FindWindow(wxID_CANCEL);
    // Unticking the box gives the default back to "Ok".
    if (delAlle() && cancel)
        SetDefaultItem(cancel);
    else
        SetDefaultItem(okButton);
}

void agdDelDia::delDateTime(wxString& out)
{
    const wxDateTime time = timePicker->GetValue();
    // The date comes from the date picker and the hour and minute from the time picker; seconds
    // are not part of the text.
    const wxDateTime at = agdAtTime(datePicker->GetValue(), time.GetHour(), time.GetMinute());
    out = strTi(at);
}

bool agdDelDia::delAlle()
{
    return allBox->GetValue();
}

bool agdAskDelete(wxWindow* parent, const wxString* selected, const wxDateTime& day,
                  wxString* text, bool* all)
{
    *all = !selected;
    *text = selected ? *selected : agdDayText(day, false);
    agdDelDia* dlg = new agdDelDia(parent, *text, *all);
    const bool ok = dlg->ShowModal() == wxID_OK;
    long n = -1;
    if (ok) {
        // Everything is read before Destroy, because the controls go with the dialog.
        dlg->delDateTime(*text);
        *all = dlg->delAlle();
        dlg->updateCount();   // the number of the choice as confirmed
        n = dlg->deleteCount();
    }
    dlg->Destroy();
    // Only where something goes: a range without appointments needs no consent.
    if (ok && *all && n > 0)
        return agdConfirmDeleteAll(*text, n);
    return ok;
}

bool agdConfirmDeleteAll(const wxString& text, long n)
{
    // The count 1 gets the singular; 4 asks "4 Termine bis" with the text and "löschen?".
    const wxString what = n == 1 ? wxString(L"1 Termin") : wxString::Format(L"%ld Termine", n);
    return agdAskYesNo(what + L" bis " + text + L" l\u00f6schen?", L"Termin l\u00f6schen");
}

bool agdDeleteAt(const wxString& text, bool all)
{
    // Without a file or a start nothing is deleted, and false is returned without a message.
    if (!tF || !tF->file || text.empty())
        return false;
    const wxString key = getSorStr(text);
    // The text is turned into the sort key the file is ordered by; with all, every appointment up
    // to that key goes.
    const agdResult deleted = tF->file->delTeM(key, all, ';');
    if (deleted.failed()) {
        agdShowWriteFailed(L"Es wurde nichts gel\u00f6scht.", deleted);
        return false;
    }
    // A deleted appointment's UID goes with it: one typed later at the same minute is new.
    (void)agdTUids::deleted(tF->file, key, all);
    return true;
}

bool agdDeleteInList(wxWindow* parent, std::initializer_list<wxDatePickerCtrl*> pickers,
                     const std::function<bool(wxString&)>& selectedStart,
                     const std::function<void()>& beforeDelete, const std::function<void()>& show)
{
    // Dates typed but not yet shown stop the deletion here, before any dialog opens.
    if (!agdTypedDatesShown(pickers))
        return false;
    wxString selected, text;
    bool all;
    const bool hasSelection = selectedStart(selected);
    // Without a selection the first picker's day is proposed, so pickers must not be empty.
    if (!agdAskDelete(parent, hasSelection ? &selected : nullptr, (*pickers.begin())->GetValue(),
                      &text, &all))
        return false;
    // beforeDelete runs only after the user agreed, so a cancel leaves the caller's state alone.
    if (beforeDelete)
        beforeDelete();
    if (!agdDeleteAt(text, all))
        return false;
    // The chosen minute may be another than the selected row's, and it may hold more
    // than one appointment: the list shows what the file now holds.
    show();
    return true;
}
