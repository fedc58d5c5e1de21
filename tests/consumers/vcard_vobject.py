#!/usr/bin/env python3
"""The vCard side of another program, for the address exchange tests.

read FILE   parses every card of FILE with vobject and prints one line per card: the
            values vobject sees, tab-separated, line breaks as "\\n".
write FILE  writes one card made with vobject (umlauts, commas, semicolons, line breaks).
"""
import sys

import vobject


def first(card, name, want=None):
    for prop in card.contents.get(name, []):
        types = [t.upper() for p in prop.params.get('TYPE', []) for t in p.split(',')]
        if want is None or want(types):
            return prop.value
    return ''


def text(value):
    if isinstance(value, list):
        value = ','.join(value)
    return str(value).replace('\\', '\\\\').replace('\n', '\\n').replace('\t', '\\t')


def read(path):
    with open(path, encoding='utf-8', newline='') as f:
        data = f.read()
    for card in vobject.readComponents(data):
        n = card.n.value
        org = first(card, 'org') or []
        adr = first(card, 'adr')
        fields = [
            first(card, 'uid'), first(card, 'fn'), n.family, n.given, n.prefix,
            org[0] if len(org) > 0 else '', org[1] if len(org) > 1 else '',
            adr.street if adr else '', adr.city if adr else '', adr.code if adr else '',
            adr.country if adr else '',
            first(card, 'tel', lambda t: 'VOICE' in t), first(card, 'tel', lambda t: 'FAX' in t),
            first(card, 'tel', lambda t: 'CELL' in t), first(card, 'email'), first(card, 'note'),
            first(card, 'categories'),
        ] + [first(card, 'x-zeitkontor-' + x) for x in ('refnr', 'mark', 'nr', 'steuer-id', 'ust-id')]
        print('\t'.join(text(f) for f in fields))


def write(path):
    card = vobject.vCard()
    card.add('uid').value = 'vobject-1'
    card.add('n').value = vobject.vcard.Name(family='Müller; Söhne', given='Jürgen, Jr', prefix='Herr')
    card.add('fn').value = 'Jürgen Müller'
    card.add('org').value = ['A, B', 'C; D']
    card.add('adr').value = vobject.vcard.Address(street='Hauptstr. 5\nHinterhaus', city='Köln',
                                                  code='50667', country='Deutschland')
    card.adr.type_param = 'WORK'
    tel = card.add('tel')
    tel.value = '+49 221 1'
    tel.type_param = 'WORK'
    cell = card.add('tel')
    cell.value = '0170 2'
    cell.type_param = 'CELL'
    fax = card.add('tel')
    fax.value = '0221 3'
    fax.type_param = 'FAX'
    card.add('email').value = 'j@example.org'
    card.add('note').value = 'Zeile 1\nZeile 2, mit \\ Backslash; und Semikolon'
    card.add('categories').value = ['Kunde']
    with open(path, 'w', encoding='utf-8', newline='') as f:
        f.write(card.serialize())


if __name__ == '__main__':
    {'read': read, 'write': write}[sys.argv[1]](sys.argv[2])
