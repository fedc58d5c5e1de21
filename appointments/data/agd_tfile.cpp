/*
 * Holds the data directory and two times of day, 7:00 and 20:00, as defaults. The remaining
 * methods return false or 0, or do nothing, without touching any file.
 */
#include "appointments/data/agd_tfile.h"

#include "address/data/agd_file.h"
#include "app/agd_fu.h"
#include "appointments/data/agd_terows.h"
#include "appointments/data/agd_tfu.h"

agdTFile::agdTFile(const wxString& dir)
    : dtanf(1, wxDateTime::Jan, 2012, 7, 0)
    , dtende(1, wxDateTime::Jan, 2012, 20, 0)
    , db(dir)
{
}

void agdTFile::setDB(const wxString& dir)
{
    db = dir;
}

const wxString& agdTFile::getDB()
{
    // When agdF and its file object exist, their directory replaces the stored one. The reference
    // returned is to the member, so it stays valid as long as the object does.
    if (agdF && agdF->file)
        db = agdF->file->getDB();
    return db;
}

bool agdTFile::strPfad(wxString&) { return false; }
void agdTFile::writeHd(std::string*, char) {}
int agdTFile::readCSVFile(const wxString&, agdTeRows*, bool, char) { return 0; }
bool agdTFile::treadOneT(const wxString&, wxArrayString*, char) { return false; }
int agdTFile::readTeLi(const wxString&, const wxString&, agdTeRows*, char) { return 0; }
int agdTFile::readTeWDay(wxArrayString*, char) { return 0; }
int agdTFile::readTFLi(const wxString&, const wxString&, agdTeRows*, char) { return 0; }
int agdTFile::getFTArray(wxArrayString*, const wxString&, const wxString&, char) { return 0; }
void agdTFile::insFtLine(agdTeRows*, const wxString&) {}
int agdTFile::saveTeLi(const wxString&, const wxArrayString*, bool, char) { return 0; }
int agdTFile::saveCopyLi(const wxArrayString*, char) { return 0; }
int agdTFile::delTeM(const wxString&, bool, char) { return 0; }
void agdTFile::getSorStrOfLine(wxString&, const wxString&, char) {}
