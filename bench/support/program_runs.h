// zkRunProgram, ZkDataSets: whole-process runs of a program for the benchmarks of what
// the user feels (start-up, the first action after start): wall time from start to exit
// and the peak memory of that process, on data sets written once per benchmark program.
#ifndef ZK_BENCH_SUPPORT_PROGRAM_RUNS_H
#define ZK_BENCH_SUPPORT_PROGRAM_RUNS_H

#include "support/data_set.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct ZkRun
{
    bool ok = false;
    double ms = 0;        // wall time from fork to exit
    double peakMB = 0;    // largest resident set of the process
    std::string out;      // what it wrote to its standard output
};

// Runs `argv` with the extra environment `env` ("NAME=value"), its standard output
// collected, its error output dropped.
inline ZkRun zkRunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env)
{
    ZkRun run;
    int pipeFd[2];
    if (::pipe(pipeFd) != 0)
        return run;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFd[1], 1);
        ::close(pipeFd[0]);
        ::close(pipeFd[1]);
        if (FILE* null = std::fopen("/dev/null", "w"))
            ::dup2(::fileno(null), 2);
        for (const std::string& e : env)
            ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeFd[1]);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(pipeFd[0], buf, sizeof buf)) > 0)
        run.out.append(buf, (size_t)n);
    ::close(pipeFd[0]);
    int status = 0;
    struct rusage use = {};
    if (pid < 0 || ::wait4(pid, &status, 0, &use) != pid)
        return run;
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    run.peakMB = use.ru_maxrss / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The data sets of the measurements, each in a data directory of its own with a settings
// folder naming it (for XDG_CONFIG_HOME), written when first asked for and removed with
// the object.
class ZkDataSets
{
public:
    struct Set
    {
        std::string dir;       // the data directory
        std::string config;    // XDG_CONFIG_HOME of a program that uses it
        double filesMB = 0;    // size of its two files
    };

    ZkDataSets()
    {
        char tmpl[] = "/tmp/zk-bench-XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        root = made ? made : "/tmp";
    }
    ~ZkDataSets()
    {
        if (root != "/tmp")
            std::system(("rm -rf '" + root + "'").c_str());
    }

    const Set& get(long appointments, long addresses)
    {
        const std::string name = std::to_string(appointments) + "-" + std::to_string(addresses);
        auto it = sets.find(name);
        if (it != sets.end())
            return it->second;
        Set s;
        s.dir = root + "/data-" + name;
        s.config = root + "/config-" + name;
        zkWriteDataSet(s.dir, appointments, addresses);
        writeSettings(s);
        for (const char* f : {"/Adressen/Adressen.csv", "/Termine/Meine/Termine.csv"}) {
            struct stat st;
            if (::stat((s.dir + f).c_str(), &st) == 0)
                s.filesMB += st.st_size / (1024.0 * 1024.0);
        }
        return sets.emplace(name, s).first->second;
    }

    // Settings of a program that uses the set: a fresh copy before every run, so that one
    // run's writes do not change the next one's start.
    void writeSettings(const Set& s) const
    {
        wxFileName::Mkdir(wxString::FromUTF8(s.config), 0777, wxPATH_MKDIR_FULL);
        if (FILE* f = std::fopen((s.config + "/ZKP.conf").c_str(), "wb")) {
            std::fprintf(f, "path=%s\n", s.dir.c_str());
            std::fclose(f);
        }
        std::remove((s.config + "/Adressen.conf").c_str());
    }

private:
    std::string root;
    std::map<std::string, Set> sets;
};

#endif
