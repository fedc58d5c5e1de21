/*
 * Tests agdCarryAddresses, which copies an address book from an old directory into a new one.
 * SetUp writes a sample book under alt/Adressen and leaves neu/Adressen empty. One test checks
 * that the copy happens only when the new folder has no book yet, and that every case with nothing
 * to copy reports a quiet success and changes nothing. The other test forces a write failure and a
 * blocked folder, then checks the error text and that nothing is left behind.
 */
#include "address/data/address_carryover.h"

#include "support/result_checks.h"
#include "support/syscall_faults.h"
#include "support/test_env.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <cerrno>
#include <string>

namespace {

// CRLF line ends and raw UTF-8 bytes make the byte-for-byte comparisons prove an exact copy, with
// no re-encoding.
const std::string book = "Ref.Nr.;M.;\r\nARN0000000007;;Kunde;M\xc3\xbcller;\r\n";

class CarryOver : public ZkTest
{
protected:
    void SetUp() override
    {
        previous = env.at("alt/Adressen/Adressen.csv");
        // The folder must exist before zkWriteBytes can place the book in it.
        wxFileName::Mkdir(env.at("alt/Adressen"), 0777, wxPATH_MKDIR_FULL);
        zkWriteBytes(previous, book);
        wxFileName::Mkdir(env.at("neu/Adressen"), 0777, wxPATH_MKDIR_FULL);
        target = env.at("neu/Adressen/Adressen.csv");
    }
    // The files in the new address folder.
    wxArrayString newFiles() const
    {
        wxArrayString names;
        // Hidden files are included so that any leftover file would also show up in the listing.
        wxDir::GetAllFiles(env.at("neu/Adressen"), &names, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
        names.Sort();
        return names;
    }

    wxString previous, target;
};

TEST_F(CarryOver, CopiesIntoANewDirectoryOnly)
{
    EXPECT_TRUE(zkDone(agdCarryAddresses(previous, target)));
    EXPECT_EQ(zkReadBytes(target), book);
    EXPECT_EQ(newFiles(), wxArrayString(1, &target));   // no ".bak", no ".neu"

    // An address book already there is the directory's own; nothing at all to copy from
    // leaves the new directory as it is.
    zkWriteBytes(target, "eigen");
    const struct {
        const char* what;
        wxString from, to;
    } nothing[] = {
        {"own book", previous, target},
        {"no previous", wxString(), env.at("neu/Adressen/Leer.csv")},
        {"previous gone", env.at("weg/Adressen.csv"), env.at("neu/Adressen/Leer.csv")},
        {"previous a folder", env.at("alt/Adressen"), env.at("neu/Adressen/Leer.csv")},
        {"same file", target, target},
        {"no new path", previous, wxString()},
    };
    for (const auto& c : nothing) {
        EXPECT_TRUE(zkQuiet(agdCarryAddresses(c.from, c.to))) << c.what;
        // The folder still holds only the target, so no case created Leer.csv.
        EXPECT_EQ(newFiles(), wxArrayString(1, &target)) << c.what;
    }
    EXPECT_EQ(zkReadBytes(target), "eigen");
    EXPECT_EQ(zkReadBytes(previous), book);
}

TEST_F(CarryOver, FailedCopyNamesTheBookAndLeavesNothingBehind)
{
    const wxString head = L"Die Adressen aus \"" + previous
                          + L"\" wurden nicht in das neue Verzeichnis \u00fcbernommen.\n";
    wxString message;
    {
        ZkSyscallFaults sys;
        sys.diskFullAfter(10);
        // The fault applies only while sys is in scope, so the checks after this block use the
        // real file system.
        message = agdCarryAddresses(previous, target).reason();
    }
    EXPECT_TRUE(message.StartsWith(head)) << message;
    // Being longer than head shows that a reason follows the fixed sentence.
    EXPECT_GT(message.length(), head.length());   // with the reason
    EXPECT_TRUE(newFiles().IsEmpty());

    // "Adressen" of the new directory is a file: there is no folder to copy into.
    const wxString blocked = env.at("blockiert/Adressen");
    wxFileName::Mkdir(env.at("blockiert"), 0777, wxPATH_MKDIR_FULL);
    zkWriteBytes(blocked, "kein Verzeichnis");
    // The target path passes through a regular file, so its parent folder cannot be created.
    message = agdCarryAddresses(previous, blocked + "/Adressen.csv").reason();
    EXPECT_TRUE(message.StartsWith(head)) << message;
    EXPECT_EQ(zkReadBytes(blocked), "kein Verzeichnis");
    EXPECT_EQ(zkReadBytes(previous), book);
}

} // namespace
