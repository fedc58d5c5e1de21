/*
 * Copies the previous address file unchanged into a new data directory through the safe write,
 * only when no file exists there yet.
 */
#include "address/data/address_carryover.h"

#include "base/file_bytes.h"
#include "base/safe_write.h"

#include <wx/filename.h>

#include <string>

agdResult agdCarryAddresses(const wxString& previous, const wxString& target)
{
    if (previous.empty() || target.empty() || previous == target
        || !wxFileName::FileExists(previous) || wxFileName::Exists(target))
        return agdResult::refusedQuietly();
    std::string bytes;
    agdResult copied = agdFileBytes::read(previous, bytes) == agdFileBytes::Loaded
        ? agdSafeWrite(target, bytes, false)
        : agdResult::failure(L"Die bisherige Adressdatei ist nicht lesbar.");
    if (!copied.failed())
        return copied;
    // Either failure, an unreadable source or a failed write, names the previous file and adds the
    // first reason on a new line.
    return agdResult::failure(L"Die Adressen aus \"" + previous
                              + L"\" wurden nicht in das neue Verzeichnis \u00fcbernommen.\n"
                              + copied.reason());
}
