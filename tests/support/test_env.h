#ifndef ZK_TESTS_SUPPORT_TEST_ENV_H
#define ZK_TESTS_SUPPORT_TEST_ENV_H

#include <gtest/gtest.h>
#include <wx/string.h>

#include <string>

// A private world for one test: HOME, XDG_CONFIG_HOME and a data directory below a
// fresh temporary directory, and the program's globals reset before and after.
class ZkTestEnv
{
public:
    ZkTestEnv();
    ~ZkTestEnv();

    wxString root;       // the temporary directory
    wxString home;       // $HOME
    wxString configDir;  // $XDG_CONFIG_HOME
    wxString dataDir;    // a data directory path (not created)

    // Path below root.
    wxString at(const wxString& rel) const;

    // Writes `key=value` lines into a store file ("Adressen" or "ZKP") before the
    // program reads its settings.
    void writeStore(const wxString& store, const std::string& text) const;
    std::string readStore(const wxString& store) const;

    static void resetGlobals();
};

// Fixture base: one ZkTestEnv per test.
class ZkTest : public ::testing::Test
{
protected:
    ZkTestEnv env;
};

// Reads a whole file as bytes ("" when it does not exist).
std::string zkReadBytes(const wxString& path);
// Writes bytes to a file, creating or truncating it.
void zkWriteBytes(const wxString& path, const std::string& bytes);

// Makes every failed wx assert a failure of the running test.
void zkInstallAssertHandler();

#endif
