#include "app/application.h"

#include "address/data/address_fields.h"
#include "address/data/address_file.h"
#include "base/settings.h"
#include "app/main_frame.h"
#include "base/app_context.h"
#include "app/german_locale.h"
#include "base/data_dir_lock.h"
#include "base/safe_write.h"
#include "ui/messages.h"
#include "app/data_dir_access.h"
#include "address/ui/address_windows.h"

#include <wx/utils.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/snglinst.h>

#include <cstdio>

const wchar_t* const agdTitle = L"Zeitkontor";

namespace {

// A failed internal check must never put a dialog in front of an office user;
// it is written to the error output for the developers instead.
void quietAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                 const wxString& msg)
{
    std::fprintf(stderr, "%s:%d %s: %s %s\n", (const char*)file.utf8_str(), line,
                 (const char*)func.utf8_str(), (const char*)cond.utf8_str(),
                 (const char*)msg.utf8_str());
}

} // namespace

wxString agdOneProgramDir()
{
    // A file of the program's own, not for the user's eyes: never in the home folder.
    wxString dir;
    if (wxGetEnv("XDG_RUNTIME_DIR", &dir) && !dir.empty() && wxDirExists(dir))
        return dir;
    if (!wxGetEnv("XDG_CACHE_HOME", &dir) || !wxFileName(dir).IsAbsolute())
        dir = wxFileName::DirName(wxGetHomeDir()).GetPath() + "/.cache";
    if (!dir.empty() && (wxDirExists(dir) || wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL)))
        return dir;
    return wxFileName::GetTempDir();
}

agdFrame* agdStartUp(agdAdr*& adr)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    agdConf* conf = new agdConf;
    agdFile* file = new agdFile(conf);

    agdF->conf = conf;
    agdAD->fieldTable = nullptr;
    agdAW->entryWin = nullptr;
    long maxrow = conf->agdGetMaxr();
    file->maxrow = maxrow > 0 && maxrow < 2147483647L ? (int)maxrow : 1;
    file->sep = ';';
    agdCoFi = file;

    adr = new agdAdr;

    wxString dir;
    conf->agdReadTPath(dir);
    if (!dir.empty() && !wxDir::Exists(dir)) {
        agdShowNotice(L"Verzeichnis: \"" + dir + L"\" existiert nicht mehr!", "Orvik");
        dir.clear();
    }
    // A second program on the same data directory would hand out the same reference
    // numbers and write over the first one's addresses: it stops here, before it writes.
    if (!dir.empty() && !agdTakeDataDir(dir)) {
        delete adr;
        adr = nullptr;
        delete file;
        agdCoFi = nullptr;
        agdF->conf = nullptr;
        return nullptr;
    }
    file->setDB(dir);
    // Saves and backups cut off by a crash left their temporary files; those of this
    // program's own files go, nothing else.
    agdRemoveOwnLeftovers(dir);
    for (const char* store : {"Adressen", "ZKP"}) {
        const wxString neu = wxFileName(agdConf::storeDir(), wxString(store) + ".conf.neu").GetFullPath();
        if (wxFileName::FileExists(neu))
            wxRemoveFile(neu);
    }

    wxString prefix;
    int len = conf->agdReadVors(prefix);
    if (len > 0) {
        file->prefix = prefix;
        file->prefixLen = (short)len;
    }
    agdAD->file = file;

    agdFrame* frame = new agdFrame(agdTitle);
    frame->Show();
    frame->enableDelBa(!dir.empty());
    frame->startReminders();
    return frame;
}

void agdShutDown(agdAdr*& adr)
{
    agdFile* file = agdCoFi;
    if (file) {
        // Both are written whatever becomes of the first; the first failure is told.
        agdResult stored = file->conf->agdSetMaxr(file->maxrow);
        const agdResult prefixStored = file->conf->agdWriteVors(file->prefix);
        if (!stored.failed())
            stored = prefixStored;
        if (stored.failed())
            agdShowFailure(agdConf::writeFailText(stored.reason()));
        delete file;
    }
    agdCoFi = nullptr;
    agdAD->file = nullptr;
    agdF->conf = nullptr;
    agdAD->fieldTable = nullptr;
    delete adr;
    adr = nullptr;
    agdDataDirLock::program().release();   // the last write is done
}

agdApp::agdApp()
{
    // Before the toolkit starts: scroll bars that stay on screen. GTK's overlay bars are six
    // pixels wide and only show while the pointer moves over them, so the lower fields of a
    // page would look as if there were none. A user's own choice stands.
    if (!wxGetEnv("GTK_OVERLAY_SCROLLING", nullptr))
        wxSetEnv("GTK_OVERLAY_SCROLLING", "0");
    // A save that meets the file-size limit is told like a full disk.
    agdFailWritesBeyondSizeLimit();
}

bool agdApp::OnInit()
{
    wxSetAssertHandler(quietAssert);
    SetVendorName("ferwan");
    SetAppName("Zeitkontor");
    agdUseGermanLocale();
    // One program per user on this machine: a second one would write the same settings.
    single = new wxSingleInstanceChecker("Zeitkontor-" + wxGetUserId(), agdOneProgramDir());
    const bool second = single->IsAnotherRunning();
    if (second)
        agdShowFailure(L"Zeitkontor l\u00e4uft schon. Bitte das offene Fenster benutzen.");
    if (second || !agdStartUp(adr)) {
        delete single;
        single = nullptr;
        return false;
    }
    if (wxGetEnv("ZEITKONTOR_QUIT_WHEN_IDLE", nullptr))
        Bind(wxEVT_IDLE, &agdApp::quitWhenIdle, this);
    return true;
}

void agdApp::quitWhenIdle(wxIdleEvent& event)
{
    event.Skip();
    wxWindow* top = GetTopWindow();
    if (!top || !top->IsShownOnScreen()) {
        event.RequestMore();
        return;
    }
    // The first idle time on screen draws what is still waiting; the next one finds
    // nothing left to do.
    if (idleSeen++ == 0) {
        top->Update();
        event.RequestMore();
        return;
    }
    Unbind(wxEVT_IDLE, &agdApp::quitWhenIdle, this);
    top->Close(true);
}

int agdApp::OnExit()
{
    // Here, not in the destructor: the windows are gone, but a failed write of the
    // settings can still be shown.
    agdShutDown(adr);
    delete single;
    single = nullptr;
    return wxApp::OnExit();
}
