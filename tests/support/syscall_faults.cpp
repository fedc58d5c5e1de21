#include "support/syscall_faults.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

namespace {

long diskLeft = -1; // bytes writes may still put out; -1: no limit
int fsyncErr = 0;
int linkErr = 0;
int renameErr = 0;
bool recording = false;
std::vector<std::string> record;

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

std::string pathOf(int fd)
{
    char buf[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), buf, sizeof buf);
    return n > 0 ? std::string(buf, (size_t)n) : "fd " + std::to_string(fd);
}

void note(const std::string& call)
{
    if (recording)
        record.push_back(call);
}

} // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    static const auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    // The test's own output (standard output and error) is never cut.
    if (diskLeft >= 0 && fd > 2) {
        if (diskLeft == 0 && size > 0) {
            errno = ENOSPC;
            return -1;
        }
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
    return next(from, to);
}

ZkSyscallFaults::ZkSyscallFaults()
{
    record.clear();
    recording = true;
}

ZkSyscallFaults::~ZkSyscallFaults()
{
    diskLeft = -1;
    fsyncErr = linkErr = renameErr = 0;
    recording = false;
    record.clear();
}

void ZkSyscallFaults::diskFullAfter(long bytes) { diskLeft = bytes < 0 ? 0 : bytes; }
void ZkSyscallFaults::failFsync(int err) { fsyncErr = err; }
void ZkSyscallFaults::failLink(int err) { linkErr = err; }
void ZkSyscallFaults::failRename(int err) { renameErr = err; }
const std::vector<std::string>& ZkSyscallFaults::calls() const { return record; }
