/*
 * Runs the two iCalendar commands. Export asks agdICalRangeDial for a day range or for every
 * appointment, turns the range into sort keys and writes the appointments of the open appointment
 * file to a chosen .ics file. Import first loads the iCalendar library when it is needed, reads a
 * chosen file into an agdICalImport plan and compares it with the appointment file. It then shows
 * the counts in agdICalSummaryDial and applies the plan with the user's ticks. Both commands stop
 * at once when no appointment file is open, and they run their long steps under a busy cursor.
 */
#include "appointments/ui/icalendar_dialogs.h"

#include "appointments/data/appointment_context.h"
#include "appointments/data/appointment_file.h"
#include "appointments/data/date_text.h"
#include "appointments/data/icalendar_export.h"
#include "appointments/data/icalendar_import.h"
#include "appointments/ui/date_limits.h"
#include "appointments/ui/date_range.h"
#include "appointments/ui/day_list.h"
#include "appointments/ui/window_book.h"
#include "appointments/ui/store_typed.h"
#include "appointments/ui/typed_date.h"
#include "base/lazy_library.h"
#include "base/result.h"
#include "ui/colours.h"
#include "ui/dialog_buttons.h"
#include "ui/fit.h"
#include "ui/messages.h"
#include "ui/save_file_choice.h"

#include <wx/busyinfo.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/datectrl.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace {

const wchar_t stExportTitle[] = L"Termine exportieren (iCalendar)";
const wchar_t stImportTitle[] = L"Termine importieren (iCalendar)";

// Exactly one gives "1 " before the singular text; any other count gives the number before the
// plural, so plural(3, L"Termin wurde", L"Termine wurden") gives "3 Termine wurden".
wxString plural(int n, const wchar_t* one, const wchar_t* many)
{
    return n == 1 ? wxString::Format(L"1 %s", one) : wxString::Format(L"%d %s", n, many);
}

} // namespace

agdICalRangeDial::agdICalRangeDial(wxWindow* parent, const wxDateTime& from, const wxDateTime& to)
    : wxDialog(parent, wxID_ANY, stExportTitle, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE)
{
    SetBackgroundColour(agdDateDialogColour);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    wxGridBagSizer* grid = new wxGridBagSizer(5, 10);
    grid->Add(new wxStaticText(this, wxID_ANY, "von"), wxGBPosition(0, 0));
    grid->Add(new wxStaticText(this, wxID_ANY, "bis"), wxGBPosition(0, 1));
    fromCtl = new wxDatePickerCtrl(this, wxID_ANY, wxDefaultDateTime, wxDefaultPosition,
                                   wxDefaultSize, wxDP_DEFAULT, wxDefaultValidator, "von");
    toCtl = new wxDatePickerCtrl(this, wxID_ANY, wxDefaultDateTime, wxDefaultPosition,
                                 wxDefaultSize, wxDP_DEFAULT, wxDefaultValidator, "bis");
    // Each picker is held to the allowed days, fitted to its text and watched for typing, so the
    // check behind "Ok" can see typed dates.
    for (wxDatePickerCtrl* p : {fromCtl, toCtl}) {
        agdLimitTeDays(p);
        agdFitWidth(p);
        agdWatchTyping(p);
    }
    const wxDateTime today = wxDateTime::Today();
    // When no valid range is passed in, each picker falls back to today; the time of day is
    // dropped and the day is clamped into the allowed days.
    fromCtl->SetValue(agdClampTeDay((from.IsValid() ? from : today).GetDateOnly()));
    toCtl->SetValue(agdClampTeDay((to.IsValid() ? to : today).GetDateOnly()));
    grid->Add(fromCtl, wxGBPosition(1, 0));
    grid->Add(toCtl, wxGBPosition(1, 1));
    allCtl = new wxCheckBox(this, wxID_ANY, "alle Termine");
    grid->Add(allCtl, wxGBPosition(2, 0), wxGBSpan(1, 2));
    sizer->Add(grid, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 10);
    agdAddOkCancelRow(this, sizer);
    sizer->AddSpacer(10);
    SetSizerAndFit(sizer);

    allCtl->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) {
        // Skip keeps the checkbox's default handling; unticking enables both pickers again.
        e.Skip();
        fromCtl->Enable(!allCtl->GetValue());
        toCtl->Enable(!allCtl->GetValue());
    });
    // "Ok" goes on only with dates the user saw.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        // Without Skip the "Ok" press is swallowed and the dialog stays open. With "alle Termine"
        // ticked the dates are not used, so they are not checked.
        if (allCtl->GetValue() || agdTypedDatesShown({fromCtl, toCtl}))
            e.Skip();
    }, wxID_OK);
}

bool agdICalRangeDial::all() const
{
    return allCtl->GetValue();
}

wxDateTime agdICalRangeDial::from() const
{
    return fromCtl->GetValue();
}

wxDateTime agdICalRangeDial::to() const
{
    return toCtl->GetValue();
}

agdICalSummaryDial::agdICalSummaryDial(wxWindow* parent, const agdICalImport& plan)
    : wxDialog(parent, wxID_ANY, stImportTitle, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    SetBackgroundColour(agdDateDialogColour);
    // Counts per kind of plan item; only New and Same always get a line in the text.
    const int fresh = plan.count(agdICalImport::New);
    const int same = plan.count(agdICalImport::Same);
    const int taken = plan.count(agdICalImport::Replaces);
    text = plural(fresh, L"neuer Termin wird \u00fcbernommen.", L"neue Termine werden \u00fcbernommen.")
           + "\n"
           + plural(same, L"Termin ist schon da und wird \u00fcbersprungen.",
                    L"Termine sind schon da und werden \u00fcbersprungen.");
    if (taken > 0)
        text += "\n"
                + plural(taken, L"Termin w\u00fcrde einen anderen ersetzen",
                         L"Termine w\u00fcrden andere ersetzen")
                + L" (nur die angehakten ersetzen, die anderen bleiben, wie sie sind):";
    for (const wxString& note : plan.notes())
        text += "\n" + note;

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALL, 10);
    if (taken > 0) {
        wxArrayString rows;
        // Only replacing items become rows, in plan order, so the i-th tick belongs to the i-th
        // replacing item in the plan.
        for (const agdICalImport::Item& i : plan.items()) {
            if (i.kind != agdICalImport::Replaces)
                continue;
            // A row shows fields 0 and 2 of the incoming appointment, followed by fields 0 and 2
            // of the appointment it would replace. Line breaks become spaces so that each row
            // stays on one list line.
            wxString row = i.field(0) + "  " + i.field(2);
            if (!i.replaced.IsEmpty())
                row += wxString(L"  \u2192 statt: ") + i.replaced[0] + "  " + i.replaced[2];
            row.Replace("\n", " ");
            row.Replace("\r", " ");
            rows.Add(row);
        }
        list = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxSize(560, 200), rows);
        sizer->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    }
    sizer->AddSpacer(10);
    agdAddOkCancelRow(this, sizer);
    sizer->AddSpacer(10);
    SetSizerAndFit(sizer);
}

std::vector<bool> agdICalSummaryDial::replaceChoice() const
{
    std::vector<bool> out;
    // The result is empty when nothing replaces, because the list is then never created; otherwise
    // there is one entry per row.
    if (list)
        for (unsigned i = 0; i < list->GetCount(); ++i)
            out.push_back(list->IsChecked(i));
    return out;
}

bool agdExportAppointments(wxWindow* parent, agdBook* book)
{
    agdTFile* file = tF ? tF->file : nullptr;
    if (!file || file->getDB().empty()) {
        agdShowWriteFailed(L"Es wurde nichts exportiert.", agdResult::refusedQuietly());
        return false;
    }
    wxDateTime from, to;
    // The shared range is read first; when the book currently shows the day list, that page's
    // pickers take precedence.
    if (agdDD)
        agdDD->getDate(from, to);
    if (agdTeWin* days = book ? dynamic_cast<agdTeWin*>(book->GetCurrentPage()) : nullptr) {
        from = days->vonCtl()->GetValue();
        to = days->bisCtl()->GetValue();
    }
    agdICalRangeDial* dlg = new agdICalRangeDial(parent, from, to);
    // Every value is read from the dialog before Destroy; a cancelled dialog is still read, but
    // its values are then dropped.
    const bool ok = dlg->ShowModal() == wxID_OK;
    const bool all = dlg->all();
    from = dlg->from();
    to = dlg->to();
    dlg->Destroy();
    if (!ok)
        return false;
    // A reversed range is swapped, so "von" the 10th and "bis" the 3rd exports the 3rd to the
    // 10th.
    if (!all && to.IsValid() && from.IsValid() && to < from)
        std::swap(from, to);
    wxString fromKey, toKey;
    // Keys are filled only for a range; the start gets false and the end gets true. With "alle
    // Termine" both keys stay empty when passed on.
    if (!all) {
        getSorStr(fromKey, from, false);
        getSorStr(toKey, to, true);
    }
    const wxString target = agdChooseSaveFile(stExportTitle, L"iCalendar (*.ics)|*.ics",
                                              "Termine.ics", "ics");
    // An empty file name ends the command without writing anything.
    if (target.empty())
        return false;
    agdResult r = agdResult::refusedQuietly();
    {
        wxBusyCursor busy;
        r = agdExportICal(file, fromKey, toKey, target);
    }
    // Any result that is not done is reported with its own reason, and the command returns false.
    if (!r.done()) {
        agdShowWriteFailed(L"Es wurde nichts exportiert.", r);
        return false;
    }
    agdShowNotice(plural(r.count(), L"Termin wurde", L"Termine wurden")
                      + wxString::Format(L" nach \u201e%s\u201c exportiert.",
                                         wxFileName(target).GetFullName()),
                  stExportTitle);
    return true;
}

bool agdImportAppointments(wxWindow* parent)
{
    agdTFile* file = tF ? tF->file : nullptr;
    if (!file || file->getDB().empty()) {
        agdShowWriteFailed(L"Es wurde nichts importiert.", agdResult::refusedQuietly());
        return false;
    }
    // The library is checked before the file dialog, so a missing library is reported before the
    // user chooses any file.
    const agdResult library = agdLazyLibrary::need({&agdLazyLibrary::ical()}, L"iCalendar-Import");
    if (library.failed()) {
        agdShowFailure(library.reason());
        return false;
    }
    wxFileDialog open(parent, stImportTitle, wxEmptyString, wxEmptyString,
                      L"iCalendar (*.ics)|*.ics;*.ICS|Alle Dateien (*)|*",
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (open.ShowModal() != wxID_OK || open.GetPath().empty())
        return false;
    agdICalImport plan;
    agdResult r = agdResult::refusedQuietly();
    {
        wxBusyCursor busy;
        // The plan is compared with the file only when reading succeeded; otherwise the read
        // result is the one reported.
        r = plan.read(open.GetPath());
        if (r.done())
            r = plan.plan(file);
    }
    if (!r.done()) {
        agdShowWriteFailed(L"Es wurde nichts importiert.", r);
        return false;
    }
    agdICalSummaryDial* dlg = new agdICalSummaryDial(parent, plan);
    const bool ok = dlg->ShowModal() == wxID_OK;
    // The ticks are taken before Destroy; on cancel nothing is applied.
    const std::vector<bool> choice = dlg->replaceChoice();
    dlg->Destroy();
    if (!ok)
        return false;
    {
        wxBusyCursor busy;
        r = plan.apply(file, choice);
    }
    // A failed apply is reported and returns false even if it wrote some appointments.
    if (r.failed()) {
        agdShowWriteFailed(L"Es wurde nichts importiert.", r);
        return false;
    }
    // A UID problem is reported, but the import still counts as done.
    if (!plan.uidProblem().empty())
        agdShowFailure(L"Die Termine wurden importiert, ihre UIDs aber nicht gespeichert.\n"
                       + plan.uidProblem());
    // True only when apply reports at least one appointment, so the windows reload only after a
    // real change.
    return r.count() > 0;
}
