// agdTFile: "Termine.csv", every query and every update of the appointment file.
#ifndef ZK_APPOINTMENTS_DATA_APPOINTMENT_FILE_H
#define ZK_APPOINTMENTS_DATA_APPOINTMENT_FILE_H

#include "base/result.h"
#include "base/safe_write.h"

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class agdTDecodedFile;
struct agdFileStamp;
class agdRows;
class agdTLazyRows;
struct agdTMergeRef;

// The appointment file "Termine.csv" below <data directory>/Termine/Meine: every read
// and every rewrite of it. Nothing stays open between calls; each query reads the file
// once, each update rewrites it in one safe step (old file kept as ".bak").
//
// Lines: a header, then one line per appointment: the nine-digit key, the separator and
// the eleven fields, each followed by the separator; a field that contains the separator
// is enclosed in double quotes (and handed on without them by every reader), and a value
// that would not read back so is written in the escape form of agdFieldEscape. The first
// line is taken for the header only when it is not an appointment.
class agdTFile
{
public:
    explicit agdTFile(const wxString& db);

    // The data directory. It follows the address file object of the application context
    // (a directory chosen after start counts at once); the stored text serves only when
    // there is none.
    void setDB(const wxString& dir);
    const wxString& getDB();

    // Full path of "Termine.csv" (creating the directory "Meine"); false without a data
    // directory.
    bool strPfad(wxString& path);
    // The same for those who ask often (the reminder timer, at every plan): made once for
    // each data directory.
    bool keptPath(wxString& path);

    // Appends the header line "TNB;von;...;Bemerkung;" with CR LF (UTF-8) to `out`.
    static void writeHd(std::string* out, char sep);

    // Loads every line of a file (`path` empty: the program's own) into `list`; returns
    // the number of rows. A missing file leaves the list as it was.
    int readCSVFile(const wxString& path, agdRows* list, bool skipHeader, char sep);
    // The same into rows that keep the file's text and cut out cells when asked; a
    // missing file leaves them as they were. Only the first `firstRows` rows are indexed
    // now (every row for -1), the others by agdTLazyRows::indexMore or as they are asked
    // for; returns the number of rows indexed.
    int readCSVFile(const wxString& path, agdTLazyRows* lines, bool skipHeader, char sep,
                    long firstRows = -1);
    // The fields of the appointment with the smallest key not before `key` (of several,
    // the first in the file). A line holds an appointment when it begins with its key:
    // digits, then the separator; every query passes other lines over, wherever they
    // stand, and finds every line of its keys however the file is ordered.
    bool treadOneT(const wxString& key, wxArrayString* out, char sep);
    // All fields of the stored appointment that a list row shows: the first appointment of
    // the row's start minute whose first fields are the row's texts. False when the file
    // holds no such appointment (any more).
    bool readShown(const wxArrayString& shown, wxArrayString* out, char sep);

    // The decoded lines that hold the keys `from` ... `to` and the first key after `to`,
    // found by one halving (every line out of order that may hold such a key with them),
    // in file order; a line of another key or none may be among them, the reader picks.
    // An empty `to`: every line from `from` on. Null without a data directory or file.
    std::shared_ptr<agdTDecodedFile> linesAround(const std::string& from, const std::string& to, char sep);

    // Appointments with keys from `from` up to `to` (empty: to the end) into `list`. A list
    // that keeps lines (agdTLazyRowTarget) gets the lines of its first `firstRows` rows now
    // (every row for -1) and the others by agdTLazyRows::indexMore or as they are asked for:
    // the file is mapped, not read, and its lines checked for UTF-8 as they are indexed.
    // Returns the number of rows in the list.
    int readTeLi(const wxString& from, const wxString& to, agdRows* list, char sep, long firstRows = -1);
    // Replaces keys[0..N-2] (ascending key texts) by the texts of the appointments whose
    // keys lie from that key up to the next ("HH:MM Termin", one per line, in file order);
    // returns how many were placed.
    int readTeWDay(wxArrayString* keys, char sep);
    // Free intervals within the working hours between the start texts `from` and `to`
    // into `list` (columns "von", "bis", "frei"); returns their number. Without an
    // appointment file (none saved yet) the whole range is free.
    int readTFLi(const wxString& from, const wxString& to, agdRows* list, char sep);
    // readTFLi into `freeList`, and into `apptList` the appointments that began before
    // `from` and end after it followed by readTeLi of the keys of `from` and `to`, on one
    // read of the file (what the free-slot finder shows); returns the free intervals.
    // Without an appointment file (none saved yet) the whole range is free.
    int readFTAndTeLi(const wxString& from, const wxString& to, agdRows* freeList,
                      agdRows* apptList, char sep);
    // The free intervals of one gap ("start\tend", at most 20), with the day limits of
    // the last readTFLi (07:00 and 20:00 before the first).
    int getFTArray(wxArrayString* out, const wxString& from, const wxString& to, char sep);
    static void insFtLine(agdRows* list, const wxString& interval);

    // The updates. Each is done or fails as a whole: a failure's reason is German, for a
    // message to the user. Without a data directory (and for an empty key) they refuse
    // quietly.
    //
    // Writes the record `fields` (at least two) under `key`, replacing the first
    // appointment with the same key; done with the number of fields. Fewer fields refuse
    // quietly; a start outside 2010..2099 and a file that cannot be read are failures.
    agdResult saveTeLi(const wxString& key, const wxArrayString* fields, bool backup, char sep);
    // Writes `fields` under `key` in place of every appointment of that minute, in one
    // rewrite: when it fails, all of them are still there.
    agdResult replaceMinute(const wxString& key, const wxArrayString* fields, char sep);
    // Merges lines "start;end;...;\r\n" (ascending starts) behind the appointments of the
    // same minute; done with the number of lines, a quiet refusal when none was given.
    agdResult saveCopyLi(const wxArrayString* lines, char sep);
    // Deletes the appointments of key `key` (nine digits), with `all` also every earlier
    // one; done with the number of earlier ones deleted. Without a file it refuses
    // quietly; a key of other length fails.
    agdResult delTeM(const wxString& key, bool all, char sep);

    // The one way an update rewrites the file: loads it for the update, streams what
    // `produce` writes (given the old text and whether there was a file) through the safe
    // write, and puts it in place (with ".bak" when `backup`) only while no other program
    // wrote the file meanwhile. With `onlyExisting` a missing file is left missing.
    // `beside` (may be empty) writes the files that go in place together with it, after
    // it (see agdSafeCompanions); its failure replaces nothing. Once the file is in place
    // the rewrite is done, also where a file beside it could not follow (its agdSafeFile
    // tells).
    static agdResult rewrite(const wxString& path, bool backup, bool onlyExisting,
                             const std::function<void(agdSafeStream&, agdTDecodedFile&, bool)>& produce,
                             const agdSafeCompanions& beside = nullptr);

    // Key text of the start text that opens `line` (up to its first separator).
    void getSorStrOfLine(wxString& out, const wxString& line, char sep);

    // Whether `start` may begin a stored appointment: a date and time from 2010 to 2099
    // (the years the sort key tells apart); otherwise a failure that says why.
    agdResult checkStart(const wxString& start);

    // A record as the writers store its fields ("f0;f1;...;" and CR LF; awkward values in
    // the escape form): the form of the entries of saveCopyLi.
    static wxString recordText(const wxArrayString& fields, char sep);
    // The same appended to `out` as UTF-8 bytes.
    static void appendRecord(std::string* out, const wxArrayString& fields, char sep);
    // The same from `n` fields given as UTF-8 (bytes that are no UTF-8 written as the
    // toolkit's strings have them).
    static void appendRecord(std::string* out, const std::string_view* fields, size_t n, char sep);

    // Working-day limits of the free-interval query (only hour and minute count).
    wxDateTime dtanf;
    wxDateTime dtende;

private:
    agdResult putRecord(const wxString& key, const wxArrayString* fields, bool backup, char sep,
                        bool wholeMinute);
    bool dayLimits(int* startMinute, int* endMinute);
    // readTeLi and readTFLi on a file already read.
    // `leading`: the first lines of `buf` are listed whatever their keys.
    static int teLiOf(const std::shared_ptr<agdTDecodedFile>& buf, const wxString& from,
                      const wxString& to, size_t leading, agdRows* list, char sep);
    // `runningIn` (may be null) receives the lines that began before `from` and end after it.
    int tfLiOf(agdTDecodedFile& buf, const wxString& from, const wxString& to, agdRows* list, char sep,
               std::vector<std::string_view>* runningIn);
    // The program's own file as a whole: a view of the copy that whole-file queries share
    // while the file is unchanged. Null without a data directory or file.
    std::shared_ptr<agdTDecodedFile> loadOwn();
    // The same for the free-time queries: without an appointment file (none saved yet)
    // an empty text, so that all is free; null without a data directory, or for a file
    // that is there but cannot be read.
    std::shared_ptr<agdTDecodedFile> loadFree();
    // The lines of the program's own file that a query of the keys `from` ... `to` needs
    // (empty `to`: to the end; `oneMore`: also the first line after `to`, and every line
    // that may come before it): the lines found by halving over the lines in key order,
    // and those out of order that may hold such keys, in file order (agdTOrder). Read on
    // their own, or taken from the shared copy where there is one or the range is large.
    // Null without a data directory or file.
    // The file mapped as its bytes stand (agdTextDecoder::mapUnchecked) into `text`, and the
    // parts of it that loadRange reads for `from` ... `to` (without `oneMore`) in `spans`,
    // offsets in `text`. False where loadRange reads more than such parts: no file or data
    // directory, a file in UTF-16 or UTF-32, a file whose lines are not in key order.
    bool rangeSpans(const std::string& from, const std::string& to, char sep,
                    std::shared_ptr<agdTDecodedFile>* text, std::vector<std::pair<size_t, size_t>>* spans);
    std::shared_ptr<agdTDecodedFile> loadRange(const std::string& from, const std::string& to,
                                       bool oneMore, char sep);
    // Reads `path` for a rewrite; fails when the file is there but cannot be read.
    // `exists`: whether there was a file.
    static agdResult loadForUpdate(agdTDecodedFile& buf, const wxString& path, bool* exists,
                                   agdFileStamp* read);
    // Whether the file is still as loadForUpdate found it (`read`); a failure saying so
    // otherwise, and the update is not put in place.
    static agdResult stillAsRead(const wxString& path, const agdFileStamp& read);

    // The import's merge streams through rewrite.
    friend agdResult agdTMerge(agdTFile* file, const std::vector<agdTMergeRef>& add,
                               const std::set<std::string>& dropKeys, const agdSafeCompanions& beside);

    wxString db;
    // Minutes of the day of dtanf and dtende, computed when those change.
    wxDateTime limitsFrom[2];
    int limitMinutes[2] = {0, 0};
};

#endif
