/*
 * Keeps where the address data lives. setDB turns a data directory into the path of
 * Adressen/Adressen.csv through setFile. newDB creates the directory and its subdirectories,
 * stores the directory through the configuration and then calls setDB. delDB clears the stored
 * directory and the file path.
 */
#include "address/data/agd_file.h"

#include "app/agd_conf.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/textfile.h>

const wchar_t* const agdDataSubdirs[] = {
    L"Adressen", L"Termine", L"Benutzer", L"Inventar", L"Vorlagen",
    L"Steuer",   L"Belege",  L"Archiv",   L"Sicherungen",
};

agdFile::agdFile(agdConf* c)
    : conf(c)
{
}

// The object owns both the reader and the configuration passed to the constructor, so neither may
// be deleted anywhere else.
agdFile::~agdFile()
{
    delete reader;
    delete conf;
}

void agdFile::setDB(const wxString& dir)
{
    db = dir;
    // An empty directory leaves the file path and name as they were.
    if (dir.empty())
        return;
    wxFileName adrDir(dir, "Adressen");
    wxFileName file(adrDir.GetFullPath(), "Adressen.csv");
    setFile(file.GetFullPath());
}

wxString agdFile::setFile(const wxString& file)
{
    if (!file.empty()) {
        wxFileName fn(file);
        path = fn.GetFullPath();
        // The name has no directory and no extension: for ".../Adressen/Adressen.csv" it is
        // "Adressen".
        name = fn.GetName();
    } else {
        path.clear();
        name.clear();
    }
    return name;
}

bool agdFile::newDB(const wxString& dir)
{
    db = dir;
    wxLogNull quiet; // failures are reported through the result, not a log window
    const wxString full = wxFileName(dir).GetFullPath();
    // Only the top directory decides success; a subdirectory that cannot be made does not make
    // newDB return false.
    if (!wxFileName::DirExists(full) && !wxFileName::Mkdir(full, 0777))
        return false;
    for (const wchar_t* sub : agdDataSubdirs) {
        const wxString subDir = wxFileName(dir, sub).GetFullPath();
        if (!wxFileName::DirExists(subDir))
            wxFileName::Mkdir(subDir, 0777);
    }
    conf->agdWriteTPath(dir);
    setDB(dir);
    maxrow = 1;
    return true;
}

void agdFile::delDB()
{
    conf->agdWriteTPath(wxEmptyString);
    maxrow = 0;
    setFile(wxEmptyString);
}
