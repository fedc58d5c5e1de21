// ZkSyscallFaults: makes the system calls of a file write fail on request, and records
// them, so that a test can give a writer a full disk, a failing flush, a file system
// without hard links or a failing rename, and see in which order a save did its steps.
//
// The test binary defines write, fsync, link, rename and the open calls itself; these take the place of
// the C library's for the whole program (ours and wxWidgets') and pass every call on
// unchanged while no fault is set. Faults last as long as the object that set them.
#ifndef ZK_TESTS_SUPPORT_SYSCALL_FAULTS_H
#define ZK_TESTS_SUPPORT_SYSCALL_FAULTS_H

#include <functional>
#include <string>
#include <vector>

class ZkSyscallFaults
{
public:
    ZkSyscallFaults();
    ~ZkSyscallFaults();   // every fault off, the record cleared

    // Writes to files may put out `bytes` more bytes in all; then they fail with ENOSPC,
    // as on a full disk (a write that crosses the limit is cut short first).
    void diskFullAfter(long bytes);
    // Every call of fsync, link or rename fails with `err` (0: passes again).
    void failFsync(int err);
    void failLink(int err);
    void failRename(int err);
    // Every open of a file whose path ends with `pathEnd` fails with `err` (0: passes again).
    void failOpen(int err, const std::string& pathEnd);
    // Every rename onto a path that ends with `pathEnd` fails with `err`.
    void failRenameOnto(int err, const std::string& pathEnd);

    // `run` is called just before the step-th call of fsync, link or rename (counted from
    // 0): a kill at that step of a save.
    void atStep(long step, std::function<void()> run);

    // `run` is called once, just before the next write to a file (not the test's own
    // output): another program's hand in the middle of a save.
    void atNextWrite(std::function<void()> run);

    // Calls of fsync, link and rename since the object was made, in order:
    // "fsync <path>", "link <from> <to>", "rename <from> <to>".
    const std::vector<std::string>& calls() const;
};

#endif
