// agdResult: the outcome of a data operation, with the German reason when it failed.
#ifndef ZK_BASE_RESULT_H
#define ZK_BASE_RESULT_H

#include <wx/string.h>

// An operation that changes a user's file ends in one of three ways, and a caller asks
// which by name, never by the sign of a number:
//  - done():   it did what was asked; count() says how much (rows or fields written,
//              lines deleted) where the operation counts anything;
//  - quiet():  there was nothing to do, or nothing it may do (no data directory, no rows,
//              no file to delete from): nothing changed and there is nothing to tell;
//  - failed(): nothing changed although there was work, and reason() says why, in
//              German, for the message to the user.
class [[nodiscard]] agdResult
{
public:
    static agdResult success(int count = 0);
    static agdResult refusedQuietly();
    static agdResult failure(const wxString& reason);
    // The refusal to replace a file that is there but could not be read: what would take
    // its place is not what it holds.
    static agdResult unreadable(const wxString& file);

    bool done() const { return state == State::Done; }
    bool quiet() const { return state == State::Quiet; }
    bool failed() const { return state == State::Failed; }
    // How much was done; 0 unless done().
    int count() const { return amount; }
    // Why it failed; empty unless failed().
    const wxString& reason() const { return why; }

private:
    enum class State { Done, Quiet, Failed };
    agdResult(State s, int n, const wxString& text) : state(s), amount(n), why(text) {}

    State state;
    int amount;
    wxString why;
};

#endif
