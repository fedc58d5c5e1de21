// The floors of the benchmark figures, each the cheapest way a plain tool does the same
// work, so that a ratio says how far the program is from it:
//   zkReadAll        the bytes of a file in memory (for the benchmarks' own use)
//   zkCat, zkReadInto the file read from the system's cache into memory in use
//   zkCatMs          reading a file from the system's cache into a buffer in use, as `cat`
//                    does after a first reading
//   zkLookMs         a range of lines of a sorted file: halving the file to its first line,
//                    then reading the lines, as `look` does
//   zkWriteFsyncMs   writing as many bytes as a file holds, with the flush to disk, on a
//                    file system synced first (no earlier write's flush counted in)
//   zkAwkNames       the awk scan of the address file's "Name" column for M?ller, on bytes
//                    (one character of UTF-8 is one to four bytes; mawk's "." matches one)
#ifndef ZK_BENCH_SUPPORT_READ_FLOOR_H
#define ZK_BENCH_SUPPORT_READ_FLOOR_H

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

inline std::string zkReadAll(const std::string& path)
{
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return out;
    struct stat st;
    if (::fstat(fd, &st) == 0) {
        out.resize((size_t)st.st_size);
        size_t got = 0;
        ssize_t n;
        while (got < out.size() && (n = ::read(fd, &out[got], out.size() - got)) > 0)
            got += (size_t)n;
        out.resize(got);
    }
    ::close(fd);
    return out;
}

inline double zkMsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Reads the whole file through one buffer of 128 KiB (cat's size); the bytes read.
inline size_t zkCat(const std::string& path)
{
    static std::vector<char> buf(128 * 1024);
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return 0;
    size_t total = 0;
    ssize_t n;
    while ((n = ::read(fd, buf.data(), buf.size())) > 0)
        total += (size_t)n;
    ::close(fd);
    return total;
}

// The whole file read into `into`, a buffer kept from call to call (the memory in use
// already, as a reader's buffer is): the floor of "read the bytes" where they are wanted
// in one piece. Returns the bytes read.
inline size_t zkReadInto(const std::string& path, std::string& into)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return 0;
    struct stat st;
    size_t got = 0;
    if (::fstat(fd, &st) == 0) {
        if (into.size() < (size_t)st.st_size)
            into.resize((size_t)st.st_size);
        ssize_t n;
        while (got < (size_t)st.st_size && (n = ::read(fd, &into[got], (size_t)st.st_size - got)) > 0)
            got += (size_t)n;
    }
    ::close(fd);
    return got;
}

// The warm read: once to have the file in the system's cache, then the time of a second.
inline double zkCatMs(const std::string& path)
{
    volatile size_t sink = zkCat(path);
    const auto t0 = std::chrono::steady_clock::now();
    sink = zkCat(path);
    (void)sink;
    return zkMsSince(t0);
}

// The byte offset of the first line of the sorted file on `fd` (`size` bytes) whose
// beginning is not below `key`, found by halving over pages as `look` does.
inline size_t zkLookStart(int fd, size_t size, const std::string& key)
{
    char page[4096];
    size_t lo = 0, hi = size;
    // Invariant: the line starting at or after lo ... is the answer or later; lines before
    // lo are below the key.
    while (hi - lo > sizeof page) {
        const size_t mid = lo + (hi - lo) / 2;
        const ssize_t n = ::pread(fd, page, sizeof page, (off_t)mid);
        if (n <= 0)
            break;
        size_t i = 0;
        while (i < (size_t)n && page[i] != '\n')
            ++i;
        if (i + 1 + key.size() > (size_t)n) {
            hi = mid;
            continue;
        }
        if (std::string(page + i + 1, key.size()) < key)
            lo = mid + i + 1;
        else
            hi = mid;
    }
    // The rest is at most a page: read it and walk its lines.
    std::vector<char> rest(hi - lo + 4096 + key.size());
    const ssize_t n = ::pread(fd, rest.data(), rest.size(), (off_t)lo);
    size_t i = 0;
    while (n > 0 && i < (size_t)n) {
        // A line that is no appointment (the header) is passed over.
        if (i + key.size() <= (size_t)n && rest[i] >= '0' && rest[i] <= '9'
            && std::string(rest.data() + i, key.size()) >= key)
            return lo + i;
        while (i < (size_t)n && rest[i] != '\n')
            ++i;
        ++i;
    }
    return lo + (n > 0 ? (size_t)n : 0);
}

// Time to open the sorted file, find its first line from `from` on and read the lines up to
// the first from `until` on (keys compared as text, of equal length).
inline double zkLookMs(const std::string& path, const std::string& from, const std::string& until)
{
    const auto t0 = std::chrono::steady_clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return 0;
    struct stat st;
    ::fstat(fd, &st);
    const size_t b = zkLookStart(fd, (size_t)st.st_size, from);
    const size_t e = zkLookStart(fd, (size_t)st.st_size, until);
    std::string lines(e > b ? e - b : 0, '\0');
    volatile ssize_t n = lines.empty() ? 0 : ::pread(fd, &lines[0], lines.size(), (off_t)b);
    (void)n;
    ::close(fd);
    return zkMsSince(t0);
}

// Writes `size` bytes of `bytes` (repeated as needed) to `path` and flushes them; the
// file system is synced first, outside the time. The file is removed afterwards.
inline double zkWriteFsyncMs(const std::string& path, const std::string& bytes, size_t size)
{
    ::sync();
    const auto t0 = std::chrono::steady_clock::now();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return 0;
    size_t done = 0;
    while (done < size && !bytes.empty()) {
        const size_t at = done % bytes.size();
        const size_t want = std::min(size - done, bytes.size() - at);
        const ssize_t w = ::write(fd, bytes.data() + at, want);
        if (w <= 0)
            break;
        done += (size_t)w;
    }
    ::fsync(fd);
    ::close(fd);
    const double ms = zkMsSince(t0);
    ::unlink(path.c_str());
    return ms;
}

// The awk scan for the names M?ller in column 8 of the address file, as a command line.
inline std::vector<std::string> zkAwkNames(const std::string& addresses)
{
    return {"/usr/bin/awk", "-F;", "$8 ~ /M(.|[\xc2-\xf4][\x80-\xbf]+)ller/", addresses};
}
// The same as one line for the shell.
inline std::string zkAwkNamesShell(const std::string& addresses)
{
    return "awk -F';' '$8 ~ /M(.|[\xc2-\xf4][\x80-\xbf]+)ller/' '" + addresses + "'";
}

#endif
