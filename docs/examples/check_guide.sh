#!/usr/bin/env bash
# Every ```cpp block of docs/guide.md must be a run of whole lines of a file CI compiles: docs/examples/ or the game
# template. Indentation is ignored, so a block may quote a function from inside a namespace.
#   check_guide.sh <engine source folder>
set -euo pipefail
root="$1"
guide="$root/docs/guide.md"
work="$(mktemp -d "${TMPDIR:-/tmp}/vorn-guide-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# One line per file: its lines without leading whitespace, joined by a separator that never occurs in code.
flatten() { sed -e 's/^[[:space:]]*//' "$1" | awk 'BEGIN { ORS = "\x1f" } { print }'; }
for file in "$root"/docs/examples/*.cpp "$root"/docs/examples/*.hpp "$root"/templates/game/src/* \
	"$root"/templates/game/tests/* "$root"/templates/game/CMakeLists.txt; do
	flatten "$file" >> "$work/sources"
	printf '\n' >> "$work/sources"
done

awk -v dir="$work" '
	/^```cpp$/ { inside = 1; ++count; file = dir "/block" count; next }
	/^```$/ { if (inside) { inside = 0; close(file) } next }
	inside { print > file }
' "$guide"

blocks=0
failures=0
for block in "$work"/block*; do
	[[ -e "$block" ]] || continue
	blocks=$((blocks + 1))
	needle="$(flatten "$block")"
	if [[ -z "${needle//$'\x1f'/}" ]] || ! grep -qF -- "$needle" "$work/sources"; then
		echo "FAIL: this code block of docs/guide.md is not taken from docs/examples/ or templates/game/:"
		cat "$block"
		failures=$((failures + 1))
	fi
done
(( blocks >= 10 )) || { echo "FAIL: only $blocks code blocks found in docs/guide.md"; exit 1; }
(( failures == 0 )) || exit 1
echo "all $blocks code blocks of docs/guide.md come from compiled files"
