#include "address/data/address_fields.h"
#include "address/data/line_reader.h"
#include "address/data/rows_utf8.h"
#include "base/utf8.h"
#include "support/address_file_fixture.h"
#include "support/result_checks.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <algorithm>
#include <climits>
#include <grp.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using AdrFile = ZkAdrFileTest;

const std::string fill18 = ";;;;;;;;;;;;;;;;;;"; // 18 empty fields

TEST_F(AdrFile, LoadReadsCellsNumbersAndMaxrow)
{
    const wxString path = env.at("a.csv");
    zkWriteBytes(path,
                 "irgendein Kopf, wird nie gelesen\r\n"
                 "ARN0000000042;M;Kunde;\"Meier; Co\";;;Anna  ;\"Zitat\";" + fill18.substr(6) + "\r\n"
                 "123456789\n"                                    // 9 characters: skipped
                 "ARN00000007;;x;\n"                              // 11 characters, fewer fields
                 "ARN0000000007X;\r"                              // 14 characters: no number
                 "ARN0000000009;" + fill18 + ";zu;viel;\n"        // more fields than columns
                 "ARN000000100;;;;;;;;\n");                       // 12 characters: no number
    EXPECT_EQ(file.readCSVFile(&path), 7);
    ASSERT_EQ(rows.rowCount(), 5);
    EXPECT_EQ(cell(0, 0), "ARN0000000042");
    EXPECT_EQ(rows.getRowData(0), 42);
    EXPECT_EQ(cell(0, 1), "M");
    EXPECT_EQ(cell(0, 3), "Meier; Co"); // quoted because of the separator
    EXPECT_EQ(cell(0, 6), "Anna");      // trailing blanks go
    EXPECT_EQ(cell(0, 7), "Zitat");     // a whole-quoted cell loses its quotes
    EXPECT_EQ(cell(1, 0), "ARN00000007");
    EXPECT_EQ(cell(1, 2), "x");
    EXPECT_EQ(cell(1, 19), "");
    EXPECT_EQ(rows.getRowData(1), 0);
    EXPECT_EQ(rows.getRowData(2), 0);
    EXPECT_EQ(rows.getRowData(3), 9);
    EXPECT_EQ(cell(3, 19), "");
    EXPECT_EQ(rows.getRowData(4), 0);
    EXPECT_EQ(file.maxrow, 43);
}

TEST_F(AdrFile, PrefixLengthDecidesTheDigits)
{
    file.prefix = "KUNDE";
    file.prefixLen = 5;
    const wxString path = env.at("a.csv");
    zkWriteBytes(path, header() + "KUNDE00000012;" + fill18 + ";\r\n");
    file.readCSVFile(&path);
    EXPECT_EQ(rows.getRowData(0), 12);
    EXPECT_EQ(file.maxrow, 13);
}

// The prefix stored in the settings is taken at start-up as it stands. One that does not
// fit the numbers in the file (longer or shorter than theirs, with separators, longer than
// a reference number) must not make the reader take other numbers from them: the next
// number would be one in use.
TEST_F(AdrFile, StoredPrefixThatDoesNotFitReadsTheNumbersOfTheFile)
{
    const wxString path = env.at("Adressen.csv");
    zkWriteBytes(path, header() + "ARN0000000042;" + fill18 + ";\r\n" + "ARN0000000007;" + fill18 + ";\r\n");
    const wchar_t* const stored[] = {L"ARN", L"AR", L"ARNX", L"ARN00", L"ABCDEFGHIJKL",
                                     L"ABCDEFGHIJKLMNOP", L"A;B", L"A\tB", L"\u00c4RN"};
    for (const wchar_t* s : stored) {
        SCOPED_TRACE(wxString(s).utf8_str().data());
        ASSERT_FALSE(file.conf->agdWriteVors(s).failed());
        wxString prefix;   // as start-up takes it
        const int len = file.conf->agdReadVors(prefix);
        ASSERT_GT(len, 0);
        file.prefix = prefix;
        file.prefixLen = (short)len;
        file.maxrow = 43;   // the stored counter
        file.readCSVFile(&path);
        ASSERT_EQ(rows.rowCount(), 2);
        EXPECT_EQ(rows.getRowData(0), 42);
        EXPECT_EQ(rows.getRowData(1), 7);
        EXPECT_EQ(file.maxrow, 43);
    }
    // An earlier prefix of the same length that ends in digits ("K26" before "K27").
    EXPECT_EQ(agdRefNumberWith(L"K260000000005", "K27", 43), 5);
    // Numbers made with such a prefix read back while it is in use.
    file.prefix = "A;B";
    file.prefixLen = 3;
    rows.deleteAllRows();
    appendRow({agdRefText(12, file.prefix)}, 12);
    ASSERT_TRUE(zkDone(file.saveCSVFile(&path)));
    file.readCSVFile(&path);
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(cell(0, 0), "A;B0000000012");
    EXPECT_EQ(rows.getRowData(0), 12);
    EXPECT_EQ(agdRefNumberWith(L"A;B0000000012", "A;B", 13), 12);
}

TEST_F(AdrFile, HeaderOnlyEmptiesTheListAndMissingFileChangesNothing)
{
    appendRow({"ARN0000000005"}, 5);
    file.maxrow = 9;
    const wxString missing = env.at("fehlt.csv");
    EXPECT_EQ(file.readCSVFile(&missing), 0);
    EXPECT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(file.maxrow, 9);

    const wxString path = env.at("a.csv");
    zkWriteBytes(path, header());
    EXPECT_EQ(file.readCSVFile(&path), 1);
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_EQ(file.maxrow, 1);
}

TEST_F(AdrFile, SaveWritesHeaderAndRowsAsUtf8WithCrLf)
{
    file.path = env.at("Adressen.csv");
    appendRow({"ARN0000000001", "M", "Kunde", L"M\u00fcller; S\u00f6hne", "", "", "", "", L"Stra\u00dfe"}, 1);
    EXPECT_TRUE(zkDone(file.saveCSVFile(), 1));
    EXPECT_EQ(zkReadBytes(file.path),
              header() + "ARN0000000001;M;Kunde;\"M\xc3\xbcller; S\xc3\xb6hne\";;;;;Stra\xc3\x9f" "e;" +
                  std::string(11, ';') + "\r\n");
}

TEST_F(AdrFile, EmptyListWritesNothingAndBakKeepsTheStateBeforeTheLastSave)
{
    file.path = env.at("Adressen.csv");
    const wxString bak = file.path + ".bak";
    EXPECT_TRUE(zkQuiet(file.saveCSVFile()));
    EXPECT_FALSE(wxFileName::FileExists(file.path));

    appendRow({"ARN0000000001", "", "eins"}, 1);
    ASSERT_TRUE(zkDone(file.saveCSVFile(), 1));
    const std::string first = zkReadBytes(file.path);
    EXPECT_FALSE(wxFileName::FileExists(bak));
    rows.setCell(0, 2, "zwei");
    ASSERT_TRUE(zkDone(file.saveCSVFile(), 1));
    const std::string second = zkReadBytes(file.path);
    EXPECT_EQ(zkReadBytes(bak), first);
    rows.setCell(0, 2, "drei");
    ASSERT_TRUE(zkDone(file.saveCSVFile(), 1));
    EXPECT_EQ(zkReadBytes(bak), second);
    EXPECT_FALSE(wxFileName::FileExists(file.path + ".neu"));

    const std::string third = zkReadBytes(file.path);
    rows.deleteAllRows();
    EXPECT_TRUE(zkQuiet(file.saveCSVFile()));
    EXPECT_EQ(zkReadBytes(file.path), third);
    EXPECT_EQ(zkReadBytes(bak), second);
}

TEST_F(AdrFile, SaveWithoutAnyFileNameWritesNothingAnywhere)
{
    // No data directory since start-up: no path. Run from an empty directory to see
    // that nothing lands there either.
    const wxString work = env.at("arbeit");
    wxFileName::Mkdir(work, 0700);
    const wxString before = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(work));
    appendRow({"ARN0000000001"}, 1);
    EXPECT_TRUE(zkQuiet(file.saveCSVFile(nullptr)));
    const wxString empty;
    EXPECT_TRUE(zkQuiet(file.saveCSVFile(&empty)));
    wxSetWorkingDirectory(before);
    wxDir dir(work);
    wxString any;
    EXPECT_FALSE(dir.GetFirst(&any));
    EXPECT_FALSE(wxDir(env.root).HasFiles());
}

TEST_F(AdrFile, Latin1FileReadsIntactAndIsSavedBackAsUtf8)
{
    file.path = env.at("Adressen.csv");
    zkWriteBytes(file.path, "Kopf\r\nARN0000000003;;;;;;;;Stra\xdf" "e;" + std::string(11, ';') + "\r\n");
    file.readCSVFile();
    EXPECT_EQ(cell(0, 8), L"Stra\u00dfe");
    ASSERT_TRUE(zkDone(file.saveCSVFile(), 1));
    EXPECT_NE(zkReadBytes(file.path).find("ARN0000000003;;;;;;;;Stra\xc3\x9f" "e;"), std::string::npos);
    EXPECT_EQ(zkReadBytes(file.path).compare(0, 3, "Ref"), 0); // no byte-order mark
}

TEST_F(AdrFile, EncodingsAndLineEndsAreFoundLikeTheTextFileReader)
{
    auto utf16 = [](const std::wstring& s, bool little) {
        std::string out = little ? "\xff\xfe" : "\xfe\xff";
        for (wchar_t c : s) {
            char lo = (char)(c & 0xff), hi = (char)((c >> 8) & 0xff);
            out += little ? lo : hi;
            out += little ? hi : lo;
        }
        return out;
    };
    const struct { std::string bytes; std::vector<std::wstring> lines; } cases[] = {
        {"a\r\nb\nc\rd", {L"a", L"b", L"c", L"d"}},
        {"a\r\n\r\n", {L"a", L""}},
        {"\n\r", {L"", L""}},
        {"\xef\xbb\xbfz\xc3\xa4", {L"z\u00e4"}},                 // UTF-8 with mark
        {"z\xc3\xa4\xe2\x82\xac", {L"z\u00e4\u20ac"}},           // valid UTF-8
        {"z\xe4\xc3\xa4", {L"z\u00e4\u00c3\u00a4"}},             // not UTF-8: ISO-8859-1
        {utf16(L"K\u00f6pf\r\nZ\u20ac", true), {L"K\u00f6pf", L"Z\u20ac"}},
        {utf16(L"K\u00f6pf\nZ", false), {L"K\u00f6pf", L"Z"}},
        {std::string("\xff\xfe\x00\x00" "A\x00\x00\x00\n\x00\x00\x00", 12), {L"A"}},
        {std::string("\xff\xfe" "A\x00\x00\xd8" "B", 7), {L"A\ufffd\ufffd"}}, // lone surrogate, cut unit
        {"", {}},
    };
    for (const auto& c : cases) {
        agdLineReader reader(c.bytes);
        std::vector<std::wstring> got;
        wxString line;
        while (reader.next(line))
            got.push_back(line.ToStdWstring());
        EXPECT_EQ(got, c.lines) << c.bytes;
    }
}

TEST_F(AdrFile, LineReaderDeliversLinesAfterTheHeaderThenEmptyThenStops)
{
    const wxString path = env.at("fremd.csv");
    zkWriteBytes(path, "Kopf;A;\r\neins;\r\nzwei;\r\n");
    wxString out = "x";
    EXPECT_FALSE(file.readNextLine(out));
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(file.openFile(path));
    const char* expected[] = {"eins;", "zwei;", ""};
    for (const char* e : expected) {
        ASSERT_TRUE(file.readNextLine(out));
        EXPECT_EQ(out, e);
    }
    EXPECT_FALSE(file.readNextLine(out));
    EXPECT_EQ(file.reader, nullptr);

    zkWriteBytes(path, "");
    ASSERT_TRUE(file.openFile(path));
    EXPECT_FALSE(file.readNextLine(out));

    out = "bleibt";
    EXPECT_EQ(file.readCSVLine(out, env.at("fehlt.csv")), 0);
    EXPECT_EQ(out, "bleibt");
    EXPECT_FALSE(file.openFile(env.at("fehlt.csv")));
    EXPECT_FALSE(file.openFile("/dev/zero")); // would never end
    EXPECT_FALSE(file.openFile(env.root));
    zkWriteBytes(path, "Kopf;A;\nRest\n");
    EXPECT_EQ(file.readCSVLine(out, path), 7);
    EXPECT_EQ(out, "Kopf;A;");
}

TEST_F(AdrFile, DamagedAndHugeFilesLoadWithoutHarm)
{
    const wxString path = env.at("a.csv");
    std::string garbage;
    unsigned seed = 12345;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1103515245u + 12345u;
        garbage += (char)(seed >> 16);
    }
    zkWriteBytes(path, garbage);
    file.readCSVFile(&path);
    EXPECT_GT(rows.rowCount(), 0);

    // One line of a megabyte, full of quotes and separators.
    std::string longLine = "ARN0000000001;\"";
    while (longLine.size() < 1000000)
        longLine += "ab;\"\"c;\"";
    zkWriteBytes(path, header() + longLine + "\r\n");
    EXPECT_EQ(file.readCSVFile(&path), 2);
    EXPECT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.getRowData(0), 1);

    std::string many = header();
    for (int i = 1; i <= 100000; ++i)
        many += std::string(agdRefText(i, "ARN").ToAscii()) + ";M;Kunde;" + fill18.substr(1) + "\r\n";
    zkWriteBytes(path, many);
    EXPECT_EQ(file.readCSVFile(&path), 100001);
    EXPECT_EQ(rows.rowCount(), 100000);
    EXPECT_EQ(file.maxrow, 100001);
}

// Line one is skipped only when it is no address: a file whose header was deleted by hand
// keeps its first address, also one numbered with an earlier prefix, and the next save
// puts the header back above it.
TEST_F(AdrFile, FirstLineIsSkippedOnlyWhenItIsAHeader)
{
    file.path = env.at("Adressen.csv");
    const struct {
        std::string first;
        int rows;
    } cases[] = {
        {header(), 1},
        {"Kopf\r\n", 1},
        {"ARN0000000007;;Kunde;" + fill18.substr(1) + "\r\n", 2},
        {"KD00000000008;;Kunde;" + fill18.substr(1) + "\r\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        zkWriteBytes(file.path, c.first + "ARN0000000003;;Lieferant;" + fill18.substr(1) + "\r\n");
        EXPECT_EQ(file.readCSVFile(), 2);
        ASSERT_EQ(rows.rowCount(), c.rows);
        EXPECT_EQ(cell(c.rows - 1, 2), "Lieferant");
        if (c.rows == 2) {
            EXPECT_EQ(cell(0, 2), "Kunde");
            ASSERT_TRUE(zkDone(file.saveCSVFile(), 2));
            EXPECT_EQ(zkReadBytes(file.path), header() + c.first + "ARN0000000003;;Lieferant;" + fill18.substr(1) + "\r\n");
        }
    }
    EXPECT_EQ(file.maxrow, 9); // the first line's number counts
}

// What the loader makes of a line, cell by cell: quotes, the escape form, trailing white
// space, short lines, Windows-1252 lines, reference numbers counted in characters (not
// bytes), and the header rule for the first line. Every list the file is loaded into must
// give exactly these cells.
struct LoadCase
{
    std::string line;                  // the line, without its end
    bool first;                        // the file's first line (no header before it)
    std::vector<std::wstring> cells;   // the row's leading cells (the rest empty); none: skipped
    long data;
};

const std::vector<LoadCase>& loadCases()
{
    static const std::vector<LoadCase> cases = {
        {"ARN0000000042;M;Kunde;\"Meier; Co\";;;Anna  ;\"Zitat\";", false,
         {L"ARN0000000042", L"M", L"Kunde", L"Meier; Co", L"", L"", L"Anna", L"Zitat"}, 42},
        {"\"ARN0000000005\";x;", false, {L"ARN0000000005", L"x"}, 5},
        {"ARN0000000001;\"\";\"\"\"\";\"a\";\"", false, {L"ARN0000000001", L"\"\"", L"\"\"", L"a", L"\""}, 1},
        {"ARN0000000001;\"a\"b;\"a\"\"b\";\"a;b\"c;d", false,
         {L"ARN0000000001", L"\"a\"b", L"a\"\"b", L"\"a;b\"c", L"d"}, 1},
        {"ARN0000000001;\"a  \";\"a\" ;x\"y;\"offen;rest", false,
         {L"ARN0000000001", L"a", L"\"a\"", L"x\"y", L"\"offen", L"rest"}, 1},
        {"ARN0000000001; \"a;b\" ;  vorn;a \t\v\f;   ;", false,
         {L"ARN0000000001", L" \"a", L"b\"", L"  vorn", L"a", L""}, 1},
        {"ARN0000000001;\\~a\\sb\\qc\\nd\\\\e;\\~x\\n ;\\~;\\~\\z;\\~\\r\\n  ;\\\\~", false,
         {L"ARN0000000001", L"a;b\"c\nd\\e", L"x", L"", L"\\z", L"", L"\\\\~"}, 1},
        {"ARN0000000001;\"\\~a\\sb\";\"\\~ \" ", false, {L"ARN0000000001", L"a;b", L"\"\\~ \""}, 1},
        {"ARN00001;", false, {}, 0},                                   // 9 characters
        {"M\xc3\xbcller12;", false, {}, 0},                            // 9 characters, 10 bytes
        {"M\xc3\xbcller123;", false, {L"M\u00fcller123"}, 0},          // 10 characters
        {"\xc3\x84RN0000000042;x;", false, {L"\u00c4RN0000000042", L"x"}, 42},  // 13 characters
        {"AR\xc3\x9c" "00000000042;x;", false, {L"AR\u00dc00000000042", L"x"}, 0}, // 14 characters
        {"ARN00000007\xc3\xa4\xc3\xa4;", false, {L"ARN00000007\u00e4\u00e4"}, 7}, // digits end at the umlaut
        {"ARN0000000001;B\xe4" "ckerei \x80;", false, {L"ARN0000000001", L"B\u00e4ckerei \u20ac"}, 1},
        {"ARN0000000001;\xf0\x9f\x98\x80 \xe2\x82\xac;", false, {L"ARN0000000001", L"\U0001F600 \u20ac"}, 1},
        {"ARN0000000001;a\xed\xa0\x80" "b;", false, {L"ARN0000000001", L"a\u00ed\u00a0\u20ac" "b"}, 1},
        {"ARN0000000009;;;;;;;;;;;;;;;;;;;;zu;viel;", false, {L"ARN0000000009"}, 9},
        {";;Kunde;Firma;", false, {L"", L"", L"Kunde", L"Firma"}, 0},
        {"ARN-000000012;;", false, {L"ARN-000000012"}, -12},
        {"ARN9999999999;;", false, {L"ARN9999999999"}, 9999999999L},
        {"Kopf;Zeile;eins", true, {}, 0},
        {"ARN0000000007;;Kunde;", true, {L"ARN0000000007", L"", L"Kunde"}, 7},
        {"\xc3\x84RN0000000008;;Kunde;", true, {L"\u00c4RN0000000008", L"", L"Kunde"}, 8},
        {"\"ARN0000000006\";;Kunde;", true, {L"ARN0000000006", L"", L"Kunde"}, 6},
        {"ARN000000000x;;Kunde;", true, {}, 0},
    };
    return cases;
}

// Loads every case into `rows` and compares; returns nothing, fails the test where a cell differs.
void expectLoadCases(agdFile& file, agdRows& rows)
{
    for (const LoadCase& c : loadCases()) {
        SCOPED_TRACE(c.line);
        const std::string text = (c.first ? "" : "Kopf\r\n") + c.line + "\r\n";
        agdLineReader reader(text);
        file.maxrow = 77;
        EXPECT_EQ(file.loadRows(reader, rows), c.first ? 1 : 2);
        if (c.cells.empty()) {
            EXPECT_EQ(rows.rowCount(), 0);
            EXPECT_EQ(file.maxrow, 1);
            continue;
        }
        ASSERT_EQ(rows.rowCount(), 1);
        for (int col = 0; col < rows.columnCount(); ++col)
            EXPECT_EQ(rows.getCell(0, col).ToStdWstring(), col < (int)c.cells.size() ? c.cells[col] : L"")
                << "column " << col;
        EXPECT_EQ(rows.getRowData(0), c.data);
        EXPECT_EQ(file.maxrow, c.data > 0 ? (int)std::min<long>(c.data + 1, INT_MAX) : 1);
    }
}

// A table that takes whole rows of UTF-8 cells, as the address list does.
class Utf8Table : public agdRowsInMemory, public agdUtf8Rows
{
public:
    Utf8Table() : agdRowsInMemory(agdAddressColumns) {}
    long appendUtf8Row(const agdUtf8Cell* cells, int count, long data) override
    {
        std::vector<wxString> texts;
        for (int i = 0; i < count; ++i)
            texts.push_back(agdUtf8::fromKept(cells[i].p, cells[i].n));
        return appendRow(texts, data);
    }
    void rowsAppended() override { ++appended; }
    int appended = 0;
};

TEST_F(AdrFile, LinesLoadIntoTheseCells)
{
    expectLoadCases(file, rows);
    Utf8Table whole;
    expectLoadCases(file, whole);
    EXPECT_EQ(whole.appended, (int)loadCases().size());
}

// One line pasted from an old file changes only that line: the others stay UTF-8.
TEST_F(AdrFile, OneStrayByteChangesOnlyItsLine)
{
    file.path = env.at("Adressen.csv");
    zkWriteBytes(file.path, header() + "ARN0000000001;;;M\xc3\xbcller;" + fill18.substr(2) + "\r\n"
                                + "ARN0000000002;;;B\xe4" "ckerei \x80;" + fill18.substr(2) + "\r\n");
    ASSERT_EQ(file.readCSVFile(), 3);
    EXPECT_EQ(cell(0, 3), wxString(L"M\u00fcller"));
    EXPECT_EQ(cell(1, 3), wxString(L"B\u00e4ckerei \u20ac"));
    ASSERT_TRUE(zkDone(file.saveCSVFile(), 2));
    EXPECT_EQ(zkReadBytes(file.path), header() + "ARN0000000001;;;M\xc3\xbcller;" + fill18.substr(2) + "\r\n"
                                          + "ARN0000000002;;;B\xc3\xa4" "ckerei \xe2\x82\xac;" + fill18.substr(2) + "\r\n");
}



// An address book that is there but cannot be read leaves the list empty; the first
// address stored afterwards must not take the place of all the others.
TEST_F(AdrFile, UnreadableFileIsNotReplacedByWhatTheListHolds)
{
    const wxString path = env.at("Adressen.csv");
    const std::string old = header() + "ARN0000000001;;Kunde;Alt" + fill18.substr(3) + "\r\n";
    zkWriteBytes(path, old);
    chmod(env.root.fn_str(), 0777);
    chmod(path.fn_str(), 0222); // writable, not readable
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Root reads anything: the child drops to "nobody".
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0
                               || setresuid(65534, 65534, 65534) != 0))
            _exit(77);
        file.path = path;
        if (file.readCSVFile() != 0)
            _exit(1);
        appendRow({"ARN0000000002", "", "Kunde", "Neu"}, 2);
        const agdResult refused = file.saveCSVFile(nullptr);
        if (!refused.failed() || refused.reason() != agdResult::unreadable(path).reason())
            _exit(2);
        // Saved under another name the rows are welcome.
        const wxString other = path + ".kopie.csv";
        const agdResult saved = file.saveCSVFile(&other);
        if (!saved.done() || saved.count() != 1)
            _exit(3);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    chmod(path.fn_str(), 0644);
    chmod(env.root.fn_str(), 0700);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "cannot drop privileges";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(zkReadBytes(path), old);
    EXPECT_FALSE(wxFileName::Exists(path + ".bak"));
    EXPECT_FALSE(wxFileName::Exists(path + ".neu"));
}

// The file changed on disk after it was loaded (a second program saved, an editor): the
// save says so and leaves it; saves of this program's own content go on as before.
TEST_F(AdrFile, FileChangedSinceLoadingIsNotOverwritten)
{
    const wxString path = env.at("Adressen.csv");
    const std::string mine = header() + "ARN0000000001;;Kunde;Alt" + fill18.substr(3) + "\r\n";
    const std::string theirs = mine + "ARN0000000002;;Kunde;Fremd" + fill18.substr(3) + "\r\n";
    const struct { const char* name; bool thereAtLoad; } cases[] = {
        {"changed after loading", true},
        {"made after a load that found none", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxRemoveFile(path);
        wxRemoveFile(path + ".bak");
        if (c.thereAtLoad)
            zkWriteBytes(path, mine);
        file.path = path;
        file.readCSVFile();
        appendRow({"ARN0000000003", "", "Kunde", "Neu"}, 3);
        zkWriteBytes(path, theirs);   // the other program's save
        const agdResult refused = file.saveCSVFile();
        EXPECT_TRUE(zkFailed(refused));
        EXPECT_NE(refused.reason().Find(L"ge\u00e4ndert"), wxNOT_FOUND) << refused.reason().utf8_str();
        EXPECT_EQ(zkReadBytes(path), theirs);
        // Saved under another name the rows are welcome.
        const wxString other = path + ".kopie.csv";
        EXPECT_TRUE(zkDone(file.saveCSVFile(&other)));
        EXPECT_EQ(zkReadBytes(path), theirs);
        // Loaded again, the file is this program's to write, one save after another.
        file.readCSVFile();
        appendRow({"ARN0000000004", "", "Kunde", "Neu"}, 4);
        EXPECT_TRUE(zkDone(file.saveCSVFile()));
        appendRow({"ARN0000000005", "", "Kunde", "Neu"}, 5);
        EXPECT_TRUE(zkDone(file.saveCSVFile()));
        EXPECT_NE(zkReadBytes(path).find("ARN0000000005"), std::string::npos);
        rows.deleteAllRows();
    }
}

// Another program's change that keeps the file's size and even its modification time (a
// coarse file-system clock, a change within the same second, a tool that restores the
// time): the save is still refused, whether the file was rewritten in place or replaced.
TEST_F(AdrFile, ChangeKeepingSizeAndModificationTimeIsNotOverwritten)
{
    const wxString path = env.at("Adressen.csv");
    const std::string mine = header() + "ARN0000000001;;Kunde;Alt" + fill18.substr(3) + "\r\n";
    const std::string theirs = header() + "ARN0000000001;;Kunde;Neu" + fill18.substr(3) + "\r\n";
    ASSERT_EQ(mine.size(), theirs.size());
    for (const bool byRename : {false, true}) {
        SCOPED_TRACE(byRename ? "replaced by a rename" : "rewritten in place");
        zkWriteBytes(path, mine);
        struct stat before;
        ASSERT_EQ(::stat(path.fn_str(), &before), 0);
        file.path = path;
        file.readCSVFile();
        appendRow({"ARN0000000002", "", "Kunde", "Meins"}, 2);
        if (byRename) {
            zkWriteBytes(path + ".tmp", theirs);
            ASSERT_EQ(::rename((path + ".tmp").fn_str(), path.fn_str()), 0);
        } else {
            zkWriteBytes(path, theirs);
        }
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.fn_str(), times, 0), 0);
        const agdResult refused = file.saveCSVFile();
        EXPECT_TRUE(zkFailed(refused));
        EXPECT_EQ(zkReadBytes(path), theirs);
        rows.deleteAllRows();
    }
}

// The address book read ahead on its own thread loads the same rows; and a file changed
// around that read is never written over by rows that do not hold the change.
TEST_F(AdrFile, FileReadAheadLoadsTheSameAndKeepsTheChangeCheck)
{
    const wxString path = env.at("Adressen.csv");
    const std::string mine = header() + "ARN0000000001;;Kunde;Alt" + fill18.substr(3) + "\r\n";
    const std::string theirs = mine + "ARN0000000002;;Kunde;Fremd" + fill18.substr(3) + "\r\n";
    zkWriteBytes(path, mine);
    file.path = path;
    file.readAhead();
    EXPECT_EQ(file.readCSVFile(), 2);
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(cell(0, 3), "Alt");
    EXPECT_EQ(file.maxrow, 2);

    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        zkWriteBytes(path, mine);
        file.readCSVFile();   // this program's own state of the file
        file.readAhead();
        // Another program's save, while or after it is read: written in place (cut to
        // nothing first) or put in place by a rename.
        if (round % 2) {
            zkWriteBytes(path + ".tmp", theirs);
            wxRenameFile(path + ".tmp", path, true);
        } else {
            zkWriteBytes(path, theirs);
        }
        file.readCSVFile();
        const bool rowsHoldIt = rows.rowCount() == 2;
        const agdResult saved = file.saveCSVFile();
        // Rows that hold the change may be saved (or, when the change came while the file
        // was read, be refused to be on the safe side); rows without it never are.
        if (rowsHoldIt) {
            EXPECT_NE(zkReadBytes(path).find("Fremd"), std::string::npos);
        } else {
            EXPECT_FALSE(saved.done());
        }
        if (!saved.done()) {
            EXPECT_EQ(zkReadBytes(path), theirs);
        }
    }
}

} // namespace
