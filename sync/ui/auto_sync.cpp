/*
 * Turns the settings into event sources: a repeating timer, a one-shot timer that each followed
 * file change restarts, and a watcher over the data directory's appointment and address folders.
 * Both timers feed OnTimer(), which calls run. started(), changed() and ending() read the settings
 * that configure() loaded. The running flag keeps a sync from starting inside another.
 */
#include "sync/ui/auto_sync.h"

#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/fswatcher.h>

namespace {

// The files whose change a sync should follow: the appointment file and the address file.
bool followed(const wxFileName& f)
{
    return f.GetFullName() == "Termine.csv" || f.GetFullName() == "Adressen.csv";
}

} // namespace

agdAutoSync::agdAutoSync(std::function<void()> r) : run(std::move(r)), every(this), soon(this)
{
    Bind(wxEVT_TIMER, &agdAutoSync::OnTimer, this);
    Bind(wxEVT_FSWATCHER, &agdAutoSync::OnFileChange, this);
}

agdAutoSync::~agdAutoSync()
{
    every.Stop();
    soon.Stop();
}

void agdAutoSync::configure(const wxString& dataDir)
{
    kept.load();
    dir = dataDir;
    // Everything from the earlier configuration is stopped first, so an option turned off takes
    // effect.
    every.Stop();
    soon.Stop();
    watcher.reset();
    if (!kept.configured())
        return;
    // Minutes to milliseconds: 30 gives 1,800,000.
    if (kept.everyMinutes > 0)
        every.Start(kept.everyMinutes * 60 * 1000);
    if (kept.afterChange && !dir.empty())
        watch();
}

void agdAutoSync::watch()
{
    // The watcher lives on the running event loop; before it runs, it is set up once it does.
    if (!wxEventLoopBase::GetActive()) {
        CallAfter([this] {
            if (wxEventLoopBase::GetActive() && kept.afterChange && !watcher)
                watch();
        });
        return;
    }
    watcher = std::make_unique<wxFileSystemWatcher>();
    watcher->SetOwner(this);
    // Only folders that exist now are watched; a folder made later is followed after the next
    // configure().
    for (const wchar_t* sub : {L"Termine", L"Adressen"}) {
        wxFileName folder = wxFileName::DirName(dir);
        folder.AppendDir(sub);
        if (folder.DirExists())
            watcher->AddTree(folder, wxFSW_EVENT_CREATE | wxFSW_EVENT_MODIFY | wxFSW_EVENT_RENAME);
    }
}

void agdAutoSync::started()
{
    if (kept.configured() && kept.atStart)
        CallAfter([this] {
            if (!running) {
                running = true;
                run();
                running = false;
            }
        });
}

void agdAutoSync::ending()
{
    every.Stop();
    soon.Stop();
    watcher.reset();
    if (kept.configured() && kept.atExit && !running) {
        running = true;
        run();
        running = false;
    }
}

void agdAutoSync::changed()
{
    if (kept.configured() && kept.afterChange)
        soon.StartOnce(settleMilliseconds);
}

void agdAutoSync::OnFileChange(wxFileSystemWatcherEvent& event)
{
    if (running)
        return;   // the sync's own writes
    // Only the file name counts. The new path is checked too, so a rename onto Termine.csv counts.
    if (followed(event.GetPath()) || followed(event.GetNewPath()))
        changed();
}

void agdAutoSync::OnTimer(wxTimerEvent&)
{
    if (running)
        return;
    running = true;
    run();
    running = false;
}
