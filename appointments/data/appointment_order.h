// agdTOrder: where the lines of an appointment file keep to the order of their keys, so
// that a query may halve the file and still meet every line of its keys.
#ifndef ZK_APPOINTMENTS_DATA_APPOINTMENT_ORDER_H
#define ZK_APPOINTMENTS_DATA_APPOINTMENT_ORDER_H

#include <cstddef>
#include <string>
#include <vector>

// Taken from one pass over every line of a file (lines end at LF here). A line with a key
// (decimal digits followed by the separator) is either in order — its key is not before
// the key of the line in order before it — or odd. Lines without a key are no appointment
// for any query, and so no boundary either. A line that holds a CR before its end (a lone
// CR splits it into several lines for the readers) is odd without a key: every query reads
// it. A halving search over the lines in order, which passes odd lines and lines without
// a key over, finds what a reading of every line finds, once it reads the odd lines whose
// keys it wants as well. A file with many odd lines is `unsorted`: its queries read the
// whole file.
class agdTOrder
{
public:
    struct Odd
    {
        size_t offset, length; // the line with its line end
        bool keyed;            // false: every query reads it
        std::string key;
    };

    // Whether a line begins with a key: digits, then `sep`; `keyLen`: the digits.
    static bool keyOf(const char* p, size_t n, char sep, size_t* keyLen);

    // Building: every line in file order (`offset` of its first byte, `n` bytes with its
    // LF when it has one), then finish(). `loneCR` false: the line is known to hold no CR
    // that is not followed by LF.
    void add(const char* p, size_t n, size_t offset, char sep, bool loneCR = true);
    // Whether `p[0..n)` may hold a CR that is not followed by LF (a CR at its very end
    // counts).
    static bool mayHoldLoneCR(const char* p, size_t n);
    void finish();
    // All lines of a text in memory.
    static agdTOrder of(const char* text, size_t n, char sep);

    // An order read back from where it was kept (odd lines in file order).
    static agdTOrder restored(bool unsorted, std::vector<Odd> odd);

    bool unsorted() const { return tooOdd; }
    const std::vector<Odd>& odd() const { return odds; }
    // Whether the line at `offset` is odd.
    bool isOdd(size_t offset) const;

private:
    struct Kept
    {
        bool valid = false;
        std::string key;
        size_t offset = 0, length = 0;
    };
    std::vector<Odd> odds;
    Kept last, beforeLast; // the last two lines taken as in order
    size_t keyed = 0;
    bool tooOdd = false;
};

#endif
