// agdVcardReader: the content lines of a vCard file, one property at a time, unfolded and
// with quoted-printable values decoded.
#ifndef ZK_ADDRESS_DATA_VCARD_READER_H
#define ZK_ADDRESS_DATA_VCARD_READER_H

#include "base/text_decoder.h"

#include <string>
#include <vector>

// Reads vCard 2.1, 3.0 and 4.0 alike: a line that begins with a blank or a tab continues
// the one before; a quoted-printable value whose line ends with "=" goes on in the next
// line. Lines that are no content line (no ":" after a name) are passed over. A value
// longer than `rawLimit` (a photo of many megabytes) is not kept: it is read past, and the
// property comes with `tooLong` set and an empty value, so memory stays bounded whatever
// the file holds.
class agdVcardReader
{
public:
    enum { rawLimit = 4 << 20 };

    struct Property
    {
        std::string name;                // upper case, without a group ("item1.TEL" is "TEL")
        std::vector<std::string> types;  // TYPE values and bare parameters, upper case
        std::string charset;             // CHARSET parameter as given
        std::string valueType;           // VALUE parameter, upper case
        bool base64 = false;             // binary content: `value` stays empty
        bool tooLong = false;
        std::string value;               // UTF-8; still with the escapes of its version
        bool hasType(const char* type) const;
    };

    explicit agdVcardReader(agdTextDecoder& text) : text(text) {}
    // The next property; false at the end of the text.
    bool next(Property& p);

private:
    bool take(agdTextDecoder::Line& line);
    bool peekContinuation(agdTextDecoder::Line& line);
    // Splits "group.NAME;params:value" into `p`; false when the line has no ":".
    static bool parse(const std::string& raw, Property& p, bool& quotedPrintable);
    static void appendLimited(std::string& raw, const char* s, size_t n, bool& tooLong);

    agdTextDecoder& text;
    agdTextDecoder::Line pending;
    bool hasPending = false;
};

#endif
