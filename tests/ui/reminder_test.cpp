#include "app/application.h"
#include "app/main_frame.h"
#include "appointments/data/appointment_context.h"
#include "appointments/data/date_text.h"
#include "appointments/ui/calendar_page.h"
#include "appointments/ui/day_list.h"
#include "appointments/ui/navigation_panel.h"
#include "appointments/ui/reminder_dialog.h"
#include "appointments/ui/reminder_notifier.h"
#include "appointments/ui/window_book.h"
#include "base/app_context.h"
#include "support/calendar_dialog_answers.h"
#include "support/calendar_fixture.h"
#include "support/private_bus.h"
#include "support/test_env.h"
#include "support/window_helpers.h"
#include "ui/window_ids.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/utils.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// An appointment with "wo" and "Ort", as the reminder shows them.
std::string placed(const std::string& von, const std::string& termin, const std::string& wo,
                   const std::string& ort)
{
    const unsigned key = agdSortNumber(wxString::FromUTF8(von.c_str()));
    return std::to_string(key) + ";" + von + ";" + von + ";" + termin + ";;;" + wo + ";" + ort + ";;;;;\r\n";
}

const std::string zahnarzt = placed("14.01.2031 10:00", "Zahnarzt", "Praxis Dr. M\xc3\xbcller", "Bremen");
const wchar_t* const zahnarztText = L"Zahnarzt, Praxis Dr. M\u00fcller, Bremen";

// The program as it starts, on a clock the test sets.
class Reminders : public ZkTest
{
protected:
    agdAdr* adr = nullptr;
    agdFrame* frame = nullptr;
    wxDateTime now;

    void start(const std::string& appointments, const std::string& settings)
    {
        wxFileName::Mkdir(env.dataDir + "/Termine/Meine", 0777, wxPATH_MKDIR_FULL);
        zkWriteBytes(csvPath(), zkTeFile({appointments}));
        env.writeStore("ZKP", "path=" + std::string(env.dataDir.utf8_str()) + "\n" + settings);
        frame = agdStartUp(adr);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(notifier(), nullptr);
        notifier()->setClock([this] { return now; });
        notifier()->start();
    }
    void TearDown() override
    {
        stop();
        if (busSet) {
            if (hadBus)
                wxSetEnv("DBUS_SESSION_BUS_ADDRESS", busBefore);
            else
                wxUnsetEnv("DBUS_SESSION_BUS_ADDRESS");
        }
    }
    void stop()
    {
        if (frame) {
            frame->Destroy();
            frame = nullptr;
            wxTheApp->ProcessPendingEvents();
            // Gone now, not at some later idle time: its page takes the appointment
            // helper with it, which by then would be the next test's.
            wxTheApp->ProcessIdle();
        }
        agdShutDown(adr);
    }
    // No notification service: no session bus at all, unless this program's own is up
    // already (GLib keeps the first one), which has none once its stand-in has gone.
    void withoutNotificationService()
    {
        busSet = true;
        hadBus = wxGetEnv("DBUS_SESSION_BUS_ADDRESS", &busBefore);
        if (busBefore.Find("zk-bus") == wxNOT_FOUND)
            wxSetEnv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + env.at("no-bus"));
    }
    bool busSet = false, hadBus = false;
    wxString busBefore;

    wxString csvPath() const { return env.dataDir + "/Termine/Meine/Termine.csv"; }
    agdRemindNotifier* notifier() const { return frame->reminders(); }
    void setClock(int day, int month, int year, int hour, int minute)
    {
        now = wxDateTime(day, static_cast<wxDateTime::Month>(month - 1), year, hour, minute);
    }
    // What the timer does when it fires.
    void fireTimer()
    {
        ASSERT_TRUE(notifier()->timer().IsRunning());
        const_cast<wxTimer&>(notifier()->timer()).Notify();
        wxTheApp->ProcessPendingEvents();
    }
    agdTeWin* dayList() const
    {
        agdTePan* page = dynamic_cast<agdTePan*>(frame->notebook()->GetPage(0));
        return dynamic_cast<agdTeWin*>(page->book()->selwin(swinTe));
    }
    // The window is up on `day`: the "Termine" page, its day list on that day.
    bool showsDay(const wxDateTime& day) const
    {
        return frame->notebook()->GetSelection() == 0 && dayList()->IsShown()
               && dayList()->vonCtl()->GetValue().IsSameDate(day);
    }
};

wxStaticText* textOf(wxWindow* w)
{
    for (wxWindow* child : w->GetChildren()) {
        if (wxStaticText* t = dynamic_cast<wxStaticText*>(child))
            return t;
        if (wxStaticText* t = textOf(child))
            return t;
    }
    return nullptr;
}

wxButton* buttonOf(wxWindow* w, const wxString& label)
{
    for (wxWindow* child : w->GetChildren()) {
        wxButton* b = dynamic_cast<wxButton*>(child);
        if (b && b->GetLabel() == label)
            return b;
        if (wxButton* found = buttonOf(child, label))
            return found;
    }
    return nullptr;
}

// Without a session bus the reminder comes in the program's own window, with no message
// box; a file changed by another program reminds once the window is activated again.
TEST_F(Reminders, WithoutNotificationServiceOwnWindowShowsThem)
{
    withoutNotificationService();
    setClock(14, 1, 2031, 9, 57);
    start(zahnarzt, "remindlead=2\n");
    EXPECT_EQ(notifier()->fallbackWindow(), nullptr);
    EXPECT_EQ(notifier()->timer().GetInterval(), 60 * 1000);   // wakes at 09:58, not before

    setClock(14, 1, 2031, 9, 58);
    {
        wxTestingModalHook noDialog(__FILE__, __LINE__, __func__);   // no message box of any kind
        fireTimer();
        noDialog.CheckUnmetExpectations();
    }
    EXPECT_EQ(notifier()->service(), agdRemindNotifier::ownWindow);
    wxFrame* own = notifier()->fallbackWindow();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->IsShown());
    EXPECT_EQ(own->GetTitle(), "10:00 Termin");
    EXPECT_EQ(textOf(own)->GetLabel(), zahnarztText);

    // Another program adds one; the program sees it when its window is activated.
    zkWriteBytes(csvPath(), zkTeFile({zahnarzt, placed("14.01.2031 10:30", "Bank", "", "Hamburg")}));
    setClock(14, 1, 2031, 10, 28);
    wxActivateEvent active(wxEVT_ACTIVATE, true);
    {
        wxTestingModalHook noDialog(__FILE__, __LINE__, __func__);
        frame->GetEventHandler()->ProcessEvent(active);
        wxTheApp->ProcessPendingEvents();
        noDialog.CheckUnmetExpectations();
    }
    ASSERT_EQ(notifier()->fallbackWindow(), own);   // the same window, now naming the new one
    EXPECT_EQ(own->GetTitle(), "10:30 Termin");
    EXPECT_EQ(textOf(own)->GetLabel(), "Bank, Hamburg");

    // "Tag zeigen" brings the main window up on the day and closes the reminder.
    frame->notebook()->SetSelection(1);
    wxButton* dayButton = buttonOf(own, "Tag zeigen");
    ASSERT_NE(dayButton, nullptr);
    zkPress(own, dayButton->GetId());
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(notifier()->fallbackWindow(), nullptr);
    EXPECT_TRUE(showsDay(wxDateTime(14, wxDateTime::Jan, 2031)));
}

// What came due while the program was not running is shown once at start, and not again
// at the next start.
TEST_F(Reminders, MissedWhileNotRunningShownOnceAtStart)
{
    withoutNotificationService();
    const std::string post = placed("14.01.2031 10:10", "Post", "", "");
    setClock(14, 1, 2031, 10, 0);
    start(zahnarzt + post, "");
    wxFrame* own = notifier()->fallbackWindow();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetTitle(), "10:00 Termin");
    EXPECT_EQ(textOf(own)->GetLabel(), wxString(L"10:00 ") + zahnarztText + "\n10:10 Post");
    EXPECT_NE(env.readStore("ZKP").find("remindlast=203101141000\n"), std::string::npos) << env.readStore("ZKP");

    stop();
    setClock(14, 1, 2031, 10, 5);
    frame = agdStartUp(adr);
    ASSERT_NE(frame, nullptr);
    notifier()->setClock([this] { return now; });
    notifier()->start();
    EXPECT_EQ(notifier()->fallbackWindow(), nullptr);
}

// With a notification service on a session bus of the test's own: exactly the expected
// notification, a click on it shows the day, and an appointment entered within its lead
// time reminds at once.
TEST_F(Reminders, DesktopNotificationTwoMinutesAhead)
{
    ASSERT_FALSE(zkPrivateSessionBus().empty()) << "dbus-daemon did not start";
    ZkNotificationStandIn service(env.root, true);
    ASSERT_TRUE(service.running()) << "the stand-in service needs /usr/bin/python3 with dbus and gi";

    setClock(14, 1, 2031, 9, 57);
    start(zahnarzt, "remindlead=2\n");
    EXPECT_TRUE(service.calls().empty());
    EXPECT_EQ(notifier()->timer().GetInterval(), 60 * 1000);

    frame->notebook()->SetSelection(1);
    setClock(14, 1, 2031, 9, 58);
    fireTimer();
    ASSERT_EQ(service.calls().size(), 1u);
    EXPECT_EQ(wxString::FromUTF8(service.calls()[0].c_str()),
              wxString(L"{\"summary\": \"10:00 Termin\", \"body\": \"") + zahnarztText
                  + "\", \"actions\": [\"-1\", \"Tag zeigen\"]}")
        << service.calls()[0];
    EXPECT_EQ(notifier()->service(), agdRemindNotifier::desktop);
    EXPECT_EQ(notifier()->fallbackWindow(), nullptr);

    // The service answers with a click: the window comes up on the day.
    for (int i = 0; i < 500 && !showsDay(wxDateTime(14, wxDateTime::Jan, 2031)); ++i) {
        wxTheApp->Yield(true);
        usleep(10000);
    }
    EXPECT_TRUE(showsDay(wxDateTime(14, wxDateTime::Jan, 2031)));

    // Entered through the day list for 09:59: its lead time has passed, it reminds at once.
    wxTEST_DIALOG(zkPress(dayList(), agdTeWin::ID_INPUT),
                  ZkFillEntry("14.01.2031 09:59", "14.01.2031 10:30", "Anruf"));
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(service.calls().size(), 2u);
    EXPECT_NE(service.calls()[1].find("\"summary\": \"09:59 Termin\", \"body\": \"Anruf\""), std::string::npos)
        << service.calls()[1];
    // Nothing is named twice.
    fireTimer();
    EXPECT_EQ(service.calls().size(), 2u);
}

struct SetReminders : wxExpectModalBase<agdRemindDia, SetReminders>
{
    int lead;
    bool off, missed;
    SetReminders(int l, bool o, bool m) : lead(l), off(o), missed(m) {}
    int OnInvoked(agdRemindDia* dlg) const override
    {
        dlg->leadCtl()->SetValue(lead);
        dlg->offCtl()->SetValue(off);
        dlg->missedCtl()->SetValue(missed);
        return wxID_OK;
    }
};

// "Extras → Erinnerungen...": shows what is stored, stores what is set, and the timer
// follows at once.
TEST_F(Reminders, SettingsDialogStoresAndReplans)
{
    setClock(14, 1, 2031, 9, 27);
    start(zahnarzt, "");
    const std::string path = "path=" + std::string(env.dataDir.utf8_str()) + "\n";
    wxMenuBar* bar = frame->GetMenuBar();
    EXPECT_EQ(bar->GetMenuLabelText(2), "Extras");
    EXPECT_EQ(bar->GetMenuLabelText(3), "Info");
    EXPECT_EQ(bar->GetLabel(ID_REMIND), "Erinne&rungen...");
    EXPECT_EQ(notifier()->timer().GetInterval(), agdRemindNotifier::longestSleep);   // 09:45 is 18 minutes off

    struct ShowsDefaults : wxExpectModalBase<agdRemindDia, ShowsDefaults>
    {
        int OnInvoked(agdRemindDia* dlg) const override
        {
            EXPECT_EQ(dlg->GetTitle(), "Erinnerungen");
            EXPECT_EQ(dlg->leadCtl()->GetValue(), 15);
            EXPECT_EQ(dlg->leadCtl()->GetMin(), 0);
            EXPECT_EQ(dlg->leadCtl()->GetMax(), 1440);
            EXPECT_FALSE(dlg->offCtl()->GetValue());
            EXPECT_TRUE(dlg->missedCtl()->GetValue());
            return wxID_CANCEL;
        }
    };
    wxCommandEvent menu(wxEVT_MENU, ID_REMIND);
    wxTEST_DIALOG(frame->GetEventHandler()->ProcessEvent(menu), ShowsDefaults());
    EXPECT_EQ(env.readStore("ZKP"), path);

    wxTEST_DIALOG(frame->GetEventHandler()->ProcessEvent(menu), SetReminders(30, false, false));
    EXPECT_EQ(env.readStore("ZKP"), path + "remindlead=30\nremindoff=0\nremindmissed=0\n");
    EXPECT_EQ(notifier()->timer().GetInterval(), 3 * 60 * 1000);   // 09:30 now

    wxTEST_DIALOG(frame->GetEventHandler()->ProcessEvent(menu), SetReminders(30, true, false));
    EXPECT_EQ(env.readStore("ZKP"), path + "remindlead=30\nremindoff=1\nremindmissed=0\n");
    EXPECT_FALSE(notifier()->timer().IsRunning());
}

} // namespace
