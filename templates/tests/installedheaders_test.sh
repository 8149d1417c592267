#!/usr/bin/env bash
# Installs the built engine into a temporary prefix and checks its public headers: each includes only standard headers
# (never Box2D's, Bullet's, OpenAL's, FreeType's or any other library's) and the engine's own as <vorn/...>, installed,
# and all of them compile together with no include path but the prefix's include/.
#   installedheaders_test.sh <engine build folder> <C++ compiler>
set -euo pipefail
build="$1"
compiler="$2"

work="$(mktemp -d "${TMPDIR:-/tmp}/vorn-headers-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" > "$work/install.log"
include="$work/prefix/include"
[[ -f "$include/vorn/engine.hpp" && -f "$include/vorn/testing/gametestengine.hpp" ]] ||
	{ echo "FAIL: the engine's and the testing kit's headers are not installed under include/vorn/"; exit 1; }

failures=0
count=0
while IFS= read -r -d '' header; do
	count=$((count + 1))
	while IFS= read -r line; do
		if [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
			name="${BASH_REMATCH[1]}"
			# Standard C++ headers are bare lower-case names; anything else with a folder or an extension is a library's.
			if [[ "$name" == vorn/* ]]; then
				if [[ ! -f "$include/$name" ]]; then
					echo "FAIL: ${header#"$include/"} includes <$name>, which is not installed"
					failures=$((failures + 1))
				fi
			elif [[ ! "$name" =~ ^[a-z_]+$ ]]; then
				echo "FAIL: ${header#"$include/"} includes the library header <$name>"
				failures=$((failures + 1))
			fi
		elif [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\" ]]; then
			# A quoted include would be looked up on the game's own paths first.
			echo "FAIL: ${header#"$include/"} has a quoted include: $line"
			failures=$((failures + 1))
		fi
	done < "$header"
	echo "#include <${header#"$include/"}>" >> "$work/all.cpp"
done < <(find "$include" -name '*.hpp' -print0 | sort -z)

(( count > 100 )) || { echo "FAIL: only $count headers installed"; exit 1; }
find "$include" -type f ! -name '*.hpp' | grep . && { echo "FAIL: files other than headers under include/"; exit 1; }

# -H lists every file the compiler opened; none may come from a library's include folder.
if ! "$compiler" -std=c++17 -fsyntax-only -H -I "$include" "$work/all.cpp" 2> "$work/opened.txt"; then
	cat "$work/opened.txt"
	echo "FAIL: the installed headers do not compile on their own"
	exit 1
fi
if grep -E '/(box2d|bullet|AL|freetype2|assimp|stb|vorbis|ogg|SDL2|epoxy|nlohmann)/' "$work/opened.txt"; then
	echo "FAIL: the installed headers open a library's header"
	failures=$((failures + 1))
fi

(( failures == 0 )) || exit 1
echo "$count installed headers include only standard and engine headers"
