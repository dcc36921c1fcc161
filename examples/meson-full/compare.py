#!/usr/bin/env python3
"""compare.py PROGRAM EXPECTED: runs PROGRAM and fails, showing the
difference, unless it exits with status 0 and prints exactly the text of the
file EXPECTED."""
import difflib
import subprocess
import sys

program, expected = sys.argv[1:]
run = subprocess.run([program], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
with open(expected, encoding='utf-8') as f:
    want = f.read()
got = run.stdout.decode('utf-8', 'replace')
if run.returncode != 0 or got != want:
    sys.stdout.writelines(difflib.unified_diff(
        want.splitlines(True), got.splitlines(True), expected, program))
    sys.stdout.write(run.stderr.decode('utf-8', 'replace'))
    sys.exit('%s exited with status %d' % (program, run.returncode)
             if run.returncode != 0 else '%s printed other values' % program)
