/*
 * Factory functions for agdResult's three states. Only failure carries text, and unreadable() is a
 * failure with a fixed German message that names the file.
 */
#include "base/result.h"

agdResult agdResult::success(int count)
{
    // The count is kept only on success; the other states always carry 0.
    return agdResult(State::Done, count, wxString());
}

agdResult agdResult::refusedQuietly()
{
    return agdResult(State::Quiet, 0, wxString());
}

agdResult agdResult::failure(const wxString& reason)
{
    return agdResult(State::Failed, 0, reason);
}

agdResult agdResult::unreadable(const wxString& file)
{
    return failure(wxString::Format(L"Die Datei \u201e%s\u201c konnte nicht gelesen werden und "
                                    L"wird deshalb nicht \u00fcberschrieben.",
                                    file));
}
