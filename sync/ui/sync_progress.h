// agdRunWithProgress: network work on a thread of its own while the window shows that it
// runs and the user may cancel it; agdOnMainThread: the file work of a sync back on the
// window's thread.
#ifndef ZK_SYNC_UI_SYNC_PROGRESS_H
#define ZK_SYNC_UI_SYNC_PROGRESS_H

#include "sync/data/sync_side.h"

#include <atomic>
#include <functional>
#include <wx/string.h>

// Runs `work` on another thread; `cancel` is set when the user presses "Abbrechen". Returns
// when the work has ended (a cancelled request ends at once).
void agdRunWithProgress(const wxString& title, const wxString& text,
                        const std::function<void(std::atomic<bool>& cancel)>& work);

// A side whose reading and writing of the file happen on the window's thread (where the
// windows read and write it), while the sync around it runs on another.
class agdOnMainThread : public agdSyncSide
{
public:
    explicit agdOnMainThread(agdSyncSide& side) : side(side) {}

    bool calendar() const override { return side.calendar(); }
    agdResult records(std::map<std::string, std::string>& out) override;
    std::string stored(const std::string& serverText, wxString& why) override
    {
        return side.stored(serverText, why);
    }
    agdResult apply(const std::map<std::string, std::string>& put,
                    const std::vector<std::string>& drop) override;

private:
    agdSyncSide& side;
};

#endif
