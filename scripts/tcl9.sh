#!/usr/bin/env bash
# Makes a private Tcl/Tk 9.0 installation for building and testing Voxlane against Tcl 9 on a
# Debian release that ships only Tcl/Tk 8.6, and prints its prefix as the only line on stdout
# (progress goes to stderr), e.g.  prefix=$(scripts/tcl9.sh)  then  $prefix/bin/tclsh9.0.
#
# The sources are the tcl9.0 and tk9.0 source packages (9.0.x) of a newer Debian release
# (VXL_TCL9_SUITE, default trixie), fetched with apt-get source from the mirror that this
# machine's own apt sources name. apt runs on a private state folder made for the fetch (its own
# sources list, package lists and cache) with the release's key from Debian's archive keyring,
# so the system's package lists stay as they are and no package of the other release is
# installed. The upstream sources are built without Debian's patches (those fit Debian's file
# layout): unix/configure --prefix=<cache>/prefix, make, make install; Tcl first, then Tk
# against it.
#
# Everything lives in the cache folder ${VXL_TCL9_CACHE:-$HOME/.cache/voxlane-tcl9}: src/ holds
# the fetched source packages (fetched once), build/ the build trees and logs, prefix/ the
# installation. Once prefix/ holds tclsh9.0, wish9.0, tclConfig.sh and tkConfig.sh the script
# only prints the prefix. Missing Debian packages are installed as scripts/deps.sh does.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
suite=${VXL_TCL9_SUITE:-trixie}
cache=${VXL_TCL9_CACHE:-$HOME/.cache/voxlane-tcl9}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
prefix=$cache/prefix

installed() {
  [ -x "$prefix/bin/tclsh9.0" ] && [ -x "$prefix/bin/wish9.0" ] &&
    [ -f "$prefix/lib/tclConfig.sh" ] && [ -f "$prefix/lib/tkConfig.sh" ]
}
if installed; then
  echo "$prefix"
  exit 0
fi

# From here on stdout is stderr; the prefix goes to the saved stdout at the end.
exec 3>&1 1>&2
say() { echo "tcl9: $*"; }
die() {
  echo "tcl9: $*"
  exit 1
}

# One run at a time per cache: a second one waits and then finds the installation done.
exec 4>"$cache/.lock"
flock 4
if installed; then
  echo "$prefix" >&3
  exit 0
fi

# shellcheck source=scripts/deps.sh
source "$here/deps.sh"
vxl_require_packages dpkg-dev xz-utils

# Prints the Debian mirror that the machine's apt sources use for its own release: the first URI
# of a "deb" entry for that release's codename, else of the first "deb" entry that is not a
# security archive. Reads deb822 .sources files and one-line .list files where apt does.
machine_mirror() {
  local codename sl sp f files=() lists=()
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  eval "$(apt-config shell sl Dir::Etc::sourcelist/f sp Dir::Etc::sourceparts/d)"
  [ -f "$sl" ] && lists+=("$sl")
  for f in "$sp"/*.list; do [ -f "$f" ] && lists+=("$f"); done
  for f in "$sp"/*.sources; do [ -f "$f" ] && files+=("$f"); done
  {
    [ ${#files[@]} -eq 0 ] || awk '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && enabled != "no" && uris != "") {
          n = split(suites, s, " "); split(uris, u, " ")
          for (i = 1; i <= n; i++) if (s[i] == want) print "1 " u[1]
          if (u[1] !~ /security/) print "2 " u[1]
        }
        types = uris = suites = enabled = last = ""
      }
      FNR == 1 { flush() }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^[ \t]/ {
        if (last == "uris") uris = uris " " $0
        else if (last == "suites") suites = suites " " $0
        next
      }
      {
        c = index($0, ":"); last = tolower(substr($0, 1, c - 1)); v = substr($0, c + 1)
        gsub(/^[ \t]+|[ \t]+$/, "", v)
        if (last == "types") types = v
        else if (last == "uris") uris = v
        else if (last == "suites") suites = v
        else if (last == "enabled") enabled = tolower(v)
      }
      END { flush() }' want="$codename" "${files[@]}"
    [ ${#lists[@]} -eq 0 ] || awk '
      $1 == "deb" {
        sub(/#.*/, ""); gsub(/\[[^]]*\]/, ""); $0 = $0
        if ($3 == want) print "1 " $2
        if ($2 !~ /security/) print "2 " $2
      }' want="$codename" "${lists[@]}"
  } | sort -s -k1,1 | head -n1 | cut -d' ' -f2 | sed 's:/*$::'
}

# Tells whether the folder holds both source packages at version 9.0.x.
have_sources() {
  compgen -G "$1/tcl9.0_9.0.*.dsc" >/dev/null && compgen -G "$1/tk9.0_9.0.*.dsc" >/dev/null
}

# Fetches the tcl9.0 and tk9.0 source packages into $cache/src unless they are there.
fetch_sources() {
  local src=$cache/src mirror keyring opts
  if have_sources "$src"; then return 0; fi
  mirror=$(machine_mirror)
  case $mirror in
    *://*) ;;
    *) die "found no Debian mirror in this machine's apt sources" ;;
  esac
  # debian-archive-keyring ships a key file per release it holds the keys of; an older
  # one lacks the newer release's keys, which its update brings.
  keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  if [ ! -f "/usr/share/keyrings/debian-archive-$suite-stable.gpg" ]; then
    [ "$(id -u)" -eq 0 ] || die "the Debian archive keyring lacks $suite's key: upgrade debian-archive-keyring"
    say "updating debian-archive-keyring for $suite's key"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debian-archive-keyring
  fi
  # apt downloads as the user _apt when run as root, which cannot enter $HOME: the private
  # state and the download go to a temporary folder it can reach.
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/voxlane-tcl9.XXXXXX")
  trap 'rm -rf "$tmp"' EXIT # tmp is global so that the trap still sees it
  chmod 755 "$tmp"
  mkdir -p "$tmp/lists/partial" "$tmp/cache/archives/partial" "$tmp/parts" "$tmp/prefs" "$tmp/get"
  if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$tmp/get"; fi
  echo "deb-src [signed-by=$keyring] $mirror $suite main" >"$tmp/sources.list"
  opts=(-o "Dir::State::Lists=$tmp/lists" -o "Dir::Cache=$tmp/cache"
    -o "Dir::Etc::sourcelist=$tmp/sources.list" -o "Dir::Etc::sourceparts=$tmp/parts"
    -o "Dir::Etc::preferencesparts=$tmp/prefs" -o "Dir::Etc::preferences=$tmp/prefs/none")
  say "reading $suite's source index from $mirror"
  apt-get "${opts[@]}" -q update
  say "fetching tcl9.0 and tk9.0 sources"
  (cd "$tmp/get" && apt-get "${opts[@]}" -q source --download-only tcl9.0 tk9.0)
  if ! have_sources "$tmp/get"; then
    die "$suite has no tcl9.0/tk9.0 of version 9.0.x: $(cd "$tmp/get" && echo *.dsc)"
  fi
  mkdir -p "$src"
  mv "$tmp/get"/* "$src/"
  rm -rf "$tmp"
  trap - EXIT
}

# Builds and installs one of the packages (tcl or tk) from its source package; the build's
# output goes to build/<name>.log, whose end is shown when a step fails.
build_one() {
  local name=$1 pkg=$2 dsc dir log start
  shift 2
  # dpkg-source checks the tarballs against the .dsc, which apt checked against the release's
  # signed index when it fetched it; the maintainer's own signature on the .dsc needs
  # debian-keyring to check, so without it dpkg-source only warns (in the log).
  dsc=$(compgen -G "$cache/src/${pkg}_9.0.*.dsc" | sort -V | tail -n1)
  dir=$cache/build/$name
  log=$cache/build/$name.log
  rm -rf "$dir"
  mkdir -p "$cache/build"
  start=$SECONDS
  say "building $(basename "$dsc" .dsc) (log: $log)"
  if ! {
    dpkg-source -x --skip-patches "$dsc" "$dir" &&
      cd "$dir/unix" &&
      ./configure --prefix="$prefix" "$@" &&
      make -j"$(nproc)" &&
      make install
  } >"$log" 2>&1; then
    tail -n 40 "$log"
    die "building $name failed (log: $log)"
  fi
  cd "$cache"
  say "$name built and installed in $((SECONDS - start)) s"
}

fetch_sources
if [ ! -x "$prefix/bin/tclsh9.0" ] || [ ! -f "$prefix/lib/tclConfig.sh" ]; then
  build_one tcl tcl9.0
fi
build_one tk tk9.0 --with-tcl="$prefix/lib"
installed || die "the installation in $prefix is incomplete"
echo "$prefix" >&3
