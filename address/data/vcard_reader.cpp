/*
 * Turns the lines of a decoded text into vCard properties. Folded lines that start with a blank or
 * tab are joined, and a quoted-printable line that ends in "=" pulls in the next line; parse
 * splits the header before the first unquoted colon into name, types and parameters. One line read
 * ahead is held in pending, shared by take, peekContinuation and the soft-break loop in next, so a
 * line read only to test for a continuation is handed out next. appendLimited caps the collected
 * text; a property that overruns it is still read to its end but returns only its header with
 * tooLong set.
 */
#include "address/data/vcard_reader.h"

#include "address/data/vcard_format.h"


namespace {

bool startsBlank(const agdTextDecoder::Line& line)
{
    // An empty line is no continuation.
    return line.n > 0 && (line.p[0] == ' ' || line.p[0] == '\t');
}

// The position of the ":" that ends name and parameters (quoted parameter values may hold
// one), or npos.
size_t headerEnd(const std::string& raw)
{
    // Quotes toggle, so an unmatched quote hides every later colon and the line counts as having
    // none.
    bool quoted = false;
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == ':' && !quoted)
            return i;
    }
    return std::string::npos;
}

std::string unquoted(const std::string& s)
{
    // Strips one pair of surrounding quotes; a lone quote stays.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
        return s.substr(1, s.size() - 2);
    return s;
}

void addTypes(std::vector<std::string>& types, const std::string& list)
{
    // Splits at commas, so "WORK,voice" adds WORK and VOICE; empty entries such as those of ",,"
    // are skipped.
    size_t start = 0;
    const std::string v = unquoted(list);
    for (size_t i = 0; i <= v.size(); ++i) {
        if (i == v.size() || v[i] == ',') {
            if (i > start)
                types.push_back(agdVcardFormat::upper(unquoted(v.substr(start, i - start))));
            start = i + 1;
        }
    }
}

} // namespace

bool agdVcardReader::Property::hasType(const char* type) const
{
    // Exact comparison, so type must be given in upper case.
    for (const std::string& t : types)
        if (t == type)
            return true;
    return false;
}

bool agdVcardReader::take(agdTextDecoder::Line& line)
{
    // A line read ahead is returned before any new one is read.
    if (hasPending) {
        line = pending;
        hasPending = false;
        return true;
    }
    return text.next(line);
}

bool agdVcardReader::peekContinuation(agdTextDecoder::Line& line)
{
    // Reads one line ahead; when it is no continuation it stays pending, and the next take returns
    // it.
    if (!hasPending) {
        if (!text.next(pending))
            return false;
        hasPending = true;
    }
    if (!startsBlank(pending))
        return false;
    line = pending;
    hasPending = false;
    return true;
}

void agdVcardReader::appendLimited(std::string& raw, const char* s, size_t n, bool& tooLong)
{
    if (tooLong)
        return;
    // Once over rawLimit, tooLong stays set and nothing more is appended, while the caller still
    // reads the property's remaining lines.
    if (raw.size() + n > (size_t)rawLimit) {
        tooLong = true;
        return;
    }
    raw.append(s, n);
}

bool agdVcardReader::parse(const std::string& raw, Property& p, bool& quotedPrintable)
{
    const size_t colon = headerEnd(raw);
    if (colon == std::string::npos)
        return false;
    // Reset because the caller reuses the same Property for every line.
    p.types.clear();
    p.charset.clear();
    p.valueType.clear();
    p.base64 = false;
    quotedPrintable = false;
    // Name (after an optional group), then ";"-separated parameters.
    size_t end = 0;
    while (end < colon && raw[end] != ';')
        ++end;
    std::string name = raw.substr(0, end);
    // Only the part after the last dot is the name, so "item1.TEL" becomes TEL.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(0, dot + 1);
    p.name = agdVcardFormat::upper(name);
    size_t pos = end;
    // Each parameter runs from the ";" at pos to the next unquoted ";" before the colon; a ";"
    // inside quotes stays part of its value.
    while (pos < colon) {
        size_t stop = pos + 1;
        bool quoted = false;
        while (stop < colon && (quoted || raw[stop] != ';')) {
            if (raw[stop] == '"')
                quoted = !quoted;
            ++stop;
        }
        const std::string param = raw.substr(pos + 1, stop - pos - 1);
        pos = stop;
        const size_t eq = param.find('=');
        // A bare parameter, as in the 2.1 form "TEL;WORK;FAX", is an encoding when it names one
        // and a type otherwise.
        if (eq == std::string::npos) {
            const std::string bare = agdVcardFormat::upper(param);
            if (bare == "QUOTED-PRINTABLE")
                quotedPrintable = true;
            else if (bare == "BASE64" || bare == "B")
                p.base64 = true;
            else if (!bare.empty())
                p.types.push_back(bare);
            continue;
        }
        const std::string key = agdVcardFormat::upper(param.substr(0, eq));
        const std::string value = param.substr(eq + 1);
        if (key == "TYPE") {
            addTypes(p.types, value);
        } else if (key == "ENCODING") {
            const std::string e = agdVcardFormat::upper(unquoted(value));
            quotedPrintable = quotedPrintable || e == "QUOTED-PRINTABLE";
            p.base64 = p.base64 || e == "B" || e == "BASE64";
        } else if (key == "CHARSET") {
            p.charset = unquoted(value);
        } else if (key == "VALUE") {
            p.valueType = agdVcardFormat::upper(unquoted(value));
        } else if (key == "PREF") {
            // PREF=n is kept as a PREF type, whatever n is.
            p.types.push_back("PREF");
        }
    }
    return true;
}

bool agdVcardReader::next(Property& p)
{
    agdTextDecoder::Line line;
    for (;;) {
        if (!take(line))
            return false;
        if (line.empty() || startsBlank(line))
            continue;   // a blank line, or a continuation without a line before it
        std::string raw;
        bool tooLong = false;
        appendLimited(raw, line.p, line.n, tooLong);
        // The line is non-empty here, so its last character exists.
        char last = line.p[line.n - 1];
        // Whether the value is quoted-printable, known once the header is complete.
        int qp = -1;
        bool qpFlag = false;
        Property header;
        for (;;) {
            // The header is parsed as soon as the collected text holds its colon; once tooLong is
            // set it is no longer parsed here, so no soft break is followed after that.
            if (qp < 0 && !tooLong && headerEnd(raw) != std::string::npos)
                qp = parse(raw, header, qpFlag) && qpFlag ? 1 : 0;
            agdTextDecoder::Line more;
            if (qp == 1 && last == '=') {
                // A soft line break: the value goes on in the next line, as it stands.
                if (!hasPending) {
                    if (!text.next(pending))
                        break;
                    hasPending = true;
                }
                // The END line stays pending, and the next take returns it, so the card still
                // closes.
                if (pending.n >= 9 && agdVcardFormat::upper(std::string(pending.p, 9)) == "END:VCARD")
                    break;   // a cut-off value: the card ends here
                hasPending = false;
                // Drops the "=" of the soft break; nothing to drop once tooLong stops the growth.
                if (!tooLong)
                    raw.pop_back();
                appendLimited(raw, pending.p, pending.n, tooLong);
                last = pending.n ? pending.p[pending.n - 1] : '\0';
                continue;
            }
            if (!peekContinuation(more))
                break;
            // The continuation's leading blank or tab is dropped; last stays unchanged when the
            // continuation is that one character.
            appendLimited(raw, more.p + 1, more.n - 1, tooLong);
            if (more.n > 1)
                last = more.p[more.n - 1];
        }
        bool quotedPrintable = false;
        if (tooLong) {
            // Only the header is needed: it lies at the start of what was kept.
            if (!parse(raw.size() > 4096 ? raw.substr(0, 4096) : raw, p, quotedPrintable)) {
                // The header itself was longer than any sensible one: not a property of ours.
                p = Property();
                p.tooLong = true;
                return true;
            }
            p.tooLong = true;
            p.value.clear();
            return true;
        }
        // A line without a colon is passed over, and the loop reads the next line.
        if (!parse(raw, p, quotedPrintable))
            continue;
        p.tooLong = false;
        const size_t colon = headerEnd(raw);
        // Binary content keeps no value.
        if (p.base64) {
            p.value.clear();
        } else if (quotedPrintable) {
            // Quoted-printable bytes are decoded, then converted from the CHARSET to UTF-8; other
            // values are taken as they stand after the colon.
            p.value = agdVcardFormat::toUtf8(agdVcardFormat::quotedPrintable(raw.substr(colon + 1)), p.charset);
        } else {
            p.value.assign(raw, colon + 1, std::string::npos);
        }
        return true;
    }
}
