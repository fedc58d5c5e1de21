/*
 * Keeps one wxTimer armed for the next reminder and plans again whenever it fires, whenever the
 * program reports an appointment change, and whenever the main window is activated after the file
 * on disk has changed. Each plan reads the reminder settings and the appointment file, asks
 * agdRemindPlan for the due items and the next time, shows the due ones and arms the timer again.
 * A reminder goes to a desktop notification or to one reused fallback frame, and both lead to
 * showLastDay. Nothing is planned until start has run.
 */
#include "appointments/ui/reminder_notifier.h"

#include "appointments/data/appointment_changes.h"
#include "appointments/data/appointment_context.h"
#include "appointments/data/appointment_file.h"
#include "appointments/data/civil_time.h"
#include "base/app_context.h"
#include "base/settings.h"
#include "ui/messages.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/notifmsg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

// Turns a civil minute stamp into a local wxDateTime; Civil counts months from 1 and
// wxDateTime::Month from 0, hence m - 1.
wxDateTime dateTimeOf(long long stamp)
{
    const Civil c = Civil::of(stamp);
    return wxDateTime(c.d, static_cast<wxDateTime::Month>(c.m - 1), c.y, c.h, c.mi);
}

} // namespace

agdRemindNotifier::agdRemindNotifier(wxWindow* o, std::function<void(const wxDateTime&)> showDay)
    : owner(o), showDayOf(std::move(showDay)), waker(this)
{
    // The timer's events come here because waker was built with this object as its owner.
    Bind(wxEVT_TIMER, &agdRemindNotifier::OnTimer, this);
    if (owner)
        owner->Bind(wxEVT_ACTIVATE, &agdRemindNotifier::OnActivate, this);
    // After the change's own handler has finished: a store and the delete of its old
    // minute are one change.
    agdListenToAppointmentChanges([this] { CallAfter([this] { replan(); }); });
}

agdRemindNotifier::~agdRemindNotifier()
{
    // The listener goes first, so a later change can no longer queue a replan on this object.
    agdListenToAppointmentChanges(nullptr);
    waker.Stop();
    if (owner)
        owner->Unbind(wxEVT_ACTIVATE, &agdRemindNotifier::OnActivate, this);
    // The fallback frame's handlers capture this, so it is destroyed here rather than left to its
    // parent.
    if (fallback)
        fallback->Destroy();
}

void agdRemindNotifier::setClock(Clock c)
{
    clock = std::move(c);
}

void agdRemindNotifier::start()
{
    // The planner starts from the handled mark that show wrote in an earlier run.
    if (agdF && agdF->conf)
        planner = agdRemindPlan(agdF->conf->agdReadRemindLast());
    started = true;
    replan();
}

void agdRemindNotifier::replan()
{
    // Before start, changes, activations and timer events do nothing.
    if (!started)
        return;
    agdRemindSettings settings;
    // Without settings, a file or a data directory there is nothing to plan, and the timer stops
    // instead of waking for nothing.
    if (!settingsNow(&settings) || !tF || !tF->file || tF->file->getDB().empty()) {
        waker.Stop();
        return;
    }
    // The stamp is taken for the state this plan reads, so OnActivate can tell a later change on
    // disk.
    stamp = agdFileStamp::of(filePath());
    const agdRemindPlan::Result result = planner.plan(*tF->file, nowStamp(), settings);
    if (!result.due.empty())
        show(result);
    // With reminders off no wake-up is set; otherwise arm aims at result.next.
    if (settings.off)
        waker.Stop();
    else
        arm(result.next);
}

void agdRemindNotifier::OnTimer(wxTimerEvent&)
{
    replan();
}

void agdRemindNotifier::OnActivate(wxActivateEvent& event)
{
    // Skipped so that the owner's own activation handling still runs.
    event.Skip();
    // Another program, a restore or an import may have changed the file meanwhile.
    if (event.GetActive() && started && agdFileStamp::of(filePath()) != stamp)
        CallAfter([this] { replan(); });
}

long long agdRemindNotifier::nowStamp() const
{
    // The test clock wins when set; Tm months count from 0, so 1 is added.
    const wxDateTime now = clock ? clock() : wxDateTime::Now();
    const wxDateTime::Tm tm = now.GetTm(wxDateTime::Local);
    return Civil{tm.year, tm.mon + 1, tm.mday, tm.hour, tm.min}.stamp();
}

bool agdRemindNotifier::settingsNow(agdRemindSettings* s) const
{
    if (!agdF || !agdF->conf)
        return false;
    agdF->conf->agdReadRemind(s->lead, s->off, s->showMissed);
    return true;
}

wxString agdRemindNotifier::filePath() const
{
    wxString path;
    if (tF && tF->file && !tF->file->getDB().empty())
        tF->file->keptPath(path);
    return path;
}

// Example: next 90 s ahead gives 90000 ms, 10 s past gives the floor of 1000 ms, two hours ahead
// gives longestSleep (300000 ms); next == 0 also gives longestSleep.
void agdRemindNotifier::arm(long long next)
{
    long long ms = longestSleep;
    if (next != 0) {
        // Real time, not wall-clock minutes: across a change to or from summer time the
        // two differ by an hour.
        const wxDateTime now = clock ? clock() : wxDateTime::Now();
        const wxDateTime at = dateTimeOf(next);
        // When the stamp gives no valid time, the longest sleep stands.
        if (at.IsValid())
            ms = std::min(ms, std::max<long long>((at - now).GetMilliseconds().GetValue(), 1000));
    }
    waker.StartOnce((int)ms);
}

void agdRemindNotifier::show(const agdRemindPlan::Result& result)
{
    // Only called with due items, so front() exists; the day shown on a click is that of the first
    // one.
    const agdRemindItem& first = result.due.front();
    day = dateTimeOf(first.start);
    const wxString title = agdRemindPlan::title(result.due);
    const wxString body = agdRemindPlan::body(result.due);
    // Once the desktop has failed, it is not tried again; otherwise it is tried first and a
    // failure falls back to the own window.
    if (how == ownWindow || !showOnDesktop(title, body))
        showInOwnWindow(title, body);
    // The next start names as missed only what came after this.
    if (agdF && agdF->conf)
        (void)agdF->conf->agdWriteRemindLast(planner.handled());
}

bool agdRemindNotifier::showOnDesktop(const wxString& title, const wxString& body)
{
    // A new reminder replaces and destroys the previous notification object.
    note.reset(new wxNotificationMessage(title, body, owner));
    // Where the desktop passes a click on the notification itself on, it shows the day;
    // everywhere the button "Tag zeigen" does.
    note->Bind(wxEVT_NOTIFICATION_MESSAGE_CLICK, [this](wxCommandEvent&) { showLastDay(); });
    note->Bind(wxEVT_NOTIFICATION_MESSAGE_ACTION, [this](wxCommandEvent&) { showLastDay(); });
    note->AddAction(wxID_ANY, "Tag zeigen");
    bool shown;
    {
        // Without a notification service wx would log an error, which the program shows
        // as a message box; the reminder goes to the program's own window instead.
        wxLogNull quiet;
        shown = note->Show(wxNotificationMessage::Timeout_Auto);
    }
    // Only the first attempt decides the service; a later failure still uses the own window for
    // that reminder without changing how.
    if (how == unknown)
        how = shown ? desktop : ownWindow;
    return shown;
}

void agdRemindNotifier::showInOwnWindow(const wxString& title, const wxString& body)
{
    // At most one fallback frame: built on first use, then reused with a new title and text.
    if (!fallback) {
        fallback = new wxFrame(owner, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                               wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT | wxSTAY_ON_TOP,
                               "Erinnerung");
        wxPanel* panel = new wxPanel(fallback);
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        fallbackText = new wxStaticText(panel, wxID_ANY, body);
        sizer->Add(fallbackText, 1, wxALL | wxEXPAND, 10);
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        wxButton* dayButton = new wxButton(panel, wxID_ANY, "Tag zeigen");
        wxButton* close = new wxButton(panel, wxID_CLOSE, L"Schlie\u00dfen");
        row->Add(dayButton, 0, wxRIGHT, 10);
        row->Add(close);
        sizer->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 10);
        panel->SetSizer(sizer);
        wxBoxSizer* whole = new wxBoxSizer(wxVERTICAL);
        whole->Add(panel, 1, wxEXPAND);
        fallback->SetSizer(whole);
        dayButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            showLastDay();
            fallback->Close();
        });
        close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { fallback->Close(); });
        // Destroying and clearing the pointers here makes the next reminder build a fresh frame.
        fallback->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
            fallback->Destroy();
            fallback = nullptr;
            fallbackText = nullptr;
        });
    } else {
        fallback->SetTitle(title);
        fallbackText->SetLabel(body);
    }
    // Fits the frame to the current text each time it is shown.
    fallback->GetSizer()->SetSizeHints(fallback);
    fallback->Show();
    fallback->Raise();
}

void agdRemindNotifier::showLastDay()
{
    if (owner) {
        // A minimised main frame is restored before it is raised.
        if (wxFrame* frame = wxDynamicCast(owner, wxFrame))
            frame->Iconize(false);
        owner->Show();
        owner->Raise();
    }
    if (showDayOf)
        showDayOf(day);
}
