// agdRemindNotifier: shows the reminders at their time, as desktop notifications or, where
// the desktop has no notification service, in a small window of its own.
#ifndef ZK_APPOINTMENTS_UI_REMINDER_NOTIFIER_H
#define ZK_APPOINTMENTS_UI_REMINDER_NOTIFIER_H

#include "appointments/data/reminder_plan.h"
#include "base/file_stamp.h"

#include <wx/datetime.h>
#include <wx/event.h>
#include <wx/timer.h>

#include <functional>
#include <memory>

class wxActivateEvent;
class wxFrame;
class wxNotificationMessageBase;
class wxStaticText;
class wxWindow;

// One timer on the GUI thread, set to the next reminder time and never further off than a
// few minutes (a monotonic timer does not see a suspend or a clock set forward; the
// short wake costs one stat and one look-up by halving). It plans again after every
// change the program makes (agdAppointmentsChanged), when the window is activated and
// the file has changed on disk, and when the timer fires.
class agdRemindNotifier : public wxEvtHandler
{
public:
    using Clock = std::function<wxDateTime()>;

    // `owner`: the main window (activation, parent of the fallback window); `showDay`
    // brings it up on a day.
    agdRemindNotifier(wxWindow* owner, std::function<void(const wxDateTime&)> showDay);
    ~agdRemindNotifier() override;

    // The first plan after start (what was missed while the program was not running).
    void start();
    // Plans again now: the file, the settings or the clock may have changed.
    void replan();

    // For tests: the clock the plans read (wxDateTime::Now without one).
    void setClock(Clock clock);

    // How reminders reach the user: not decided until the first one is shown.
    enum Service { unknown, desktop, ownWindow };
    Service service() const { return how; }
    const wxTimer& timer() const { return waker; }
    // The fallback window while it is open, else null.
    wxFrame* fallbackWindow() const { return fallback; }
    // The day the last reminder names (what a click shows).
    const wxDateTime& lastDay() const { return day; }
    // What a click on the notification or "Tag zeigen" does.
    void showLastDay();

    // The longest the timer sleeps, in milliseconds.
    static constexpr int longestSleep = 5 * 60 * 1000;

private:
    void OnTimer(wxTimerEvent& event);
    void OnActivate(wxActivateEvent& event);

    long long nowStamp() const;
    bool settingsNow(agdRemindSettings* settings) const;
    void show(const agdRemindPlan::Result& result);
    bool showOnDesktop(const wxString& title, const wxString& body);
    void showInOwnWindow(const wxString& title, const wxString& body);
    void arm(long long next);
    wxString filePath() const;

    wxWindow* owner;
    std::function<void(const wxDateTime&)> showDayOf;
    Clock clock;
    agdRemindPlan planner;
    bool started = false;
    agdFileStamp stamp;
    wxTimer waker;
    Service how = unknown;
    std::unique_ptr<wxNotificationMessageBase> note;
    wxFrame* fallback = nullptr;
    wxStaticText* fallbackText = nullptr;
    wxDateTime day;
};

#endif
