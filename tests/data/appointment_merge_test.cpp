// The merge of an import streams through the updates' rewrite step: over generated files of
// every shape and imports with new, unchanged and replaced appointments it writes the same
// bytes as the whole new file built in memory, keeps the old file as ".bak", and leaves a
// file that another program wrote meanwhile as that program left it.
#include "appointments/data/appointment_merge.h"
#include "appointments/data/appointment_order.h"
#include "appointments/data/date_text.h"
#include "appointments/data/decoded_file.h"
#include "base/utf8.h"
#include "support/appointment_file_fixture.h"
#include "support/syscall_faults.h"

#include <wx/filename.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

using TMerge = ZkTFileTest;

// The merge as it was built before it streamed: the whole new file in memory.
std::string mergedInMemory(const std::string& old, bool exists, std::vector<agdTMergeRecord> add,
                           const std::set<std::string>& dropKeys)
{
    std::stable_sort(add.begin(), add.end(),
                     [](const agdTMergeRecord& a, const agdTMergeRecord& b) { return a.key < b.key; });
    agdTDecodedFile buf;
    buf.setBytes(old);
    const char sep = ';';
    std::string out;
    agdTDecodedFile::Line l;
    bool pending = exists && buf.next(l);
    if (pending && agdTDecodedFile::isHeader(l, sep) && !agdTDecodedFile::trimRight(l).empty()) {
        out.append(l.p, l.n);
        out += "\r\n";
        pending = buf.next(l);
    } else {
        agdTFile::writeHd(&out, sep);
    }
    size_t next = 0;
    auto putAdd = [&](const agdTMergeRecord& r) {
        out += r.key;
        out += sep;
        out += agdUtf8::of(agdTFile::recordText(r.fields, sep));
    };
    for (; pending; pending = buf.next(l)) {
        l = agdTDecodedFile::trimRight(l);
        if (l.empty())
            continue;
        size_t kl;
        if (agdTOrder::keyOf(l.p, l.n, sep, &kl)) {
            const std::string key(l.p, kl);
            while (next < add.size() && add[next].key < key)
                putAdd(add[next++]);
            if (dropKeys.count(key))
                continue;
        }
        out.append(l.p, l.n);
        out += "\r\n";
    }
    while (next < add.size())
        putAdd(add[next++]);
    return out;
}

std::string keyOf(const std::string& start)
{
    return std::to_string(agdSortNumber(wxString(start)));
}

std::string startOf(int slot)
{
    return agdStartText(2027, 3, 1 + slot / 20, 8 + slot % 20 / 2, slot % 2 * 30);
}

// A file of appointments at some of 200 slots (several at one minute here and there), with
// what hand edits and spreadsheets leave: blank and blank-only lines, lines without key, a
// lone CR, trailing blanks, no header, a blank first line, a byte-order mark.
std::string generatedFile(std::mt19937& rnd)
{
    static const char* const subjects[] = {"Zahnarzt", "Fr\xc3\xbchst\xc3\xbc" "ck", "\"a;b\"", "", "x y"};
    std::vector<std::string> lines;
    for (int slot = 0; slot < 200; ++slot) {
        if (rnd() % 3)
            continue;
        for (int copies = rnd() % 6 == 0 ? 2 : 1; copies > 0; --copies) {
            const std::string s = startOf(slot);
            lines.push_back(keyOf(s) + ";" + s + ";" + s + ";" + subjects[rnd() % 5] + std::to_string(rnd() % 100)
                            + ";;;;;;;;;" + (rnd() % 9 == 0 ? "  " : ""));
        }
    }
    static const char* const odd[] = {"", "   ", ";;;;;;;;;;;;", "Text ohne Trenner", "abc;01.03.2027 08:00;x;;"};
    for (int i = (int)(rnd() % 5); i > 0; --i)
        lines.insert(lines.begin() + (long)(rnd() % (lines.size() + 1)), odd[rnd() % 5]);
    std::string out;
    switch (rnd() % 6) {
    case 0: break;                                   // no header
    case 1: out = "\r\n"; break;                     // a blank first line
    case 2: out = "\xef\xbb\xbfTNB;von;bis;\r\n"; break;
    default: out = "TNB;von;bis;Termin;betrifft;Sy.;wo;Ort;PLZ;Stra\xc3\x9f" "e;Land;Bemerkung;\r\n";
    }
    for (const std::string& l : lines)
        out += l + (rnd() % 25 == 0 ? "\r" : "\r\n");
    return out;
}

// What an import hands the merge: new appointments, unchanged ones written again after their
// minute was dropped, and replacements of what a minute holds.
void importOf(std::mt19937& rnd, std::vector<agdTMergeRecord>* add, std::set<std::string>* drops)
{
    for (int i = (int)(rnd() % 30); i > 0; --i) {
        const std::string s = startOf((int)(rnd() % 200));
        wxArrayString f = zkRecord(wxString(s), wxString(s), rnd() % 2 ? L"Import \u00e4;\"x\"" : L"neu");
        if (rnd() % 4 == 0)
            f[10] = "zwei\nZeilen";
        add->push_back({keyOf(s), f});
        if (rnd() % 3 == 0)
            drops->insert(keyOf(s));
    }
    if (rnd() % 4 == 0)
        drops->insert(keyOf(startOf((int)(rnd() % 200))));   // moved away: only dropped
}

TEST_F(TMerge, StreamedMergeWritesWhatTheWholeFileInMemoryGave)
{
    std::mt19937 rnd(25);
    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE(round);
        const bool exists = round % 10 != 0;
        const std::string old = exists ? generatedFile(rnd) : std::string();
        std::remove(csv.fn_str());
        std::remove((csv + ".bak").fn_str());
        if (exists)
            writeCsv(old);
        std::vector<agdTMergeRecord> add;
        std::set<std::string> drops;
        importOf(rnd, &add, &drops);
        const agdResult r = agdTMerge(tfile, add, drops);
        if (add.empty() && drops.empty()) {
            EXPECT_TRUE(r.quiet());
            continue;
        }
        ASSERT_TRUE(zkDone(r, (int)add.size()));
        ASSERT_EQ(readCsv(), mergedInMemory(old, exists, add, drops));
        EXPECT_EQ(wxFileName::FileExists(csv + ".bak"), exists);
        if (exists) {
            EXPECT_EQ(zkReadBytes(csv + ".bak"), old);
        }
        EXPECT_FALSE(wxFileName::Exists(csv + ".neu"));
    }
}

// A record given as UTF-8 is stored as the same record given as strings of the toolkit.
TEST(TMergeRecord, FieldsAsUtf8AreStoredAsTheToolkitsStrings)
{
    const std::string values[] = {"", "plain", "a;b", "\"quoted\"", "say \"a;b\"", "line\nbreak", "cr\r",
                                  "\\~marked", "\\x", "Gr\xc3\xbc\xc3\x9f" "e", "bad \xff byte", "half \xc3",
                                  std::string("nul\0byte", 8), ";", "\"", "tr\xc3\xa4iling ; \"\" ;"};
    for (const std::string& v : values) {
        SCOPED_TRACE(v);
        std::string_view utf8[3] = {"01.03.2027 09:00", v, v};
        wxArrayString wx;
        for (const std::string_view f : utf8)
            wx.Add(agdTDecodedFile::toWx(f.data(), f.size()));
        std::string a, b;
        agdTFile::appendRecord(&a, utf8, 3, ';');
        agdTFile::appendRecord(&b, wx, ';');
        EXPECT_EQ(a, b);
    }
}

// A spreadsheet that saves the file while the merge reads it keeps its change.
TEST_F(TMerge, AFileChangedDuringTheMergeIsNotReplaced)
{
    const std::string ours = withHeader("270011000;01.03.2027 10:00;01.03.2027 11:00;Da;;;;;;;;;\r\n");
    const std::string theirs = ours + "270011100;01.03.2027 11:00;01.03.2027 12:00;Fremd;;;;;;;;;\r\n";
    writeCsv(ours);
    letSettle();
    std::vector<agdTMergeRecord> add{{"270010900", zkRecord("01.03.2027 09:00", "01.03.2027 09:30", "Neu")}};
    agdResult result = agdResult::refusedQuietly();
    {
        ZkSyscallFaults sys;
        sys.atNextWrite([&] { writeCsv(theirs); });
        result = agdTMerge(tfile, add, {});
    }
    EXPECT_TRUE(result.failed());
    EXPECT_NE(result.reason().Find(L"anderen Programm"), wxNOT_FOUND) << result.reason();
    EXPECT_EQ(readCsv(), theirs);
    EXPECT_FALSE(wxFileName::Exists(csv + ".neu"));
}

} // namespace
