#!/usr/bin/env bash
# An upgrade as a user meets it: the earlier package is installed, a user subscribes and
# fetches articles with it, the new package is installed over it and finds everything, and
# `apt-get purge` then leaves nothing of the package behind but the user's own files.
# Installs and removes the system's kestrova package, so it runs as root, on its own (make
# upgrade-test), and refuses to run where a kestrova package is installed already.
# usage: upgrade_test.sh BUILD_DIR CPACK
set -euo pipefail
build=$(cd "$1" && pwd)
cpack="$2"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"

# The earlier package: main as it was before the package followed Debian's rules (menu entry
# kestrova.desktop, uncompressed manual pages, no copyright file). Built from the
# repository's own history, so no earlier .deb has to be kept anywhere.
previous_commit=1c8ed14cb01abd5f92e48531c63665d37a00e70b

fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "installs packages: run as root"
if dpkg-query -W -f='${Status}' kestrova 2>/dev/null | grep -q 'ok installed'; then
    fail "a kestrova package is installed on this system; remove it first"
fi
git -C "$source_dir" cat-file -e "$previous_commit^{commit}" 2>/dev/null ||
    fail "the repository has no commit $previous_commit (a shallow clone?)"

work=$(mktemp -d)
chmod 755 "$work"  # the user below reaches their home in it
purge_on_exit() {
    kill $(jobs -p) 2>/dev/null || true
    wait 2>/dev/null || true
    if dpkg-query -W -f='${Status}' kestrova 2>/dev/null | grep -q 'installed'; then
        apt-get purge -y -q kestrova >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap purge_on_exit EXIT
export DEBIAN_FRONTEND=noninteractive

package() {  # package BUILD_DIR OUT_DIR: the .deb's path
    (cd "$work" && "$cpack" -G DEB --config "$1/CPackConfig.cmake" -B "$2") >"$2.out" 2>&1 ||
        { cat "$2.out" >&2; fail "cpack failed in $1"; }
    ls "$2"/kestrova_*.deb
}

# The earlier version's package is kept in the user's cache once built: it never changes, and
# building it again would cost a CI run minutes.
cached_old="${XDG_CACHE_HOME:-$HOME/.cache}/kestrova-upgrade-test/$previous_commit"
if ls "$cached_old"/kestrova_*.deb >/dev/null 2>&1; then
    old_deb=$(ls "$cached_old"/kestrova_*.deb | head -1)
    echo "upgrade: the earlier package from $cached_old"
else
    # The earlier version's programs and package, in a build folder of its own that later runs
    # reuse. The build folder sits inside the sources as build/ does in a checkout, so that the
    # compiler cache (when there is one) finds what a build of that version elsewhere compiled.
    previous="$build/previous-release"
    if [ "$(git -C "$previous" rev-parse HEAD 2>/dev/null)" != "$previous_commit" ]; then
        rm -rf "$previous"
        git clone -q --no-checkout "$source_dir" "$previous"
        git -C "$previous" -c advice.detachedHead=false checkout -q "$previous_commit"
    fi
    launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    start=$(date +%s)
    cmake -S "$previous" -B "$previous/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "${launcher[@]}" >"$work/previous-configure.out" 2>&1 ||
        { cat "$work/previous-configure.out" >&2; fail "the earlier version does not configure"; }
    cmake --build "$previous/build" -j "$(nproc)" --target kestrova_programs \
        >"$work/previous-build.out" 2>&1 ||
        { tail -50 "$work/previous-build.out" >&2; fail "the earlier version does not build"; }
    echo "upgrade: the earlier version built in $(($(date +%s) - start)) s"
    old_deb=$(package "$previous/build" "$work/old")
    mkdir -p "$cached_old" && cp "$old_deb" "$cached_old/" || true
fi
new_deb=$(package "$build" "$work/new")

install_deb() {
    apt-get install -y -q --no-install-recommends "$1" >"$work/apt.out" 2>&1 ||
        { cat "$work/apt.out" >&2; fail "apt-get install $1 failed"; }
}

# A user of their own, as the desktop would start the programs: not root, a home of their
# own, no data directory named (the installed programs choose it).
user_home="$work/home"
mkdir -p "$user_home/runtime"
chmod 700 "$user_home/runtime"
chown -R nobody:nogroup "$user_home"
as_user() {
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -i PATH=/usr/bin:/bin HOME="$user_home" XDG_RUNTIME_DIR="$user_home/runtime" \
        LANG=C LC_ALL=C "$@"
}

# Feeds from a local server, subscribed by hand and through an OPML file, then fetched.
mkdir -p "$work/site"
for feed in market_reports podcast_with_enclosures wordpress_with_content_encoded; do
    cp "$source_dir/tests/data/feeds/$feed.xml" "$work/site/"
done
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/site" >"$work/server.log" 2>&1 &
for _ in $(seq 100); do grep -q ' port [0-9]' "$work/server.log" && break; sleep 0.1; done
server="http://127.0.0.1:$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$work/server.log" | head -1)"
cat >"$work/site/subscriptions.opml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<opml version="2.0"><head><title>Imported</title></head><body>
<outline text="Podcast" type="rss" xmlUrl="$server/podcast_with_enclosures.xml"/>
<outline text="Blog" type="rss" xmlUrl="$server/wordpress_with_content_encoded.xml"/>
</body></opml>
EOF
chmod 644 "$work/site/subscriptions.opml"

install_deb "$old_deb"
[ -f /usr/share/applications/kestrova.desktop ] || fail "not the earlier package: $old_deb"
as_user kestrova-cli add --name Markets "$server/market_reports.xml" >/dev/null ||
    fail "the earlier kestrova-cli could not add a feed"
as_user kestrova-cli import-opml "$work/site/subscriptions.opml" >/dev/null ||
    fail "the earlier kestrova-cli could not import"
as_user kestrova-cli update >"$work/update.out" 2>&1 ||
    { cat "$work/update.out" >&2; fail "the earlier kestrova-cli could not update"; }
data="$user_home/.local/share/Kestrova"
[ -f "$data/Kestrova.config" ] ||
    fail "the earlier version kept its data elsewhere: $(find "$user_home" -type f)"

# What the user has: the groups and feeds with their unread counts, each feed's articles.
# Only the columns both versions print: a later version may add some at the end.
snapshot() {
    as_user kestrova-cli list | cut -f1-4
    local group=0 feed
    while IFS= read -r line; do
        if [[ "$line" != "  "* ]]; then  # a group; its feeds are indented
            [ "${feed:-x}" = x ] || group=$((group + 1))
            feed=0
            continue
        fi
        echo "articles $group $feed: $(as_user kestrova-cli articles "$group" "$feed" | wc -l)"
        feed=$((feed + 1))
    done < <(as_user kestrova-cli list)
}
snapshot >"$work/before.txt"
grep -q '^  Markets'$'\t' "$work/before.txt" || fail "no feed written: $(cat "$work/before.txt")"
[ "$(grep -c '^articles .*: [1-9]' "$work/before.txt")" -eq 3 ] ||
    fail "not every feed has articles: $(cat "$work/before.txt")"
(cd "$data" && find . -type f -print0 | sort -z | xargs -0 sha256sum) >"$work/files.sha256"

install_deb "$new_deb"
version=$(dpkg-query -W -f='${Version}' kestrova)
[ "$version" = "$(dpkg-deb -f "$new_deb" Version)" ] || fail "not the new package: $version"
[ ! -e /usr/share/applications/kestrova.desktop ] || fail "the earlier menu entry stayed"
[ -f /usr/share/applications/org.kestrova.kestrova.desktop ] || fail "no new menu entry"
[ ! -e /usr/share/man/man1/kestrova.1 ] || fail "the earlier uncompressed manual page stayed"
(cd "$data" && sha256sum --quiet -c "$work/files.sha256") ||
    fail "the upgrade changed the user's files"
snapshot >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" || fail "the new version sees other feeds or articles"
echo "upgrade: $(grep -c '^articles' "$work/after.txt") feeds and their articles kept"

# Purging removes every file of the package and its records, and no user's data.
dpkg -L kestrova | sort >"$work/package-files"
apt-get purge -y -q kestrova >"$work/purge.out" 2>&1 ||
    { cat "$work/purge.out" >&2; fail "purge failed"; }
left=""
while read -r path; do
    [ -f "$path" ] && left+=" $path"
done <"$work/package-files"
for path in /usr/share/kestrova /usr/share/doc/kestrova /usr/bin/kestrova /usr/bin/kestrova-cli; do
    [ -e "$path" ] && left+=" $path"
done
left+=" $(find /etc /usr /var/lib /opt -xdev -iname '*kestrova*' 2>/dev/null | tr '\n' ' ')"
[ -z "${left// /}" ] || fail "the purge left:$left"
[ -f "$data/Kestrova.config" ] || fail "the purge removed the user's data"
echo "1 passed, 0 failed"
