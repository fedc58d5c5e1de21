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
