#!/bin/sh
# Runs the Desktop* tests of a program inside a Wine virtual desktop, where
# display modes can really be switched. The desktop does not hand back the
# program's exit code (it always says 0), so the result is read from the
# program's XML report; its output is kept beside the report.
# Usage: run_in_desktop.sh PROGRAM.exe REPORT.xml
exe=$1
report=$2
log=$report.log
rm -f "$report" "$log"
PELM_VIRTUAL_DESKTOP=1 timeout 600 wine explorer /desktop=pelmfs,1024x768 "$exe" \
    --gtest_filter='Desktop*' --gtest_output="xml:Z:$report" >"$log" 2>&1
if [ ! -s "$report" ]; then
    echo "no test report from $exe inside the virtual desktop; its output ends:"
    tail -n 40 "$log"
    exit 1
fi
python3 - "$report" <<'PY'
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
ran = failed = 0
for case in root.iter('testcase'):
    name = case.get('classname') + '.' + case.get('name')
    failures = case.findall('failure')
    skipped = case.find('skipped') is not None or case.get('result') == 'skipped'
    if failures:
        failed += 1
        print('FAILED', name)
        for f in failures:
            print(f.get('message'))
    elif skipped:
        failed += 1
        print('SKIPPED (the virtual desktop was not seen)', name)
    else:
        ran += 1
        print('ok', name)
if ran == 0 and failed == 0:
    print('no Desktop tests ran')
    sys.exit(1)
sys.exit(1 if failed else 0)
PY
