/*
 * Reads a whole file into an agdBigBuffer or, on Unix-like systems, maps it read-only, and keeps
 * each mapping from ending the program if the file is cut short. map() installs a SIGBUS handler
 * once, registers the mapping's page range in a fixed table of 64 slots, and falls back to load()
 * whenever mapping is not possible. clear() unregisters and unmaps before it frees the buffer.
 * load(), map() and assign() all start with clear(), so an object holds either mapped pages or
 * buffer bytes, never both.
 */
#include "base/file_bytes.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cstring>

#if defined(__unix__) || defined(__APPLE__)
#define AGD_MAP_FILES 1
#include <atomic>
#include <cstdint>
#include <mutex>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The mappings alive, for the handler of SIGBUS: a mapped file cut short by another program
// faults where its pages are gone. The handler puts zero pages there and the access goes
// on; a fault outside every mapping goes to the handler that was there before.
struct Mapped
{
    // A begin of 0 marks a free slot, and end is rounded up to a whole page past the last byte.
    // Both are atomic so that the handler can read them while another thread adds or drops a
    // mapping.
    std::atomic<uintptr_t> begin{0}, end{0};
};
Mapped mappings[64];
struct sigaction before;
uintptr_t pageSize = 4096;

void onBusError(int sig, siginfo_t* info, void* context)
{
    const uintptr_t at = (uintptr_t)info->si_addr;
    for (Mapped& m : mappings) {
        const uintptr_t b = m.begin.load(), e = m.end.load();
        if (b != 0 && at >= b && at < e) {
            // The fault's address is rounded down to its page, for example 0x10123 becomes 0x10000
            // with 4096-byte pages. Zero pages then replace everything from there to the mapping's
            // end, so later reads of those pages also see zeros.
            const uintptr_t page = at & ~(pageSize - 1);
            if (mmap((void*)page, e - page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0)
                != MAP_FAILED)
                return;
        }
    }
    // A fault outside every guarded mapping is passed to the previous handler, in whichever of its
    // two forms it was installed.
    if (before.sa_flags & SA_SIGINFO) {
        if (before.sa_sigaction)
            before.sa_sigaction(sig, info, context);
        return;
    }
    if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN && before.sa_handler) {
        before.sa_handler(sig);
        return;
    }
    signal(SIGBUS, SIG_DFL);   // the fault repeats and ends the program as it would have
}

// This runs only once per process. It returns false when sigaction failed, and map() then reads
// the file with load() instead.
bool guardMappings()
{
    static std::once_flag once;
    static bool installed = false;
    std::call_once(once, [] {
        const long ps = sysconf(_SC_PAGESIZE);
        if (ps > 0)
            pageSize = (uintptr_t)ps;
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sa.sa_sigaction = onBusError;
        // SA_NODEFER leaves SIGBUS unblocked while the handler runs.
        sa.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&sa.sa_mask);
        // The previous disposition is saved in `before`, which onBusError falls back to.
        installed = sigaction(SIGBUS, &sa, &before) == 0;
    });
    return installed;
}

bool remember(const char* p, size_t n)
{
    // The length is rounded up to whole pages: with n 5000 and 4096-byte pages, e is b + 8192.
    const uintptr_t b = (uintptr_t)p, e = b + ((n + pageSize - 1) & ~(pageSize - 1));
    for (Mapped& m : mappings) {
        uintptr_t free = 0;
        // The compare-exchange claims only a slot whose begin is still 0, so two threads cannot
        // take the same slot.
        if (m.begin.compare_exchange_strong(free, b)) {
            m.end.store(e);
            return true;
        }
    }
    // The table is full. The caller unmaps and reads the file with load() instead.
    return false;
}

void forget(const char* p)
{
    for (Mapped& m : mappings)
        if (m.begin.load() == (uintptr_t)p) {
            // End is cleared before begin so that the range is already empty when the slot turns
            // free for reuse.
            m.end.store(0);
            m.begin.store(0);
            return;
        }
}

} // namespace
#endif

int agdFileBytes::load(const wxString& path)
{
    clear();
    // A path naming nothing is Missing; anything present that cannot be read is Unreadable.
    if (path.empty() || !wxFileName::Exists(path))
        return Missing;
    // A directory or a device in the file's place is no file to read; a pipe might never end.
    if (!wxFileName::FileExists(path))
        return Unreadable;
    // wxLogNull silences wx's log messages while it lives, including those from the failed open.
    wxLogNull quiet; // a failure is the caller's to report
    wxFile file;
    if (!file.Open(path, wxFile::read))
        return Unreadable;
    const wxFileOffset size = file.Length();
    if (size < 0)
        return Unreadable;
    // The extra byte means an allocation is made even for an empty file.
    if (!buf.allocate((size_t)size + 1))
        return Unreadable;
    size_t got = 0;
    while (got < (size_t)size) {
        const ssize_t n = file.Read(buf.data() + got, (size_t)size - got);
        if (n == wxInvalidOffset) {
            clear();
            return Unreadable;
        }
        // A read of 0 bytes means the file shrank, so reading stops with what was got.
        if (n == 0)
            break;
        got += (size_t)n;
    }
    len = got;
    return Loaded;
}

void agdFileBytes::assign(const char* p, size_t n)
{
    clear();
    // If allocation fails, the object stays empty with size 0.
    if (!buf.allocate(n + 1))
        return;
    if (n)
        std::memcpy(buf.data(), p, n);
    len = n;
}

void agdFileBytes::clear()
{
#if defined(AGD_MAP_FILES)
    if (mapped) {
        forget(mapped);
        // len is the mapped size here, the same length that was passed to mmap.
        munmap(const_cast<char*>(mapped), len);
        mapped = nullptr;
    }
#endif
    buf.release();
    len = 0;
}

int agdFileBytes::map(const wxString& path)
{
#if defined(AGD_MAP_FILES)
    clear();
    if (path.empty() || !wxFileName::Exists(path))
        return Missing;
    // Anything other than a regular file, or a process without the handler, is read with load()
    // instead.
    if (!wxFileName::FileExists(path) || !guardMappings())
        return load(path);
    const int fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return load(path);
    struct stat st;
    void* p = MAP_FAILED;
    // Only a non-empty regular file is mapped. An empty file goes to load(), which returns Loaded
    // with 0 bytes.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        p = mmap(nullptr, (size_t)st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED)
        return load(path);
    // The range is registered before the pointer is exposed, so the handler knows it before any
    // byte is read.
    if (!remember(static_cast<const char*>(p), (size_t)st.st_size)) {
        munmap(p, (size_t)st.st_size);   // too many mappings to guard: read as usual
        return load(path);
    }
    mapped = static_cast<const char*>(p);
    len = (size_t)st.st_size;
    return Loaded;
#else
    return load(path);
#endif
}

void agdFileBytes::release(size_t begin, size_t end)
{
#if defined(AGD_MAP_FILES)
    if (!mapped || end > len || begin >= end)
        return;
    // Start is rounded up and end rounded down, so only whole pages inside the range are dropped.
    // Mapped at 0x10000 with 4096-byte pages, begin 100 and end 9000 give b 0x11000 and e 0x12000:
    // one page.
    const uintptr_t b = ((uintptr_t)mapped + begin + pageSize - 1) & ~(pageSize - 1);
    const uintptr_t e = ((uintptr_t)mapped + end) & ~(pageSize - 1);
    if (e > b)
        (void)madvise((void*)b, e - b, MADV_DONTNEED);
#else
    (void)begin;
    (void)end;
#endif
}

int agdFileBytes::read(const wxString& path, std::string& out)
{
    // A failed load leaves bytes empty, so out is empty unless the result is Loaded.
    agdFileBytes bytes;
    const int status = bytes.load(path);
    out.assign(bytes.data(), bytes.size());
    return status;
}
