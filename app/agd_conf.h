#ifndef AGD_CONF_H
#define AGD_CONF_H

#include <wx/string.h>

class wxConfigBase;

// The program's persistent settings: the store "Adressen" (reference numbers, last
// address file) and the store "ZKP" (data directory, working day, week grid, backup).
// Every key has one reader and one writer; nothing else touches the stores.
class agdConf
{
public:
    agdConf();
    ~agdConf();

    int agdReadPath(wxString& path);
    void agdWritePath(const wxString& path);
    int agdReadVors(wxString& prefix);
    void agdWriteVors(const wxString& prefix);
    long agdGetMaxr();
    void agdSetMaxr(long maxrow);

    int agdReadTPath(wxString& path);
    void agdWriteTPath(const wxString& path);
    void agdReadTLimits(wxString& of, wxString& until);
    void agdWriteTLimits(const wxString& of, const wxString& until);
    void agdReadTWUnit(wxString& unit);
    void agdWriteTWUnit(const wxString& unit);
    void agdReadSi(wxString& path);
    void agdWriteSi(const wxString& path);

    // Directory that holds the two store files ($XDG_CONFIG_HOME, else ~/.config).
    static wxString storeDir();

private:
    wxString adrFile;   // the files behind the two stores
    wxString zkpFile;
    wxConfigBase* adrStore;
    wxConfigBase* zkpStore;
};

#endif
