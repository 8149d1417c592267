#!/usr/bin/env bash
# Writes a new game project from templates/game/: bash scripts/vorn.sh new <folder> [Name] calls this with the engine's
# root first. The project builds against the engine's package (find_package(Vorn)); its README holds the commands.
set -euo pipefail

root="$(realpath "$1")"
folder="$2"
name="${3:-}"

# Nothing is written before every check passed.
target="$(realpath -m "$folder")"
if [[ "$target/" == "$root/"* ]]; then
	echo "vorn new: $folder is inside the engine's tree; put your game somewhere else" >&2
	exit 1
fi
if [[ -e "$target" && (! -d "$target" || -n "$(ls -A "$target")") ]]; then
	echo "vorn new: $folder is not empty" >&2
	exit 1
fi

# The name is the game's class prefix and its CMake target: letters and digits, starting with a capital letter.
if [[ -z "$name" ]]; then
	name="$(basename "$target" | sed -E 's/[^A-Za-z0-9]+/ /g' | awk '{for (i = 1; i <= NF; ++i) printf "%s", toupper(substr($i, 1, 1)) substr($i, 2)}')"
	if [[ ! "$name" =~ ^[A-Za-z] ]]; then name="Game$name"; fi
fi
if [[ ! "$name" =~ ^[A-Z][A-Za-z0-9]*$ ]]; then
	echo "vorn new: the name \"$name\" must be letters and digits starting with a capital letter" >&2
	exit 1
fi

mkdir -p "$target"
cp -R "$root/templates/game/." "$target/"
while IFS= read -r -d '' file; do
	sed -i -e "s|@NAME@|$name|g" -e "s|@VORN_BUILD@|$root/build|g" -e "s|@VORN_ROOT@|$root|g" "$file"
done < <(find "$target" -type f -print0)

echo "Wrote the game $name to $target. Next, as its README.md says:"
echo "  cd $target"
sed -n '/^    cmake/s/^    /  /p' "$target/README.md"
