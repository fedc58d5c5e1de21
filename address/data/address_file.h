// agdFile: the data directory and "Adressen.csv", loaded into and saved from the address rows.
#ifndef ZK_ADDRESS_DATA_ADDRESS_FILE_H
#define ZK_ADDRESS_DATA_ADDRESS_FILE_H

#include "address/data/address_context.h"
#include "base/file_stamp.h"
#include "base/result.h"

#include <wx/string.h>

#include <future>
#include <memory>
#include <string>

class agdConf;
class agdRows;
class agdLineReader;

// The address file object: location of the data directory and of "Adressen.csv",
// separator, reference-number prefix and the next reference number; moves the address
// file into and out of the address list (`list`).
class agdFile
{
public:
    explicit agdFile(agdConf* conf);
    ~agdFile();

    // Data directory.
    const wxString& getDB() const { return db; }
    void setDB(const wxString& dir);
    wxString setFile(const wxString& file);
    // newDB refuses quietly when the directory cannot be created (then only `db` has
    // changed). It fails only when the directory could not be stored in the settings:
    // the directory is in use all the same, and the reason is the settings writer's.
    // delDB fails, with the reason, when the settings still name the directory.
    agdResult newDB(const wxString& dir);
    agdResult delDB();

    // Loads the named file (or `path` when null) into `list`, replacing its rows, and sets
    // `maxrow` past the highest reference number. Returns the number of lines in the file;
    // 0 when it is missing or unreadable, and then nothing changes.
    int readCSVFile(const wxString* file = nullptr);
    // Starts reading and decoding the address file (`path`) on a thread of its own, while
    // the program builds its windows; the next readCSVFile of that file takes it from
    // there. Does nothing without a file name.
    void readAhead();
    // Writes the rows of `list` to the named file (or `path` when null), keeping the old
    // file as ".bak". The file is replaced in one step: on failure it stays as it was.
    // Done with the number of rows written; a quiet refusal when there is nothing to
    // write (no rows, no list or no file name: then nothing is touched). With `evenEmpty`
    // a list without rows is written too, as the header alone: every address was deleted.
    agdResult saveCSVFile(const wxString* file = nullptr, bool evenEmpty = false);

    // Fails when `target` is a file that was there but could not be read, or the file that
    // was loaded and has been changed since by someone else (a second program, an editor):
    // the rows in memory are not what it holds, and writing them would lose that change.
    agdResult mayReplace(const wxString& target) const;

    // Writes the rows of `list` to a new file beside the address file (in the home folder
    // while there is none), named after it with ".nicht-gespeichert-" and the date, and a
    // number when that name is taken: for rows that cannot go to their own file and
    // must not be lost. No file that is there is ever replaced. Done with the number of
    // rows, `where` then names the file.
    agdResult saveBeside(wxString& where);

    // The message that tells the user a save failed, with the reason saveCSVFile gave.
    static wxString saveFailText(const wxString& reason);

    // Line reader for foreign files: openFile positions at the first line, every
    // readNextLine delivers the next one (the first call the second line of the file),
    // after the last line one empty text, then false (and the file is closed).
    bool openFile(const wxString& file);
    bool readNextLine(wxString& out);
    void closeFile();
    // The first line of a file (empty when it has none); returns its length, or 0 with
    // `out` untouched when the file cannot be read.
    int readCSVLine(wxString& out, const wxString& file);

    // The file text that saveCSVFile writes for the rows of `rows` (UTF-8, CR LF).
    std::string csvText(const agdRows& rows) const;
    // Loads `text` into `rows` as readCSVFile does with a file's lines; returns the line
    // count. `maxrow` follows the highest reference number.
    int loadRows(agdLineReader& text, agdRows& rows);

    agdConf* conf;
    agdLineReader* reader = nullptr;
    agdRows* list = nullptr;
    int sep = ';';
    wxString name;
    wxString path;
    wxString prefix = "ARN";
    wxString db;
    int maxrow = 1;
    short prefixLen = 3;

private:
    // A file as last loaded or written by this program.
    using Stamp = agdFileStamp;
    static Stamp stampOf(const wxString& full) { return agdFileStamp::of(full); }
    // A file read ahead: its text, and its stamp from before it was read.
    struct Ahead
    {
        wxString full;
        Stamp stamp;
        agdLineReader* text = nullptr;   // null when it could not be read
        ~Ahead();
    };
    // The file read ahead for `full`, waited for; null when there is none for it.
    std::unique_ptr<Ahead> takeAhead(const wxString& full);
    void remember(const wxString& full);

    wxString stampedPath; // full path of the file loaded last; empty before any load
    Stamp stamp;
    bool readerAtEnd = false; // the empty text after the last line has been delivered
    wxString unreadable; // full path of a file that exists but could not be loaded
    std::future<std::unique_ptr<Ahead>> ahead;
};

// The subdirectories of a data directory, in the order they are created.
extern const wchar_t* const agdDataSubdirs[];
enum { agdDataSubdirCount = 9 };

#endif
