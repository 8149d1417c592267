#!/usr/bin/env bash
# A newcomer's path, end to end: install the built engine into a temporary prefix (then move the prefix, to prove it
# relocatable), write a game with `vorn.sh new` into a temporary folder outside the tree, configure it against the
# prefix alone, build it, run its headless test, run it in the launcher on a private X server and check a screenshot
# shows the sky, the cube and the score; then configure, build and test the same game against the build tree.
#   newgame_test.sh <engine source folder> <engine build folder>
set -euo pipefail
source_root="$1"
build="$2"

work="$(mktemp -d "${TMPDIR:-/tmp}/vorn-newgame-XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() {
	echo "FAIL: $*"
	exit 1
}
step() { echo "== $* ($(date +%T))"; }

step "install"
cmake --install "$build" --prefix "$work/staging" > "$work/install.log"
mv "$work/staging" "$work/prefix"
prefix="$work/prefix"
for file in bin/VornStandalone lib/libVornCore.so lib/libVornEngine.so lib/libvornrenderingdevice.so \
	lib/libVornTesting.a lib/cmake/Vorn/VornConfig.cmake lib/cmake/Vorn/VornConfigVersion.cmake \
	include/vorn/ecs/world.hpp share/vorn/Shaders/skybox.frag.glsl share/vorn/Models/Cube.obj share/vorn/HDR/Sky.hdr \
	share/vorn/Sounds/Click.ogg; do
	[[ -e "$prefix/$file" ]] || fail "$file is not installed"
done
if grep -rlI -e "$source_root" -e "$build" "$prefix"; then fail "installed text files name the build or source tree"; fi
# What a game run must leave alone: the package may be read-only.
package_state() { find "$prefix/share/vorn" -printf '%p %i %s %T@\n' | sort; }
package_before="$(package_state)"
for binary in "$prefix/bin/VornStandalone" "$prefix"/lib/*.so; do
	runpath="$(readelf -d "$binary" | sed -n 's/.*R\(UN\)\?PATH.*\[\(.*\)\]/\2/p')"
	[[ "$runpath" == '$ORIGIN/../lib' ]] || fail "$binary has the run path '$runpath'"
done

step "vorn.sh new"
bash "$source_root/scripts/vorn.sh" new "$work/space-race"
game="$work/space-race"
[[ -f "$game/CMakeLists.txt" && -f "$game/src/game.cpp" && -f "$game/tests/game_test.cpp" && -f "$game/README.md" ]] ||
	fail "the template was not written"
grep -q "class SpaceRaceGame" "$game/src/game.hpp" || fail "the game is not named after its folder"
if grep -rn "@[A-Z_]*@" "$game"; then fail "placeholders left in the new game"; fi
if bash "$source_root/scripts/vorn.sh" new "$game" 2> "$work/again.txt"; then fail "vorn.sh new wrote over a game"; fi
grep -q "not empty" "$work/again.txt" || fail "no reason given for refusing a non-empty folder"

step "configure against the installed prefix"
cmake -S "$game" -B "$work/build-installed" -DCMAKE_PREFIX_PATH="$prefix" > "$work/configure.log" ||
	{ cat "$work/configure.log"; fail "configuring against the prefix"; }
if grep -rlI -e "$source_root" -e "$build" "$work/build-installed"; then
	fail "the game's build uses the engine's source or build tree"
fi
step "build"
cmake --build "$work/build-installed" -j 2 > "$work/build.log" 2>&1 || { cat "$work/build.log"; fail "building"; }
step "headless test"
ctest --test-dir "$work/build-installed" --output-on-failure || fail "the game's headless test"

step "launcher"
run="$work/build-installed/SpaceRace-run"
grep -q "\"EngineAssetsPath\": \"$prefix/share/vorn/\"" "$run/AssetsPathConfig.json" ||
	{ cat "$run/AssetsPathConfig.json"; fail "the run folder does not point at the prefix's engine assets"; }
# The launcher runs for as long as the screenshot takes to show the scene (the first frames on a software renderer
# take a while), at most a minute.
cat > "$work/shoot.sh" <<'SHOOT'
set -u
cd "$1"
ALSOFT_DRIVERS=null "$2" > launcher.log 2>&1 &
launcher=$!
for ((attempt = 0; attempt < 30; attempt++)); do
	sleep 2
	import -window root "$3" 2> /dev/null || continue
	bash "$4" "$3" > /dev/null && break
done
kill "$launcher" 2> /dev/null
wait "$launcher" 2> /dev/null
exit 0
SHOOT
# What the picture must show: pixel means of three regions as "r g b" (0 to 255).
cat > "$work/check.sh" <<'CHECK'
set -u
shot="$1"
mean() { convert "$shot" -crop "$1" +repage -scale '1x1!' -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:; }
bright() { convert "$shot" -crop "$1" +repage -fx 'min(r,min(g,b))>0.8' -format '%[fx:int(1000*mean)]' info:; }
read -r sr sg sb < <(mean 300x40+900+10)
read -r cr cg cb < <(mean 40x40+620+390)
text=$(bright 300x40+20+10)
blank=$(bright 300x40+900+10)
echo "sky $sr $sg $sb, cube $cr $cg $cb, white in the score's corner $text per mille, in the sky beside it $blank"
(( sb > sr + 20 && sb > 80 )) || { echo "no blue sky at the top"; exit 1; }
(( cr > cb + 60 && cr > cg )) || { echo "no orange cube in the middle"; exit 1; }
(( text > 20 && text > 3 * blank + 5 )) || { echo "no white score text at the top left"; exit 1; }
CHECK
bash "$source_root/scripts/with-xvfb.sh" bash "$work/shoot.sh" "$run" "$prefix/bin/VornStandalone" "$work/shot.png" \
	"$work/check.sh"
[[ -f "$work/shot.png" ]] || { cat "$run/launcher.log"; fail "no screenshot"; }
mkdir -p "$build/templates/tests"
cp "$work/shot.png" "$build/templates/tests/newgame.png"
bash "$work/check.sh" "$work/shot.png" || { tail -20 "$run/launcher.log"; fail "the screenshot (kept as $build/templates/tests/newgame.png)"; }
grep -q "SpaceRace is running" "$run/launcher.log" || fail "the game did not log its start"
[[ "$(package_state)" == "$package_before" ]] || fail "running the game wrote into the installed engine assets"
if grep -E '^\[(ERROR|WARNING)\]' "$run/launcher.log" | grep -vE 'Vertical sync could not be enabled|no audio output device'; then
	fail "the game's run logged an error or a warning"
fi

step "configure, build and test against the build tree"
cmake -S "$game" -B "$work/build-tree" -DVorn_DIR="$build" > "$work/configure-tree.log" ||
	{ cat "$work/configure-tree.log"; fail "configuring against the build tree"; }
grep -q "\"EngineAssetsPath\": \"$build/Engine/Res/\"" "$work/build-tree/SpaceRace-run/AssetsPathConfig.json" ||
	fail "the build tree's run folder does not point at the build's engine assets"
cmake --build "$work/build-tree" -j 2 > "$work/build-tree.log" 2>&1 || { cat "$work/build-tree.log"; fail "building against the build tree"; }
ctest --test-dir "$work/build-tree" --output-on-failure || fail "the game's headless test against the build tree"
step "done"
