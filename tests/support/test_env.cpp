/*
 * ZkTestEnv makes a fresh temporary root, points HOME and XDG_CONFIG_HOME inside it, and resets
 * the program's globals when it is made and when it goes, so no test sees another's state.
 * writeStore and readStore use "<configDir>/<store>.conf". zkInstallAssertHandler turns wxWidgets
 * assertions into non-fatal test failures.
 */
#include "support/test_env.h"

#include "address/data/address_context.h"
#include "base/app_context.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

ZkTestEnv::ZkTestEnv()
{
    char tmpl[] = "/tmp/zktest-XXXXXX";
    const char* made = mkdtemp(tmpl);
    // A fixed path is used when mkdtemp fails.
    root = wxString::FromUTF8(made ? made : "/tmp/zktest-fallback");
    home = at("home");
    configDir = at("home/.config-xdg");
    // Only the path is set; the folder is not created here.
    dataDir = at("daten");
    wxFileName::Mkdir(home, 0700, wxPATH_MKDIR_FULL);
    // Set before the code under test looks up its config paths.
    wxSetEnv("HOME", home);
    wxSetEnv("XDG_CONFIG_HOME", configDir);
    resetGlobals();
}

ZkTestEnv::~ZkTestEnv()
{
    resetGlobals();
    wxFileName::Rmdir(root, wxPATH_RMDIR_RECURSIVE);
}

wxString ZkTestEnv::at(const wxString& rel) const
{
    return root + "/" + rel;
}

// Creates the config folder first, then replaces the whole file.
void ZkTestEnv::writeStore(const wxString& store, const std::string& text) const
{
    wxFileName::Mkdir(configDir, 0700, wxPATH_MKDIR_FULL);
    zkWriteBytes(configDir + "/" + store + ".conf", text);
}

std::string ZkTestEnv::readStore(const wxString& store) const
{
    // Empty when the store file is missing.
    return zkReadBytes(configDir + "/" + store + ".conf");
}

// Replaces the globals read by the code under test with default-made values. It runs at both ends
// of the environment.
void ZkTestEnv::resetGlobals()
{
    obagdFu = agdFu();
    agdF = &obagdFu;
    *agdAD = agdAddressData();
    agdCoFi = nullptr;
}

std::string zkReadBytes(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void zkWriteBytes(const wxString& path, const std::string& bytes)
{
    std::ofstream out(path.fn_str(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
}

namespace {
// ADD_FAILURE does not stop the test, so the code after the assertion still runs.
void failingAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                   const wxString& msg)
{
    ADD_FAILURE() << "wx assert at " << file.utf8_str() << ":" << line << " in "
                  << func.utf8_str() << ": " << cond.utf8_str() << " " << msg.utf8_str();
}
} // namespace

// Replaces whatever assertion handler was set before.
void zkInstallAssertHandler()
{
    wxSetAssertHandler(failingAssert);
}
