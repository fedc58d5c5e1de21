#include "app/agd_conf.h"

#include "app/agd_safefile.h"

#include <wx/fileconf.h>
#include <wx/mstream.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

namespace {

// wxConfig with the global file alone never writes on this platform, and wxFileConfig
// does not create the configuration directory itself: open both files explicitly.
wxString storeFile(const wxString& storeName)
{
    return wxFileName(agdConf::storeDir(), storeName + ".conf").GetFullPath();
}

wxConfigBase* openStore(const wxString& storeName, const wxString& local)
{
    const wxString dir = agdConf::storeDir();
    if (!wxFileName::DirExists(dir)) {
        wxLogNull quiet;
        wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL);
    }
    // A damaged line in the file is skipped by wxFileConfig; keep its complaint out of
    // the user's way (it would open a log window).
    wxLogNull quiet;
    return new wxFileConfig(storeName, wxEmptyString, local, wxEmptyString,
                            wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE);
}

// Writes the store's own lines (bad lines included, untouched) through the safe save,
// so that a crash or a full disk never leaves a cut-off settings file. wxFileConfig's
// own flush removes the old file before it renames the new one.
void persist(wxConfigBase* store, const wxString& local)
{
    wxFileConfig* fc = static_cast<wxFileConfig*>(store);
    wxMemoryOutputStream out;
    if (!fc->Save(out, wxConvUTF8))
        return;
    const size_t size = out.GetSize();
    std::string bytes(size, '\0');
    if (size > 0)
        out.CopyTo(&bytes[0], size);
    agdSafeWrite(local, bytes, false);
}

wxString readText(wxConfigBase* store, const wxString& key, const wxString& def)
{
    wxLogNull quiet;
    return store->Read(key, def);
}

void writeText(wxConfigBase* store, const wxString& local, const wxString& key,
               const wxString& value)
{
    wxLogNull quiet;
    store->Write(key, value);
    // Written at once so that a crash later in the run does not lose a chosen setting.
    persist(store, local);
}

} // namespace

wxString agdConf::storeDir()
{
    wxString dir;
    if (wxGetEnv("XDG_CONFIG_HOME", &dir) && wxFileName(dir).IsAbsolute())
        return dir;
    return wxFileName(wxGetHomeDir(), ".config").GetFullPath();
}

agdConf::agdConf()
    : adrFile(storeFile("Adressen")),
      zkpFile(storeFile("ZKP")),
      adrStore(openStore("Adressen", adrFile)),
      zkpStore(openStore("ZKP", zkpFile))
{
}

agdConf::~agdConf()
{
    wxLogNull quiet;
    delete adrStore;
    delete zkpStore;
}

int agdConf::agdReadPath(wxString& path)
{
    path = readText(adrStore, "path", wxEmptyString);
    return (int)path.length();
}

void agdConf::agdWritePath(const wxString& path)
{
    writeText(adrStore, adrFile, "path", path);
}

int agdConf::agdReadVors(wxString& prefix)
{
    prefix = readText(adrStore, "prefix", "ARN");
    return (int)prefix.length();
}

void agdConf::agdWriteVors(const wxString& prefix)
{
    writeText(adrStore, adrFile, "prefix", prefix);
}

long agdConf::agdGetMaxr()
{
    // Read as text: a damaged value gives 0 instead of a log window.
    wxString text = readText(adrStore, "maxrow", "0");
    long value = 0;
    if (!text.Trim().Trim(false).ToLong(&value))
        value = 0;
    return value;
}

void agdConf::agdSetMaxr(long maxrow)
{
    wxLogNull quiet;
    adrStore->Write("maxrow", maxrow);
    persist(adrStore, adrFile);
}

int agdConf::agdReadTPath(wxString& path)
{
    path = readText(zkpStore, "path", wxEmptyString);
    return (int)path.length();
}

void agdConf::agdWriteTPath(const wxString& path)
{
    writeText(zkpStore, zkpFile, "path", path);
}

void agdConf::agdReadTLimits(wxString& of, wxString& until)
{
    of = readText(zkpStore, "of", "07:00");
    until = readText(zkpStore, "until", "20:00");
}

void agdConf::agdWriteTLimits(const wxString& of, const wxString& until)
{
    writeText(zkpStore, zkpFile, "of", of);
    writeText(zkpStore, zkpFile, "until", until);
}

void agdConf::agdReadTWUnit(wxString& unit)
{
    unit = readText(zkpStore, "wline", "60");
}

void agdConf::agdWriteTWUnit(const wxString& unit)
{
    writeText(zkpStore, zkpFile, "wline", unit);
}

void agdConf::agdReadSi(wxString& path)
{
    path = readText(zkpStore, "sipath", wxEmptyString);
}

void agdConf::agdWriteSi(const wxString& path)
{
    writeText(zkpStore, zkpFile, "sipath", path);
}
