#include "app/main_frame.h"

#include "app/data_dir_access.h"

#include "base/data_dir_lock.h"
#include "base/safe_write.h"

#include "address/data/address_file.h"
#include "address/ui/entry_window.h"
#include "address/ui/address_windows.h"
#include "address/ui/list_panel.h"
#include "address/ui/address_page.h"
#include "address/ui/vcard_dialogs.h"
#include "base/backup_archive.h"
#include "base/settings.h"
#include "base/app_context.h"
#include "ui/window_ids.h"
#include "app/main_menu.h"
#include "appointments/data/appointment_changes.h"
#include "appointments/ui/calendar_page.h"
#include "appointments/ui/reminder_dialog.h"
#include "appointments/ui/reminder_notifier.h"
#include "appointments/ui/icalendar_dialogs.h"
#include "appointments/ui/window_book.h"
#include "resources/app_icon.h"
#include "restore/ui/restore_window.h"
#include "sync/ui/auto_sync.h"
#include "sync/ui/sync_command.h"
#include "sync/ui/sync_setup_dialog.h"
#include "appointments/data/appointment_context.h"
#include "ui/fit.h"
#include "ui/messages.h"
#include "ui/save_file_choice.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/notebook.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

wxBEGIN_EVENT_TABLE(agdFrame, wxFrame)
    EVT_MENU(ID_NEWBASE,  agdFrame::OnNewBase)
    EVT_MENU(ID_DELBASE,  agdFrame::OnDelBase)
    EVT_MENU(ID_SAVEDATA, agdFrame::OnSaveD)
    EVT_MENU(ID_SAVEDIR,  agdFrame::OnSaveD)
    EVT_MENU(ID_RESTORE,  agdFrame::OnRestore)
    EVT_MENU(ID_IMPORT,   agdFrame::OnImport)
    EVT_MENU(ID_SAVEAS,   agdFrame::OnSave)
    EVT_MENU(wxID_EXIT,   agdFrame::OnQuit)
    EVT_MENU(ID_XMLFILE,  agdFrame::OnXMLFi)
    EVT_MENU(ID_COPYADR,  agdFrame::OnCopy)
    EVT_MENU(ID_COPYANS,  agdFrame::OnCopy)
    EVT_MENU(ID_ECALL,    agdFrame::OnECall)
    EVT_MENU(ID_VCARDEXPORT, agdFrame::OnVcardExport)
    EVT_MENU(ID_VCARDIMPORT, agdFrame::OnVcardImport)
    EVT_MENU(ID_REMIND,   agdFrame::OnRemind)
    EVT_MENU(ID_ICALEXPORT, agdFrame::OnICalExport)
    EVT_MENU(ID_ICALIMPORT, agdFrame::OnICalImport)
    EVT_MENU(ID_SYNCSETUP, agdFrame::OnSyncSetup)
    EVT_MENU(ID_SYNCNOW,  agdFrame::OnSyncNow)
    EVT_MENU(wxID_ABOUT,  agdFrame::OnInfo)
    EVT_CLOSE(            agdFrame::OnClose)
wxEND_EVENT_TABLE()

agdFrame::agdFrame(const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(1190, 480),
              wxDEFAULT_FRAME_STYLE, "Hauptfenster")
{
    menu = new agdMenuBar(this);
    // Tells a first-time user where to start (see setFileName).
    CreateStatusBar(1);
    book = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNB_TOP, "notebook");
    tePage = new agdTePan(book);
    book->AddPage(tePage, "Termine", false);
    page = new agdPanel(book);
    book->AddPage(page, "Adressen", false);
    // The address page is filled when it is first shown (or a command needs it).
    book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, [this](wxBookCtrlEvent& event) {
        event.Skip();
        // (Not while the window goes: the toolkit turns the pages as it takes them away.)
        if (!IsBeingDeleted() && event.GetSelection() == book->FindPage(page))
            page->build();
    });
    // GTK's controls are larger than the ones this layout was drawn for: give the pages
    // the room they need, so that at the first start no page has to scroll.
    // (The pages scroll: their own best size does not say what they need.) The shown
    // page tells its own need; the ones built later are known to need no more than
    // laterPagesNeed with the usual fonts, and scroll where they would.
    const wxSize laterPagesNeed(1190, 540);
    wxSize pagesNeed = tePage->GetSizer()->GetMinSize();
    pagesNeed.IncTo(laterPagesNeed);
    const wxSize need = book->CalcSizeFromPage(pagesNeed);
    const wxSize have = GetClientSize();
    if (need.y > have.y || need.x > have.x)
        SetClientSize(wxMax(have.x, need.x), wxMax(have.y, need.y));
    // Smaller than this the pages scroll; menu, tabs and a good part of each page stay.
    SetMinClientSize(wxSize(600, 400));
    SetIcons(agdMainIcons());
    setFileName(agdAD->file ? agdAD->file->getDB() : wxString());
    autoSync = new agdAutoSync([this] { syncNow(true); });
    autoSync->configure(agdAD->file ? agdAD->file->getDB() : wxString());
    autoSync->started();
}

agdFrame::~agdFrame()
{
    delete autoSync;
}

void agdFrame::startReminders()
{
    notifier.reset(new agdRemindNotifier(this, [this](const wxDateTime& day) {
        book->SetSelection(0);
        tePage->showDay(day);
    }));
    notifier->start();
}

void agdFrame::OnRemind(wxCommandEvent&)
{
    if (!agdF->conf)
        return;
    agdRemindSettings settings;
    agdF->conf->agdReadRemind(settings.lead, settings.off, settings.showMissed);
    agdRemindDia dlg(this, settings);
    if (dlg.ShowModal() != wxID_OK)
        return;
    settings = dlg.settings();
    const agdResult stored = agdF->conf->agdWriteRemind(settings.lead, settings.off, settings.showMissed);
    if (stored.failed())
        agdShowFailure(agdConf::writeFailText(stored.reason()));
    if (notifier)
        notifier->replan();
}

void agdFrame::setFileName(const wxString& dir)
{
    wxString title = GetTitle();
    int bracket = title.Find('[');
    if (bracket != wxNOT_FOUND)
        title = title.Left(bracket > 0 ? bracket - 1 : 0);
    const agdDataDirLock& lock = agdDataDirLock::program();
    if (!dir.empty())
        title += " [" + dir + "]" + (lock.readOnly() ? L" (schreibgesch\u00fctzt)" : L"");
    SetTitle(title);
    // Without a data directory both pages stay empty; nothing else would say why.
    if (dir.empty())
        SetStatusText(agdNoDataDirHint());
    else if (lock.readOnly())
        SetStatusText(L"Schreibgesch\u00fctzt: das Datenverzeichnis ist nur zum Lesen ge\u00f6ffnet, "
                      L"nichts wird gespeichert.");
    else if (lock.unlocked())
        SetStatusText(L"Ohne Sperre: ein zweites Zeitkontor auf diesen Daten w\u00fcrde nicht bemerkt.");
    else
        SetStatusText(wxString());
}

wxString agdNoDataDirHint()
{
    return L"Noch kein Datenverzeichnis gew\u00e4hlt: bitte unter "
           L"\u201eDatei \u2192 Verzeichnis w\u00e4hlen\u201c eines w\u00e4hlen.";
}

void agdFrame::enableDelBa(bool inUse)
{
    menu->enaDelB(inUse);
}

void agdFrame::OnQuit(wxCommandEvent&)
{
    Close();   // the close handler may keep the program open
}

void agdFrame::OnClose(wxCloseEvent& event)
{
    // Address changes that cannot be written are not dropped with the program.
    if (agdAW->listPanel && !agdAW->listPanel->mayLeave(agdLVLi::LeaveProgram, event.CanVeto())) {
        event.Veto();
        return;
    }
    autoSync->ending();
    event.Skip();
}

bool agdFrame::useDataDir(const wxString& dir)
{
    // The list is loaded from the new directory's file: changes go first.
    if (agdAW->listPanel && !agdAW->listPanel->mayLeave(agdLVLi::LeaveDirectory))
        return false;
    // Another running program's directory is not taken: both would write its files.
    const bool existed = wxFileName::DirExists(dir);
    if (existed && !agdTakeDataDir(dir))
        return false;
    // A directory that cannot be made is taken all the same; only a failure to store it
    // in the settings is told.
    const agdResult made = agdAD->file->newDB(dir);
    // Made just now: no other program can have it yet.
    if (!existed && wxFileName::DirExists(dir))
        (void)agdTakeDataDir(dir);
    agdRemoveOwnLeftovers(dir);
    setFileName(dir);
    autoSync->configure(dir);
    menu->enaDelB(true);
    if (agdAW->entryWin)
        agdAW->entryWin->newText();
    tePage->dataDirChanged();
    if (made.failed())
        agdShowFailure(agdConf::writeFailText(made.reason()));
    return true;
}

void agdFrame::OnNewBase(wxCommandEvent&)
{
    wxDirDialog dlg(this, L"Datenverzeichnis w\u00e4hlen", wxEmptyString, wxDD_DEFAULT_STYLE);
    if (dlg.ShowModal() != wxID_OK)
        return;
    const wxString dir = dlg.GetPath();
    if (dir.empty())
        return;
    useDataDir(dir);
}

void agdFrame::OnDelBase(wxCommandEvent&)
{
    // Once the entry is gone the list has no file to go to: unsaved changes go now.
    if (agdAW->listPanel && !agdAW->listPanel->mayLeave(agdLVLi::LeaveDirectory))
        return;
    const agdResult forgotten = agdAD->file->delDB();
    // The appointment side takes its directory from here: once forgotten, no window may
    // show or change the old directory's appointments.
    agdAD->file->setDB(wxEmptyString);
    tePage->dataDirChanged();
    menu->enaDelB(false);
    setFileName(wxEmptyString);
    agdDataDirLock::program().release();
    if (forgotten.failed())
        agdShowFailure(agdConf::writeFailText(forgotten.reason()));
}

agdPanel* agdFrame::adrPage() const
{
    page->build();
    return page;
}

void agdFrame::OnImport(wxCommandEvent& event)
{
    adrPage()->GetEventHandler()->ProcessEvent(event);
}

void agdFrame::OnSave(wxCommandEvent&)
{
    agdFile* file = agdAD->file;
    if (!file)
        return;
    const wxString target = agdChooseSaveFile("Adressen speichern als", "CSV Dateien ( *.csv,*.txt )|*.csv;*.txt",
                                              file->name, "csv");
    if (target.empty())
        return;
    const agdResult saved = file->saveCSVFile(&target);
    if (saved.failed())
        agdShowFailure(agdFile::saveFailText(saved.reason()));
}

void agdFrame::OnXMLFi(wxCommandEvent& event)
{
    adrPage()->GetEventHandler()->ProcessEvent(event);
}

void agdFrame::OnCopy(wxCommandEvent& event)
{
    adrPage();
    if (agdAW->entryWin)
        agdAW->entryWin->GetEventHandler()->ProcessEvent(event);
}

void agdFrame::OnECall(wxCommandEvent& event)
{
    adrPage();
    if (agdAW->entryWin)
        agdAW->entryWin->GetEventHandler()->ProcessEvent(event);
}

void agdFrame::OnSaveD(wxCommandEvent& event)
{
    const wxString dataDir = agdAD->file ? agdAD->file->getDB() : wxString();
    if (dataDir.empty() || !agdF->conf)
        return;
    wxString backupDir;
    agdF->conf->agdReadSi(backupDir);
    if (event.GetId() == ID_SAVEDIR || backupDir.empty()) {
        wxDirDialog dlg(this, "Datensicherung", wxFileName(dataDir).GetPath(wxPATH_GET_VOLUME),
                        wxDD_DEFAULT_STYLE);
        // Cancelled, the question changes nothing: the directory chosen before stays.
        if (dlg.ShowModal() != wxID_OK || dlg.GetPath().empty())
            return;
        backupDir = dlg.GetPath();
        const agdResult stored = agdF->conf->agdWriteSi(backupDir);
        if (stored.failed())
            agdShowFailure(agdConf::writeFailText(stored.reason()));
    }
    if (backupDir == dataDir)
        return;
    wxString archive = agdMz::archivePath(backupDir, wxDateTime::Now());
    if (archive.empty())
        return;
    wxArrayString files = agdMz::dataFiles(dataDir);
    if (files.empty())
        return;

    wxString baseDir = dataDir;
    agdResult made = agdResult::refusedQuietly();
    {
        // Large data directories take a while: show which file is being packed.
        wxProgressDialog progress("Datensicherung", archive, (int)files.size(), this,
                                  wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME);
        made = archiver.DoCreate(&files, archive, baseDir, [&](size_t i) {
            progress.Update((int)i, wxFileName(files[i]).GetFullName());
        });
    }
    if (made.failed()) {
        agdShowNotice(made.reason(), archiver.failureCaption());
        return;
    }
    // Where the archive went, for the user to find it; the message box stays short.
    const wxFileName written(archive);
    SetStatusText(L"Sicherung \u201e" + written.GetFullName() + L"\u201c in \u201e" + written.GetPath() +
                  L"\u201c geschrieben.");
    agdShowNotice(L"Sicherung bet\u00e4tigt\n", "OK");
}

void agdFrame::OnRestore(wxCommandEvent&)
{
    if (!agdAD->file || agdAD->file->getDB().empty() || !agdF->conf)
        return;
    wxString backupDir;
    agdF->conf->agdReadSi(backupDir);
    adrPage();   // today's addresses, for the comparison with the backup's
    agdRestoreDia dlg(this, backupDir, [this] { tePage->dataDirChanged(); });
    dlg.ShowModal();
}

void agdFrame::OnVcardExport(wxCommandEvent&)
{
    adrPage();   // the address book is the list's
    agdExportAddresses(this);
}

void agdFrame::OnVcardImport(wxCommandEvent&)
{
    adrPage();
    // The new and changed rows are what the user looks at next.
    if (agdImportAddresses(this))
        book->SetSelection((size_t)book->FindPage(page));
}

void agdFrame::OnICalExport(wxCommandEvent&)
{
    agdExportAppointments(this, tePage->book());
}

void agdFrame::OnICalImport(wxCommandEvent&)
{
    // Every window shows what the file now holds.
    if (agdImportAppointments(this)) {
        tePage->book()->reloadAll();
        agdAppointmentsChanged();
    }
}

void agdFrame::OnSyncSetup(wxCommandEvent&)
{
    agdSyncSetupDialog dlg(this);
    if (dlg.ShowModal() == wxID_OK)
        autoSync->configure(agdAD->file ? agdAD->file->getDB() : wxString());
}

void agdFrame::OnSyncNow(wxCommandEvent&)
{
    syncNow(false);
}

void agdFrame::syncNow(bool automatic)
{
    // The address book takes part as the list holds it.
    const wxString done = agdSyncNow(tF ? tF->file : nullptr, automatic, [this] { adrPage(); });
    if (done.empty())
        return;
    SetStatusText(done);
    tePage->dataDirChanged();
}

void agdFrame::OnInfo(wxCommandEvent&)
{
    wxDialog dlg(this, wxID_ANY, "ferwan Termine", wxDefaultPosition, wxSize(190, 180),
                 wxDEFAULT_DIALOG_STYLE, "dialog");
    dlg.SetIcon(agdMainIcon());
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticBitmap(&dlg, wxID_ANY, agdMainIcon()), 0,
               wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, 8);
    sizer->Add(new wxStaticText(&dlg, wxID_ANY,
                                "Freeware\n"
                                "Version: 1.0, 2023\n"
                                "Zeitkontor-Team\n"
                                "zeitkontor@example.org\n"
                                "Using library: wxWidgets",
                                wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
               0, wxALIGN_CENTER_HORIZONTAL);
    sizer->AddSpacer(10);
    sizer->Add(new wxButton(&dlg, wxID_OK, "OK"), 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 8);
    dlg.SetSizer(sizer);
    agdFitAtLeast(&dlg, wxSize(190, 180));
    // The window manager writes the title beside its buttons: a box as narrow as its text
    // would show only the start of it.
    agdFitTitle(&dlg);
    dlg.CentreOnParent();
    dlg.ShowModal();
}
