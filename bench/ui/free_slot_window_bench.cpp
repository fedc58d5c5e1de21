// "Freien Termin suchen": the free intervals and the appointments of one month, until both
// lists are drawn, against reading the file's bytes once, measured in the same run. Needs
// an X display (Xvfb).
//
//   xvfb-run -a ./build-bench/bench/free_slot_window_bench
#include "appointments/ui/free_slot_window.h"
#include "appointments/ui/window_book.h"

#include "support/appointment_window_bench.h"

int main(int argc, char** argv)
{
    static agdFTWin* win = nullptr;
    return zkWindowBench::run(
        argc, argv,
        [](wxSimplebook* book, auto& ops) {
            win = new agdFTWin(book, swinFT);
            book->AddPage(win, "F1", true);
            // A month of the last year of the file: every file has it.
            ops.emplace_back("showMonth", [](int) {
                wxDateTime from(15, wxDateTime::Jun, 2027), to(15, wxDateTime::Jul, 2027);
                win->loadFT(from, to);
                win->Update();
            });
        },
        {{"showMonth", "readBytes"}, {"showMonth", "readAndDecode"}});
}
