# Sourced by the project's scripts: makes sure the Debian packages that building, testing
# and running Voxlane need are installed. As root it installs what is missing; otherwise it
# names the missing packages and stops. libgl2ps-dev brings the vector export; the tests
# render the exported PDF files with poppler-utils' pdftoppm.
vxl_packages="cmake make g++ tcl8.6-dev tk8.6-dev libx11-dev libgl-dev libglx-mesa0
  libgl1-mesa-dri libgtest-dev libbenchmark-dev xvfb xfonts-base fonts-dejavu-core x11-utils
  groff-base man-db libgl2ps-dev poppler-utils"

vxl_require_packages() {
  local missing=() p
  for p in $vxl_packages "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Voxlane needs these Debian packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing ${missing[*]} ..."
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures and builds the package in the given build directory (extra CMake arguments
# follow it).
vxl_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}
