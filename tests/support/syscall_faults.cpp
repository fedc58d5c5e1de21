/*
 * Defines write, fsync, link, rename and the four open calls in the test binary, so they take the
 * place of the C library's. Each wrapper looks up the next definition once with dlsym(RTLD_NEXT)
 * and passes the call on unless file-scope fault state says otherwise. ZkSyscallFaults only sets
 * that state, so all objects share it and the destructor of any one clears it. fsync, link and
 * rename go through note(), which records the call while recording is on and runs a callback at a
 * chosen step; the call is counted and recorded even when it is then made to fail.
 */
#include "support/syscall_faults.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdarg>
#include <dlfcn.h>
#include <functional>
#include <sys/types.h>
#include <unistd.h>

namespace {

long diskLeft = -1; // bytes writes may still put out; -1: no limit
std::function<void()> atWrite; // runs once, at the next write to a file
// Each error value is set as errno on failure, and 0 lets the call pass.
int fsyncErr = 0;
int linkErr = 0;
int renameErr = 0;
int openErr = 0;
// The suffix a path must end with for openErr to apply.
std::string openPathEnd;
int renameOntoErr = 0;
std::string renameOntoEnd;
// The index of the fsync/link/rename call that triggers atStepRun (-1: none). stepsSeen counts
// those calls from atStep().
long stepAt = -1;
long stepsSeen = 0;
std::function<void()> atStepRun;
// Turned on by the constructor and off by the destructor.
bool recording = false;
std::vector<std::string> record;

// RTLD_NEXT finds the definition in the objects loaded after this binary, that is, the C
// library's.
template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// readlink does not end the text with '\0', so only n bytes are used. A failure gives a text such
// as "fd 7".
std::string pathOf(int fd)
{
    char buf[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), buf, sizeof buf);
    return n > 0 ? std::string(buf, (size_t)n) : "fd " + std::to_string(fd);
}

// An empty end matches every path, so failOpen(err, "") fails every open.
bool endsWith(const std::string& p, const std::string& end)
{
    return p.size() >= end.size() && p.compare(p.size() - end.size(), end.size(), end) == 0;
}

// The comparison happens before the increment, so atStep(0, run) runs before the very first call.
// Steps after the matching one never trigger again.
void note(const std::string& call)
{
    if (recording)
        record.push_back(call);
    if (atStepRun && stepsSeen++ == stepAt)
        atStepRun();
}

// A null path never fails, and openErr 0 turns this off.
bool openFails(const char* path)
{
    if (openErr == 0 || !path)
        return false;
    return endsWith(path, openPathEnd);
}

// <fcntl.h> is left out on purpose: it renames open to open64 where files have 64-bit
// offsets, and both are defined here. Linux's values of O_CREAT and O_TMPFILE.
constexpr int createFlag = 0100;
constexpr int tmpFileFlag = 020200000;

// The optional mode is read from the variadic arguments only when the flags require one. O_TMPFILE
// spans more than one bit, so all of its bits must be set.
mode_t modeArg(int flags, va_list ap)
{
    return (flags & createFlag) || (flags & tmpFileFlag) == tmpFileFlag ? (mode_t)va_arg(ap, int) : 0;
}

} // namespace

// Every name the C library gives the call: a build with 64-bit file offsets calls the
// "64" ones.
#define ZK_OPEN_WRAPPER(NAME)                                                             \
    extern "C" int NAME(const char* path, int flags, ...)                                 \
    {                                                                                     \
        static const auto next = real<int (*)(const char*, int, ...)>(#NAME);             \
        va_list ap;                                                                       \
        va_start(ap, flags);                                                              \
        const mode_t mode = modeArg(flags, ap);                                           \
        va_end(ap);                                                                       \
        if (openFails(path)) {                                                            \
            errno = openErr;                                                              \
            return -1;                                                                    \
        }                                                                                 \
        return next(path, flags, mode);                                                   \
    }
// Checks only the path's suffix. The dir descriptor is passed on unchanged.
#define ZK_OPENAT_WRAPPER(NAME)                                                           \
    extern "C" int NAME(int dir, const char* path, int flags, ...)                        \
    {                                                                                     \
        static const auto next = real<int (*)(int, const char*, int, ...)>(#NAME);        \
        va_list ap;                                                                       \
        va_start(ap, flags);                                                              \
        const mode_t mode = modeArg(flags, ap);                                           \
        va_end(ap);                                                                       \
        if (openFails(path)) {                                                            \
            errno = openErr;                                                              \
            return -1;                                                                    \
        }                                                                                 \
        return next(dir, path, flags, mode);                                              \
    }
// One wrapper for each name the C library exports for the call.
ZK_OPEN_WRAPPER(open)
ZK_OPEN_WRAPPER(open64)
ZK_OPENAT_WRAPPER(openat)
ZK_OPENAT_WRAPPER(openat64)

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    // Resolved once, on the first call.
    static const auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    // The callback is moved out and cleared before it runs, so a write inside it does not trigger
    // it again. fd > 2 leaves out standard input, output and error.
    if (atWrite && fd > 2) {
        const std::function<void()> run = std::move(atWrite);
        atWrite = nullptr;
        run();
    }
    // The test's own output (standard output and error) is never cut.
    if (diskLeft >= 0 && fd > 2) {
        // A write of zero bytes still passes on a full disk.
        if (diskLeft == 0 && size > 0) {
            errno = ENOSPC;
            return -1;
        }
        // Example: with diskLeft 10, a write of 25 bytes puts out 10 and returns 10, and the next
        // write fails with ENOSPC.
        if ((long)size > diskLeft)
            size = (size_t)diskLeft;
        const ssize_t n = next(fd, data, size);
        if (n > 0)
            diskLeft -= n;
        return n;
    }
    return next(fd, data, size);
}

extern "C" int fsync(int fd)
{
    static const auto next = real<int (*)(int)>("fsync");
    // Recorded before the fault check, so a failed fsync still appears in calls().
    note("fsync " + pathOf(fd));
    if (fsyncErr != 0) {
        errno = fsyncErr;
        return -1;
    }
    return next(fd);
}

extern "C" int link(const char* from, const char* to) noexcept
{
    static const auto next = real<int (*)(const char*, const char*)>("link");
    note(std::string("link ") + from + " " + to);
    if (linkErr != 0) {
        errno = linkErr;
        return -1;
    }
    return next(from, to);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    note(std::string("rename ") + from + " " + to);
    if (renameErr != 0) {
        errno = renameErr;
        return -1;
    }
    // checked only after renameErr, which fails every rename regardless of the target.
    if (renameOntoErr != 0 && to && endsWith(to, renameOntoEnd)) {
        errno = renameOntoErr;
        return -1;
    }
    return next(from, to);
}

// Clears the record and starts recording. Any faults already set stay in effect.
ZkSyscallFaults::ZkSyscallFaults()
{
    record.clear();
    recording = true;
}

// Resets every fault, the step trigger, the write callback and the record.
ZkSyscallFaults::~ZkSyscallFaults()
{
    diskLeft = -1;
    fsyncErr = linkErr = renameErr = openErr = renameOntoErr = 0;
    openPathEnd.clear();
    renameOntoEnd.clear();
    stepAt = -1;
    stepsSeen = 0;
    atStepRun = nullptr;
    atWrite = nullptr;
    recording = false;
    record.clear();
}

void ZkSyscallFaults::atNextWrite(std::function<void()> run) { atWrite = std::move(run); }
// A negative count is taken as 0, so the disk is full at once.
void ZkSyscallFaults::diskFullAfter(long bytes) { diskLeft = bytes < 0 ? 0 : bytes; }
void ZkSyscallFaults::failFsync(int err) { fsyncErr = err; }
void ZkSyscallFaults::failLink(int err) { linkErr = err; }
void ZkSyscallFaults::failRename(int err) { renameErr = err; }
void ZkSyscallFaults::failOpen(int err, const std::string& pathEnd)
{
    openPathEnd = pathEnd;
    openErr = err;
}
void ZkSyscallFaults::failRenameOnto(int err, const std::string& pathEnd)
{
    renameOntoEnd = pathEnd;
    renameOntoErr = err;
}
void ZkSyscallFaults::atStep(long step, std::function<void()> run)
{
    stepAt = step;
    // The count restarts here, so `step` counts from this call.
    stepsSeen = 0;
    atStepRun = std::move(run);
}
// The shared record itself, not a copy. It is cleared by any destructor.
const std::vector<std::string>& ZkSyscallFaults::calls() const { return record; }
