/*
 * Tests the copy dialog `agdTKDial`, which is built over one appointment record. It checks the
 * dialog's controls and the first copy it proposes. While the dialog runs modally, it picks steps,
 * dates and a count, then reads back the lines that `copyStrings` produces. `CallAfter` is queued
 * before `ShowModal`, so the lambda runs inside the modal loop, where `IsModal` holds and pressing
 * a button can end the dialog.
 */
#include "support/appointment_file_fixture.h"
#include "support/calendar_dialog_answers.h"
#include "support/test_env.h"
#include "support/window_helpers.h"

#include "appointments/data/appointment_columns.h"
#include "appointments/ui/copy_dialog.h"

#include <wx/gbsizer.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// A record with the person it concerns, which every copy must keep.
wxArrayString appointment(const wxString& von, const wxString& bis, const wxString& subject)
{
    // Index 3 is set so the tests can see that every copy line carries "Meier" right after the
    // subject.
    wxArrayString r = zkRecord(von, bis, subject);
    r[3] = "Meier";
    return r;
}

Lines copies(agdTKDial* dlg)
{
    wxArrayString out;
    // `copyStrings` fills `out` with one line per copy, using ';' as separator, and returns how
    // many it made; that count must match the array.
    const int n = dlg->copyStrings(&out, ';');
    EXPECT_EQ(n, (int)out.GetCount());
    Lines lines;
    for (const wxString& s : out)
        lines.push_back(std::string(s.utf8_str()));
    return lines;
}

TEST(CalCopyDialog, FirstCopyOneStepLaterAndEveryCopyFromIt)
{
    wxArrayString values = appointment("14.03.2024 10:00", "14.03.2024 11:00", "Zahnarzt; Kontrolle");
    // The third argument true means there is an appointment to copy; with false every field stays
    // empty. The dialog is created with `new` and ended with `Destroy` at the end of the test.
    agdTKDial* dlg = new agdTKDial(nullptr, &values, true);
    EXPECT_EQ(dlg->GetTitle(), "Termin kopieren");
    EXPECT_EQ(dlg->GetBackgroundColour(), wxColour(255, 187, 187));
    EXPECT_GE(dlg->GetSize().x, 660);
    EXPECT_EQ(dlg->stepCtl()->GetId(), 608);
    EXPECT_EQ(dlg->stepCtl()->GetLabel(), "neu bei");
    EXPECT_EQ(dlg->stepCtl()->GetString(2), "Einen Monat ");
    EXPECT_EQ(dlg->stepCtl()->GetSelection(), 0);
    EXPECT_EQ(dlg->countCtl()->GetId(), 609);
    EXPECT_EQ(dlg->countCtl()->GetMin(), 1);
    EXPECT_EQ(dlg->countCtl()->GetMax(), 500);
    EXPECT_EQ(dlg->countCtl()->GetValue(), 1);
    EXPECT_EQ(dlg->field(2)->GetValue(), "Zahnarzt; Kontrolle");

    dlg->CallAfter([&] {
        // One day later on open; each choice counts from the appointment copied.
        EXPECT_EQ(dlg->field(0)->GetValue(), "15.03.2024 10:00");
        EXPECT_EQ(dlg->field(1)->GetValue(), "15.03.2024 11:00");
        // A week step counts from the copied 14.03, not from the 15.03 shown: 14 + 7 gives 21.03.
        zkChooseStep(dlg, tsxWeek);
        EXPECT_EQ(dlg->field(0)->GetValue(), "21.03.2024 10:00");
        EXPECT_EQ(dlg->field(1)->GetValue(), "21.03.2024 11:00");
        // Picking 02.04 08:00 as the start moves the end to 09:00, keeping the one-hour length;
        // choosing the day step afterwards resets both fields to 15.03.
        wxTEST_DIALOG(zkPress(dlg, 600), ZkPickAt(2, wxDateTime::Apr, 2024, 8, 0));
        EXPECT_EQ(dlg->field(1)->GetValue(), "02.04.2024 09:00");
        zkChooseStep(dlg, tsxDay);
        EXPECT_EQ(dlg->field(0)->GetValue(), "15.03.2024 10:00");
        EXPECT_EQ(dlg->field(1)->GetValue(), "15.03.2024 11:00");

        // An end before the start is refused as in the entry dialogs.
        wxTEST_DIALOG(zkPress(dlg, 601), ZkPickAt(15, wxDateTime::Mar, 2024, 9, 0));
        wxTEST_DIALOG(zkPress(dlg, 879),
                      ZkExpectMessage(L"Terminende muss sp\u00e4ter sein!", "Datum"));
        EXPECT_TRUE(dlg->IsModal());
        zkChooseStep(dlg, tsxDay);
        dlg->countCtl()->SetValue(3);
        // A day step and a count of 3 give copies on the 15th, 16th and 17th; confirming ends the
        // modal loop with `wxID_OK`.
        zkPress(dlg, 879);
        if (dlg->IsModal())
            dlg->EndModal(wxID_CANCEL);   // keeps a failing test from hanging
    });
    EXPECT_EQ(dlg->ShowModal(), wxID_OK);
    // The subject contains the separator, so it is quoted; the empty fields and CRLF follow.
    const std::string tail = ";\"Zahnarzt; Kontrolle\";Meier;;;;;;;;\r\n";
    EXPECT_EQ(copies(dlg), Lines({"15.03.2024 10:00;15.03.2024 11:00" + tail,
                                  "16.03.2024 10:00;16.03.2024 11:00" + tail,
                                  "17.03.2024 10:00;17.03.2024 11:00" + tail}));
    // `getFillString` writes the first copy back into `values`, so `values[0]` now holds 15.03.
    dlg->getFillString();
    EXPECT_EQ(values[0], "15.03.2024 10:00");
    EXPECT_EQ(values[2], "Zahnarzt; Kontrolle");
    dlg->Destroy();
}

TEST(CalCopyDialog, StepsNumbersAndMonthEnds)
{
    // Each later month copy steps from the clamped day before it: 31.01 gives 29.02 (2024 is a
    // leap year), then 29.03 and not 31.03.
    const struct {
        const char* von;
        tsx step;
        int count;
        Lines starts;   // the start of every line
    } cases[] = {
        {"31.01.2024 10:00", tsxMonth, 2, {"29.02.2024 10:00", "29.03.2024 10:00"}},
        {"30.12.2024 10:00", tsxMonth, 3, {"30.01.2025 10:00", "28.02.2025 10:00", "28.03.2025 10:00"}},
        {"14.03.2024 10:00", tsxWeek, 2, {"21.03.2024 10:00", "28.03.2024 10:00"}},
        {"14.03.2024 10:00", tsxMonth, 1, {"14.04.2024 10:00"}},
    };
    for (const auto& c : cases) {
        wxArrayString values = appointment(c.von, c.von, "Miete");
        // `Left(11)` keeps "dd.mm.yyyy " with its space, so the end lies on the same day at 23:00.
        values[1] = wxString(c.von).Left(11) + "23:00";
        agdTKDial dlg(nullptr, &values, true);
        zkChooseStep(&dlg, c.step);
        dlg.countCtl()->SetValue(c.count);
        Lines starts;
        for (const std::string& line : copies(&dlg))
            starts.push_back(line.substr(0, 16));
        EXPECT_EQ(starts, c.starts) << c.von;
    }

    // Without an appointment to copy every field is empty and stays so.
    wxArrayString none = appointment("14.03.2024 10:00", "14.03.2024 11:00", "Miete");
    // Built without an appointment, so choosing a step must not fill any field.
    agdTKDial empty(nullptr, &none, false);
    zkChooseStep(&empty, tsxWeek);
    for (int i = 0; i < agdTFieldCount; ++i)
        EXPECT_EQ(empty.field(i)->GetValue(), "") << i;
}

} // namespace
