// agdSafeFile: replaces a user's file as a whole, so that it is afterwards either exactly
// the old file or exactly the new one, whatever happens on the way (full disk, no
// permission, a crash); agdSafeWrite is the one call the writers use.
#ifndef ZK_BASE_SAFE_WRITE_H
#define ZK_BASE_SAFE_WRITE_H

#include <string>
#include <wx/string.h>

// The new content goes to `<file>.neu` beside the file, is flushed to disk, and then takes
// the file's place in one step. A target that is a symbolic link stays a link: the file it
// points to is replaced, with its ".neu" and ".bak" beside it.
//
//     agdSafeFile out(target);
//     if (!out.write(bytes) || !out.commit(true))
//         report(out.error());
//
// What was written but not committed is removed when the object goes.
class agdSafeFile
{
public:
    explicit agdSafeFile(const wxString& target);
    ~agdSafeFile();
    agdSafeFile(const agdSafeFile&) = delete;
    agdSafeFile& operator=(const agdSafeFile&) = delete;

    // Writes the whole new content to the ".neu" file and flushes it. Refuses when the
    // file exists and may not be written (a rename would replace it all the same).
    bool write(const std::string& content);
    // With `backup`, keeps the present file as ".bak" (replacing an older one); then puts
    // the new file in its place.
    bool commit(bool backup);

    // Why write or commit failed: a short German text naming the file.
    const wxString& error() const { return reason; }
    // The file that is replaced: the target with the links at its end followed.
    const wxString& file() const { return real; }

private:
    wxString real;
    wxString neu;
    wxString bak;
    wxString reason;
    bool written = false; // ".neu" holds content that is not yet in place
};

// Replaces `target` by `content` (see agdSafeFile); with `backup` an existing target is
// kept as ".bak". Returns false, with the reason in `error`, when the target was not
// replaced.
bool agdSafeWrite(const wxString& target, const std::string& content, bool backup,
                  wxString* error = nullptr);

#endif
