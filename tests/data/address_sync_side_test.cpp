// Two data directories keep their address books in step through a server address book.
#include "address/data/address_book.h"
#include "address/data/address_context.h"
#include "address/data/address_fields.h"
#include "address/data/address_file.h"
#include "base/app_context.h"
#include "base/settings.h"
#include "base/uid_map.h"
#include "support/dav_fixture.h"
#include "support/result_checks.h"
#include "support/syscall_faults.h"
#include "sync/data/address_sync_side.h"
#include "sync/data/sync_conflict.h"
#include "sync/data/sync_engine.h"

#include <wx/filename.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

std::string u8(const wxString& s)
{
    return std::string(s.utf8_str());
}

// Column numbers of an address row ("Ref.Nr." is 0).
enum { colMark = 1, colCompany = 3, colFirst = 6, colName = 7, colCity = 11, colEmail = 13, colPhone = 14,
       colNote = 19 };

// One office: a data directory with its address file and the book the program would have
// open. Only one book is the program's at a time: open() makes it this office's.
struct Office
{
    explicit Office(const wxString& dir) : dir(dir), file(new agdConf), side(&book)
    {
        open();
        EXPECT_TRUE(zkDone(file.newDB(dir)));
    }
    void open()
    {
        agdAD->file = &file;
        agdF->conf = file.conf;
        book.open();
    }
    // Adds an address of these cells (column -> UTF-8 text) and saves the book.
    void add(const std::map<int, std::string>& cells)
    {
        open();
        agdAddressRecord record;
        for (const auto& c : cells)
            record.cells[(size_t)c.first] = wxString::FromUTF8(c.second);
        ASSERT_TRUE(zkDone(book.add(record)));
        book.markChanged();
        ASSERT_TRUE(zkDone(book.save()));
    }
    // Writes `text` into `column` of the address named `name` and saves.
    void change(const std::string& name, int column, const std::string& text)
    {
        open();
        const long row = rowOf(name);
        ASSERT_GE(row, 0) << name;
        agdAddressRecord record = book.recordAt(row);
        record.cells[(size_t)column] = wxString::FromUTF8(text);
        ASSERT_TRUE(zkDone(book.overwrite(book.numberAt(row), record)));
        book.markChanged();
        ASSERT_TRUE(zkDone(book.save()));
    }
    void remove(const std::string& name)
    {
        open();
        const long row = rowOf(name);
        ASSERT_GE(row, 0) << name;
        book.dropRows({row});
        book.markChanged();
        ASSERT_FALSE(book.save().failed());
    }
    long rowOf(const std::string& name) const
    {
        for (long row = 0; row < book.count(); ++row)
            if (u8(book.recordAt(row).cells[colName]) == name)
                return row;
        return -1;
    }
    // The address file as it is on disk, read afresh: one "cell|cell|..." per row.
    std::vector<std::string> onDisk()
    {
        open();
        book.load();
        std::vector<std::string> out;
        for (long row = 0; row < book.count(); ++row) {
            std::string line;
            for (const wxString& cell : book.recordAt(row).cells)
                line += u8(cell) + "|";
            out.push_back(line);
        }
        return out;
    }

    wxString dir;
    agdFile file;
    agdAddressBook book;
    agdASyncSide side;
};

// A row as onDisk() shows it: the reference text and the given cells.
std::string row(long number, const std::map<int, std::string>& cells)
{
    std::string line = u8(agdRefText(number, "ARN")) + "|";
    for (int c = 1; c < agdAddressColumns; ++c) {
        const auto at = cells.find(c);
        line += (at == cells.end() ? "" : at->second) + "|";
    }
    return line;
}

// Rows without their reference numbers, sorted: what arrives together is numbered in no
// particular order.
std::vector<std::string> unnumbered(std::vector<std::string> rows)
{
    for (std::string& r : rows)
        r = r.substr(r.find('|'));
    std::sort(rows.begin(), rows.end());
    return rows;
}

const std::map<int, std::string> meier = {
    {colCompany, "Meier & Söhne; GmbH"}, {colFirst, "Jürgen"}, {colName, "Meier"}, {colCity, "Köln"},
    {colEmail, "j.meier@example.de"}, {colNote, "erste Zeile\nzweite Zeile"}};
const std::map<int, std::string> weiss = {{colMark, "x"}, {colFirst, "Änne"}, {colName, "Weiß"},
                                          {colPhone, "+49 221 123456"}};
const std::map<int, std::string> local = {{colName, "Nur in B"}};

} // namespace

class AddressSync : public ZkDavTest
{
protected:
    void SetUp() override
    {
        ZkDavTest::SetUp();
        if (HasFatalFailure())
            return;
        agdDavClient dav(account());
        agdDavHomes homes;
        ASSERT_TRUE(dav.discover(homes).done());
        agdResult r = dav.makeAddressBook(homes.addressBooks, L"Kunden", addressBook);
        ASSERT_TRUE(r.done()) << u8(r.reason());
        a = std::make_unique<Office>(env.at("a"));
        b = std::make_unique<Office>(env.at("b"));
    }
    void TearDown() override
    {
        agdAD->file = nullptr;
        agdAD->book = nullptr;
        agdF->conf = nullptr;
        b.reset();
        a.reset();
    }
    agdSyncReport synced(Office& o)
    {
        o.open();
        agdDavClient dav(account());
        agdSyncEngine engine(dav, addressBook, o.side, o.dir + "/Adressen-Abgleich.csv");
        agdSyncReport report;
        agdResult r = engine.run(report);
        EXPECT_TRUE(r.done()) << u8(r.reason());
        return report;
    }

    std::string addressBook;
    std::unique_ptr<Office> a, b;
};

TEST_F(AddressSync, TwoDataDirectoriesShareTheirAddressesEachWithItsOwnNumbers)
{
    a->add(meier);
    a->add(weiss);
    b->add(local);
    EXPECT_EQ(synced(*a).sent, 2);
    agdSyncReport got = synced(*b);
    EXPECT_EQ(got.fetched, 2);
    EXPECT_EQ(got.sent, 1);
    // B's own address keeps number 1; the ones that arrive get the next numbers.
    const std::vector<std::string> atB = b->onDisk();
    ASSERT_EQ(atB.size(), 3u);
    EXPECT_EQ(atB[0], row(1, local));
    EXPECT_EQ(unnumbered(atB), unnumbered({row(1, local), row(2, meier), row(3, weiss)}));
    EXPECT_EQ(atB[1].substr(0, 14) + atB[2].substr(0, 14), u8(agdRefText(2, "ARN") + "|" + agdRefText(3, "ARN") + "|"));
    EXPECT_EQ(synced(*a).fetched, 1);
    EXPECT_EQ(a->onDisk(), (std::vector<std::string>{row(1, meier), row(2, weiss), row(3, local)}));
    // Once in step, nothing goes back and forth.
    for (Office* o : {a.get(), b.get(), a.get()}) {
        agdSyncReport again = synced(*o);
        EXPECT_EQ(again.summary(L"Adresse", L"Adressen"), wxString::FromUTF8("nichts geändert"));
    }

    // A change keeps its row and its number in the other directory.
    b->change("Meier", colCity, "Düsseldorf");
    EXPECT_EQ(synced(*b).sent, 1);
    EXPECT_EQ(synced(*a).fetched, 1);
    std::map<int, std::string> moved = meier;
    moved[colCity] = "Düsseldorf";
    EXPECT_EQ(a->onDisk()[0], row(1, moved));
    EXPECT_EQ(synced(*a).summary(L"Adresse", L"Adressen"), wxString::FromUTF8("nichts geändert"));
}

TEST_F(AddressSync, ADeletionAgainstAChangeKeepsTheChangeAndAPlainDeletionReachesTheOther)
{
    a->add(weiss);
    synced(*a);
    synced(*b);
    ASSERT_EQ(b->onDisk().size(), 1u);
    // A deletes what B changes: B's change survives, in both directories.
    a->remove("Weiß");
    b->change("Weiß", colPhone, "0221 999");
    EXPECT_EQ(synced(*a).deletedThere, 1);
    EXPECT_EQ(synced(*b).sent, 1);
    EXPECT_EQ(synced(*a).fetched, 1);
    std::map<int, std::string> changed = weiss;
    changed[colPhone] = "0221 999";
    EXPECT_EQ(a->onDisk(), (std::vector<std::string>{row(2, changed)}));
    // Deleted again without a change on the other side: B loses it too, down to an empty book.
    a->remove("Weiß");
    synced(*a);
    EXPECT_EQ(synced(*b).deletedHere, 1);
    EXPECT_TRUE(b->onDisk().empty());
    EXPECT_EQ(synced(*b).summary(L"Adresse", L"Adressen"), wxString::FromUTF8("nichts geändert"));
}

TEST_F(AddressSync, AContactAnotherProgramPutsArrives)
{
    // A card as a phone writes it: vCard 3.0, no properties of this program.
    const std::string script =
        "import sys,urllib.request,base64\n"
        "card=('BEGIN:VCARD\\r\\nVERSION:3.0\\r\\nPRODID:-//Telefon//DE\\r\\nUID:telefon-1\\r\\n'\n"
        "      'N:Gro\\u00df;Bj\\u00f6rn;;;\\r\\nFN:Bj\\u00f6rn Gro\\u00df\\r\\n'\n"
        "      'TEL;TYPE=CELL:+49 170 555\\r\\nEMAIL:bjoern@example.de\\r\\nEND:VCARD\\r\\n').encode()\n"
        "r=urllib.request.Request(sys.argv[1],data=card,method='PUT',headers={'Content-Type':'text/vcard',\n"
        "  'Authorization':'Basic '+base64.b64encode((sys.argv[2]+':'+sys.argv[3]).encode()).decode()})\n"
        "urllib.request.urlopen(r)\n";
    zkWriteBytes(env.at("fremd.py"), script);
    const std::string cmd = "/usr/bin/python3 '" + u8(env.at("fremd.py")) + "' '" + server->url() +
                            addressBook.substr(1) + "telefon-1.vcf' " + user + " " + ZkRadicale::password +
                            " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    b->add(local);
    EXPECT_EQ(synced(*b).fetched, 1);
    EXPECT_EQ(b->onDisk(), (std::vector<std::string>{
                               row(1, local),
                               row(2, {{colFirst, "Björn"}, {colName, "Groß"}, {16, "+49 170 555"},
                                       {colEmail, "bjoern@example.de"}})}));
}

TEST_F(AddressSync, AnEditOnBothSidesIsSettledFieldByField)
{
    a->add(meier);
    synced(*a);
    synced(*b);
    a->change("Meier", colCity, "Bonn");
    b->change("Meier", colCity, "Aachen");
    b->change("Meier", colPhone, "0241 1");
    synced(*a);
    const agdSyncReport report = synced(*b);
    ASSERT_EQ(report.conflicts.size(), 1u);
    // Until the user chooses, both versions are there.
    EXPECT_EQ(b->onDisk().size(), 2u);

    b->open();
    std::vector<agdSyncConflict> conflicts;
    ASSERT_TRUE(zkDone(agdSyncConflict::find(b->side, report.conflicts, conflicts)));
    ASSERT_EQ(conflicts.size(), 1u);
    std::vector<std::string> differ;
    for (size_t i = 0; i < conflicts[0].fields.size(); ++i)
        if (conflicts[0].differs(i))
            differ.push_back(u8(conflicts[0].fields[i].label) + ": " + u8(conflicts[0].fields[i].server) + " / " +
                             u8(conflicts[0].fields[i].local));
    EXPECT_EQ(differ, (std::vector<std::string>{"Ort: Bonn / Aachen", "Telefon:  / 0241 1"}));

    std::vector<bool> takeLocal(conflicts[0].fields.size(), false);
    for (size_t i = 0; i < takeLocal.size(); ++i)
        takeLocal[i] = conflicts[0].fields[i].label == "Telefon";
    ASSERT_TRUE(zkDone(agdSyncConflict::resolve(b->side, conflicts, {takeLocal})));
    std::map<int, std::string> settled = meier;
    settled[colCity] = "Bonn";
    settled[colPhone] = "0241 1";
    EXPECT_EQ(unnumbered(b->onDisk()), unnumbered({row(1, settled)}));
    synced(*b);
    synced(*a);
    EXPECT_EQ(a->onDisk(), (std::vector<std::string>{row(1, settled)}));
    EXPECT_EQ(unnumbered(b->onDisk()), unnumbered({row(1, settled)}));
}

// The address file cannot be saved after a sync took an address: the UID file names no address
// the file does not hold, the rows are the file's, and the next sync takes the address once.
TEST_F(AddressSync, AFailedSaveLeavesTheUidFileAsTheAddressFile)
{
    b->add(local);
    synced(*b);   // B's own address on the server, its UID kept
    a->add(meier);
    synced(*a);
    const wxString uidFile = agdUidMap::fileBeside(b->file.path);
    const std::string uidsBefore = zkReadBytes(uidFile);
    {
        ZkSyscallFaults sys;
        sys.failOpen(ENOSPC, "/Adressen.csv.neu");
        b->open();
        agdDavClient dav(account());
        agdSyncEngine engine(dav, addressBook, b->side, b->dir + "/Adressen-Abgleich.csv");
        agdSyncReport report;
        EXPECT_TRUE(engine.run(report).failed());
    }
    EXPECT_EQ(zkReadBytes(uidFile), uidsBefore);
    EXPECT_EQ(b->book.count(), 1);
    EXPECT_FALSE(b->book.changed());
    EXPECT_EQ(b->onDisk(), (std::vector<std::string>{row(1, local)}));

    EXPECT_EQ(synced(*b).fetched, 1);
    EXPECT_EQ(unnumbered(b->onDisk()), unnumbered({row(1, local), row(2, meier)}));
    EXPECT_EQ(synced(*b).summary(L"Adresse", L"Adressen"), wxString::FromUTF8("nichts geändert"));
    agdDavClient dav(account());
    agdDavChanges there;
    ASSERT_TRUE(dav.changes(addressBook, "", there).done());
    EXPECT_EQ(there.entries.size(), 2u);
}
