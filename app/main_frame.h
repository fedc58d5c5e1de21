// agdFrame: the main window, its menu commands and the notebook of the two pages.
#ifndef ZK_APP_MAIN_FRAME_H
#define ZK_APP_MAIN_FRAME_H

#include "base/backup_archive.h"

#include <wx/frame.h>

#include <memory>

class agdAutoSync;
class agdMenuBar;
class agdRemindNotifier;
class agdPanel;
class agdTePan;
class wxNotebook;

// The one main window: menu, notebook with "Termine" and "Adressen", title with the data directory.
class agdFrame : public wxFrame
{
public:
    explicit agdFrame(const wxString& title);
    ~agdFrame() override;

    void setFileName(const wxString& dir);
    void enableDelBa(bool inUse);

    agdMenuBar* menuBar() const { return menu; }
    wxNotebook* notebook() const { return book; }
    // The "Adressen" page, built if it was not yet.
    agdPanel* adrPage() const;
    agdAutoSync* autoSyncer() const { return autoSync; }

    void OnQuit(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnNewBase(wxCommandEvent& event);
    void OnDelBase(wxCommandEvent& event);
    void OnImport(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnXMLFi(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnECall(wxCommandEvent& event);
    void OnSaveD(wxCommandEvent& event);
    void OnRestore(wxCommandEvent& event);
    void OnVcardExport(wxCommandEvent& event);
    void OnVcardImport(wxCommandEvent& event);
    void OnICalExport(wxCommandEvent& event);
    void OnICalImport(wxCommandEvent& event);
    void OnSyncSetup(wxCommandEvent& event);
    void OnSyncNow(wxCommandEvent& event);
    void OnInfo(wxCommandEvent& event);
    void OnRemind(wxCommandEvent& event);

    // Starts the reminders: names what was missed while the program was not running and
    // sets the timer for the next one. Called once the window is shown.
    void startReminders();
    agdRemindNotifier* reminders() const { return notifier.get(); }

    // Adopts `dir` as data directory (creating its layout) and updates title and menu;
    // what "Verzeichnis wählen" does once the user has picked a directory. Refuses, with a
    // message, a directory another running program uses, and gives up nothing when the
    // address list's changes can be neither saved nor set aside (agdLVLi::mayLeave).
    bool useDataDir(const wxString& dir);

private:
    // One sync, as "Jetzt abgleichen" or as an automatic one; the result in the status bar.
    void syncNow(bool automatic);

    agdMenuBar* menu;
    wxNotebook* book;
    agdPanel* page;
    agdTePan* tePage;
    agdMz archiver;
    std::unique_ptr<agdRemindNotifier> notifier;
    agdAutoSync* autoSync = nullptr;

    wxDECLARE_EVENT_TABLE();
};


// The status bar's hint while no data directory is chosen.
wxString agdNoDataDirHint();

#endif
