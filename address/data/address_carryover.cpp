#include "address/data/address_carryover.h"

#include "base/file_bytes.h"
#include "base/safe_write.h"

#include <wx/filename.h>

#include <string>

bool agdCarryAddresses(const wxString& previous, const wxString& target, wxString* message)
{
    if (message)
        message->clear();
    if (previous.empty() || target.empty() || previous == target
        || !wxFileName::FileExists(previous) || wxFileName::Exists(target))
        return true;
    std::string bytes;
    wxString reason;
    if (agdFileBytes::read(previous, bytes) != agdFileBytes::Loaded)
        reason = L"Die bisherige Adressdatei ist nicht lesbar.";
    else if (!agdSafeWrite(target, bytes, false, &reason) && reason.empty())
        reason = L"Schreiben fehlgeschlagen.";
    if (reason.empty())
        return true;
    if (message)
        *message = L"Die Adressen aus \"" + previous
                   + L"\" wurden nicht in das neue Verzeichnis \u00fcbernommen.\n" + reason;
    return false;
}
