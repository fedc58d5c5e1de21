#include "appointments/ui/typed_date.h"

#include "appointments/ui/date_limits.h"
#include "ui/messages.h"

#include <wx/combo.h>
#include <wx/datectrl.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <map>

namespace {

struct Watch
{
    wxTextCtrl* text = nullptr;
    wxString format;
    wxColour colour;
    wxString refused;
};

// One entry per watched picker while it lives.
std::map<wxDatePickerCtrl*, Watch>& watches()
{
    static std::map<wxDatePickerCtrl*, Watch> all;
    return all;
}

const wxColour refusedColour(255, 187, 187);

wxTextCtrl* textOf(wxDatePickerCtrl* picker)
{
    for (wxWindow* child : picker->GetChildren()) {
        if (wxComboCtrl* combo = dynamic_cast<wxComboCtrl*>(child))
            return combo->GetTextCtrl();
        if (wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(child))
            return text;
    }
    return nullptr;
}

// The form in which the picker shows its date: the one that gives its text now.
wxString formatOf(wxDatePickerCtrl* picker, const wxString& shown)
{
    for (const char* f : {"%d.%m.%Y", "%x", "%m/%d/%Y", "%m/%d/%y", "%d/%m/%Y", "%Y-%m-%d"})
        if (picker->GetValue().IsValid() && picker->GetValue().Format(f) == shown)
            return f;
    return "%d.%m.%Y";
}

// Whether `text` is a whole date of the picker's form that the appointment days allow.
bool takes(const Watch& w, const wxString& text)
{
    wxDateTime d;
    wxString::const_iterator end;
    if (!d.ParseFormat(text, w.format, &end) || end != text.end())
        return false;
    // A day the month does not have rolls over in the parser; the text must give it back.
    if (d.Format(w.format) != text) {
        wxDateTime again;
        wxString::const_iterator e2;
        if (!again.ParseFormat(d.Format(w.format), w.format, &e2) || !again.IsSameDate(d))
            return false;
        const wxArrayString a = wxSplit(text, w.format.Contains(".") ? '.' : '/', '\0');
        if (a.GetCount() == 3 && w.format.StartsWith("%d")) {
            long day;
            if (!a[0].ToLong(&day) || day != d.GetDay())
                return false;
        }
    }
    return !d.IsEarlierThan(agdFirstTeDay()) && !d.IsLaterThan(agdLastTeDay());
}

void mark(Watch& w, const wxString& refused)
{
    w.refused = refused;
    if (refused.empty()) {
        w.text->SetBackgroundColour(w.colour);
        w.text->UnsetToolTip();
    } else {
        w.text->SetBackgroundColour(refusedColour);
        w.text->SetToolTip(L"Kein Datum von 01.01.2010 bis 31.12.2099: " + refused);
    }
    w.text->Refresh();
}

struct TimeWatch
{
    wxTextCtrl* text = nullptr;
    wxColour colour;
    int field = -1;        // hour 0, minute 1, second 2, where the last digit went
    bool second = false;   // the next digit there is its second one
    wxString refused;
};

std::map<wxTimePickerCtrl*, TimeWatch>& timeWatches()
{
    static std::map<wxTimePickerCtrl*, TimeWatch> all;
    return all;
}

void markTime(TimeWatch& w, const wxString& refused)
{
    w.refused = refused;
    if (refused.empty()) {
        w.text->SetBackgroundColour(w.colour);
        w.text->UnsetToolTip();
    } else {
        w.text->SetBackgroundColour(refusedColour);
        w.text->SetToolTip(L"\u201e" + refused + L"\u201c ist keine Uhrzeit: die Zeit bleibt, wie sie steht.");
    }
    w.text->Refresh();
}

} // namespace

void agdWatchTyping(wxTimePickerCtrl* picker)
{
    wxTextCtrl* text = nullptr;
    for (wxWindow* child : picker->GetChildren())
        if (wxTextCtrl* t = dynamic_cast<wxTextCtrl*>(child))
            text = t;
    if (!text)
        return;
    TimeWatch w;
    w.text = text;
    w.colour = text->GetBackgroundColour();
    timeWatches()[picker] = w;
    picker->Bind(wxEVT_DESTROY, [picker](wxWindowDestroyEvent& e) {
        e.Skip();
        if (e.GetEventObject() == picker)
            timeWatches().erase(picker);
    });
    // The key reaches this hook before the picker's own handler: a digit that would be
    // taken as a new first one is kept from it.
    text->Bind(wxEVT_CHAR_HOOK, [picker, text](wxKeyEvent& e) {
        auto it = timeWatches().find(picker);
        const int key = e.GetKeyCode();
        const int digit = key >= '0' && key <= '9' ? key - '0'
                          : key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9 ? key - WXK_NUMPAD0 : -1;
        if (it == timeWatches().end() || e.HasAnyModifiers()) {
            e.Skip();
            return;
        }
        TimeWatch& w = it->second;
        long from = 0, to = 0;
        text->GetSelection(&from, &to);
        const int field = (int)(from / 3);
        if (field != w.field) {
            w.field = field;
            w.second = false;
        }
        if (digit < 0) {
            e.Skip();
            return;
        }
        if (w.second && field <= 2) {
            const wxDateTime t = picker->GetValue();
            const int current = field == 0 ? t.GetHour() : field == 1 ? t.GetMinute() : t.GetSecond();
            const int max = field == 0 ? 23 : 59;
            if (current * 10 + digit > max) {
                markTime(w, wxString::Format("%d%d", current, digit));
                return;   // the time stays as shown
            }
            // Taken: the picker goes on to the next field.
            w.second = false;
            w.field = field + 1;
        } else {
            w.second = true;
        }
        if (!w.refused.empty())
            markTime(w, wxString());
        e.Skip();
    });
}

wxString agdRefusedTimeText(wxTimePickerCtrl* picker)
{
    auto it = timeWatches().find(picker);
    return it == timeWatches().end() ? wxString() : it->second.refused;
}

void agdWatchTyping(wxDatePickerCtrl* picker)
{
    wxTextCtrl* text = textOf(picker);
    if (!text)
        return;
    Watch w;
    w.text = text;
    w.format = formatOf(picker, text->GetValue());
    w.colour = text->GetBackgroundColour();
    watches()[picker] = w;
    picker->Bind(wxEVT_DESTROY, [picker](wxWindowDestroyEvent& e) {
        e.Skip();
        if (e.GetEventObject() == picker)
            watches().erase(picker);
    });
    text->Bind(wxEVT_TEXT, [picker, text](wxCommandEvent& e) {
        e.Skip();
        auto it = watches().find(picker);
        if (it == watches().end())
            return;
        Watch& w = it->second;
        const wxString now = text->GetValue();
        if (takes(w, now)) {
            // The picker putting its kept date back is no date the user chose: the
            // refusal stays until it has been said.
            const bool putBack = !w.refused.empty() && !text->HasFocus()
                                 && picker->GetValue().IsValid()
                                 && picker->GetValue().Format(w.format) == now;
            if (!putBack && !w.refused.empty())
                mark(w, wxString());
        } else {
            mark(w, now);
        }
    });
}

wxString agdRefusedDateText(wxDatePickerCtrl* picker)
{
    auto it = watches().find(picker);
    return it == watches().end() ? wxString() : it->second.refused;
}

bool agdTypedDatesShown(std::initializer_list<wxDatePickerCtrl*> pickers)
{
    for (wxDatePickerCtrl* picker : pickers) {
        auto it = watches().find(picker);
        if (it == watches().end() || it->second.refused.empty())
            continue;
        Watch& w = it->second;
        const wxString refused = w.refused;
        const wxString kept = picker->GetValue().IsValid() ? picker->GetValue().Format("%d.%m.%Y")
                                                            : wxString();
        // The field shows the date that counts from now on.
        if (picker->GetValue().IsValid())
            picker->SetValue(picker->GetValue());
        mark(w, wxString());
        agdShowNotice(L"\u201e" + refused + L"\u201c ist kein Datum von 01.01.2010 bis 31.12.2099.\n"
                      L"Es gilt weiter der " + kept + L".",
                      "Datum");
        return false;
    }
    return true;
}
