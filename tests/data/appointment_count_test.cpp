#include "support/appointment_file_fixture.h"

#include "appointments/data/appointment_count.h"

#include <algorithm>
#include <string>

namespace {

using TFileCount = ZkTFileTest;

// Lines with something on them (the rewrite drops blank ones).
long filledLines(const std::string& bytes)
{
    long n = 0;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos)
            end = bytes.size();
        if (bytes.find_first_not_of(" \t\r", at) < end)
            ++n;
        at = end + 1;
    }
    return n;
}

// The count a delete dialog shows is exactly what the delete then removes, in tidy files
// and in damaged ones (blank lines, ";;;;" rows, short digit runs, lines out of order, a
// first line that is an appointment).
TEST_F(TFileCount, CountsWhatTheDeleteRemoves)
{
    const std::string a = "265640930;14.12.2026 09:30;14.12.2026 10:00;A;;;;;;;;;\r\n";
    const std::string b = "265641000;14.12.2026 10:00;14.12.2026 11:00;B;;;;;;;;;\r\n";
    const std::string b2 = "265641000;14.12.2026 10:00;14.12.2026 10:30;B2;;;;;;;;;\r\n";
    const std::string c = "265650800;15.12.2026 08:00;15.12.2026 09:00;C;;;;;;;;;\r\n";
    const std::string files[] = {
        withHeader(a + b + b2 + c),
        withHeader(""),
        a + b + c,                                       // no header
        withHeader(a + "\r\n;;;;\r\n" + "12;x;\r\n" + c + b),   // damaged, out of order
    };
    for (const std::string& file : files)
        for (const char* key : {"265640930", "265641000", "265650000", "265650800", "999999999"})
            for (bool all : {false, true}) {
                SCOPED_TRACE(std::string(key) + (all ? " all" : " one") + " in " + file);
                writeCsv(file);
                const long counted = agdCountDeletes(*tfile, key, all, ';');
                ASSERT_TRUE(zkDone(tfile->delTeM(key, all, ';')));
                const std::string after = zkReadBytes(csv);
                // delTeM writes a header where there was none.
                const long headerAdded = file.compare(0, 3, "TNB") != 0 ? 1 : 0;
                EXPECT_EQ(counted, filledLines(file) - filledLines(after) + headerAdded) << after;
            }
    // Nothing to count without a file or with a key of other length.
    wxRemoveFile(csv);
    EXPECT_EQ(agdCountDeletes(*tfile, "265640930", true, ';'), -1);
    writeCsv(withHeader(a));
    EXPECT_EQ(agdCountDeletes(*tfile, "2656409", true, ';'), -1);
    EXPECT_EQ(agdCountDeletes(*tfile, "265640930", true, ';'), 1);
}

} // namespace
