/*
 * Runs network work on a worker thread while the window's thread shows a pulsing progress dialog,
 * and sends file reads and writes from that worker back to the window's thread. The dialog loop
 * processes pending events, which is what runs the tasks onMain queues while the worker waits on
 * their futures.
 */
#include "sync/ui/sync_progress.h"

#include <wx/app.h>
#include <wx/progdlg.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <future>
#include <thread>

namespace {

// Runs `task` on the window's thread and waits for it; at once when called there.
template <typename T>
T onMain(const std::function<T()>& task)
{
    if (wxThread::IsMain())
        return task();
    // A shared promise lets the queued lambda keep its own reference, independent of this frame;
    // result.get blocks the calling thread until the window's thread has run the task.
    auto done = std::make_shared<std::promise<T>>();
    std::future<T> result = done->get_future();
    wxTheApp->CallAfter([task, done] { done->set_value(task()); });
    return result.get();
}

} // namespace

void agdRunWithProgress(const wxString& title, const wxString& text,
                        const std::function<void(std::atomic<bool>& cancel)>& work)
{
    std::atomic<bool> cancel{false}, finished{false};
    std::thread worker([&] {
        work(cancel);
        finished = true;
    });
    {
        wxProgressDialog progress(title, text, 100, nullptr,
                                  wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE);
        while (!finished) {
            // Pulse returns false once the user aborts; this only raises the flag, and the loop
            // still runs until the work returns.
            if (!progress.Pulse())
                cancel = true;
            // Runs callbacks queued with CallAfter, such as those from onMain, so a worker waiting
            // on one can go on.
            wxTheApp->ProcessPendingEvents();
            wxMilliSleep(20);
        }
    }
    // The dialog is closed by the end of its scope before the thread is joined.
    worker.join();
}

agdResult agdOnMainThread::records(std::map<std::string, std::string>& out)
{
    return onMain<agdResult>([&] { return side.records(out); });
}

agdResult agdOnMainThread::apply(const std::map<std::string, std::string>& put,
                                 const std::vector<std::string>& drop)
{
    return onMain<agdResult>([&] { return side.apply(put, drop); });
}
