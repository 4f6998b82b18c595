#!/usr/bin/env bash
# Builds the game to WebAssembly into build-web/ with Debian's emscripten. Libraries that must be
# compiled for the web (Bullet) come from Debian's source packages at pinned versions, fetched
# with apt-get source through a private source list under build-web/ and cached there.
# Called by ./run web (which installs the toolchain first). Exit 75: the source could not be fetched.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=${WEB_BUILD_DIR:-$ROOT/build-web}
BULLET_VERSION=3.24+dfsg-2   # the same Bullet as the desktop build (libbullet-dev)
JOBS=${JOBS:-$(nproc)}

# Debian's emscripten finds its JavaScript helpers (acorn) in Debian's node module folder.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

mkdir -p "$OUT"
DEPS=$OUT/deps
mkdir -p "$DEPS"

# --- Bullet, from its Debian source package -------------------------------------------------
bullet_prefix=$DEPS/bullet-$BULLET_VERSION
if [[ ! -f $bullet_prefix/.built ]]; then
  apt_dir=$DEPS/apt
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$DEPS/src"
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  # The Debian archive this machine installs its packages from (a local mirror, say), else Debian's.
  mirror=${DEBIAN_MIRROR:-$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
      'Created-By: Packages' 2>/dev/null | awk -v s="$suite" '$2 == s && $3 == "main" { print $1; exit }')}
  mirror=${mirror:-http://deb.debian.org/debian/}
  cat > "$apt_dir/sources.list" <<LIST
deb-src $mirror $suite main
LIST
  apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=-"
            -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir")
  # The fetch writes only into our folder, which apt's sandbox user cannot enter.
  [[ $(id -u) -eq 0 ]] && apt_opts+=(-o "APT::Sandbox::User=root")
  echo "web: fetching Debian's bullet source $BULLET_VERSION" >&2
  src_dir=$DEPS/src/bullet-$BULLET_VERSION
  rm -rf "$src_dir" && mkdir -p "$src_dir"
  # A fetch that fails is a library that cannot be installed here, like a toolchain package that
  # cannot be: exit 75 tells ./run test to skip the browser test, saying why.
  if ! apt-get "${apt_opts[@]}" update -qq ||
     ! (cd "$src_dir" && apt-get "${apt_opts[@]}" source -qq --only-source "bullet=$BULLET_VERSION" >/dev/null); then
    echo "web: cannot fetch Debian's source package bullet=$BULLET_VERSION (deb-src $mirror $suite main)" >&2
    exit 75
  fi
  tree=$(find "$src_dir" -mindepth 1 -maxdepth 1 -type d | head -1)
  [[ -n $tree && -f $tree/CMakeLists.txt ]] || { echo "web: the bullet source was not unpacked" >&2; exit 1; }
  echo "web: building bullet for the web" >&2
  emcmake cmake -S "$tree" -B "$DEPS/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$bullet_prefix" -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
    -DUSE_DOUBLE_PRECISION=OFF >/dev/null
  cmake --build "$DEPS/bullet-build" -j "$JOBS" --target LinearMath BulletCollision BulletDynamics >/dev/null
  mkdir -p "$bullet_prefix/lib" "$bullet_prefix/include/bullet"
  find "$DEPS/bullet-build" -name 'lib*.a' -exec cp {} "$bullet_prefix/lib/" \;
  (cd "$tree/src" && find . -name '*.h' -exec cp --parents {} "$bullet_prefix/include/bullet/" \;)
  rm -rf "$DEPS/bullet-build" "$src_dir"
  touch "$bullet_prefix/.built"
fi

# --- Header-only libraries from Debian's include folders -------------------------------------
inc=$DEPS/include
mkdir -p "$inc"
for d in glm nlohmann stb; do ln -sfn "/usr/include/$d" "$inc/$d"; done

# --- The game ---------------------------------------------------------------------------------
# Configured once: Ninja re-runs cmake by itself when a CMakeLists.txt changes, so a second build
# with nothing changed compiles and links nothing.
if [[ ! -f $OUT/game/build.ninja ]] ||
   ! grep -qx "RR_WEB_BULLET:UNINITIALIZED=$bullet_prefix" "$OUT/game/CMakeCache.txt" 2>/dev/null; then
  emcmake cmake -S "$ROOT" -B "$OUT/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DRR_WEB_BULLET="$bullet_prefix" -DRR_WEB_INCLUDE="$inc" >/dev/null
fi
cmake --build "$OUT/game" -j "$JOBS" --target rallyroad_web
for f in index.html rallyroad.js rallyroad.wasm; do
  cmp -s "$OUT/game/app/$f" "$OUT/$f" || cp "$OUT/game/app/$f" "$OUT/$f"
done
