/*
 * Defines the 18 address fields in their fixed order, each with label, kind and control width and
 * ended by an empty-label entry, and the constructor that hands this table to agdF->fieldTable.
 */
#include "address/data/agd_fields.h"

#include "app/agd_fu.h"

const agdLiob stLiob[] = {
    {L"Typ", 2, 90},
    {L"Firma", 0, 300},
    {L"Abteilung", 0, 300},
    {L"Anrede", 0, 80},
    {L"Vorname", 0, 300},
    {L"Name", 0, 300},
    {L"Stra\u00dfe", 0, 350},
    {L"Nr.", 0, 80},
    {L"PLZ", 0, 60},
    {L"Ort", 0, 250},
    {L"Land", 0, 150},
    {L"E-Mail", 8, 390},
    {L"Telefon", 0, 120},
    {L"Fax", 0, 120},
    {L"Mobil", 0, 120},
    {L"Steuer-Id.", 0, 140},
    {L"Umsatzst.-Id.", 0, 140},
    {L"sonst", 80, 300},
    {L"", 0, 0},
};

agdAdr::agdAdr()
{
    agdF->fieldTable = stLiob;
}
