// agdAutoSync: the syncs that run without the user's command, as "Abgleich einrichten..."
// asks for them: at start, every N minutes, shortly after the appointment or address file
// changed, at exit. All off by default; with no sync set up nothing runs and nothing connects.
#ifndef ZK_SYNC_UI_AUTO_SYNC_H
#define ZK_SYNC_UI_AUTO_SYNC_H

#include "sync/data/sync_settings.h"

#include <wx/event.h>
#include <wx/fswatcher.h>
#include <wx/timer.h>

#include <functional>
#include <memory>

class agdAutoSync : public wxEvtHandler
{
public:
    // `run`: one sync as "Jetzt abgleichen" runs it, without the questions of a command.
    explicit agdAutoSync(std::function<void()> run);
    ~agdAutoSync() override;

    // Reads the settings and sets the timer and the watch of `dataDir` as they ask; at
    // start, after "Abgleich einrichten..." and after a change of the data directory.
    void configure(const wxString& dataDir);
    // The program has started: the sync at start, where asked for.
    void started();
    // The program ends: the sync at exit, where asked for.
    void ending();
    // The appointment or address file changed: a sync follows a few seconds later (a
    // burst of changes gives one sync). A sync's own writes give at most one more sync,
    // which finds nothing to do and writes nothing.
    void changed();

    const wxTimer& timer() const { return every; }
    const wxTimer& pending() const { return soon; }
    const agdSyncSettings& settings() const { return kept; }

    enum { settleMilliseconds = 5000 };

private:
    void OnTimer(wxTimerEvent& event);
    void OnFileChange(wxFileSystemWatcherEvent& event);
    void watch();

    std::function<void()> run;
    agdSyncSettings kept;
    wxString dir;
    wxTimer every;   // every N minutes
    wxTimer soon;    // once, after a change
    std::unique_ptr<wxFileSystemWatcher> watcher;
    bool running = false;
};

#endif
