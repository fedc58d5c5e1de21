/*
 * Prepares each fuzz target once and then serves it: zkFuzzStart starts wx, turns wx asserts into
 * aborts, silences logging, makes a scratch folder under /dev/shm or else /tmp, and points HOME
 * and XDG_CONFIG_HOME into it. zkFuzzDir and zkFuzzWrite then place input files in that folder for
 * the readers to open. Every failure goes through zkFuzzFail, which prints and aborts so that
 * libFuzzer keeps the input.
 */
#include "fuzz/fuzz_support.h"

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Set by zkFuzzStart; empty until it has run.
wxString scratch;

void stopOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    std::fprintf(stderr, "wx assert %s:%d %s: %s %s\n", (const char*)file.utf8_str(), line,
                 (const char*)func.utf8_str(), (const char*)cond.utf8_str(),
                 (const char*)msg.utf8_str());
    // Aborting instead of returning makes a failed wx assert count as a crash.
    std::abort();
}

} // namespace

void zkFuzzFail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
    std::abort();
}

void zkFuzzStart()
{
    // A function-local static, so wx starts on the first call and stays up until the process ends.
    static wxInitializer wx;
    if (!wx.IsOk())
        zkFuzzFail("wxInitializer", __FILE__, __LINE__);
    wxSetAssertHandler(stopOnAssert);
    wxLog::EnableLogging(false);

    // mkdtemp fills in the XXXXXX in place, so these must be writable arrays rather than string
    // literals.
    char dir[] = "/dev/shm/zk-fuzz-XXXXXX";
    char fallback[] = "/tmp/zk-fuzz-XXXXXX";
    const char* made = mkdtemp(dir);
    if (!made)
        made = mkdtemp(fallback);
    if (!made)
        zkFuzzFail("mkdtemp", __FILE__, __LINE__);
    scratch = wxString::FromUTF8(made);
    // The folder goes with the process; a killed run leaves it for the next clean-up of /tmp.
    static const std::string removeAtExit = made;
    std::atexit([] { wxFileName::Rmdir(wxString::FromUTF8(removeAtExit), wxPATH_RMDIR_RECURSIVE); });
    wxSetEnv("HOME", scratch);
    wxSetEnv("XDG_CONFIG_HOME", scratch + "/config");
    wxFileName::Mkdir(scratch + "/config", 0700, wxPATH_MKDIR_FULL);
}

const wxString& zkFuzzDir()
{
    return scratch;
}

void zkFuzzWrite(const wxString& path, const std::string& bytes)
{
    const wxString dir = wxFileName(path).GetPath();
    if (!wxFileName::DirExists(dir))
        wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL);
    FILE* f = std::fopen(path.utf8_str(), "wb");
    if (!f)
        zkFuzzFail("open for writing", __FILE__, __LINE__);
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok)
        zkFuzzFail("write", __FILE__, __LINE__);
}

size_t zkFuzzLineBound(const std::string& bytes)
{
    // Starts at 1 because text without any line end is still one line; "a\r\nb" gives 3, above its
    // 2 real lines, since CR and LF each count.
    size_t n = 1;
    for (const char c : bytes)
        if (c == '\n' || c == '\r')
            ++n;
    return n;
}
