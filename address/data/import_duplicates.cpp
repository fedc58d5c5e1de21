/*
 * Finds imported rows that repeat an address already in the book. agdFindImportDuplicates files
 * every book row under a name key built by agdRowKeys. For each imported row it looks up book rows
 * with the identical key and compares only those rows' contact keys through sameContact.
 * agdRowKeys finds each field's column once from the field table. Every cell it reads is trimmed,
 * and a column it could not find reads as empty.
 */
#include "address/data/import_duplicates.h"

#include "address/data/address_fields.h"
#include "base/rows.h"

#include <wx/string.h>

#include <unordered_map>

namespace {

// Column of the address rows that shows the field labelled `label`.
int columnOf(const wchar_t* label)
{
    // The field table ends at an entry with an empty label. The row's first two columns come
    // before the fields, so field k shows in column k + 2.
    for (int k = 0; stLiob[k].label[0]; ++k)
        if (wxString(stLiob[k].label) == label)
            return k + 2;
    // With -1 the field is missing, and cell then reads it as empty.
    return -1;
}

struct agdContactKeys
{
    wxString mail;
    wxString phones[2];
};

class agdRowKeys
{
public:
    explicit agdRowKeys(const agdRows& r)
        : rows(r),
          company(columnOf(L"Firma")),
          first(columnOf(L"Vorname")),
          last(columnOf(L"Name")),
          mail(columnOf(L"E-Mail")),
          phone(columnOf(L"Telefon")),
          mobile(columnOf(L"Mobil"))
    {
    }

    // Empty when the row has no name at all.
    std::wstring name(long row) const
    {
        const wxString f = cell(row, first).Lower();
        const wxString l = cell(row, last).Lower();
        // A company key begins with two tabs. This keeps it apart from a personal key with the
        // same word: an empty first name and last name "berg" give "\tberg", while a company
        // "berg" gives "\t\tberg".
        if (!f.empty() || !l.empty())
            return (f + L'\t' + l).ToStdWstring();
        const wxString c = cell(row, company).Lower();
        return c.empty() ? std::wstring() : (L"\t\t" + c).ToStdWstring();
    }

    agdContactKeys contact(long row) const
    {
        agdContactKeys k;
        k.mail = cell(row, mail).Lower();
        // Only digits count, so "030 / 1234" and "030-1234" both become "0301234".
        k.phones[0] = digits(cell(row, phone));
        k.phones[1] = digits(cell(row, mobile));
        return k;
    }

private:
    wxString cell(long row, int col) const
    {
        wxString t = col >= 0 ? rows.getCell(row, col) : wxString();
        return t.Trim(true).Trim(false);
    }

    static wxString digits(const wxString& text)
    {
        wxString d;
        for (wxUniChar c : text)
            if (c >= '0' && c <= '9')
                d += c;
        return d;
    }

    const agdRows& rows;
    int company, first, last, mail, phone, mobile;
};

bool sameContact(const agdContactKeys& a, const agdContactKeys& b)
{
    // Empty keys never match, so two rows that lack mail, phone and mobile are not the same
    // contact. Phone and mobile are compared crosswise.
    if (!a.mail.empty() && a.mail == b.mail)
        return true;
    for (const wxString& p : a.phones)
        for (const wxString& q : b.phones)
            if (!p.empty() && p == q)
                return true;
    return false;
}

} // namespace

std::vector<long> agdFindImportDuplicates(const agdRows& rows, long firstNew)
{
    std::vector<long> found;
    const long count = rows.rowCount();
    // This also covers a negative firstNew, a book with no rows and an import with no rows.
    if (firstNew <= 0 || firstNew >= count)
        return found;
    const agdRowKeys keys(rows);
    // The book's rows by name: only rows of the same name are compared further.
    std::unordered_multimap<std::wstring, long> byName;
    for (long row = 0; row < firstNew; ++row) {
        std::wstring name = keys.name(row);
        if (!name.empty())
            byName.emplace(std::move(name), row);
    }
    // Imported rows are compared only with book rows, never with each other. The result is
    // ascending because rows are visited in order and each is added at most once.
    for (long row = firstNew; row < count; ++row) {
        const std::wstring name = keys.name(row);
        if (name.empty())
            continue;
        const auto range = byName.equal_range(name);
        if (range.first == range.second)
            continue;
        const agdContactKeys mine = keys.contact(row);
        for (auto it = range.first; it != range.second; ++it)
            if (sameContact(mine, keys.contact(it->second))) {
                found.push_back(row);
                break;
            }
    }
    return found;
}
