// "Extras": "Termine exportieren (iCalendar)..." and "Termine importieren (iCalendar)..."
// through the real frame.
#include "appointments/ui/icalendar_dialogs.h"
#include "base/uid_map.h"
#include "support/calendar_dialog_answers.h"
#include "support/calendar_fixture.h"
#include "support/file_dialog_answers.h"
#include "support/missing_library.h"
#include "support/modal_answers.h"
#include "ui/window_ids.h"

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

namespace {

// Fixture for the iCalendar menu tests, which reach the import and export the way a user does:
// through menu commands sent to the real frame.
class ICalMenu : public CalTest
{
protected:
    // Sends a menu command to the frame's own handler and returns only after that handler has run.
    // Any modal dialog the handler opens therefore has to be answered by the wxTEST_DIALOG that
    // wraps the call.
    void menu(int id)
    {
        wxCommandEvent ev(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(ev);
    }
};

// Answers the range dialog: records the range it offered, then sets "alle Termine".
struct AnswerRange : wxExpectModalBase<agdICalRangeDial, AnswerRange>
{
    // Both pointers belong to the caller and must outlive the answer. With `all` false only the
    // offered range is exported, which is the day the page shows.
    AnswerRange(bool all, wxString* offered) : all(all), offered(offered) {}
    int OnInvoked(agdICalRangeDial* dlg) const override
    {
        *offered = dlg->from().Format("%d.%m.%Y") + "-" + dlg->to().Format("%d.%m.%Y");
        dlg->allBox()->SetValue(all);
        return wxID_OK;
    }
    bool all;
    wxString* offered;
};

// Answers the summary: records its text and rows, ticks the rows in `tick`.
struct AnswerSummary : wxExpectModalBase<agdICalSummaryDial, AnswerSummary>
{
    // `answer` is the button id the summary returns; `tick` holds the indices of the replace rows
    // to check.
    AnswerSummary(int answer, std::vector<unsigned> tick, wxString* text, wxArrayString* rows)
        : answer(answer), tick(std::move(tick)), text(text), rows(rows) {}
    int OnInvoked(agdICalSummaryDial* dlg) const override
    {
        *text = dlg->summaryText();
        // There may be no replace list: on the third import nothing would be replaced, and
        // `listed` stays empty.
        if (wxCheckListBox* l = dlg->replaceList())
            for (unsigned i = 0; i < l->GetCount(); ++i) {
                rows->Add(l->GetString(i));
                // Each row is checked before any ticking, so this confirms that every replacement
                // starts unticked, meaning the old appointment is kept.
                EXPECT_FALSE(l->IsChecked(i)) << "keeping is the answer given";
            }
        // There is no null check here, so `tick` must stay empty whenever the dialog has no
        // replace list.
        for (unsigned i : tick)
            dlg->replaceList()->Check(i);
        return answer;
    }
    int answer;
    std::vector<unsigned> tick;
    wxString* text;
    wxArrayString* rows;
};

// Exports twice, first only the offered range and then all appointments, and checks that both
// files carry the same UID for the same appointment.
TEST_F(ICalMenu, ExportWritesTheRangeShownOrAllIntoAnIcsFile)
{
    start(zkTeFile({zkTeLine("14.12.2026 09:30", "14.12.2026 10:00", "Zahnarzt"),
                    zkTeLine("15.12.2026 09:30", "15.12.2026 10:00", "Friseur")}));
    showDay(14, wxDateTime::Dec, 2026);
    wxString offered;
    // Answers arrive in order: range dialog, then file dialog, then a confirming message. The path
    // "tag" is given without an extension, so the file is read as "tag.ics".
    wxTEST_DIALOG(menu(ID_ICALEXPORT), AnswerRange(false, &offered), ZkExpectFile(env.at("tag")),
                  wxExpectModal<wxMessageDialog>(wxID_OK));
    EXPECT_EQ(offered, "14.12.2026-14.12.2026");   // the day the page shows
    const std::string day = zkReadBytes(env.at("tag.ics"));   // ".ics" added
    EXPECT_NE(day.find("SUMMARY:Zahnarzt"), std::string::npos);
    EXPECT_EQ(day.find("SUMMARY:Friseur"), std::string::npos);

    wxTEST_DIALOG(menu(ID_ICALEXPORT), AnswerRange(true, &offered), ZkExpectFile(env.at("alle.ics")),
                  wxExpectModal<wxMessageDialog>(wxID_OK));
    const std::string all = zkReadBytes(env.at("alle.ics"));
    EXPECT_NE(all.find("SUMMARY:Friseur"), std::string::npos);
    // The same UID both times: another program sees one appointment, not two.
    const size_t a = day.find("UID:");
    ASSERT_NE(a, std::string::npos);
    // The UID map lives in its own file beside the appointment file, and the export is expected to
    // have written it.
    agdUidMap uids(agdUidMap::fileBeside(termine));
    ASSERT_TRUE(uids.load().done());
    // Skipping the 4 characters of "UID:" leaves the 36-character UID. It must equal the map's
    // entry for this appointment.
    EXPECT_EQ(day.substr(a + 4, 36), uids.find("265640930"));
    // 40 characters is "UID:" plus the 36-character UID, so the very same UID line must also
    // appear in the full export.
    EXPECT_NE(all.find(day.substr(a, 40)), std::string::npos);
    // The appointment file is as it was, and the list too.
    EXPECT_EQ(fileText(), zkTeFile({zkTeLine("14.12.2026 09:30", "14.12.2026 10:00", "Zahnarzt"),
                                    zkTeLine("15.12.2026 09:30", "15.12.2026 10:00", "Friseur")}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"14.12.2026 09:30|Zahnarzt"}));
}

TEST_F(ICalMenu, ImportShowsTheSummaryAndOkWritesWhatWasTicked)
{
    const std::string before = zkTeFile({zkTeLine("14.12.2026 09:30", "14.12.2026 10:00", "Zahnarzt"),
                                         zkTeLine("14.12.2026 11:00", "14.12.2026 12:00", "Friseur")});
    start(before);
    showDay(14, wxDateTime::Dec, 2026);
    const wxString ics = env.at("fremd.ics");
    // Three events. UID 1 matches Zahnarzt exactly and is skipped. UID 2 starts at Friseur's
    // minute with another end and summary, so it is offered as a replacement. UID 3 is new; its
    // times carry a Z suffix and show up as 08:00–08:30 in the file below.
    zkWriteBytes(ics, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n"
                      "BEGIN:VEVENT\r\nUID:1\r\nDTSTAMP:20261201T000000Z\r\nDTSTART:20261214T093000\r\n"
                      "DTEND:20261214T100000\r\nSUMMARY:Zahnarzt\r\nEND:VEVENT\r\n"
                      "BEGIN:VEVENT\r\nUID:2\r\nDTSTAMP:20261201T000000Z\r\nDTSTART:20261214T110000\r\n"
                      "DTEND:20261214T113000\r\nSUMMARY:Friseur kurz\r\nEND:VEVENT\r\n"
                      "BEGIN:VEVENT\r\nUID:3\r\nDTSTAMP:20261201T000000Z\r\nDTSTART:20261214T070000Z\r\n"
                      "DTEND:20261214T073000Z\r\nSUMMARY:Neu\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");

    // "Abbruch": nothing is written.
    wxString text;
    wxArrayString listed;
    // Expected order: file dialog, then summary. Cancelling must leave the file and its backup
    // untouched.
    wxTEST_DIALOG(menu(ID_ICALIMPORT), ZkExpectFile(ics), AnswerSummary(wxID_CANCEL, {}, &text, &listed));
    EXPECT_EQ(fileText(), before);
    EXPECT_FALSE(wxFileName::FileExists(termine + ".bak"));
    EXPECT_EQ(text, L"1 neuer Termin wird \u00fcbernommen.\n"
                    L"1 Termin ist schon da und wird \u00fcbersprungen.\n"
                    L"1 Termin w\u00fcrde einen anderen ersetzen (nur die angehakten ersetzen, "
                    L"die anderen bleiben, wie sie sind):");
    ASSERT_EQ(listed.GetCount(), 1u);
    EXPECT_EQ(listed[0], L"14.12.2026 11:00  Friseur kurz  \u2192 statt: 14.12.2026 11:00  Friseur");

    // "Ok" with the row ticked: one rewrite, with the old file as ".bak".
    listed.Clear();
    // Ticking row 0 lets "Friseur kurz" replace Friseur, while the new event is added in time
    // order.
    wxTEST_DIALOG(menu(ID_ICALIMPORT), ZkExpectFile(ics), AnswerSummary(wxID_OK, {0}, &text, &listed));
    EXPECT_EQ(fileText(), zkTeFile({zkTeLine("14.12.2026 08:00", "14.12.2026 08:30", "Neu"),
                                    zkTeLine("14.12.2026 09:30", "14.12.2026 10:00", "Zahnarzt"),
                                    zkTeLine("14.12.2026 11:00", "14.12.2026 11:30", "Friseur kurz")}));
    // The backup holds exactly what the file held before this one rewrite.
    EXPECT_EQ(zkReadBytes(termine + ".bak"), before);
    // The UIDs of what the file holds went in place with it.
    EXPECT_EQ(zkReadBytes(agdUidMap::fileBeside(termine)), "265640800;3\r\n265640930;1\r\n265641100;2\r\n");
    // The day list shows what the file now holds.
    EXPECT_EQ(rows(), (std::vector<std::string>{"14.12.2026 08:00|Neu", "14.12.2026 09:30|Zahnarzt",
                                                "14.12.2026 11:00|Friseur kurz"}));

    // The same file again: all there, nothing to replace.
    listed.Clear();
    // Importing the same file again: all three events now match the file, so none is new or
    // replaced, and `tick` stays empty since there is no list.
    wxTEST_DIALOG(menu(ID_ICALIMPORT), ZkExpectFile(ics), AnswerSummary(wxID_OK, {}, &text, &listed));
    EXPECT_EQ(text, L"0 neue Termine werden \u00fcbernommen.\n"
                    L"3 Termine sind schon da und werden \u00fcbersprungen.");
    EXPECT_TRUE(listed.IsEmpty());
}

TEST_F(ICalMenu, AFileThatIsNoCalendarIsRefusedWithAMessage)
{
    start(zkTeFile({zkTeLine("14.12.2026 09:30", "14.12.2026 10:00", "Zahnarzt")}));
    const std::string before = fileText();
    // The name ends in ".ics" but the content is a CSV header line, so the refusal has to come
    // from the content, not from the name.
    const wxString csv = env.at("adressen.ics");
    zkWriteBytes(csv, "Name;Vorname\r\n");
    wxString said;
    struct Says : wxExpectModalBase<wxMessageDialog, Says>
    {
        explicit Says(wxString* s) : said(s) {}
        int OnInvoked(wxMessageDialog* dlg) const override
        {
            *said = dlg->GetMessage();
            return wxID_OK;
        }
        wxString* said;
    };
    // Only the file dialog and one message are expected; no summary may appear, and the file stays
    // as it was.
    wxTEST_DIALOG(menu(ID_ICALIMPORT), ZkExpectFile(csv), Says(&said));
    EXPECT_NE(said.Find(L"keine iCalendar-Datei"), wxNOT_FOUND) << said.utf8_str();
    EXPECT_EQ(fileText(), before);
}

TEST_F(ICalMenu, UidsFollowAChangeThroughTheDayListAndGoWithADelete)
{
    start(zkTeFile({zkTeLine("14.12.2030 08:00", "14.12.2030 08:30", "Post"),
                    zkTeLine("14.12.2030 14:00", "14.12.2030 14:30", "Bank")}));
    showDay(14, wxDateTime::Dec, 2030);
    wxString offered;
    // Exporting everything first makes sure both appointments have UIDs in the map.
    wxTEST_DIALOG(menu(ID_ICALEXPORT), AnswerRange(true, &offered), ZkExpectFile(env.at("a.ics")),
                  wxExpectModal<wxMessageDialog>(wxID_OK));
    agdUidMap before(agdUidMap::fileBeside(termine));
    ASSERT_TRUE(before.load().done());
    const std::string post = before.find("305640800"), bank = before.find("305641400");
    ASSERT_FALSE(post.empty());
    ASSERT_FALSE(bank.empty());

    // "ändern" from 08:00 to 11:00: the UID goes along.
    select(0);
    // The change moves Post to 11:00. Afterwards the map must key Post's UID by its new start
    // instead of the old one.
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_CHANGE),
                  ZkFillEntry("14.12.2030 11:00", "14.12.2030 11:30", ""));
    // "löschen" of the bank appointment: its UID goes with it.
    select(1);
    ASSERT_EQ(rows()[1], "14.12.2030 14:00|Bank");
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_DEL), ZkDelAnswer("14.12.2030 14:00", false));
    EXPECT_EQ(rows(), (std::vector<std::string>{"14.12.2030 11:00|Post"}));
    agdUidMap after(agdUidMap::fileBeside(termine));
    ASSERT_TRUE(after.load().done());
    // Bank's UID has no key left, and only the moved Post remains in the map.
    EXPECT_EQ(after.keyOf(post), "305641100");
    EXPECT_EQ(after.keyOf(bank), "");
    EXPECT_EQ(after.size(), 1u);
}

} // namespace

TEST_F(ICalMenu, WithoutLibicalTheImportNamesTheLibraryBeforeAskingForAFile)
{
    const std::string before = zkTeFile({zkTeLine("14.12.2026 09:30", "14.12.2026 10:00", "Zahnarzt")});
    start(before);
    showDay(14, wxDateTime::Dec, 2026);
    wxString shown;
    {
        // Only inside this block does the import see the library as missing. The message must come
        // before any file dialog, which is why only one modal is expected.
        ZkMissingLibrary missing(agdLazyLibrary::ical(), "libical-fehlt.so.3");
        wxTEST_DIALOG(menu(ID_ICALIMPORT), ZkCatchMessage(&shown));   // no file dialog
    }
    EXPECT_EQ(shown, wxString::FromUTF8("Die Bibliothek „libical-fehlt.so.3“ fehlt: iCalendar-Import nicht möglich."));
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(rows(), (std::vector<std::string>{"14.12.2026 09:30|Zahnarzt"}));
    // The export needs no library of its own and goes on as usual.
    wxString offered;
    ZkMissingLibrary missing(agdLazyLibrary::ical(), "libical-fehlt.so.3");
    wxTEST_DIALOG(menu(ID_ICALEXPORT), AnswerRange(true, &offered), ZkExpectFile(env.at("alle.ics")),
                  wxExpectModal<wxMessageDialog>(wxID_OK));
    EXPECT_NE(zkReadBytes(env.at("alle.ics")).find("SUMMARY:Zahnarzt"), std::string::npos);
}
