// zkReadAll: the floor of every "read the file" figure, the cheapest way to take in a
// file: its size, then one read into memory.
#ifndef ZK_BENCH_SUPPORT_READ_FLOOR_H
#define ZK_BENCH_SUPPORT_READ_FLOOR_H

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

#endif
