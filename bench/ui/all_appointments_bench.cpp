// "Alle Termine": the whole file shown, until its first screen is drawn, and until every
// line is a row (what the program does while idle after the first screen, done at once),
// against reading the file from the system's cache as `cat` does, measured in the same
// run. Needs an X display (Xvfb).
//
//   xvfb-run -a ./build-bench/bench/all_appointments_bench
#include "appointments/ui/all_appointments.h"
#include "appointments/ui/window_book.h"

#include "support/appointment_window_bench.h"

int main(int argc, char** argv)
{
    static agdAlWin* win = nullptr;
    return zkWindowBench::run(
        argc, argv,
        [](wxSimplebook* book, auto& ops) {
            win = new agdAlWin(book, swinAl);
            book->AddPage(win, "A1", true);
            ops.emplace_back("showAll", [](int) {
                win->setAgdDate();
                win->Update();
            });
            ops.emplace_back("showAllIndexed", [](int) {
                win->setAgdDate();
                win->Update();
                win->alList()->reach(-1);
                win->Update();
            });
        },
        {{"showAll", "readBytes"}, {"showAllIndexed", "readBytes"}, {"showAll", "readAndSplit"}});
}
