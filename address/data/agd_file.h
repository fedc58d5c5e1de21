#ifndef AGD_FILE_H
#define AGD_FILE_H

#include <wx/string.h>

class agdConf;
class agdRows;
class wxTextFile;

// The address file object: location of the data directory and of "Adressen.csv",
// separator, reference-number prefix and the next reference number.
class agdFile
{
public:
    explicit agdFile(agdConf* conf);
    ~agdFile();

    // Data directory.
    const wxString& getDB() const { return db; }
    void setDB(const wxString& dir);
    wxString setFile(const wxString& file);
    bool newDB(const wxString& dir);
    void delDB();

    agdConf* conf;
    wxTextFile* reader = nullptr;
    agdRows* list = nullptr;
    int sep = ';';
    wxString name;
    wxString path;
    wxString prefix = "ARN";
    wxString db;
    int maxrow = 1;
    short prefixLen = 3;
};

// The subdirectories of a data directory, in the order they are created.
extern const wchar_t* const agdDataSubdirs[];
enum { agdDataSubdirCount = 9 };

#endif
