#include "address/data/line_reader.h"

agdLineReader::agdLineReader(const std::string& bytes)
{
    setBytes(bytes);
}

bool agdLineReader::open(const wxString& file)
{
    // The file's pages mapped, not copied: a large address book is taken in without
    // fresh memory for its bytes (the rows made of it need their own).
    if (text.map(file) == agdTextDecoder::Loaded)
        return true;
    text.setBytes(std::string());
    return false;
}

void agdLineReader::setBytes(const std::string& bytes)
{
    text.setBytes(bytes);
}

bool agdLineReader::next(wxString& line)
{
    agdTextDecoder::Line l;
    if (!text.next(l)) {
        line.clear();
        return false;
    }
    agdTextDecoder::toWx(l.p, l.n, line);
    return true;
}
