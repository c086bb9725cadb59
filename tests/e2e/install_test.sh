#!/usr/bin/env bash
# End-to-end: what `cmake --install` and the Debian package put in place is complete, passes
# the desktop's own validators, and starts from its menu entry with its installed language
# files. Run on a virtual X server as: install_test.sh BUILD_DIR CPACK
build="$1"
cpack="$2"
source "$(dirname "$0")/e2e_common.sh" "$build/kestrova"

openbox >/dev/null 2>&1 &
sleep 0.5

version=$("$build/kestrova-cli" --version | grep -o '[0-9][0-9.]*[0-9]' | head -1)

# check_manual PROGRAM PAGE TITLE: PAGE is a manual page compressed with gzip -9n (no name or
# time stamp inside) and names every option, command and environment variable PROGRAM's --help
# names.
check_manual() {
    local program=$1 page=$2 title=$3 text word
    [ "$(head -c 4 "$page" | od -An -tx1 | tr -d ' ')" = 1f8b0800 ] ||
        fail "$page: not gzip-compressed without a file name"
    [ "$(od -An -tu4 -j4 -N4 "$page" | tr -d ' ')" = 0 ] || fail "$page: has a time stamp"
    text=$(zcat "$page" | sed 's/\\-/-/g')
    grep -q "^\.TH $title 1" <<<"$text" || fail "$page: not the manual page of $title"
    # Options and variables anywhere in the help; commands as the first word of its lines
    # below "commands:".
    for word in $("$program" --help | grep -o -- '--[a-z][a-z-]*\|KESTROVA_[A-Z_]*' | sort -u) \
                $("$program" --help | sed -n '/^commands:/,$s/^  \([a-z][a-z-]*\) .*/\1/p'); do
        grep -q -- "$word" <<<"$text" || fail "$page does not name $word"
    done
}

# The reverse-DNS name of the menu entry and of the AppStream description.
id=org.kestrova.kestrova
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
# The maker's site as the program has it built in: the homepage the package names.
site_field() {
    sed -n "s/.*std::string $1 = \"\\(.*\\)\";/\\1/p" "$source_dir/src/core/update/maker_site.h"
}
expected_homepage="$(site_field Scheme)://$(site_field Host)/"
[[ "$expected_homepage" == https://*/ ]] ||
    fail "no maker's site in the sources: $expected_homepage"

# check_metainfo FILE: the description names its own menu entry, this version's release, the
# package's homepage, and screenshots on that site whose files the sources hold.
check_metainfo() {
    local file=$1 homepage shot picture
    grep -q "<id>$id</id>" "$file" || fail "$file: not the id $id"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$file" ||
        fail "$file: does not launch $id.desktop"
    grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$file" ||
        fail "$file: no release $version"
    homepage=$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$file")
    [ "$homepage" = "$expected_homepage" ] || fail "$file: homepage '$homepage'"
    # Each screenshot: <image ... width="W" height="H">URL</image>, W and H the picture's own.
    local images
    local image='.*<image[^>]* width="\([0-9]*\)" height="\([0-9]*\)">\(.*\)</image>.*'
    images=$(sed -n "s|$image|\\1x\\2 \\3|p" "$file")
    [ -n "$images" ] || fail "$file: no screenshot with its size"
    while read -r size shot; do
        [[ "$shot" == "$homepage"* ]] || fail "$file: screenshot $shot not on the homepage's site"
        picture="$source_dir/resources/${shot#"$homepage"}"
        [ "$(identify -format '%wx%h' "$picture" 2>/dev/null)" = "$size" ] ||
            fail "$file: the sources have no $size picture for $shot"
    done <<<"$images"
}

# check_tree ROOT NAME: ROOT holds bin/ and share/ as installed.
check_tree() {
    local root=$1 name=$2
    test -x "$root/bin/kestrova" || fail "$name: no kestrova"
    test -x "$root/bin/kestrova-cli" || fail "$name: no kestrova-cli"
    test -f "$root/share/kestrova/languages/en-en.lng" || fail "$name: no language files"
    local entry="$root/share/applications/$id.desktop"
    local metainfo="$root/share/metainfo/$id.metainfo.xml"
    desktop-file-validate "$entry" || fail "$name: the menu entry is refused"
    appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream.out" 2>&1 ||
        { cat "$work/appstream.out" >&2; fail "$name: metainfo refused"; }
    # Pedantic remarks pass the validator's exit status: they must not be there either.
    ! grep -q '^[EWIP]: ' "$work/appstream.out" ||
        { cat "$work/appstream.out" >&2; fail "$name: metainfo remarks"; }
    check_metainfo "$metainfo"
    for size in 16 22 24 32 48 64 128 256; do
        local icon="$root/share/icons/hicolor/${size}x${size}/apps/kestrova.png"
        [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] ||
            fail "$name: no ${size}x${size} icon"
    done
    grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/kestrova.svg" ||
        fail "$name: no scalable icon"
    check_manual "$root/bin/kestrova" "$root/share/man/man1/kestrova.1.gz" KESTROVA
    check_manual "$root/bin/kestrova-cli" "$root/share/man/man1/kestrova-cli.1.gz" KESTROVA-CLI
    grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
        "$root/share/doc/kestrova/copyright" || fail "$name: no machine-readable copyright file"
    zcat "$root/share/doc/kestrova/changelog.gz" | head -1 | grep -q "^kestrova ($version) " ||
        fail "$name: the changelog has no entry for $version on top"

    # The installed programs find the installed language files: the C locale is English.
    local listed
    listed=$(LC_ALL=C LANG=C "$root/bin/kestrova-cli" --data-dir "$work/$name-cli" list)
    [ "$listed" = "My Feeds" ] || fail "$name: kestrova-cli listed '$listed'"

    # Started as the menu starts it: the Exec line, found on the PATH; with no address handed
    # over, its %U stands for nothing.
    local exec
    exec=$(sed -n 's/^Exec=//p' "$entry")
    [ "$exec" = "kestrova %U" ] || fail "$name: unexpected Exec line '$exec'"
    PATH="$root/bin:$PATH" LC_ALL=C LANG=C ${exec% %U} --data-dir "$work/$name-gui" >/dev/null 2>&1 &
    pid=$!
    wait_for 30 window_shown || fail "$name: the window did not appear"
    import -window root "$work/$name.png" 2>/dev/null || true
    wmctrl -c Kestrova  # no tray here: closing ends the program and saves
    wait_for 15 program_ended || fail "$name: closing did not end the program"
    grep -q '<Name>My Feeds</Name>' "$work/$name-gui/Kestrova.config" ||
        fail "$name: the installed program did not use its English language file"
    echo "$name: ok"
}

cmake --install "$build" --prefix "$work/prefix" >"$work/install.out" 2>&1 ||
    { cat "$work/install.out" >&2; fail "cmake --install failed"; }
check_tree "$work/prefix" prefix

(cd "$work" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/package") \
    >"$work/cpack.out" 2>&1 || { cat "$work/cpack.out" >&2; fail "cpack failed"; }
deb=$(ls "$work"/package/kestrova_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
# The toolbar's icons and the German texts of Qt's own dialogs come from these two as well.
# qt6-wayland lets the window run natively on a Wayland desktop.
for needed in libqt6widgets6 libqt6webenginewidgets6 libxml2 libcurl4 qt6-qpa-plugins libc6 \
    qt6-wayland adwaita-icon-theme qt6-translations-l10n; do
    [[ "$depends" == *"$needed"* ]] || fail "the package does not depend on $needed: $depends"
done
for field in "Maintainer: .* <[^@ ]*@[^> ]*>$" "Homepage: $expected_homepage\$"; do
    dpkg-deb -f "$deb" | grep -q "^$field" || fail "the package has no field $field"
done
# Debian's own checks at their strictest: what they report must be overridden, with a reason,
# in the package's lintian overrides.
lintian --pedantic -I --fail-on error,warning,info,pedantic "$deb" >"$work/lintian.out" 2>&1 ||
    { cat "$work/lintian.out" >&2; fail "lintian reports the package"; }
dpkg-deb -c "$deb" >"$work/contents"
grep -q ' \./usr/bin/kestrova$' "$work/contents" || fail "the package has no /usr/bin/kestrova"
dpkg -x "$deb" "$work/root"
# Built with Debian's hardening: position independent, stack protector, fortified functions,
# read-only relocations bound at start. Control flow protection (-fcf-protection) is not among
# the flags dpkg-buildflags gives on Debian 12, so it is not asked for.
hardening-check --nocfprotection "$work/root/usr/bin/kestrova" "$work/root/usr/bin/kestrova-cli" \
    >"$work/hardening.out" 2>&1 ||
    { cat "$work/hardening.out" >&2; fail "the programs lack hardening"; }
check_tree "$work/root/usr" package

echo "2 passed, 0 failed"
