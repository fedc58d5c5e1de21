/*
 * Reads and writes the program's settings, kept in two stores, "Adressen" and "ZKP". Each store is
 * a user file under the configuration directory, with the machine-wide wxFileConfig file as
 * defaults. Each read falls back to a fixed default when the key has no value, and numeric reads
 * also fall back on damaged text. Each write hands its keys to the store together in one call and
 * returns the store's result.
 */
#include "base/settings.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/utils.h>

namespace {

// The user's file of a store, and the machine-wide one whose values serve as defaults
// (where wxFileConfig keeps them, so that files written by earlier versions still count).
agdConfFile openStore(const wxString& name)
{
    // Example: name "ZKP", XDG_CONFIG_HOME unset and home "/home/u" give
    // "/home/u/.config/ZKP.conf".
    return agdConfFile(wxFileName(agdConf::storeDir(), name + ".conf").GetFullPath(),
                       wxFileConfig::GetGlobalFileName(name));
}

wxString readText(const agdConfFile& store, const wxString& key, const wxString& def)
{
    wxString value;
    // def is used only when read reports no value. A value that is present but empty stays empty.
    return store.read(key, value) ? value : def;
}

} // namespace

wxString agdConf::storeDir()
{
    wxString dir;
    // A relative or unset XDG_CONFIG_HOME is ignored in favour of ".config" in the home directory.
    if (wxGetEnv("XDG_CONFIG_HOME", &dir) && wxFileName(dir).IsAbsolute())
        return dir;
    return wxFileName(wxGetHomeDir(), ".config").GetFullPath();
}

wxString agdConf::writeFailText(const wxString& reason)
{
    wxString text = L"Die Einstellungen wurden nicht gespeichert.";
    // The reason gets its own line only when there is one.
    if (!reason.empty())
        text += "\n" + reason;
    text += L"\nDie Datei ist unver\u00e4ndert; beim n\u00e4chsten Start gelten die bisherigen "
            L"Einstellungen.";
    return text;
}

// Both stores are set up once here; every read and write of this object goes through them.
agdConf::agdConf()
    : adrStore(openStore("Adressen")),
      zkpStore(openStore("ZKP"))
{
}

int agdConf::agdReadPath(wxString& path)
{
    path = readText(adrStore, "path", wxEmptyString);
    // The length doubles as the answer: 0 means no path is set.
    return (int)path.length();
}

agdResult agdConf::agdWritePath(const wxString& path)
{
    return adrStore.write({{"path", path}});
}

int agdConf::agdReadVors(wxString& prefix)
{
    prefix = readText(adrStore, "prefix", "ARN");
    return (int)prefix.length();
}

agdResult agdConf::agdWriteVors(const wxString& prefix)
{
    return adrStore.write({{"prefix", prefix}});
}

long agdConf::agdGetMaxr()
{
    // A damaged value gives 0, as a missing one does.
    wxString text = readText(adrStore, "maxrow", "0");
    long value = 0;
    // Blanks on both sides are cut first. " 42 " gives 42, while "4x" fails and gives 0.
    if (!text.Trim().Trim(false).ToLong(&value))
        value = 0;
    return value;
}

agdResult agdConf::agdSetMaxr(long maxrow)
{
    return adrStore.write({{"maxrow", wxString::Format("%ld", maxrow)}});
}

int agdConf::agdReadTPath(wxString& path)
{
    path = readText(zkpStore, "path", wxEmptyString);
    return (int)path.length();
}

agdResult agdConf::agdWriteTPath(const wxString& path)
{
    return zkpStore.write({{"path", path}});
}

void agdConf::agdReadTLimits(wxString& of, wxString& until)
{
    // Both times are returned as stored text, with no check of their form.
    of = readText(zkpStore, "of", "07:00");
    until = readText(zkpStore, "until", "20:00");
}

agdResult agdConf::agdWriteTLimits(const wxString& of, const wxString& until)
{
    // Both limits go in one write, so they are saved together.
    return zkpStore.write({{"of", of}, {"until", until}});
}

void agdConf::agdReadTWUnit(wxString& unit)
{
    unit = readText(zkpStore, "wline", "60");
}

agdResult agdConf::agdWriteTWUnit(const wxString& unit)
{
    return zkpStore.write({{"wline", unit}});
}

void agdConf::agdReadSi(wxString& path)
{
    path = readText(zkpStore, "sipath", wxEmptyString);
}

agdResult agdConf::agdWriteSi(const wxString& path)
{
    return zkpStore.write({{"sipath", path}});
}

void agdConf::agdReadRemind(int& lead, bool& off, bool& missed)
{
    // A damaged value counts as absent.
    long value = 15;
    // Only 0 to 1440 is kept. Example: "2000" or "abc" gives 15.
    if (!readText(zkpStore, "remindlead", "15").ToLong(&value) || value < 0 || value > 1440)
        value = 15;
    lead = (int)value;
    // The defaults lean opposite ways: off only for exactly "1", missed unless exactly "0".
    off = readText(zkpStore, "remindoff", "0") == "1";
    missed = readText(zkpStore, "remindmissed", "1") != "0";
}

agdResult agdConf::agdWriteRemind(int lead, bool off, bool missed)
{
    return zkpStore.write({{"remindlead", wxString::Format("%d", lead)},
                           {"remindoff", off ? "1" : "0"},
                           {"remindmissed", missed ? "1" : "0"}});
}

long long agdConf::agdReadRemindLast()
{
    long long value = 0;
    // A negative or non-numeric stamp reads as 0.
    if (!readText(zkpStore, "remindlast", "0").ToLongLong(&value) || value < 0)
        value = 0;
    return value;
}

agdResult agdConf::agdWriteRemindLast(long long stamp)
{
    return zkpStore.write({{"remindlast", wxString::Format("%lld", stamp)}});
}
