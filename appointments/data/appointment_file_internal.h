// Helpers on the lines of the appointment file that several of agdTFile's source files use.
#ifndef ZK_APPOINTMENTS_DATA_APPOINTMENT_FILE_INTERNAL_H
#define ZK_APPOINTMENTS_DATA_APPOINTMENT_FILE_INTERNAL_H

#include "appointments/data/decoded_file.h"

#include <cstddef>

class agdRows;

// Only for the source files of agdTFile (appointments/data).

// Sets the fields of `l` from byte `pos` on into the cells of `row`, one per column.
void fillCells(agdRows* list, long row, int columns, const agdTDecodedFile::Line& l, size_t pos, char sep);
// Positions `buf` at the first data line: line one is passed over only when it is a
// header, so a file whose header was deleted by hand keeps its first appointment.
void passHeader(agdTDecodedFile& buf, char sep);
// Bytes of field `index` (0-based) among the fields that begin at byte `from`; an empty
// range at the end of the line when it has fewer fields.
void fieldBounds(agdTDecodedFile::Line t, size_t from, int index, char sep, size_t* b, size_t* e);
// The number of line feeds of a text: room for the rows of a whole file at once.
size_t lineCount(const agdTDecodedFile& text);

#endif
