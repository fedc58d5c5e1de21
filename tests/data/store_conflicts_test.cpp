/*
 * Checks agdTakenBy, which names the appointments a store at a minute key would take away, against
 * a small appointment file the fixture writes. The helpers build each record as eleven text
 * fields, turn it into a file line led by its sort number, and turn the returned names into plain
 * strings for comparison. All cases read the same file. The last steps remove the file and clear
 * the shared tF helper pointer, which must then be put back.
 */
#include "appointments/data/store_conflicts.h"

#include "appointments/data/date_text.h"
#include "support/appointment_file_fixture.h"

#include <string>
#include <vector>

namespace {

using TakenMinute = ZkTFileTest;
using Names = std::vector<std::string>;

// An appointment's eleven fields: start, end, subject, whom; the remark last.
wxArrayString fields(const char* von, const char* bis, const char* termin, const char* whom = "",
                     const char* remark = "")
{
    wxArrayString r;
    // Six empty fields sit between whom and the remark, so the remark is always the eleventh.
    for (const char* f : {von, bis, termin, whom, "", "", "", "", "", "", remark})
        r.Add(wxString::FromUTF8(f));
    return r;
}

std::string line(const wxArrayString& r)
{
    // A line is the sort number of the start, then each field after a semicolon, closed by one
    // more semicolon and CR LF.
    std::string out = std::to_string(agdSortNumber(r[0]));
    for (const wxString& f : r)
        out += ";" + std::string(f.utf8_str());
    return out + ";\r\n";
}

Names names(const wxArrayString& lost)
{
    Names out;
    for (const wxString& n : lost)
        out.emplace_back(n.utf8_str());
    return out;
}

TEST_F(TakenMinute, NamesWhatAStoreWouldTakeAway)
{
    const wxArrayString post = fields("14.12.2030 08:00", "14.12.2030 08:30", "Post");
    const wxArrayString zahn = fields("14.12.2030 10:00", "14.12.2030 11:00", "Zahnarzt", "Meier");
    const wxArrayString kopie = fields("14.12.2030 14:00", "14.12.2030 15:00", "Kopie");
    const wxArrayString zahn14 = fields("14.12.2030 14:00", "14.12.2030 15:00", "Zahnarzt", "Meier");
    // Alike but for the remark: the question must tell them apart.
    const wxArrayString raum2 = fields("14.12.2030 16:00", "14.12.2030 17:00", "Zahnarzt", "Meier", "Raum 2");
    const wxArrayString raum1 = fields("14.12.2030 16:00", "14.12.2030 17:00", "Zahnarzt", "Meier", "Raum 1");
    writeCsv(withHeader(line(post) + line(zahn) + line(kopie) + line(zahn14) + line(raum2) + line(raum1)));
    const wxArrayString none;
    // k9 and k15 are minutes no appointment starts at; 15:00 is only where Kopie and the 14:00
    // Zahnarzt end.
    const wxString k8 = getSorStr(post[0]), k9 = getSorStr("14.12.2030 09:00"),
                   k10 = getSorStr(zahn[0]), k14 = getSorStr(kopie[0]), k15 = getSorStr("14.12.2030 15:00"),
                   k16 = getSorStr(raum2[0]);
    const std::string zahnName = "14.12.2030 10:00 Zahnarzt (Meier)";
    const struct {
        const char* what;
        wxString key, oldKey;
        const wxArrayString& old;
        Names lost;
    } cases[] = {
        {"new at a free minute", k9, "", none, {}},
        {"new at a taken minute", k10, "", none, {zahnName}},
        {"moved onto a taken minute", k10, k8, post, {zahnName}},
        {"changed within its own minute", k10, k10, zahn, {}},
        {"changed where another shares its minute", k14, k14, zahn14, {"14.12.2030 14:00 Kopie"}},
        {"moved away from a shared minute", k15, k14, zahn14, {"14.12.2030 14:00 Kopie"}},
        {"moved from a shared minute onto a taken one", k10, k14, kopie,
         {zahnName, "14.12.2030 14:00 Zahnarzt (Meier)"}},
        {"new where two alike share the minute", k16, "", none,
         {"14.12.2030 16:00 Zahnarzt (Meier), bis 14.12.2030 17:00, Raum 2"}},
        {"no key", "", "", none, {}},
    };
    // The cases expect that changing or leaving a minute shared with another appointment names
    // that other one, that a change alone at its own minute names none, and that two alike at one
    // minute are told apart by their end and remark.
    for (const auto& c : cases)
        EXPECT_EQ(names(agdTakenBy(c.key, c.oldKey, c.old)), c.lost) << c.what;

    // Without a file, or without the appointment helper, nothing is taken.
    wxRemoveFile(csv);
    EXPECT_TRUE(agdTakenBy(k10, "", none).IsEmpty());
    agdTFu* helper = tF;
    // Restored right after, so the tests that follow still have the helper.
    tF = nullptr;
    EXPECT_TRUE(agdTakenBy(k10, "", none).IsEmpty());
    tF = helper;
}

} // namespace
