/*
 * Folds a content line into lines of at most 75 octets, stepping each cut back over UTF-8
 * continuation bytes, and reads the value of one hex digit.
 */
#include "base/content_line.h"

void agdAppendFolded(std::string& out, std::string_view line)
{
    const size_t n = line.size();
    size_t pos = 0;
    size_t room = agdContentLineOctets;
    while (n - pos > room) {
        size_t cut = pos + room;
        // Bytes of the form 10xxxxxx continue a sequence, so stepping back to a lead byte moves
        // the whole sequence to the next line.
        while (cut > pos && ((unsigned char)line[cut] & 0xC0) == 0x80)
            --cut;
        if (cut == pos)   // no lead byte within reach: a broken sequence, cut where it is
            cut = pos + room;
        out.append(line.data() + pos, cut - pos);
        out += "\r\n ";
        pos = cut;
        // Continuations begin with a blank, so they carry one octet less: a 200-octet ASCII line
        // splits into 75, 74 and 51.
        room = agdContentLineOctets - 1;
    }
    out.append(line.data() + pos, n - pos);
    out += "\r\n";
}

int agdHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
