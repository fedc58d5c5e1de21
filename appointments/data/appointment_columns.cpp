/*
 * The eleven fields in file order, each with name, kind and width. The entry with the empty name
 * ends any walk over the table.
 */
#include "appointments/data/appointment_columns.h"


const agdTLiob stTLiob[] = {
    {L"von", 3, 100},      {L"bis", 3, 100},         {L"Termin", 0, 140},
    {L"betrifft", 0, 120}, {L"Sy.", 0, 30},          {L"wo", 0, 100},
    {L"Ort", 0, 150},      {L"PLZ", 0, 60},          {L"Stra\u00dfe", 0, 150},
    {L"Land", 0, 150},     {L"Bemerkung", 0, 300},   {L"", 0, 0},
};
