#include "base/safe_write_platform.h"
#include "base/safe_write.h"

#include "base/data_dir_lock.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <csignal>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

wxString fromNative(const std::string& path)
{
    return wxString(path.c_str(), *wxConvFileName);
}

std::string native(const wxString& path)
{
    const wxCharBuffer buf = path.fn_str();
    return buf.data() ? std::string(buf.data()) : std::string();
}

wxString reason(const wxString& path, int err)
{
    return path + ": " + wxString(std::strerror(err), wxConvLibc);
}

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= (size_t)n;
    }
    return true;
}

std::string dirOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes a file past the system's cache (O_DIRECT) where the file system allows it: whole
// blocks from an aligned buffer. The last part of a block at the end, and everything after
// a direct write was refused or cut short, goes the ordinary way, which then also says why
// a write failed.
class PastCache
{
public:
    explicit PastCache(int fd)
        : fd(fd)
    {
#if defined(O_DIRECT)
        flags = ::fcntl(fd, F_GETFL);
        void* p = nullptr;
        if (flags >= 0 && ::posix_memalign(&p, kBlock, kStage) == 0) {
            stage.reset(static_cast<char*>(p));
            direct = ::fcntl(fd, F_SETFL, flags | O_DIRECT) == 0;
        }
#endif
    }

    bool put(const char* data, size_t size)
    {
        if (!direct)
            return writeAll(fd, data, size);
        while (size > 0) {
            const size_t n = std::min(size, kStage - used);
            std::memcpy(stage.get() + used, data, n);
            used += n;
            data += n;
            size -= n;
            if (used == kStage && !drain(kStage))
                return false;
        }
        return true;
    }

    // Writes what is still held; false when a write failed.
    bool finish()
    {
        if (!direct)
            return used == 0 || writeAll(fd, stage.get(), used);
        const size_t whole = used / kBlock * kBlock;
        if (whole > 0 && !drain(whole))
            return false;
        ordinary();
        const size_t rest = used;
        used = 0;
        return writeAll(fd, stage.get(), rest);
    }

private:
    // Writes the first `n` bytes held (whole blocks) and keeps the rest at the front.
    bool drain(size_t n)
    {
        size_t done = 0;
        while (direct && done < n) {
            const ssize_t w = ::write(fd, stage.get() + done, n - done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w > 0)
                done += (size_t)w;
            // Refused, or cut short within a block: the rest goes the ordinary way.
            if (w <= 0 || done % kBlock != 0)
                ordinary();
        }
        if (done < n && !writeAll(fd, stage.get() + done, n - done))
            return false;
        std::memmove(stage.get(), stage.get() + n, used - n);
        used -= n;
        return true;
    }

    void ordinary()
    {
#if defined(O_DIRECT)
        if (direct)
            (void)::fcntl(fd, F_SETFL, flags & ~O_DIRECT);
#endif
        direct = false;
    }

    struct Free
    {
        void operator()(char* p) const { std::free(p); }
    };
    static constexpr size_t kBlock = 4096;
    static constexpr size_t kStage = 2u << 20;
    int fd;
    int flags = 0;
    std::unique_ptr<char, Free> stage;
    size_t used = 0;
    bool direct = false;
};

// Replacing a file this large lets its blocks and cached pages go in the background.
const off_t kLetGoAside = 32 << 20;

// The file that `path` names, held open when it is large and linked nowhere else, so that
// the rename which replaces it does not wait while the system frees it; -1 otherwise.
int holdReplaced(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1
        || st.st_size < kLetGoAside)
        return -1;
    return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

// Lets go of a file held by holdReplaced on a thread of its own: when it was replaced, its
// space is given back there.
void letGo(int fd)
{
    if (fd < 0)
        return;
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (...) {
        ::close(fd);
    }
}

// Makes the rename last: without this a power cut can bring back the old name.
void syncDir(const std::string& file)
{
    const int fd = ::open(dirOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Creates `path` afresh: a leftover of an interrupted save goes first, and a link put in
// its place is never followed.
int createFresh(const std::string& path, mode_t mode)
{
    ::unlink(path.c_str());
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

bool copyFile(const std::string& src, const std::string& dst, mode_t mode)
{
    const int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = createFresh(dst, mode);
    if (out < 0) {
        ::close(in);
        return false;
    }
    std::vector<char> buf(1 << 16);
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!writeAll(out, buf.data(), (size_t)n)) {
            ok = false;
            break;
        }
    }
    ::close(in);
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    return ok;
}

} // namespace

namespace agdSafeFileSys {

agdResult resolve(const wxString& path, wxString& file)
{
    std::string cur = native(path);
    // The kernel gives up after 40 links; so does this.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(cur.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            file = fromNative(cur);
            return agdResult::success();
        }
        std::vector<char> buf((size_t)(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        ssize_t n;
        while ((n = ::readlink(cur.c_str(), buf.data(), buf.size())) == (ssize_t)buf.size())
            buf.resize(buf.size() * 2);
        if (n < 0) {
            return agdResult::failure(reason(fromNative(cur), errno));
        }
        std::string to(buf.data(), (size_t)n);
        // A relative link is relative to the directory that holds it.
        if (to.empty() || to[0] != '/')
            to = dirOf(cur) + "/" + to;
        cur = to;
    }
    return agdResult::failure(reason(path, ELOOP));
}

agdResult writeNew(const wxString& file, const wxString& neu, const Content& content, bool pastCache)
{
    const std::string target = native(file);
    const std::string tmp = native(neu);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        return agdResult::failure(file + L": keine Datei");
    }
    // A rename would silently replace a file that the user made read-only.
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        return agdResult::failure(reason(file, errno));
    }
    mode_t mode = st.st_mode & 07777;
    if (!exists) {
        // A new file gets what the user's umask allows, as with any other program.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    const int fd = createFresh(tmp, 0600);
    if (fd < 0) {
        return agdResult::failure(reason(neu, errno));
    }
    int err = 0;
    bool ok;
    if (pastCache) {
        PastCache out(fd);
        ok = content([&out, &err](const char* data, size_t size) {
            if (out.put(data, size))
                return true;
            err = errno;
            return false;
        });
        if (ok && !out.finish()) {
            ok = false;
            err = errno;
        }
    } else {
        ok = content([fd, &err](const char* data, size_t size) {
            if (writeAll(fd, data, size))
                return true;
            err = errno;
            return false;
        });
    }
    if (!ok && err == 0)
        err = EIO;
    if (ok) {
        // The new file takes the old one's owner (where allowed) and mode; the mode last,
        // since a change of owner clears set-id bits.
        if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()))
            (void)::fchown(fd, st.st_uid, st.st_gid);
        (void)::fchmod(fd, mode);
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return agdResult::failure(reason(file, err));
    }
    return agdResult::success();
}

void keepCopy(const wxString& file, const wxString& bak)
{
    const std::string target = native(file);
    const std::string copy = native(bak);
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0)
        return;
    // The copy before it goes; a large one gives its space back on a thread of its own, so
    // that the save does not wait while the system drops its pages.
    const int previous = holdReplaced(copy);
    ::unlink(copy.c_str());
    letGo(previous);
    if (::link(target.c_str(), copy.c_str()) == 0)
        return;
    if (!copyFile(target, copy, st.st_mode & 07777))
        ::unlink(copy.c_str());
}

agdResult replace(const wxString& neu, const wxString& file)
{
    const agdResult r = putInPlace(neu, file);
    if (r.done())
        makeLasting(file);
    return r;
}

agdResult putInPlace(const wxString& neu, const wxString& file)
{
    const std::string tmp = native(neu);
    const std::string target = native(file);
    const int replaced = holdReplaced(target);
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        if (replaced >= 0)
            ::close(replaced);
        ::unlink(tmp.c_str());
        return agdResult::failure(reason(file, err));
    }
    letGo(replaced);
    return agdResult::success();
}

void makeLasting(const wxString& file)
{
    syncDir(native(file));
}

bool sameDirectory(const wxString& a, const wxString& b)
{
    return dirOf(native(a)) == dirOf(native(b));
}

void remove(const wxString& path)
{
    ::unlink(native(path).c_str());
}

bool removeLeftover(const wxString& path)
{
    const std::string file = native(path);
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        !agdDataDirLock::program().olderThanLock(st.st_mtim.tv_sec, st.st_mtim.tv_nsec))
        return false;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A file another program still writes stays.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const bool gone = free && ::unlink(file.c_str()) == 0;
    ::close(fd);
    return gone;
}

void markInUse(int fd)
{
    (void)::flock(fd, LOCK_EX | LOCK_NB);
}

} // namespace agdSafeFileSys

void agdFailWritesBeyondSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);   // write() then fails with EFBIG
}
