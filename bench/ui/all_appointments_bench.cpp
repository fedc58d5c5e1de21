// "Alle Termine": the whole file shown, until its first screen is drawn, against reading
// the file's bytes once and splitting them into lines, measured in the same run. Needs an
// X display (Xvfb).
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
        },
        {{"showAll", "readAndSplit"}, {"showAll", "readBytes"}, {"showAll", "readAndDecode"}});
}
