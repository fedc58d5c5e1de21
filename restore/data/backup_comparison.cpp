/*
 * Compares a backup's records with today's. Addresses are paired by a key built from the reference
 * cell, or from all cells when that is empty. Appointments are grouped by start key and paired
 * within each minute. Each pairing yields an agdDifference holding the indices on both sides and,
 * for a change, the positions that differ. kindText names a kind for display, and shows filters
 * rows by a typed wildcard pattern.
 */
#include "restore/data/backup_comparison.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

// A position missing on one side counts as empty: {"a","b"} against {"a"} gives {1}, while
// {"a",""} against {"a"} gives nothing.
std::vector<int> differingCells(const std::vector<wxString>& a, const std::vector<wxString>& b)
{
    std::vector<int> out;
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const wxString x = i < a.size() ? a[i] : wxString();
        const wxString y = i < b.size() ? b[i] : wxString();
        if (x != y)
            out.push_back((int)i);
    }
    return out;
}

std::vector<wxString> fieldsOf(const wxArrayString& a)
{
    return std::vector<wxString>(a.begin(), a.end());
}

std::vector<wxString> cellsOf(const agdAddressRecord& r)
{
    return std::vector<wxString>(r.cells.begin(), r.cells.end());
}

// The key an address is matched by.
wxString addressKey(const agdAddressRecord& r)
{
    // Reads cells[0], so every record needs at least one cell. The "R" and "C" prefixes keep a
    // reference key from ever equalling a content key.
    if (!r.cells[0].empty())
        return "R" + r.cells[0];
    wxString all = "C";
    // The 0x1f separator keeps {"ab","c"} apart from {"a","bc"}.
    for (const wxString& c : r.cells)
        all << c << '\x1f';
    return all;
}

} // namespace

wxString agdBackupComparison::kindText(agdDifference::Kind kind)
{
    switch (kind) {
    case agdDifference::Deleted: return L"gel\u00f6scht";
    case agdDifference::Changed: return L"ge\u00e4ndert";
    case agdDifference::Added: return L"neu seitdem";
    case agdDifference::Same: break;
    }
    return L"unver\u00e4ndert";
}

std::vector<agdDifference> agdBackupComparison::addresses(const std::vector<agdAddressRecord>& backup,
                                                          const std::vector<agdAddressRecord>& current)
{
    // A multimap, because several rows today may share a key.
    std::multimap<wxString, long> today;
    for (size_t i = 0; i < current.size(); ++i)
        today.emplace(addressKey(current[i]), (long)i);
    // Marks today's rows that were paired, so that the rest can follow as Added after all backup
    // rows.
    std::vector<bool> met(current.size(), false);
    std::vector<agdDifference> out;
    out.reserve(backup.size() + 16);
    for (size_t i = 0; i < backup.size(); ++i) {
        agdDifference d;
        d.backup = (long)i;
        auto it = today.find(addressKey(backup[i]));
        if (it == today.end()) {
            d.kind = agdDifference::Deleted;
        } else {
            d.current = it->second;
            met[(size_t)it->second] = true;
            // Erasing the matched entry lets each of today's rows pair at most once; a second
            // backup row with the same key must find another one.
            today.erase(it);
            d.changed = differingCells(cellsOf(backup[i]), cellsOf(current[(size_t)d.current]));
            d.kind = d.changed.empty() ? agdDifference::Same : agdDifference::Changed;
        }
        out.push_back(std::move(d));
    }
    for (size_t i = 0; i < current.size(); ++i)
        if (!met[i]) {
            agdDifference d;
            d.kind = agdDifference::Added;
            d.current = (long)i;
            out.push_back(std::move(d));
        }
    return out;
}

std::vector<agdDifference> agdBackupComparison::appointments(const std::vector<agdAppointmentRecord>& backup,
                                                             const std::vector<agdAppointmentRecord>& current)
{
    // Keys compare as numbers: the shorter key is the earlier one.
    auto earlier = [](const std::string& a, const std::string& b) {
        // Without the length test, "1000" would sort before "900".
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    };
    // For each start key, the backup indices (first) and today's indices (second), in file order,
    // visited in minute order.
    std::map<std::string, std::pair<std::vector<long>, std::vector<long>>, decltype(earlier)> minutes(earlier);
    for (size_t i = 0; i < backup.size(); ++i)
        minutes[backup[i].key].first.push_back((long)i);
    for (size_t i = 0; i < current.size(); ++i)
        minutes[current[i].key].second.push_back((long)i);
    std::vector<agdDifference> out;
    for (auto& [key, sides] : minutes) {
        std::vector<long>& was = sides.first;
        std::vector<long>& is = sides.second;
        std::vector<bool> wasMet(was.size(), false), isMet(is.size(), false);
        std::vector<agdDifference> here;
        // Alike first, so that one changed appointment of a busy minute is not paired
        // with another that stayed as it was.
        for (size_t a = 0; a < was.size(); ++a)
            for (size_t b = 0; b < is.size(); ++b)
                if (!isMet[b] && backup[(size_t)was[a]].alike(current[(size_t)is[b]])) {
                    // The break leaves each backup row with a single partner: the first unpaired
                    // alike row today.
                    wasMet[a] = isMet[b] = true;
                    agdDifference d;
                    d.backup = was[a];
                    d.current = is[b];
                    here.push_back(d);
                    break;
                }
        // b only moves forward, so the k-th leftover backup row pairs with the k-th leftover row
        // of today.
        size_t b = 0;
        for (size_t a = 0; a < was.size(); ++a) {
            if (wasMet[a])
                continue;
            while (b < is.size() && isMet[b])
                ++b;
            agdDifference d;
            d.backup = was[a];
            if (b < is.size()) {
                isMet[b] = true;
                d.current = is[b];
                d.kind = agdDifference::Changed;
                d.changed = differingCells(fieldsOf(backup[(size_t)was[a]].fields()),
                                           fieldsOf(current[(size_t)is[b]].fields()));
            } else {
                d.kind = agdDifference::Deleted;
            }
            here.push_back(std::move(d));
        }
        for (size_t i = 0; i < is.size(); ++i)
            if (!isMet[i]) {
                agdDifference d;
                d.kind = agdDifference::Added;
                d.current = is[i];
                here.push_back(std::move(d));
            }
        // Orders the entries of one minute by backup index; Added entries have none and sort as
        // 1<<30, after the others, and the stable sort keeps them in file order.
        std::stable_sort(here.begin(), here.end(), [](const agdDifference& x, const agdDifference& y) {
            const long xi = x.backup >= 0 ? x.backup : 1L << 30, yi = y.backup >= 0 ? y.backup : 1L << 30;
            return xi < yi;
        });
        for (agdDifference& d : here)
            out.push_back(std::move(d));
    }
    return out;
}

bool agdBackupComparison::shows(const wxString& typed, const std::vector<wxString>& fields)
{
    wxString pattern = typed;
    // Blanks around the text are ignored, so a pattern of only spaces shows everything.
    pattern.Trim(true).Trim(false);
    if (pattern.empty())
        return true;
    // Both pattern and field are lowered, which makes the match ignore case.
    pattern.MakeLower();
    if (pattern.find_first_of("*?") == wxString::npos)
        pattern = "*" + pattern + "*";
    // Empty fields are skipped, so even "*" does not show a record whose fields are all empty.
    for (const wxString& f : fields)
        if (!f.empty() && f.Lower().Matches(pattern))
            return true;
    return false;
}
