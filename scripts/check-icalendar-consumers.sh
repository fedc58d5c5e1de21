#!/usr/bin/env bash
# Has other programs read an iCalendar export: Debian's python3-icalendar must parse every
# event, and khal must list each one once, at its time in Europe/Berlin.
# Usage: scripts/check-icalendar-consumers.sh <icalendar_sample program>
set -euo pipefail
sample=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$sample" "$work/data" "$work/export.ics" >"$work/expected"
# Multi-day all-day events: khal shows them on their first day.
sort "$work/expected" >"$work/expected.sorted"

/usr/bin/python3 - "$work/export.ics" "$work/expected" <<'PY'
import sys
from icalendar import Calendar
cal = Calendar.from_ical(open(sys.argv[1], 'rb').read())
events = cal.walk('VEVENT')
want = [l.rstrip('\n').split('|', 1) for l in open(sys.argv[2], encoding='utf-8')]
assert len(events) == len(want), (len(events), len(want))
got = {}
for e in events:
    assert e.get('UID') and e.get('DTSTAMP'), 'UID and DTSTAMP on every event'
    start = e.decoded('DTSTART')
    shown = start.strftime('%Y-%m-%d %H:%M') if hasattr(start, 'hour') else start.strftime('%Y-%m-%d')
    if hasattr(start, 'tzinfo') and start.tzinfo is not None:
        assert 'Berlin' in str(start.tzinfo), start.tzinfo
    got[shown] = str(e.get('SUMMARY'))
for shown, subject in want:
    assert got.get(shown) == subject, (shown, got.get(shown), subject)
print('python3-icalendar: %d events read' % len(events))
PY

mkdir -p "$work/khal/cal" "$work/xdg"
cat >"$work/khal/config" <<CFG
[calendars]
[[zeitkontor]]
path = $work/khal/cal
[locale]
local_timezone = Europe/Berlin
default_timezone = Europe/Berlin
timeformat = %H:%M
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = %Y-%m-%d %H:%M
longdatetimeformat = %Y-%m-%d %H:%M
[default]
default_calendar = zeitkontor
CFG
export XDG_DATA_HOME="$work/xdg" XDG_CONFIG_HOME="$work/xdg" TZ=Europe/Berlin
khal -c "$work/khal/config" import --batch -a zeitkontor "$work/export.ics"
khal -c "$work/khal/config" list --once --format '{start}|{title}' --day-format '' \
  2026-01-01 2027-12-31 | grep -v '^$' | sed 's/ *$//' | sort >"$work/listed"
if ! diff -u "$work/expected.sorted" "$work/listed"; then
  echo "khal lists the export otherwise than expected" >&2
  exit 1
fi
echo "khal: $(wc -l <"$work/listed") events, each once, at its time"
