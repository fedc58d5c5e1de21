#ifndef AGD_SAFEFILE_H
#define AGD_SAFEFILE_H

#include <string>
#include <wx/string.h>

// Replaces the file `target` by `content` so that, whatever happens on the way (full
// disk, no permission, a crash), `target` is afterwards either exactly the old file or
// exactly the new one. The content goes to `target` + ".neu" first, is flushed to disk,
// and is then renamed over the target in one step. With `backup`, an existing target is
// kept as `target` + ".bak" (replacing an older copy) before it is replaced.
// Returns false, with a short German reason in `error`, when the target was not replaced.
bool agdSafeWrite(const wxString& target, const std::string& content, bool backup,
                  wxString* error = nullptr);

#endif
