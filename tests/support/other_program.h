// ZkOtherProgram: a second process that holds the lock of a data directory, as another
// running program would.
#ifndef ZK_TESTS_SUPPORT_OTHER_PROGRAM_H
#define ZK_TESTS_SUPPORT_OTHER_PROGRAM_H

#include "base/data_dir_lock.h"

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

// Takes the lock of `dir` in a child process and keeps it until killed.
class ZkOtherProgram
{
public:
    explicit ZkOtherProgram(const wxString& dir)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        fflush(nullptr);
        pid = fork();
        if (pid == 0) {
            // Another program shares none of this one's open files (the lock included).
            for (int fd = 3; fd < 1024; ++fd)
                if (fd != ready[1])
                    close(fd);
            agdDataDirLock lock;
            const char ok = lock.take(dir).done() ? '1' : '0';
            if (write(ready[1], &ok, 1) != 1)
                _exit(1);
            for (;;)
                pause();
        }
        close(ready[1]);
        char ok = 0;
        holds = read(ready[0], &ok, 1) == 1 && ok == '1';
        close(ready[0]);
    }
    ~ZkOtherProgram() { kill(); }
    void kill()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    bool holds = false;
    pid_t pid = -1;
};

#endif
