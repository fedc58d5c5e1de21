#ifndef ZK_TESTS_SUPPORT_CALENDAR_FIXTURE_H
#define ZK_TESTS_SUPPORT_CALENDAR_FIXTURE_H

// The "Termine" page in a running program, for window tests of the calendar side.
#include "support/test_env.h"
#include "support/window_helpers.h"

#include "app/application.h"
#include "app/main_frame.h"
#include "appointments/ui/window_book.h"
#include "appointments/ui/navigation_panel.h"
#include "appointments/ui/calendar_page.h"
#include "appointments/data/date_text.h"
#include "appointments/ui/appointment_list.h"
#include "appointments/ui/day_list.h"

#include <wx/datectrl.h>
#include <wx/filename.h>
#include <wx/notebook.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// One appointment line of the file: key, start, end, subject, then empty fields.
inline std::string zkTeLine(const std::string& von, const std::string& bis,
                            const std::string& subject, const std::string& whom = "")
{
    const unsigned key = agdSortNumber(wxString::FromUTF8(von.c_str()));
    return std::to_string(key) + ";" + von + ";" + bis + ";" + subject + ";" + whom
           + ";;;;;;;;\r\n";
}

// A whole appointment file: the header, then the lines in key order.
inline std::string zkTeFile(std::vector<std::string> lines)
{
    std::stable_sort(lines.begin(), lines.end());
    std::string text = "TNB;von;bis;Termin;betrifft;Sy.;wo;Ort;PLZ;Stra\xc3\x9f" "e;Land;Bemerkung;\r\n";
    for (const auto& l : lines)
        text += l;
    return text;
}

// `count` appointments of `year`, ten a day from 08:00 on the first 28 days of each month
// on, subject "<subject> <n>", `whom` in the field after it; in key order.
inline std::vector<std::string> zkTeLines(int count, int year, const std::string& subject,
                                          const std::string& whom = "")
{
    std::vector<std::string> lines;
    char von[32], bis[32];
    for (int m = 1, n = 0; n < count; ++m)
        for (int d = 1; d <= 28 && n < count; ++d)
            for (int h = 8; h < 18 && n < count; ++h, ++n) {
                snprintf(von, sizeof von, "%02d.%02d.%04d %02d:00", d, m, year, h);
                snprintf(bis, sizeof bis, "%02d.%02d.%04d %02d:30", d, m, year, h);
                lines.push_back(zkTeLine(von, bis, subject + " " + std::to_string(n), whom));
            }
    return lines;
}

// The lines of a file as a list shows them: "start|subject".
inline std::vector<std::string> zkTeShown(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        const size_t a = l.find(';'), b = l.find(';', a + 1), c = l.find(';', b + 1), d = l.find(';', c + 1);
        out.push_back(l.substr(a + 1, b - a - 1) + "|" + l.substr(c + 1, d - c - 1));
    }
    return out;
}

// A press of End in a list, as the toolkit delivers it: the key, then its character, to the
// list's window of rows (its tallest part; the other is the header).
inline void zkPressEnd(wxListCtrl* list)
{
    wxWindow* rows = nullptr;
    for (wxWindow* w : list->GetChildren())
        if (!rows || w->GetSize().y > rows->GetSize().y)
            rows = w;
    if (!rows)
        return;
    for (wxEventType type : {wxEVT_KEY_DOWN, wxEVT_CHAR}) {
        wxKeyEvent end(type);
        end.m_keyCode = WXK_END;
        end.SetEventObject(rows);
        rows->GetEventHandler()->ProcessEvent(end);
    }
}

class CalTest : public ZkTest
{
protected:
    agdAdr* adr = nullptr;
    agdFrame* frame = nullptr;
    agdTePan* page = nullptr;
    wxString termine;   // the appointment file
    std::string settings;   // further "key=value" lines of the store "ZKP"

    // Starts the program with a data directory; `file` (if not empty) is the
    // appointment file's content.
    void start(const std::string& file = std::string(), bool withDataDir = true)
    {
        const wxString dir = env.dataDir + "/Termine/Meine";
        wxFileName::Mkdir(dir, 0777, wxPATH_MKDIR_FULL);
        termine = dir + "/Termine.csv";
        if (!file.empty())
            zkWriteBytes(termine, file);
        env.writeStore("ZKP", (withDataDir ? "path=" + std::string(env.dataDir.utf8_str()) + "\n"
                                           : std::string()) + settings);
        frame = agdStartUp(adr);
        page = dynamic_cast<agdTePan*>(frame->notebook()->GetPage(0));
        ASSERT_NE(page, nullptr);
    }
    void stop()
    {
        if (frame) {
            frame->Destroy();
            frame = nullptr;
            page = nullptr;
            wxTheApp->ProcessPendingEvents();
        }
        agdShutDown(adr);
    }
    void TearDown() override { stop(); }

    agdTeWin* days() const { return dynamic_cast<agdTeWin*>(page->book()->GetPage(0)); }
    agdTeLi* list() const { return days()->teList(); }

    // Shows the day list for one day ("dd.mm.yyyy").
    void showDay(int day, wxDateTime::Month month, int year)
    {
        const wxDateTime d(day, month, year);
        days()->vonCtl()->SetValue(d);
        days()->bisCtl()->SetValue(d);
        zkPress(days(), agdTeWin::ID_SHOW);
    }

    // The rows of the day list as "start|subject".
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        for (long r = 0; r < list()->GetItemCount(); ++r)
            out.push_back(std::string((list()->GetItemText(r, 0) + "|" + list()->GetItemText(r, 2)).utf8_str()));
        return out;
    }
    void select(long row) const { list()->Select(row); }
    std::string fileText() const { return zkReadBytes(termine); }
};

#endif
