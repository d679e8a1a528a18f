#!/usr/bin/env bash
# Counts the tests in the self-check runner's JSON reports: count_tests.sh DIR
# Prints "PASSED FAILED SKIPPED". Each test is one "status" line in its report.
set -euo pipefail
dir=$1
shopt -s nullglob
reports=("$dir"/*.json)
((${#reports[@]})) || { echo "count_tests: no reports in $dir" >&2; exit 1; }
total=$(cat "${reports[@]}" | grep -c '"status": "RUN"' || true)
skipped=$(cat "${reports[@]}" | grep -c '"result": "SKIPPED"' || true)
failed=$(cat "${reports[@]}" | grep -c '"failures": \[' || true)
echo "$((total - skipped - failed)) $failed $skipped"
